#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

// The common dialog control: one object that shows the open-file, colour and font dialogs.
// Its properties are preset before a Show call and read after it; a cancelled dialog leaves
// them as they were (no error is raised: CancelError is not offered).
class CommonDialog
{
public:
    enum class Kind { Open, Color, Font };
    // While set, the Show calls hand the dialog to this function instead of a window; it may
    // change the properties and returns whether the user confirmed.
    using Runner = std::function<bool(Kind, CommonDialog &)>;
    static void setRunnerForTesting(Runner runner);

    explicit CommonDialog(QWidget *owner = nullptr)
        : m_owner(owner)
    {
    }

    QString Filter;
    QString FileName;
    int Flags = 0;
    std::uint32_t Color = 0; // an OLE colour
    QString FontName;
    bool FontBold = false;
    bool FontItalic = false;
    float FontSize = 8.25f;

    void ShowOpen();
    void ShowColor();
    void ShowFont();

private:
    QWidget *m_owner;
};

// Flags of the colour and font dialogs that this system sets.
constexpr int cdlCCRGBInit = 1;
constexpr int cdlCFScreenFonts = 1;
