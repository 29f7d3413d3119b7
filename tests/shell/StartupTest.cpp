#include "ShellFixture.h"

#include "CoolBar.h"
#include "HandleTable.h"
#include "MsgBox.h"
#include "PictureBox.h"
#include "RuntimeError.h"
#include "StatusBar.h"
#include "Twips.h"
#include "form1.h"

#include <QAction>
#include <QDir>
#include <QLockFile>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {
struct StepSeen
{
    QString step;
    bool band3Visible;
    bool band4Visible;
    QString status;
    bool icon;
};
} // namespace

class StartupTest : public ShellFixture
{
protected:
    // Every supplied step records what the window looked like when it ran.
    void recordSteps()
    {
        const std::pair<LoadStep, QString> steps[] = {{LoadStep::ReadCaptions, u"captions"_s},
                                                      {LoadStep::AddToolbarItems, u"toolbar"_s},
                                                      {LoadStep::AddItems, u"additems"_s},
                                                      {LoadStep::LoadExtras, u"LoadExtras"_s},
                                                      {LoadStep::LoadSites, u"LoadSites"_s}};
        for (const auto &[step, name] : steps) {
            LoadSteps::set(step, [this, name = name](MDIForm1 &m) {
                seen.push_back({name, m.bandVisible(3), m.bandVisible(4),
                                m.StatusBar1->panelText(1),
                                NotifyIcon::contains(m.TrayIcon.hWnd, 1)});
                if (name == u"toolbar"_s)
                    throw rt::RuntimeError(rt::ErrObjectNotSet); // a failing step
                if (name == u"LoadSites"_s)
                    m.createForm1()->Show(); // start pages open visible windows
            });
        }
    }

    std::vector<StepSeen> seen;
};

TEST_F(StartupTest, LoadSequenceRunsInOrderAndEndsInTheTray)
{
    recordSteps();
    MDIForm1 *main = loadMain();

    std::vector<QString> order;
    for (const StepSeen &s : seen)
        order.push_back(s.step);
    EXPECT_EQ(order, (std::vector<QString>{u"captions"_s, u"toolbar"_s, u"additems"_s,
                                           u"LoadExtras"_s, u"LoadSites"_s}))
        << "a failing step must not stop the sequence";
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_FALSE(seen[0].band3Visible);
    EXPECT_TRUE(seen[0].status.isEmpty()) << "the status note comes after the toolbar";
    EXPECT_EQ(seen[2].status, u"Loading initial WWW pages..."_s);
    EXPECT_TRUE(seen[4].band4Visible) << "band 4 is hidden after the start pages";
    EXPECT_FALSE(seen[4].icon);

    EXPECT_FALSE(main->bandVisible(4));
    EXPECT_FALSE(main->bandVisible(3));
    EXPECT_TRUE(iconPresent());
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(main->mnuBar->menuAction()->isVisible());
    EXPECT_FALSE(App::TaskVisible());
    EXPECT_EQ(main->StatusBar1->panelText(1), u"Loading initial WWW pages..."_s);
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
        recordSteps();

        QList<MsgBoxRequest> asked;
        ScopedMsgBoxAnswerer answer([&](const MsgBoxRequest &r) {
            asked << r;
            return c.answer;
        });
        QPointer<MDIForm1> main = loadMain();

        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].prompt, u"KZR is already running, Do you want to continue ?"_s);
        EXPECT_EQ(asked[0].title, u"Already running"_s);
        EXPECT_EQ(asked[0].buttons, vbYesNo | vbCritical | vbDefaultButton2);
        EXPECT_EQ(seen.size(), c.goesOn ? 5u : 0u);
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
        return int(vbNo);
    });
    loadMain();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(iconPresent());
}

TEST_F(StartupTest, MainWindowShowsAtItsDesignSizeWhateverTheStatusText)
{
    MDIForm1 *main = loadMain();
    main->setStatusText(QString(400, u'x'));
    main->RestoreM_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(main->size(), twipsSize(9285, 8160));
    EXPECT_EQ(main->StatusBar1->panelText(1), QString(400, u'x'));
}
