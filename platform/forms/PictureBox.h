#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// A picture box: a plain container with a background colour and an optional picture, whose
// mouse moves are reported in twips (X, Y from its top left corner).
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setBackColor(const QColor &color);
    void setPicture(const QPixmap &picture);

Q_SIGNALS:
    // Button: 1 left, 2 right, 4 middle (or-ed); Shift: 1 shift, 2 ctrl, 4 alt.
    void MouseMove(int Button, int Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QColor m_backColor;
    QPixmap m_picture;
};
