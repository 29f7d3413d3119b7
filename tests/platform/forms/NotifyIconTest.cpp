#include "NotifyIcon.h"
#include "HandleTable.h"
#include "PictureBox.h"
#include "TrayStandInWindow.h"

#include <QApplication>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
NOTIFYICONDATA record(QWidget *owner, const QIcon &icon)
{
    NOTIFYICONDATA d{};
    d.cbSize = 88;
    d.hWnd = HandleTable::hWnd(owner);
    d.uID = 1;
    d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    d.uCallbackMessage = WM_MOUSEMOVE;
    d.hIcon = HandleTable::hIcon(icon);
    // The space padding leaves no zero bytes after the text, so the tip must be cut at the copied
    // NUL: 19 characters plus 1.
    std::memset(d.szTip, ' ', sizeof d.szTip);
    std::memcpy(d.szTip, "K Z R - by Morlanth", 20); // the NUL included
    return d;
}

QIcon someIcon()
{
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return QIcon(p);
}
} // namespace

TEST(NotifyIcon, AddDeleteAndTheirFailures)
{
    PictureBox owner;
    NOTIFYICONDATA d = record(&owner, someIcon());
    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &d), 0);
    EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &d), 1);
    EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &d), 0) << "the same icon twice";
    EXPECT_TRUE(NotifyIcon::contains(d.hWnd, 1));
    EXPECT_EQ(NotifyIcon::tipOf(d.hWnd, 1), u"K Z R - by Morlanth"_s);
    // The offscreen desktop has no notification area.
    EXPECT_TRUE(NotifyIcon::usesStandIn());

    // Only size, window and id are filled in, which has to be enough to find the icon.
    NOTIFYICONDATA removal{};
    removal.cbSize = 88;
    removal.hWnd = d.hWnd;
    removal.uID = 1;
    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &removal), 1);
    EXPECT_EQ(NotifyIcon::count(), 0);

    // The icon is gone by now, so this refusal comes from the size and not from a duplicate.
    NOTIFYICONDATA shortRecord = d;
    shortRecord.cbSize = 40;
    EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &shortRecord), 0);
}

TEST(NotifyIcon, MouseMessagesArriveAsMovesWithXInTwips)
{
    PictureBox owner;
    owner.hide();
    NOTIFYICONDATA d = record(&owner, someIcon());
    ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &d), 1);
    QList<float> xs;
    QObject::connect(&owner, &PictureBox::MouseMove, [&xs](int, int, float X, float) { xs << X; });

    // The stand-in window turns its own mouse events into the messages.
    QWidget *standIn = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() == u"K Z R - by Morlanth"_s && w->isVisible())
            standIn = w;
    }
    ASSERT_NE(standIn, nullptr);
    QTest::mousePress(standIn, Qt::LeftButton);
    QTest::mouseRelease(standIn, Qt::LeftButton);
    QTest::mouseDClick(standIn, Qt::LeftButton);
    QTest::mouseClick(standIn, Qt::RightButton);
    QTest::mouseMove(standIn, QPoint(3, 3));
    // X is the message number times 15: a left press, 0x201 or 513, arrives as 7695. The right
    // click yields two entries, press and release.
    const QList<float> expected = {0x201 * 15, 0x202 * 15, 0x203 * 15,
                                   0x204 * 15, 0x205 * 15, 0x200 * 15};
    EXPECT_EQ(xs, expected);
    Shell_NotifyIconA(NIM_DELETE, &d);
}

TEST(NotifyIcon, EachStandInGetsAPlaceOfItsOwn)
{
    // Places are taken by other copies' stand-ins as well as this program's own.
    const QRect area(0, 0, 200, 150);
    const struct
    {
        const char *name;
        QList<QRect> taken;
        QPoint place;
    } rows[] = {
        {"none taken: the corner", {}, {151, 101}},
        {"the corner taken: to its left", {{151, 101, 40, 40}}, {103, 101}},
        {"a row full: the row above",
         {{151, 101, 40, 40}, {103, 101, 40, 40}, {55, 101, 40, 40}, {7, 101, 40, 40}},
         {151, 53}},
        {"a stand-in a little off the corner", {{140, 95, 40, 40}}, {55, 101}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(TrayStandInWindow::freePlace(area, row.taken), row.place) << row.name;

    PictureBox first;
    PictureBox second;
    NOTIFYICONDATA a = record(&first, someIcon());
    NOTIFYICONDATA b = record(&second, someIcon());
    ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &a), 1);
    ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &b), 1);
    QList<QRect> places;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TrayStandInWindow *>(w) && w->isVisible())
            places << w->geometry();
    }
    ASSERT_EQ(places.size(), 2);
    EXPECT_FALSE(places[0].intersects(places[1]));
    Shell_NotifyIconA(NIM_DELETE, &a);
    Shell_NotifyIconA(NIM_DELETE, &b);
}
