#pragma once

#include <QString>

class QCheckBox;

// A check box state kept in the settings store as the decimal text of 0 (clear), 1 (ticked) or
// 2 (greyed).
class CheckSwitch
{
public:
    // The stored text as a 16-bit integer; text that is not one counts as 0.
    static short read(const QString &stored);
    // rt::RuntimeError 380 for a value outside 0 to 2; the box keeps its state then.
    static void apply(QCheckBox *box, int value);
    static int value(const QCheckBox *box);
    static QString text(const QCheckBox *box);
};
