#pragma once

#include <Form.h>

#include <QDialog>

class QLabel;
class QPushButton;

// The library's about window, shown by the control's About method.
class frmAbout : public QDialog, public Form
{
public:
    frmAbout();

    QLabel *picIcon;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblDescription;
    QLabel *lblDisclaimer;
    QPushButton *cmdOK;

    void cmdOK_Click();

protected:
    void Form_Load() override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
};

// The control's About: the window shown modal, hidden once that display returns.
void showAboutWindow();
