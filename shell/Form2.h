#pragma once

#include "CategoryTable.h"
#include "Form.h"
#include "FormHolder.h"

#include <QWidget>

class CommonDialog;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The Settings dialog: the category start pages (section "Startup"), the paths of the UnZip and
// FTP programs, and the program's one file picker CD1.
class Form2 : public QWidget, public Form
{
    Q_OBJECT
public:
    Form2();

    // The program's one reference to the dialog. Touching it while empty creates a hidden
    // instance filled from the settings store; Save, Close and the close box release it.
    static FormHolder<Form2> &holder();
    // Options: shows the held instance modeless, creating one when none is held.
    static void open();

    QLabel *title = nullptr;
    QGroupBox *Frame4 = nullptr;
    QLineEdit *SITE1 = nullptr;
    QLineEdit *SITE2 = nullptr;
    QLineEdit *SITE3 = nullptr;
    QLineEdit *site4 = nullptr;
    QLineEdit *site5 = nullptr;
    QLineEdit *SiTe6 = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *Check2 = nullptr;
    QCheckBox *Check3 = nullptr;
    QCheckBox *Check4 = nullptr;
    QCheckBox *Check5 = nullptr;
    QCheckBox *Check6 = nullptr;
    QGroupBox *FZip = nullptr;
    QLineEdit *TZip = nullptr;
    QLineEdit *TFtp = nullptr;
    QPushButton *Command3 = nullptr; // "..." beside UnZip
    QPushButton *Command4 = nullptr; // "..." beside FTP
    QPushButton *Command2 = nullptr; // Save
    QPushButton *Command1 = nullptr; // Close
    QStatusBar *StatusBar1 = nullptr;
    CommonDialog *CD1 = nullptr;

    // The address box and check box of a start-page row.
    QLineEdit *addressBox(const StartPageRow &row) const;
    QCheckBox *checkBox(const StartPageRow &row) const;

    void command2_Click();
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void command1_MouseMove();
    void command2_MouseMove();
    void Frame4_MouseMove();
    void FZip_MouseMove();

protected:
    void Form_Load() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void releaseAndHide();
};
