/*
 * Builds a toolbar inside a host window, sends it synthetic mouse events and records what it
 * reports, as the common ground of the toolbar tests. A call such as move or press goes through
 * send, which picks the receiving widget and delivers the event at once; the control then calls
 * the recorder, whose list the test reads. Property notices are gathered separately in a list of
 * names. Both lists grow until a test clears them, even when makeHost replaces the control.
 */
#pragma once

#include "Strimlet.h"
#include "StrimletEvents.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

// What the host saw of one event.
struct SeenEvent
{
    QString name;
    QString itemId;
    std::int16_t button = 0;
    std::int16_t shift = 0;
    float x = 0;
    float y = 0;
    // Address of the ItemID argument, for telling whether two events passed the same string
    // object. It stays null for MouseUp and must not be dereferenced later, as the string belongs
    // to the caller.
    const QString *itemIdRef = nullptr;
};

class EventRecorder : public StrimletEvents
{
public:
    void MouseUp(std::int16_t &Button, std::int16_t &Shift, float &x, float &y) override
    {
        events.push_back({u"MouseUp"_s, {}, Button, Shift, x, y, nullptr});
    }
    void MouseDown(QString &ItemID, std::int16_t &Button, std::int16_t &Shift, float &x,
                   float &y) override
    {
        events.push_back({u"MouseDown"_s, ItemID, Button, Shift, x, y, &ItemID});
    }
    void Mousemove(QString &ItemID, std::int16_t &Button, std::int16_t &Shift, float &x,
                   float &y) override
    {
        events.push_back({u"Mousemove"_s, ItemID, Button, Shift, x, y, &ItemID});
    }
    void ItemSelect(QString &ItemID, std::int16_t &Button, std::int16_t &Shift, float &x,
                    float &y) override
    {
        // The key is copied before the callback runs, so a callback that changes ItemID does not
        // alter the record, and events it sets off come later in the list.
        events.push_back({u"ItemSelect"_s, ItemID, Button, Shift, x, y, &ItemID});
        if (onItemSelect)
            onItemSelect(ItemID);
    }

    QStringList names() const
    {
        QStringList list;
        for (const SeenEvent &e : events)
            list << e.name;
        return list;
    }

    std::vector<SeenEvent> events;
    std::function<void(QString &)> onItemSelect;
};

// A toolbar in a small host window, driven by mouse events as the window system sends them.
class StrimletFixture : public ::testing::Test
{
protected:
    static constexpr int DefaultWidth = 600;

    void SetUp() override { makeHost(DefaultWidth); }

    void makeHost(int width)
    {
        // Replacing the host destroys the old one together with its toolbar, so pointers and
        // references into the old toolbar are dead after this call.
        host = std::make_unique<QWidget>();
        host->resize(width, 80);
        bar = new Strimlet(host.get()); // owned by its host
        // The host gives the control its stored extent, 875 twips high.
        bar->setGeometry(0, 0, width, 58);
        bar->setEvents(&recorder);
        bar->setPropertyChangedNotice([this](const QString &name) { notices << name; });
    }

    void showHost()
    {
        host->show();
        // Handles the events that showing has queued before the test goes on.
        QCoreApplication::processEvents();
    }

    // Items k1..kn captioned c1..cn, with the test picture.
    void addItems(int count, const QString &picture = {})
    {
        // Only a null picture selects the test bitmap; an empty string that is not null is passed
        // on to AddItem.
        for (int i = 1; i <= count; ++i)
            bar->AddItem(u"c%1"_s.arg(i), u"k%1"_s.arg(i), picture.isNull() ? iconPath() : picture);
    }

    // 32 x 32 bitmap: white, a black block at (4..11, 4..11) and a red block at (16..23, 16..23).
    QString iconPath()
    {
        const QString path = dir.filePath(u"item.bmp"_s);
        // Drawn once per test and then reused, so each call returns the same path and tests can
        // compare against it.
        if (!QFile::exists(path)) {
            QImage image(32, 32, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.fillRect(4, 4, 8, 8, Qt::black);
            painter.fillRect(16, 16, 8, 8, Qt::red);
            painter.end();
            image.save(path, "BMP");
        }
        return path;
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        // Opening for writing empties an existing file, and leaving the function closes it, so the
        // bytes are on disk before the caller uses the path.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // The widget that the window system gives the pointer at a place of the control: the
    // control itself while it holds the capture, else its child window there, else itself.
    QWidget *target(QPoint pos)
    {
        if (bar->hasCapture())
            return bar;
        QWidget *child = bar->childAt(pos);
        return child ? child : bar;
    }

    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *widget = target(pos);
        // A child expects positions relative to itself: column 110 of the control is column 10 in
        // a box that starts at column 100.
        const QPointF local = widget->mapFrom(bar, QPointF(pos));
        QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, modifiers);
        // Delivered synchronously, so the recorder is up to date when this returns and the event
        // can live on the stack.
        QCoreApplication::sendEvent(widget, &event);
    }

    // The default row 2 lies above the icon boxes, which start at row 5; pass a larger y to hit
    // one.
    void move(int x, int y = 2, Qt::MouseButtons held = Qt::NoButton)
    {
        send(QEvent::MouseMove, QPoint(x, y), Qt::NoButton, held);
    }
    void press(int x, int y = 2, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, QPoint(x, y), button, button, modifiers);
    }
    void release(int x, int y = 2, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // By Qt's convention the released button is no longer among the held ones, whereas a press
        // includes its own button.
        send(QEvent::MouseButtonRelease, QPoint(x, y), button, Qt::NoButton, modifiers);
    }

    QImage grab() { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The alpha byte is cut off here and in at(), so both compare directly with 0xRRGGBB
    // constants.
    QRgb rgb(UserControl::OleColor color) const { return bar->translateColor(color) & 0xFFFFFF; }
    static QRgb at(const QImage &image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

    // Declared before the host and so destroyed after it: the picture files exist as long as the
    // control does.
    QTemporaryDir dir;
    std::unique_ptr<QWidget> host;
    Strimlet *bar = nullptr;
    EventRecorder recorder;
    QStringList notices;
};
