/*
 * Runs Qt's file, colour and font dialogs, starting each from the control's own fields and writing
 * the choice back only when the user accepts. Each Show method first looks at one runner shared by
 * all instances; when set, it replaces the dialog and receives the control itself to read or
 * change.
 */
#include "CommonDialog.h"

#include "UserControl.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QStringList>

namespace {
CommonDialog::Runner &runner()
{
    static CommonDialog::Runner r;
    return r;
}

// "Text|*.a;*.b|..." pairs become Qt's "Text (*.a *.b);;..." filter.
QString qtFilter(const QString &filter)
{
    // "Text|*.a;*.b|All|*" splits into four parts and gives "Text (*.a *.b);;All (*)". A last part
    // without a partner is dropped, so an empty filter stays empty.
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return out.join(QStringLiteral(";;"));
}
} // namespace

void CommonDialog::setRunnerForTesting(Runner r)
{
    runner() = std::move(r);
}

void CommonDialog::ShowOpen()
{
    if (runner()) {
        runner()(Kind::Open, *this);
        return;
    }
    const QString chosen =
        QFileDialog::getOpenFileName(m_owner, QString(), FileName, qtFilter(Filter));
    if (!chosen.isEmpty())
        FileName = chosen;
}

void CommonDialog::ShowColor()
{
    if (runner()) {
        runner()(Kind::Color, *this);
        return;
    }
    const QColor initial = (Flags & cdlCCRGBInit)
                               ? QColor::fromRgb(UserControl::translateColor(Color))
                               : QColor(Qt::black);
    const QColor chosen = QColorDialog::getColor(initial, m_owner);
    // An invalid colour means Cancel. Red goes in the low byte: red 255, green 128, blue 0 gives
    // 0x0080FF.
    if (chosen.isValid())
        Color = std::uint32_t(chosen.red()) | std::uint32_t(chosen.green()) << 8 |
                std::uint32_t(chosen.blue()) << 16;
}

void CommonDialog::ShowFont()
{
    if (runner()) {
        runner()(Kind::Font, *this);
        return;
    }
    QFont initial(FontName);
    initial.setPointSizeF(FontSize);
    initial.setBold(FontBold);
    initial.setItalic(FontItalic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, m_owner);
    if (!ok)
        return;
    FontName = chosen.family();
    FontBold = chosen.bold();
    FontItalic = chosen.italic();
    FontSize = float(chosen.pointSizeF());
}
