#pragma once

#include "Form.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class MDIForm1;
class WebBrowser;

// The browser child window: one browser control Web1 on a grey ground, opened maximised in the
// main window's child area, with no caption until its browser first gains the focus. Every
// instance, active or not, reports into its main window: address history and address box,
// status text, progress bar.
//
// Web1 keeps its design place (960,1200; 3615 x 2310 twips) until a fit: the pointer crossing
// an uncovered part of the window, the browser gaining the focus, or MDIForm1::rez while this is
// the active child. Resizing the window (maximise, tile, cascade) never refits it.
class form1 : public QWidget, public Form
{
    Q_OBJECT
public:
    enum WindowStateValue { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };

    explicit form1(MDIForm1 *main, QWidget *parent = nullptr);
    ~form1() override;

    WebBrowser *Web1;

    QString Caption() const;
    void setCaption(const QString &caption);
    // vbMaximized etc.; applies at once to a shown window, else when it is first shown.
    void setWindowState(int state);
    int windowStateValue() const;
    // The inner size in twips.
    int ScaleWidth() const;
    int ScaleHeight() const;

    // Handlers.
    void Form_MouseMove(int Button, int Shift, float X, float Y);
    void Form_Resize();
    void Web1_GotFocus();
    void Web1_BeforeNavigate(const QString &URL, int Flags, const QString &TargetFrameName,
                             const QVariant &PostData, const QString &Headers, bool &Cancel);
    void Web1_ProgressChange(int Progress, int ProgressMax);
    void Web1_StatusTextChange(const QString &Text);

protected:
    void showFrame() override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Web1 to 1,1 and the window's inner size, each setting on its own.
    void fit();
    // The main window it reports into; rt::RuntimeError 91 once that is gone.
    MDIForm1 &main() const;

    QPointer<MDIForm1> m_main;
    int m_windowState = vbNormal;
};
