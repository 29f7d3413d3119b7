#pragma once

#include <CommonDialog.h>
#include <PageDispatch.h>
#include <PropertyPage.h>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class PictureBox;

// The General property page: the toolbar's background picture and caption style, read from
// the first selected control when the selection changes and all set back on apply.
class General final : public ole::PropertyPage
{
public:
    static General *create() { return new General(); }

    QLabel *Label1;
    QLineEdit *Text1;
    QPushButton *Command1;
    QLabel *Label2;
    PictureBox *txtCol;
    QPushButton *Command2;
    QLabel *Label3;
    QLineEdit *txtFont;
    QPushButton *Command3;
    CommonDialog CommonDialog1;

    // The swatch's background colour and the sample's text colour, as OLE colours.
    std::uint32_t txtColBackColor() const { return m_txtColBackColor; }
    std::uint32_t txtFontForeColor() const { return m_txtFontForeColor; }

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Text1_Change();
    void Text1_KeyDown(int KeyCode, int Shift);

protected:
    IDispatch *defaultInterface(REFIID riid) override;
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    General();
    // _General has no members of its own.
    ole::PageDispatch<> m_automation;
    void setTxtColBackColor(std::uint32_t color);
    void setTxtFontForeColor(std::uint32_t color);

    std::uint32_t m_txtColBackColor = 0;
    std::uint32_t m_txtFontForeColor = 0;
};
