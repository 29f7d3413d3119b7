#pragma once

#include "Form.h"
#include "FormHolder.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The about window: the product's artwork with the maker's web and mail addresses, which the
// user can select and copy but not change. OK only hides it; it stays loaded until shutdown.
class frmAboutIt : public QWidget, public Form
{
    Q_OBJECT
public:
    frmAboutIt();

    static FormHolder<frmAboutIt> &holder();
    static QString makerWebAddress();
    static QString makerMailAddress();

    QLabel *Image1 = nullptr;
    QLineEdit *Text1 = nullptr; // the maker's web address
    QLineEdit *Text2 = nullptr; // the maker's mail address
    QPushButton *Command1 = nullptr;

    void Command1_Click();

protected:
    void Form_Load() override;
    void closeEvent(QCloseEvent *event) override;
};
