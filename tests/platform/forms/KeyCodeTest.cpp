#include "KeyCode.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyCode, QtKeysBecomeThePlatformsCodes)
{
    struct Row
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int code;
    };
    const Row rows[] = {
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 8},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, 46},
        {"keypad Delete", Qt::Key_Delete, Qt::KeypadModifier, 46},
        {"period, Qt's 46", Qt::Key_Period, Qt::NoModifier, 190},
        {"greater, shifted period", Qt::Key_Greater, Qt::ShiftModifier, 190},
        {"keypad decimal", Qt::Key_Period, Qt::KeypadModifier, 110},
        {"comma, Qt's 44", Qt::Key_Comma, Qt::NoModifier, 188},
        {"minus, Qt's 45 (Insert)", Qt::Key_Minus, Qt::NoModifier, 189},
        {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, 109},
        {"Insert", Qt::Key_Insert, Qt::NoModifier, 45},
        {"A", Qt::Key_A, Qt::NoModifier, 65},
        {"shifted Z", Qt::Key_Z, Qt::ShiftModifier, 90},
        {"0", Qt::Key_0, Qt::NoModifier, 48},
        {"keypad 7", Qt::Key_7, Qt::KeypadModifier, 103},
        {"shifted 1", Qt::Key_Exclam, Qt::ShiftModifier, 49},
        {"keypad Home", Qt::Key_Home, Qt::KeypadModifier, 36},
        {"Space", Qt::Key_Space, Qt::NoModifier, 32},
        {"Return", Qt::Key_Return, Qt::NoModifier, 13},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 13},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, 27},
        {"Left", Qt::Key_Left, Qt::NoModifier, 37},
        {"Down", Qt::Key_Down, Qt::NoModifier, 40},
        {"F1", Qt::Key_F1, Qt::NoModifier, 112},
        {"F12", Qt::Key_F12, Qt::NoModifier, 123},
        {"Shift", Qt::Key_Shift, Qt::ShiftModifier, 16},
        {"slash", Qt::Key_Slash, Qt::NoModifier, 191},
        {"apostrophe", Qt::Key_Apostrophe, Qt::NoModifier, 222},
        {"a key the platform has no code for", Qt::Key_VolumeUp, Qt::NoModifier, 0},
    };
    for (const Row &row : rows) {
        const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers);
        EXPECT_EQ(forms::keyCodeOf(event), row.code) << row.name;
    }
}

} // namespace
