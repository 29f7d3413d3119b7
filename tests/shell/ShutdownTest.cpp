/*
 * Checks which windows a shutdown unloads, in which order, and which ways of closing the main
 * window start one. Small forms with chosen names are loaded around the main window, and each adds
 * an entry to a shared list when it unloads. The tests then compare that list with the
 * ShuttingDown flag and the fixture's count of program ends.
 */
#include "ShellFixture.h"

#include "CoolBar.h"

#include <QAction>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
// Filled by all the forms in unload order. It outlives a test, so it has to be cleared before each
// one.
QStringList g_unloaded;

// A window whose form name is free to choose, so several can share one name or differ from the
// main window's by case alone.
class NamedForm : public QWidget, public Form
{
public:
    explicit NamedForm(const QString &name)
        : Form(this, name)
    {
    }

protected:
    // The tag after # keeps forms of the same name apart, as with form1#2 and form1#5.
    void Form_Unload(int &) override { g_unloaded << Name() + u'#' + objectName(); }
};

NamedForm *loaded(const QString &name, const QString &tag)
{
    auto *f = new NamedForm(name);
    f->setObjectName(tag);
    f->Load();
    return f;
}
} // namespace

class ShutdownTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        g_unloaded.clear();
    }
};

TEST_F(ShutdownTest, UnloadsFromLastToFirstKeepingTheNamedWindowWithoutCase)
{
    loaded(u"splash"_s, u"1"_s);
    MDIForm1 *main = loadMain();
    loaded(u"form1"_s, u"2"_s);
    loaded(u"mdiform1"_s, u"3"_s);
    loaded(u"Form2"_s, u"4"_s);
    loaded(u"form1"_s, u"5"_s);

    // The walk goes back from tag 5 to tag 1 and passes over tag 3, because "mdiform1" equals the
    // name to keep once case is ignored.
    main->exit->trigger();
    EXPECT_EQ(g_unloaded, (QStringList{u"form1#5"_s, u"Form2#4"_s, u"form1#2"_s, u"splash#1"_s}));
    EXPECT_EQ(Forms::Count(), 2); // MDIForm1 and "mdiform1"
    EXPECT_TRUE(main->isLoaded());
    EXPECT_TRUE(basDosShell::ShuttingDown);
    EXPECT_EQ(ends, 1);

    // A second call changes nothing.
    loaded(u"late"_s, u"6"_s);
    // ShuttingDown is already set, so even the form loaded since the first call stays and no
    // second end is counted.
    basDosShell::ExitProgram(u"MDIForm1"_s);
    EXPECT_EQ(g_unloaded.size(), 4);
    EXPECT_EQ(ends, 1);
}

TEST_F(ShutdownTest, CloseReasonsThatShutDownAndTheOneThatDoesNot)
{
    struct Case
    {
        int mode;
        bool shutsDown;
    };
    for (const Case c : {Case{vbFormControlMenu, true}, Case{vbAppWindows, true},
                         Case{vbAppTaskManager, true}, Case{vbFormCode, false}}) {
        SCOPED_TRACE(c.mode);
        basDosShell::ShuttingDown = false;
        ends = 0;
        g_unloaded.clear();
        MDIForm1 *main = loadMain();
        loaded(u"form1"_s, u"x"_s);
        main->Unload(c.mode);
        EXPECT_TRUE(main->CoolBar1->isHidden());
        EXPECT_EQ(basDosShell::ShuttingDown, c.shutsDown);
        // A close from code leaves form1 loaded, yet the program's end is still reported below.
        EXPECT_EQ(g_unloaded, c.shutsDown ? QStringList{u"form1#x"_s} : QStringList{});
        EXPECT_GE(ends, 1) << "MDIForm_Unload ends the program";
        // Each reason needs a fresh main window, so the fixture is taken down and set up by hand.
        // The last set-up is matched by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(ShutdownTest, CloseBoxHidesTheCoolbarThenShutsDown)
{
    MDIForm1 *main = loadMain();
    main->RestoreM_Click();
    main->close();
    EXPECT_TRUE(main->CoolBar1->isHidden());
    EXPECT_TRUE(basDosShell::ShuttingDown);
    EXPECT_GE(ends, 1);
}
