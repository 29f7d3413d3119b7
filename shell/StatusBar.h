#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;
class QTimer;

// The status bar: panel 1 plain text; panel 2 the current time and panel 3 the current date,
// which the bar keeps up to date itself. Panels are numbered from 1.
class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);

    // Panel n: rt::RuntimeError 9 when there is no such panel.
    QString panelText(int n) const;
    void setPanelText(int n, const QString &text);

private:
    void refreshClock();
    QList<QLabel *> m_panels;
    QTimer *m_clock = nullptr;
};
