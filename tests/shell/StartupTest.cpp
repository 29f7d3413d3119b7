#include "ShellFixture.h"

#include "CategoryTable.h"
#include "CategoryToolbarHost.h"
#include "CoolBar.h"
#include "HandleTable.h"
#include "MsgBox.h"
#include "PictureBox.h"
#include "SettingsStore.h"
#include "StatusBar.h"
#include "Twips.h"
#include "form1.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLockFile>
#include <QMdiArea>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {
// What the window looked like when a step of the load sequence made its mark.
struct StepSeen
{
    QString step;
    bool band3Visible;
    bool band4Visible;
    QString status;
    bool icon;
};

// Calls onAdded when the watched widget gets a child, such as the child area a new window.
class ChildAddedWatch : public QObject
{
public:
    ChildAddedWatch(QObject *watched, std::function<void()> onAdded)
        : QObject(watched)
        , m_onAdded(std::move(onAdded))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded)
            m_onAdded();
        return false;
    }

private:
    std::function<void()> m_onAdded;
};
} // namespace

class StartupTest : public ShellFixture
{
protected:
    // Records the marks the steps leave: the first site entry, the first additional page's
    // address, the start page's window.
    MDIForm1 *loadMainRecordingSteps()
    {
        return loadMain([this](MDIForm1 &m) {
            auto note = [this, &m](const QString &step) {
                seen.push_back({step, m.bandVisible(3), m.bandVisible(4),
                                m.StatusBar1->panelText(1),
                                NotifyIcon::contains(m.TrayIcon.hWnd, 1)});
            };
            QObject::connect(m.sites->model(), &QAbstractItemModel::rowsInserted, &m, [note, this] {
                if (seen.empty() || seen.back().step != u"additems"_s)
                    note(u"additems"_s);
            });
            QObject::connect(m.Site1, &QLineEdit::textChanged, &m,
                             [note] { note(u"LoadExtras"_s); });
            new ChildAddedWatch(m.mdiArea->viewport(), [note, this] {
                if (seen.empty() || seen.back().step != u"LoadSites"_s)
                    note(u"LoadSites"_s);
            });
        });
    }

    std::vector<StepSeen> seen;
};

TEST_F(StartupTest, LoadSequenceRunsInOrderAndEndsInTheTray)
{
    SaveSetting(u"moKZR3"_s, u"Startup1"_s, u"sone"_s, u"http://127.0.0.1/extra"_s);
    SaveSetting(u"moKZR3"_s, u"Startup"_s, u"c2"_s, u"1"_s);
    // No toolbar control is registered here: the toolbar step fails.
    MDIForm1 *main = loadMainRecordingSteps();

    std::vector<QString> order;
    for (const StepSeen &s : seen)
        order.push_back(s.step);
    EXPECT_EQ(order, (std::vector<QString>{u"additems"_s, u"LoadExtras"_s, u"LoadSites"_s}))
        << "a failing step must not stop the sequence";
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].band3Visible);
    EXPECT_EQ(seen[0].status, u"Loading initial WWW pages..."_s);
    EXPECT_TRUE(seen[2].band4Visible) << "band 4 is hidden after the start pages";
    EXPECT_FALSE(seen[2].icon);
    EXPECT_FALSE(main->Toolbar1);
    const auto *host = main->findChild<CategoryToolbarHost *>();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->toolbarCaptions[0], CategoryTable::byItem(1)->defaultCaption.toString())
        << "the captions are read";
    EXPECT_TRUE(main->Tool.isHeld());

    EXPECT_FALSE(main->bandVisible(4));
    EXPECT_FALSE(main->bandVisible(3));
    EXPECT_TRUE(iconPresent());
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(main->mnuBar->menuAction()->isVisible());
    EXPECT_FALSE(App::TaskVisible());
    EXPECT_EQ(NotifyIcon::tipOf(main->TrayIcon.hWnd, 1), u"K Z R - by Morlanth"_s);
    EXPECT_EQ(ends, 0);
}

TEST_F(StartupTest, TrayRecordIsWrittenAsLaidOut)
{
    MDIForm1 *main = loadMain();
    const NOTIFYICONDATA &r = main->TrayIcon;
    EXPECT_EQ(r.cbSize, 88u);
    EXPECT_EQ(HandleTable::window(r.hWnd), static_cast<QWidget *>(main->pichook));
    EXPECT_EQ(r.uID, 1u);
    EXPECT_EQ(r.uFlags, 7u);
    EXPECT_EQ(r.uCallbackMessage, 0x200u);
    EXPECT_FALSE(HandleTable::icon(r.hIcon).isNull());
    // The length is given explicitly, so the bytes behind the terminator are compared as well: 19
    // characters of text, one null and 44 spaces fill the 64 bytes.
    const QByteArray tip(r.szTip, 64);
    EXPECT_EQ(tip, QByteArray("K Z R - by Morlanth") + '\0' + QByteArray(44, ' '));
}

TEST_F(StartupTest, AlreadyRunningQuestionYesGoesOnNoEndsBeforeAnything)
{
    struct Case
    {
        int answer;
        bool goesOn;
    };
    for (const Case c : {Case{vbYes, true}, Case{vbNo, false}}) {
        SCOPED_TRACE(c.answer);
        TestConfigHome home;
        QDir().mkpath(home.path() + u"/KZR"_s);
        QLockFile firstCopy(home.path() + u"/KZR/running.lock"_s);
        ASSERT_TRUE(firstCopy.tryLock(0));
        App::resetInstanceForTesting();
        ends = 0;
        seen.clear();
        untickStartPages();

        QList<MsgBoxRequest> asked;
        ScopedMsgBoxAnswerer answer([&](const MsgBoxRequest &r) {
            asked << r;
            return c.answer;
        });
        QPointer<MDIForm1> main = loadMainRecordingSteps();

        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].prompt, u"KZR is already running, Do you want to continue ?"_s);
        EXPECT_EQ(asked[0].title, u"Already running"_s);
        EXPECT_EQ(asked[0].buttons, vbYesNo | vbCritical | vbDefaultButton2);
        EXPECT_EQ(seen.size(), c.goesOn ? 1u : 0u) << "only the site directories leave a mark";
        EXPECT_EQ(NotifyIcon::contains(main->TrayIcon.hWnd, 1), c.goesOn);
        EXPECT_EQ(main->isLoaded(), c.goesOn);
        EXPECT_EQ(ends > 0, !c.goesOn);
        if (!c.goesOn) {
            EXPECT_TRUE(main->CoolBar1->isHidden());
        }
        if (main && NotifyIcon::contains(main->TrayIcon.hWnd, 1))
            Shell_NotifyIconA(NIM_DELETE, &main->TrayIcon);
        delete main.data();
        App::resetInstanceForTesting();
    }
}

TEST_F(StartupTest, NoQuestionForTheOnlyCopy)
{
    int asked = 0;
    ScopedMsgBoxAnswerer answer([&](const MsgBoxRequest &) {
        ++asked;
        // If the question were asked after all, No would end the start, and the icon check below
        // would fail too.
        return int(vbNo);
    });
    loadMain();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(iconPresent());
}

TEST_F(StartupTest, MainWindowShowsAtItsDesignSizeWhateverTheStatusText)
{
    MDIForm1 *main = loadMain();
    // A text this long would press for a wider window if the status panel passed its width on to
    // the layout.
    main->setStatusText(QString(400, u'x'));
    main->RestoreM_Click();
    // Pending layout requests are delivered now, so a resize caused by the long text would happen
    // before the size is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // At 15 twips to the pixel this is 619 by 544.
    EXPECT_EQ(main->size(), twipsSize(9285, 8160));
    EXPECT_EQ(main->StatusBar1->panelText(1), QString(400, u'x'));
}
