/*
 * Checks that plainColour() reads a number as blue, green and red bytes, and that
 * paintBackground() and arial() give a label the expected palette and font.
 */
#include "DesignLook.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

using namespace DesignLook;

TEST(DesignLook, PlainColourReadsBlueGreenRed)
{
    struct Case
    {
        quint32 bgr;
        QColor rgb;
    };
    // The last entry has three different bytes and so pins the order: in 0x00123456 the low byte
    // 0x56 is red, 0x34 green and 0x12 blue.
    const Case cases[] = {
        {0x00400000, QColor(0x00, 0x00, 0x40)},
        {0x00808080, QColor(0x80, 0x80, 0x80)},
        {0x0080FFFF, QColor(0xFF, 0xFF, 0x80)},
        {0x00123456, QColor(0x56, 0x34, 0x12)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plainColour(c.bgr), c.rgb) << Qt::hex << c.bgr;
}

TEST(DesignLook, PaintsGroundAndCaptionAndArialKeepsItsOwnWeight)
{
    QWidget parent;
    // Child labels inherit a bold parent font, so arial() must set the weight itself for the check
    // on bold() to hold.
    QFont boldParent = parent.font();
    boldParent.setBold(true);
    parent.setFont(boldParent);

    auto *label = new QLabel(&parent);
    paintBackground(label, plainColour(0x00808080), Qt::white);
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));

    auto *plain = new QLabel(&parent);
    paintBackground(plain, Qt::blue);
    EXPECT_EQ(plain->palette().color(QPalette::WindowText), QColor(Qt::black));

    label->setFont(arial(9.75));
    EXPECT_EQ(label->font().family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 9.75);
    EXPECT_FALSE(label->font().bold());
    plain->setFont(arial(18, true));
    EXPECT_TRUE(plain->font().bold());
}
