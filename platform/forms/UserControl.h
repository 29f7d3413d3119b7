#pragma once

#include "Twips.h"

#include "StdPicture.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QMouseEvent;
class QPainter;

namespace gdi {
class Surface;
}

// The forms runtime's user-control object: a child window of its host with a drawing surface
// measured in pixels, a background colour and an optional background picture, and design-time
// parts. Parts come as part arrays whose element 0 is a hidden template; loading element n makes
// a hidden copy of element 0 as it is at that moment.
//
// Labels and lines are lightweight: they own no window and are drawn on the surface, above what
// the graphics methods drew, in their drawing order. Icon boxes are small child windows, each
// with its own persistent off-screen image that it shows when painted or refreshed.
//
// Colours are OLE colours (&H00BBGGRR, or &H800000nn for a system colour), translated as the
// raster layer translates them, so that parts and painted pictures agree.
class UserControl : public QWidget
{
    Q_OBJECT
public:
    using OleColor = std::uint32_t;
    // (Index, Button, Shift, X, Y) as the runtime raised a part's mouse events.
    using PartMouseHandler = std::function<void(std::int16_t Index, std::int16_t &Button,
                                                std::int16_t &Shift, float &X, float &Y)>;

    enum class MouseKind { Down, Move, Up };
    enum class LineStyle { Line, Box, BoxFilled };

    template <typename T> class PartArray;

    struct PartMouseHandlers
    {
        PartMouseHandler MouseDown;
        PartMouseHandler MouseMove;
        PartMouseHandler MouseUp;
        bool any() const { return MouseDown || MouseMove || MouseUp; }
    };

    // Placement shared by all parts: fractional pixels as the caller gave them; the runtime puts
    // them on whole pixels when it draws or hit-tests.
    class Part
    {
    public:
        virtual ~Part() = default;
        std::int16_t Index() const { return m_index; }
        bool Visible() const { return m_visible; }
        virtual void setVisible(bool visible);

    protected:
        explicit Part(UserControl &owner)
            : m_owner(owner)
        {
        }
        // The surface pixels the part covers; an invalid rectangle stands for all of them.
        virtual QRect bounds() const { return {}; }
        void changed();

        UserControl &m_owner;
        std::int16_t m_index = 0;
        const PartMouseHandlers *m_handlers = nullptr;
        bool m_visible = true;

        template <typename T> friend class PartArray;
        friend class UserControl;
    };

    class Lightweight : public Part
    {
    public:
        ~Lightweight() override;
        // 0 brings the part to the front of the drawing order, 1 sends it to the back.
        void ZOrder(int position = 0);

    protected:
        explicit Lightweight(UserControl &owner);
        virtual void draw(QPainter &painter) const = 0;
        long long m_z = 0;
        friend class UserControl;
    };

    class Label : public Lightweight
    {
    public:
        explicit Label(UserControl &owner);
        ~Label() override;
        std::unique_ptr<Label> clone() const;

        double Left() const { return m_left; }
        double Top() const { return m_top; }
        double Width() const { return m_width; }
        double Height() const { return m_height; }
        void setLeft(double v);
        void setTop(double v);
        void Move(double left, double top, double width, double height);
        const QString &Caption() const { return m_caption; }
        void setCaption(const QString &caption);
        OleColor ForeColor() const { return m_foreColor; }
        void setForeColor(OleColor color);
        const QString &FontName() const { return m_fontName; }
        void setFontName(const QString &name);
        double FontSize() const { return m_fontSize; }
        void setFontSize(double points);
        bool FontBold() const { return m_bold; }
        void setFontBold(bool bold);
        bool FontItalic() const { return m_italic; }
        void setFontItalic(bool italic);
        bool Enabled() const { return m_enabled; }
        void setEnabled(bool enabled);

        QRect pixelRect() const;

    private:
        QRect bounds() const override { return pixelRect(); }
        void draw(QPainter &painter) const override;
        double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
        QString m_caption;
        OleColor m_foreColor = 0x80000012;
        QString m_fontName;
        double m_fontSize = 8.25;
        bool m_bold = false;
        bool m_italic = false;
        bool m_enabled = true;
        friend class UserControl;
    };

    class LineShape : public Lightweight
    {
    public:
        explicit LineShape(UserControl &owner)
            : Lightweight(owner)
        {
        }
        std::unique_ptr<LineShape> clone() const;

        double X1() const { return m_x1; }
        double Y1() const { return m_y1; }
        double X2() const { return m_x2; }
        double Y2() const { return m_y2; }
        void Move(double x1, double y1, double x2, double y2);
        OleColor BorderColor() const { return m_color; }
        void setBorderColor(OleColor color);

    private:
        QRect bounds() const override;
        void draw(QPainter &painter) const override;
        double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
        OleColor m_color = 0x80000008;
    };

    // A picture box used only as a holder: never shown, no window.
    template <typename PictureT> class PictureHolder : public Part
    {
    public:
        explicit PictureHolder(UserControl &owner)
            : Part(owner)
        {
            m_visible = false;
        }
        std::unique_ptr<PictureHolder> clone() const
        {
            auto copy = std::make_unique<PictureHolder>(m_owner);
            copy->m_backColor = m_backColor;
            copy->m_picture = m_picture;
            return copy;
        }
        OleColor BackColor() const { return m_backColor; }
        void setBackColor(OleColor color) { m_backColor = color; }
        const PictureT &Picture() const { return m_picture; }
        void setPicture(PictureT picture) { m_picture = std::move(picture); }
        void setVisible(bool) override {}

    private:
        OleColor m_backColor = 0x80000005;
        PictureT m_picture{};
    };

    class IconBox;

    // A part array: element 0 is the design-time template and lives as long as the control.
    template <typename T> class PartArray
    {
    public:
        PartArray(QString name, std::unique_ptr<T> element0)
            : m_name(std::move(name))
        {
            element0->m_index = 0;
            element0->m_handlers = &m_handlers;
            element0->setVisible(false);
            m_elements.emplace(0, std::move(element0));
        }

        T &operator()(int index) const
        {
            auto it = m_elements.find(index);
            if (it == m_elements.end())
                throwMissing(m_name, index);
            return *it->second;
        }
        bool exists(int index) const { return m_elements.count(index) != 0; }
        int UBound() const { return m_elements.rbegin()->first; }
        int Count() const { return int(m_elements.size()); }

        void Load(int index)
        {
            if (index < 0 || index > 32767)
                throwMissing(m_name, index);
            if (exists(index))
                throwAlreadyLoaded();
            auto element = m_elements.at(0)->clone();
            element->m_index = std::int16_t(index);
            element->m_handlers = &m_handlers;
            element->setVisible(false);
            m_elements.emplace(index, std::move(element));
        }
        void Unload(int index)
        {
            if (index == 0)
                throwDesignTimeUnload();
            if (!exists(index))
                throwMissing(m_name, index);
            m_elements.erase(index);
        }

        PartMouseHandlers &handlers() { return m_handlers; }

    private:
        QString m_name;
        std::map<int, std::unique_ptr<T>> m_elements;
        PartMouseHandlers m_handlers;
    };

    explicit UserControl(QWidget *host);
    ~UserControl() override;

    // Inner size of the surface in pixels.
    int ScaleWidth() const { return width(); }
    int ScaleHeight() const { return height(); }

    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);
    // The background picture, drawn at the surface's top-left corner at its own size; null or
    // an empty picture is none.
    const PicturePtr &Picture() const { return m_picture; }
    void setPicture(PicturePtr picture);

    // A colour as the screen shows it; a colour that does not translate shows black.
    static QRgb translateColor(OleColor color);
    // A picture's own size in pixels at the screen's resolution.
    static QSize pictureSize(const StdPicture &picture);

    // Graphics method on the surface; the end point of a plain line is not drawn, boxes include
    // both corners.
    void Line(double x1, double y1, double x2, double y2, OleColor color,
              LineStyle style = LineStyle::Line);

    // Stand-ins for the window system's mouse capture of this control's window.
    void SetCapture();
    void ReleaseCapture();
    bool hasCapture() const { return m_captured; }

protected:
    // The runtime's events of the control; the owner overrides what it handles.
    virtual void UserControl_Resize() {}
    virtual void UserControl_Show() {}
    virtual void UserControl_Paint() {}
    virtual void UserControl_MouseDown(std::int16_t &, std::int16_t &, float &, float &) {}
    virtual void UserControl_MouseMove(std::int16_t &, std::int16_t &, float &, float &) {}
    virtual void UserControl_MouseUp(std::int16_t &, std::int16_t &, float &, float &) {}

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static void throwMissing(const QString &name, int index);
    static void throwAlreadyLoaded();
    static void throwDesignTimeUnload();

    // Runs one event handler; an error has no caller to go to, so it stops here.
    template <typename F> void deliver(const char *handler, F &&call) noexcept;

    void surfaceMouse(MouseKind kind, QMouseEvent *event);
    void dispatchSurfaceMouse(MouseKind kind, std::int16_t button, std::int16_t shift, QPointF pos);
    void dispatchPartMouse(const Part &part, MouseKind kind, std::int16_t button,
                           std::int16_t shift, float x, float y);
    const Label *labelAt(QPoint pos) const;
    void clearSurface();

    OleColor m_backColor = 0x8000000F;
    PicturePtr m_picture;
    QImage m_pictureImage;
    QImage m_surface;
    bool m_captured = false;
    bool m_painting = false;
    std::vector<Lightweight *> m_lightweights;
    // The labels among them, for hit tests on every pointer move.
    std::vector<const Label *> m_labels;
    long long m_topZ = 0;
    long long m_bottomZ = 0;

    friend class Lightweight;
    friend class IconBox;
    friend class Part;
};

// An icon box: a child window of the control with a persistent off-screen image. Drawing goes
// into the image; the window shows the image whenever it paints, and Refresh repaints it now.
class UserControl::IconBox : public QWidget, public UserControl::Part
{
    Q_OBJECT
public:
    explicit IconBox(UserControl &owner);
    std::unique_ptr<IconBox> clone() const;

    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    void setLeft(double v);
    void setTop(double v);
    void Move(double left, double top, double width, double height);
    ~IconBox() override;
    // Inner size in pixels.
    int ScaleWidth() const;
    int ScaleHeight() const;

    OleColor BackColor() const { return m_backColor; }
    // As the runtime does, setting the back colour clears the image to it.
    void setBackColor(OleColor color);
    // Removing the box's own picture clears the image to the back colour.
    void clearPicture();
    bool Enabled() const { return isEnabled(); }
    void setEnabled(bool enabled) { QWidget::setEnabled(enabled); }
    void setVisible(bool visible) override;

    // The drawing context of the persistent image, and a copy of the image.
    HDC hDC() const;
    QImage image() const;
    void Refresh();
    // How often the box was refreshed: the redraws of its look.
    long long refreshCount() const { return m_refreshCount; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void place();
    void mouse(MouseKind kind, QMouseEvent *event);
    COLORREF backRgb() const;

    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    OleColor m_backColor = 0x80000005;
    std::unique_ptr<gdi::Surface> m_image;
    long long m_refreshCount = 0;
};
