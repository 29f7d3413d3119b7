/*
 * Converts between the stored digit, the number 0 to 2 and a QCheckBox's state; read followed by
 * apply restores what text produced.
 */
#include "CheckSwitch.h"

#include "RuntimeError.h"

#include <QCheckBox>

short CheckSwitch::read(const QString &stored)
{
    bool ok = false;
    // Surrounding blanks are dropped; "40000" overflows a short and gives 0, while "7" comes back
    // as 7 and is left for apply to refuse.
    const short v = stored.trimmed().toShort(&ok);
    return ok ? v : 0;
}

void CheckSwitch::apply(QCheckBox *box, int value)
{
    if (value < 0 || value > 2)
        throw rt::RuntimeError(rt::ErrInvalidPropertyValue);
    // Qt numbers ticked and greyed the other way round.
    static constexpr Qt::CheckState States[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    box->setTristate(box->isTristate() || value == 2);
    box->setCheckState(States[value]);
}

int CheckSwitch::value(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

QString CheckSwitch::text(const QCheckBox *box)
{
    return QString::number(value(box));
}
