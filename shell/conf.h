#pragma once

#include "Form.h"
#include "FormHolder.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The captions dialog: renames the category toolbar's items 1 to 6 and stores their captions in
// section "Buts".
class conf : public QWidget, public Form
{
    Q_OBJECT
public:
    conf();

    // The program's one reference to the dialog; Save and Close release it.
    static FormHolder<conf> &holder();
    // Loads the dialog when none is held and shows it modeless, or brings the open one forward.
    static void open();

    QLabel *title = nullptr;
    QGroupBox *Frame4 = nullptr;
    QLineEdit *SITE1 = nullptr;
    QLineEdit *SITE2 = nullptr;
    QLineEdit *SITE3 = nullptr;
    QLineEdit *site4 = nullptr;
    QLineEdit *site5 = nullptr;
    QLineEdit *SiTe6 = nullptr;
    QPushButton *Command2 = nullptr; // Save
    QPushButton *Command1 = nullptr; // Close
    QStatusBar *StatusBar1 = nullptr;

    // The row's box for toolbar item 1 to 6; nullptr for any other number.
    QLineEdit *boxForItem(int item) const;

    void command2_Click();
    void Command1_Click();
    void command1_MouseMove();
    void command2_MouseMove();
    void Frame4_MouseMove();

protected:
    void Form_Load() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyToToolbar(const QString (&captions)[6]);
    void releaseAndHide();
};
