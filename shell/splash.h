#pragma once

#include "Form.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The start-up screen: the start-up picture with Exit and OK, centred, without caption or
// taskbar entry. OK hides it (it stays loaded until shutdown) and loads the main window.
class splash : public QWidget, public Form
{
    Q_OBJECT
public:
    splash();

    QLabel *Image1;
    QPushButton *Command3; // "E&xit"
    QPushButton *Command1; // "&OK"

    void Command1_Click();
    void Command3_Click();

protected:
    void Form_Load() override;
    void closeEvent(QCloseEvent *event) override;
};
