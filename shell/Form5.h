#pragma once

#include "Form.h"
#include "FormHolder.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The intranet dialog: the word-processor and spreadsheet command lines, stored as "Word" and
// "Excel" in section "Startup". TZip and TFtp hold those two here, despite their names.
class Form5 : public QWidget, public Form
{
    Q_OBJECT
public:
    Form5();

    // The program's one reference to the dialog; Save and Close unload it, so the next use
    // loads it afresh with the stored values.
    static FormHolder<Form5> &holder();

    QLabel *Label8 = nullptr;
    QGroupBox *FZip = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *TZip = nullptr; // word processor
    QLineEdit *TFtp = nullptr; // spreadsheet
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command2 = nullptr; // Save
    QPushButton *Command1 = nullptr; // Close

    void Command3_Click();
    void Command4_Click();
    void command2_Click();
    void Command1_Click();

protected:
    void Form_Load() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void pickInto(QLineEdit *box);
};
