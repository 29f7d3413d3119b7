/*
 * Follows windows through loading, showing, unloading and deletion, using a test form that writes
 * its event handlers' calls to a shared log. Forms lists the loaded windows in load order, and
 * FormHolder creates one on demand. Unloading takes a window off the list at once, while the
 * object itself goes with a deferred delete, which the tests must flush.
 */
#include "Forms.h"
#include "Form.h"
#include "FormHolder.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Shared by all test forms and cleared in SetUp(), so that the order of events across several
// windows can be compared.
QStringList g_log;

class TestForm : public QWidget, public Form
{
public:
    explicit TestForm(const QString &name, bool unloadInLoad = false)
        : Form(this, name)
        , m_unloadInLoad(unloadInLoad)
    {
    }
    // Copied into Cancel by Form_QueryUnload(); a nonzero value refuses the unload. It must be 0
    // again by the end of a test, or TearDown() could not unload the window.
    int cancelUnload = 0;

protected:
    void Form_Load() override
    {
        g_log << Name() + u".Load visible="_s + QString::number(isVisible());
        if (m_unloadInLoad)
            Unload();
    }
    void Form_QueryUnload(int &Cancel, int UnloadMode) override
    {
        g_log << Name() + u".QueryUnload "_s + QString::number(UnloadMode);
        Cancel = cancelUnload;
    }
    void Form_Unload(int &) override { g_log << Name() + u".Unload"_s; }
    // Sends Qt's close request through Form, so close() runs the same query and unload handlers as
    // Unload().
    void closeEvent(QCloseEvent *event) override { handleCloseEvent(event); }

private:
    bool m_unloadInLoad;
};

void flushDeletes()
{
    // processEvents() does not deliver deferred deletes, so they are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList loadedNames()
{
    QStringList names;
    for (Form *f : Forms::all())
        names << f->Name();
    return names;
}
} // namespace

class FormsTest : public ::testing::Test
{
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override
    {
        for (Form *f : Forms::all())
            f->Unload();
        flushDeletes();
    }
};

TEST_F(FormsTest, LoadRunsHiddenAndKeepsLoadOrderUntilUnload)
{
    auto *a = new TestForm(u"a"_s);
    auto *b = new TestForm(u"b"_s);
    auto *c = new TestForm(u"c"_s);
    b->Load();
    a->Load();
    a->Load(); // a second load does nothing
    c->Show();
    EXPECT_EQ(loadedNames(), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(a->isVisible());

    // A QPointer turns null when its object is destroyed, which tells a real deletion from mere
    // removal from the list.
    QPointer<QWidget> gone(a);
    EXPECT_TRUE(a->Unload(vbFormCode));
    EXPECT_EQ(loadedNames(), (QStringList{u"b"_s, u"c"_s}));
    flushDeletes();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(g_log, (QStringList{u"b.Load visible=0"_s, u"a.Load visible=0"_s,
                                  u"c.Load visible=0"_s, u"a.QueryUnload 1"_s, u"a.Unload"_s}));
}

TEST_F(FormsTest, CancelledUnloadKeepsTheWindowAndCloseBoxReportsReasonZero)
{
    auto *f = new TestForm(u"f"_s);
    f->Show();
    f->cancelUnload = 1;
    // close() returns false when the window refuses. The logged reason is 0 here, against 1 for
    // Unload(vbFormCode) in the test above.
    EXPECT_FALSE(f->close());
    EXPECT_EQ(Forms::Count(), 1);
    EXPECT_EQ(g_log.last(), u"f.QueryUnload 0"_s);
    f->cancelUnload = 0;
    EXPECT_TRUE(f->close());
    EXPECT_EQ(Forms::Count(), 0);
}

TEST_F(FormsTest, DestroyedWindowLeavesTheList)
{
    auto *parent = new TestForm(u"parent"_s);
    auto *child = new TestForm(u"child"_s);
    child->setParent(parent);
    parent->Load();
    child->Load();
    // The child belongs to the parent as a QObject and dies with it, so both must leave the list
    // although neither was unloaded.
    delete parent;
    EXPECT_EQ(Forms::Count(), 0);
}

TEST_F(FormsTest, HolderCreatesOnFirstTouchAndAfreshAfterUnload)
{
    int made = 0;
    FormHolder<TestForm> holder([&made] {
        ++made;
        return new TestForm(u"held"_s);
    });
    EXPECT_EQ(holder.peek(), nullptr);
    TestForm *first = holder.get();
    EXPECT_EQ(holder.operator->(), first);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(first->isLoaded());

    holder.release(); // dropping the reference leaves the window loaded
    EXPECT_EQ(Forms::Count(), 1);
    TestForm *second = holder.get();
    EXPECT_NE(second, first);
    second->Unload();
    EXPECT_NE(holder.get(), second);
    // One window for the first get(), one after release() and one after Unload(); operator->()
    // made none.
    EXPECT_EQ(made, 3);
}

TEST_F(FormsTest, LoadHandlerMayUnloadItsOwnWindow)
{
    // The second argument makes the form call Unload() from its own Form_Load(), so it is already
    // off the list when get() returns.
    FormHolder<TestForm> holder([] { return new TestForm(u"quitter"_s, true); });
    holder.get();
    EXPECT_EQ(Forms::Count(), 0);
    EXPECT_FALSE(holder.isHeld());
}

TEST_F(FormsTest, ModalShowReturnsOnceTheWindowIsHidden)
{
    auto *dialog = new TestForm(u"dialog"_s);
    bool shownDuringModal = false;
    // Show(vbModal) blocks until the window is hidden, so the check and the Hide() are queued
    // beforehand and run from the event loop inside it. Without the Hide() the call would not
    // return.
    QTimer::singleShot(0, dialog, [&] {
        shownDuringModal = dialog->isVisible() && dialog->isModal();
        dialog->Hide();
    });
    dialog->Show(vbModal);
    EXPECT_TRUE(shownDuringModal);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->isLoaded());
}
