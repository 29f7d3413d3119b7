#include "KzrScreen.h"
#include "XSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QUrl>

#include <iostream>
#include <optional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace KzrScreen;

namespace {

// The page's one-line field fills its top half and its text area the bottom half, so a click
// into the page's upper or lower part focuses one of them.
const char kFormPage[] =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Details form</title><style>"
    "html,body{margin:0;height:100%} #f,#t{position:fixed;left:0;width:100%;box-sizing:border-box}"
    "#f{top:0;height:50%} #t{top:50%;height:50%}</style></head><body>"
    "<form action=\"about:blank\"><input id=\"f\" name=\"f\"><textarea id=\"t\"></textarea>"
    "</"
    "form><script>window.inputs=[];addEventListener('input',()=>inputs.push(Math.round(performance."
    "now())));</script></body></html>";

// The Personal menu's items in menu order: waiting ones (First Name, URL) and a non-waiting
// one (Surname). Keyboard choices are the keys after Alt+P.
struct PersonalItem
{
    const char *name;
    const char *settingsKey;
    int row; // in the menu, from 0
    const char *accessKey;
};
const PersonalItem kFirstName{"FirstName", "pdone", 0, "f"};
const PersonalItem kSurname{"Surname", "pdtwo", 1, "s"};
const PersonalItem kUrl{"URL", "pdfour", 3, "u"};
constexpr int kMenuRows = 12;

// Settings values escape backslashes and line breaks.
QString settingsValue(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else
            out += c;
    }
    return out;
}

class PersonalDetailsE2e : public ::testing::Test
{
public:
    enum class Choose { Mouse, Keyboard };

protected:
    void SetUp() override { ASSERT_TRUE(x.ready()) << "Xvfb did not start"; }
    void TearDown() override
    {
        if (kzr && kzr->state() != QProcess::NotRunning) {
            kzr->kill();
            kzr->waitForFinished(5000);
        }
    }

    // Stores the details, starts kzr, opens the form page in a browser window and shows the
    // Personal menu; false when a step did not come.
    bool startWithDetails(const QList<std::pair<QString, QString>> &details)
    {
        QFile settings(x.configHome() + u"/KZR/moKZR3.ini"_s);
        if (!settings.open(QIODevice::Append))
            return false;
        QString section = u"\n[personal]\n"_s;
        for (const auto &[key, value] : details)
            section += key + u'=' + settingsValue(value) + u'\n';
        settings.write(section.toUtf8());
        settings.close();

        QFile page(pages.filePath(u"form.html"_s));
        if (!page.open(QIODevice::WriteOnly))
            return false;
        page.write(kFormPage);
        page.close();
        pageUrl = QUrl::fromLocalFile(page.fileName()).toString();

        kzr = x.start(QStringLiteral(KZR_PROGRAM_DIR) + u"/kzr"_s);
        if (x.bringUpKzrWithABrowser().isEmpty())
            return false;
        x.enterAddress(page.fileName());
        if (!XSession::waitFor([&] { return x.hasPage(pageUrl, u"Details form"_s); }))
            return false;
        x.key(mainWindow(), u"ctrl+d"_s); // Show / Hide Personal Details Menu
        return true;
    }

    QString mainWindow() { return x.largestWindow(u"kzr"_s); }
    std::optional<XSession::Page> formPage()
    {
        const QList<XSession::Page> all = x.pages();
        for (const XSession::Page &p : all) {
            if (p.url == pageUrl)
                return p;
        }
        return std::nullopt;
    }
    // Evaluates in the form page; empty when it is gone.
    QString inPage(const QString &expression)
    {
        const std::optional<XSession::Page> page = formPage();
        return page ? x.evaluate(*page, expression) : QString();
    }
    // Clicks into the page's field (top) or text area (bottom) until the page says it has the
    // focus there.
    bool focusInPage(const QString &id)
    {
        return XSession::waitFor([&] {
            const QString main = mainWindow();
            const QRect g = x.geometry(main);
            // The page spans the child window below the bars, roughly the lower 3/4.
            const int y = id == u"f"_s ? g.height() * 45 / 100 : g.height() * 85 / 100;
            x.click(main, g.width() / 2, y);
            return inPage(u"document.hasFocus() && document.activeElement.id"_s) == id;
        });
    }
    // Chooses a Personal menu item the way a user does.
    bool choose(const PersonalItem &item, Choose how)
    {
        const QString main = mainWindow();
        const QStringList before = x.visibleWindowsOfClass(u"kzr"_s);
        if (how == Choose::Keyboard)
            x.key(main, u"alt+p"_s);
        else
            x.click(main, kPersonalTitle.x(), kPersonalTitle.y());
        const QString menu = x.waitForPopup(u"kzr"_s, before);
        if (menu.isEmpty())
            return false;
        if (how == Choose::Keyboard) {
            x.key(QString(), QString::fromLatin1(item.accessKey)); // the menu has the keyboard
        } else {
            const QRect g = x.geometry(menu);
            x.click(menu, g.width() / 2, g.height() * (2 * item.row + 1) / (2 * kMenuRows));
        }
        return XSession::waitFor([&] { return !x.visibleWindowsOfClass(u"kzr"_s).contains(menu); });
    }

    // The Personal menu's title, the first of the menu bar.
    static constexpr QPoint kPersonalTitle{30, 10};

    XSession x;
    QTemporaryDir pages;
    QString pageUrl;
    std::unique_ptr<QProcess> kzr;
};

// A First Name of 2,000 characters mixing the keystroke syntax's reserved characters arrives
// whole in the page's field, and the program lives on.
TEST_F(PersonalDetailsE2e, LongFirstNameArrivesWhole)
{
    const QString mix = u"{}+^%~()[]ab"_s;
    QString name;
    for (int i = 0; i < 2000; ++i)
        name += mix[i % mix.size()];
    ASSERT_TRUE(startWithDetails({{u"pdone"_s, name}}));
    ASSERT_TRUE(focusInPage(u"f"_s));
    QElapsedTimer sinceChosen;
    sinceChosen.start();
    ASSERT_TRUE(choose(kFirstName, Choose::Mouse));
    const QString length = u"document.getElementById('f').value.length"_s;
    // About 1.5 s here; the deadline leaves room for a loaded machine, the figure is printed.
    EXPECT_TRUE(XSession::waitFor([&] { return inPage(length) == u"2000"_s; }, 30000))
        << qPrintable(inPage(length));
    std::cout << "2,000 characters: whole in the field " << sinceChosen.elapsed()
              << " ms after the item was chosen\n";
    EXPECT_EQ(inPage(u"document.getElementById('f').value"_s).toStdString(), name.toStdString());
    // When the page saw its first and its last character, for the record.
    std::cout << "2,000 characters: the page took them in "
              << inPage(u"inputs[inputs.length - 1] - inputs[0]"_s).toStdString() << " ms\n";
    EXPECT_EQ(kzr->state(), QProcess::Running);
}

struct ChoiceCase
{
    const char *name;
    const PersonalItem *item;
    PersonalDetailsE2e::Choose how;
    bool addressBox; // else the page's field
};

void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.name;
}

class PersonalItemChoice : public PersonalDetailsE2e, public testing::WithParamInterface<ChoiceCase>
{
};

// Each kind of item, chosen with the mouse or with its access key, types its detail into what
// had the focus before the menu opened: the page's field, or the address box.
TEST_P(PersonalItemChoice, TypesIntoTheFocusedField)
{
    const ChoiceCase &c = GetParam();
    const QString detail = u"Jo+Anne (Mc) {x} [1] ~^% Zoë 😀"_s;
    QTemporaryDir target;
    const QString typedPage = target.filePath(u"typed.html"_s);
    QFile typed(typedPage);
    ASSERT_TRUE(typed.open(QIODevice::WriteOnly));
    typed.write("<!doctype html><title>Typed address</title>");
    typed.close();
    const QString value = c.addressBox ? typedPage : detail;
    ASSERT_TRUE(startWithDetails({{QString::fromLatin1(c.item->settingsKey), value}}));

    if (c.addressBox) {
        const QString main = mainWindow();
        x.click(main, kAddressBox.x(), kAddressBox.y());
        x.key(main, u"ctrl+a BackSpace"_s);
    } else {
        ASSERT_TRUE(focusInPage(u"f"_s));
    }
    ASSERT_TRUE(choose(*c.item, c.how));
    if (c.addressBox) {
        // What the box holds is read back where it leads: Enter goes there.
        const QString url = QUrl::fromLocalFile(typedPage).toString();
        ASSERT_TRUE(XSession::waitFor([&] {
            x.key(QString(), u"Return"_s);
            return XSession::waitFor([&] { return x.hasPage(url, u"Typed address"_s); }, 3000);
        })) << "no page at "
            << qPrintable(url);
    } else {
        const QString field = u"document.getElementById('f').value"_s;
        EXPECT_TRUE(XSession::waitFor([&] { return inPage(field) == detail; }))
            << inPage(field).toStdString();
        EXPECT_EQ(inPage(u"document.activeElement.id"_s), u"f"_s);
    }
}

const ChoiceCase kChoices[] = {
    {"FirstNameByMouse", &kFirstName, PersonalDetailsE2e::Choose::Mouse, false},
    {"SurnameByMouse", &kSurname, PersonalDetailsE2e::Choose::Mouse, false},
    {"UrlByAccessKey", &kUrl, PersonalDetailsE2e::Choose::Keyboard, false},
    {"SurnameByAccessKey", &kSurname, PersonalDetailsE2e::Choose::Keyboard, false},
    {"UrlByMouseIntoTheAddressBox", &kUrl, PersonalDetailsE2e::Choose::Mouse, true},
    {"SurnameByAccessKeyIntoTheAddressBox", &kSurname, PersonalDetailsE2e::Choose::Keyboard, true},
};

INSTANTIATE_TEST_SUITE_P(Items, PersonalItemChoice, testing::ValuesIn(kChoices));

} // namespace
