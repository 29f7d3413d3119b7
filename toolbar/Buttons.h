/*
 * Declares a property page that is driven from two sides: handlers for clicks and edits in its
 * widgets, and a COM dispatch object that exposes five of the page's own methods. Both sides work
 * on the same page object and share its public controls, ButIndex and the sample colour. The
 * constructor is private, so outside code gets a page from create(), which returns a plain pointer
 * from new.
 */
#pragma once

#include "ButtonsAutomation.h"

#include <CommonDialog.h>
#include <PropertyPage.h>

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The Buttons property page: steps through the toolbar's items, edits one at a time, inserts
// and removes items; apply writes the shown item into the first selected control.
class Buttons final : public ole::PropertyPage
{
public:
    static Buttons *create() { return new Buttons(); }

    QLabel *Label1;
    QLabel *Label2;
    QPushButton *ButPrv;
    QPushButton *ButNxt;
    QPushButton *Command2;
    QPushButton *Command3;
    QLabel *Label3;
    QLineEdit *Text1;
    QCheckBox *ItmEnabled;
    QLabel *Label4;
    QLineEdit *Text2;
    QLabel *Label5;
    QLineEdit *Text3;
    QLabel *Label6;
    QLineEdit *Text4;
    QLabel *lblPicture;
    QLineEdit *txtPic;
    QPushButton *Command1;
    QGroupBox *Frame1;
    QLabel *Image1;
    QLabel *TxtSample;
    QLabel *TxtSampleShadow;
    CommonDialog CommonDialog1;

    std::int16_t ButIndex = 1;
    // The sample caption's colour, an OLE colour.
    std::uint32_t txtSampleForeColor() const { return m_sampleColor; }

    void UpdateInfo();
    void ClearAll();
    void DisableBut();
    void EnableBut();
    void SetPicPreview();

    void ButPrv_Click();
    void ButNxt_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void ItmEnabled_Click();
    void Text1_Change();
    void Text2_Change();
    void Text3_Change();
    void Text4_Change();
    void txtPic_Change();

protected:
    IDispatch *defaultInterface(REFIID riid) override;
    void PropertyPage_Initialize();
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;

private:
    Buttons();
    // Asks for the selection on each call instead of caching it, so a changed selection is picked
    // up without extra work.
    IDispatch *control() const { return SelectedControls(0); }
    std::int16_t numberItems() const;
    void setItem(std::int16_t n);
    void setEnabledAll(bool enabled);
    void setSampleColor(std::uint32_t color);
    void showLabel2(int n, int count);

    std::uint32_t m_sampleColor = 0;
    // Its callbacks capture this page by reference, so it must not outlive the page. As the last
    // member it is built after the others and destroyed before them.
    ButtonsAutomation m_automation{*this};
};
