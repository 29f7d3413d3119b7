/*
 * Implements a hosted control that paints itself from an off-screen surface and turns Qt events
 * into overridable handler calls. A paint rebuilds the surface from back colour and picture, lets
 * the paint handler draw on it, copies it to the window and then draws the windowless parts over
 * it, lowest z first. Parts enter themselves in the owner's lists when constructed and leave them
 * when destroyed, so the owner has to outlive them. Pointer events go to a part with mouse
 * handlers if one is hit, otherwise to the control's own handlers. The m_painting flag ties the
 * drawing code together: while it is set, changes ask for no further paint.
 */
#include "UserControl.h"

#include "ResumeNext.h"

#include "Gdi.h"
#include "GdiQt.h"
#include "RuntimeError.h"
#include "Surface.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// Builds a bit sum, so buttons held together add up: left and right give 1 + 2 = 3, and no button
// gives 0.
std::int16_t buttonNumber(Qt::MouseButtons buttons)
{
    std::int16_t n = 0;
    if (buttons & Qt::LeftButton)
        n |= 1;
    if (buttons & Qt::RightButton)
        n |= 2;
    if (buttons & Qt::MiddleButton)
        n |= 4;
    return n;
}

// Same bit scheme for the keys: Shift with Alt gives 1 + 4 = 5. Other modifiers are dropped.
std::int16_t shiftNumber(Qt::KeyboardModifiers modifiers)
{
    std::int16_t n = 0;
    if (modifiers & Qt::ShiftModifier)
        n |= 1;
    if (modifiers & Qt::ControlModifier)
        n |= 2;
    if (modifiers & Qt::AltModifier)
        n |= 4;
    return n;
}

std::int16_t eventButton(UserControl::MouseKind kind, const QMouseEvent *event)
{
    // A move reports the buttons held, a press or release the one button that changed.
    return kind == UserControl::MouseKind::Move ? buttonNumber(event->buttons())
                                                : buttonNumber(event->button());
}

// Pixels of a one-pixel axis line whose end point is left out, as the window system draws it.
void drawOpenLine(QPainter &painter, QPoint a, QPoint b, const QColor &color)
{
    if (a == b)
        return;
    if (a.y() == b.y()) {
        // The start pixel is kept and the end pixel dropped in either direction. From x 2 to x 6
        // this fills 2 to 5; from x 6 to x 2 it fills 3 to 6.
        const int from = a.x() < b.x() ? a.x() : b.x() + 1;
        const int to = a.x() < b.x() ? b.x() - 1 : a.x();
        painter.fillRect(QRect(QPoint(from, a.y()), QPoint(to, a.y())), color);
    } else if (a.x() == b.x()) {
        const int from = a.y() < b.y() ? a.y() : b.y() + 1;
        const int to = a.y() < b.y() ? b.y() - 1 : a.y();
        painter.fillRect(QRect(QPoint(a.x(), from), QPoint(a.x(), to)), color);
    } else {
        painter.setPen(color);
        painter.drawLine(a, b);
    }
}

// Rounds to the nearest pixel, with halves going away from zero: 2.5 becomes 3 and -2.5 becomes
// -3. Parts and Line() share it, so equal fractional positions land on the same pixel.
QPoint onPixels(double x, double y)
{
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

// The handler that was installed before the filter. It is set only by withoutGrabWarning, and
// dropGrabWarning calls it without a null check, so the filter must not be installed by any other
// route.
QtMessageHandler g_handlerBeforeGrab = nullptr;

void dropGrabWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Both type and exact text have to match; every other message is passed on to the earlier
    // handler.
    if (type == QtWarningMsg &&
        message == QLatin1String("This plugin does not support grabbing the mouse"))
        return;
    g_handlerBeforeGrab(type, context, message);
}

// Platforms without a pointer (offscreen) cannot grab it at the window system, and Qt warns on
// every grab and release; the grab inside the program still routes the pointer, so only that
// warning goes.
template <typename F> void withoutGrabWarning(F &&grabOrRelease)
{
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
        grabOrRelease();
        return;
    }
    // qInstallMessageHandler returns the handler it replaces, which serves both for forwarding
    // during the call and for putting things back afterwards.
    g_handlerBeforeGrab = qInstallMessageHandler(dropGrabWarning);
    grabOrRelease();
    qInstallMessageHandler(g_handlerBeforeGrab);
}

} // namespace

// ---- parts

void UserControl::Part::setVisible(bool visible)
{
    // Setting the same state again costs no repaint.
    if (m_visible == visible)
        return;
    m_visible = visible;
    changed();
}

// Asks for a repaint of the pixels the part covers now. A part that is about to move must
// therefore call it before and after the change.
void UserControl::Part::changed()
{
    // A change made by the paint handler is drawn by that same paint.
    if (m_owner.m_painting)
        return;
    // Only the part's own pixels are painted again.
    const QRect rect = bounds();
    // An empty rectangle is invalid too, so a label with zero width or height repaints the whole
    // control.
    if (rect.isValid())
        m_owner.update(rect);
    else
        m_owner.update();
}

// Each new part takes the next higher z and so starts in front of all existing ones: the first
// gets 1, the second 2.
UserControl::Lightweight::Lightweight(UserControl &owner)
    : Part(owner)
    , m_z(++owner.m_topZ)
{
    owner.m_lightweights.push_back(this);
}

// Repaints the whole control because the derived object is already destroyed here, and a call to
// bounds() would reach the base version, which knows no rectangle.
UserControl::Lightweight::~Lightweight()
{
    auto &list = m_owner.m_lightweights;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_owner.update();
}

// The two counters move apart from 0, so no two parts share a z. With parts at 1, 2 and 3, sending
// the third to the back gives it -1, and sending the second there afterwards gives -2, behind the
// third. Any position other than 1 means the front.
void UserControl::Lightweight::ZOrder(int position)
{
    m_z = position == 1 ? --m_owner.m_bottomZ : ++m_owner.m_topZ;
    changed();
}

UserControl::Label::Label(UserControl &owner)
    : Lightweight(owner)
{
    owner.m_labels.push_back(this);
}

// Leaves the hit-test list first; the base destructor then removes the part from the drawing list.
UserControl::Label::~Label()
{
    auto &labels = m_owner.m_labels;
    labels.erase(std::remove(labels.begin(), labels.end(), this), labels.end());
}

// Copies look and placement only. Index, handlers and visibility are left for PartArray::Load to
// set, and the z comes from the constructor, so a loaded element starts in front of its template.
// A new label property has to be added here, or loaded elements will lose it.
std::unique_ptr<UserControl::Label> UserControl::Label::clone() const
{
    auto copy = std::make_unique<Label>(m_owner);
    copy->m_left = m_left;
    copy->m_top = m_top;
    copy->m_width = m_width;
    copy->m_height = m_height;
    copy->m_caption = m_caption;
    copy->m_foreColor = m_foreColor;
    copy->m_fontName = m_fontName;
    copy->m_fontSize = m_fontSize;
    copy->m_bold = m_bold;
    copy->m_italic = m_italic;
    copy->m_enabled = m_enabled;
    return copy;
}

void UserControl::Label::setLeft(double v)
{
    // The first call marks the old pixels, the second the new ones. Moving a label 20 pixels wide
    // from 10 to 40 repaints columns 10 to 29 and 40 to 59; without the first call the old text
    // would stay on screen.
    changed();
    m_left = v;
    changed();
}
void UserControl::Label::setTop(double v)
{
    changed();
    m_top = v;
    changed();
}
void UserControl::Label::Move(double left, double top, double width, double height)
{
    changed();
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    changed();
}
void UserControl::Label::setCaption(const QString &caption)
{
    // The rectangle does not depend on the caption or font, so one call after the change is enough
    // here and in the setters below.
    m_caption = caption;
    changed();
}
void UserControl::Label::setForeColor(OleColor color)
{
    m_foreColor = color;
    changed();
}
void UserControl::Label::setFontName(const QString &name)
{
    m_fontName = name;
    changed();
}
void UserControl::Label::setFontSize(double points)
{
    m_fontSize = points;
    changed();
}
void UserControl::Label::setFontBold(bool bold)
{
    m_bold = bold;
    changed();
}
void UserControl::Label::setFontItalic(bool italic)
{
    m_italic = italic;
    changed();
}
// Only hit testing reads this flag: a disabled label is drawn as before but lets the pointer
// through.
void UserControl::Label::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed();
}

// Position and size are rounded separately, so a label keeps its pixel size wherever it stands:
// width 20.4 is 20 pixels both at left 10.4 (pixel 10) and at left 10.6 (pixel 11).
QRect UserControl::Label::pixelRect() const
{
    return QRect(onPixels(m_left, m_top),
                 QSize(int(std::lround(m_width)), int(std::lround(m_height))));
}

void UserControl::Label::draw(QPainter &painter) const
{
    QFont font(m_fontName);
    // Qt accepts only point sizes above zero; otherwise the font keeps its default size.
    if (m_fontSize > 0)
        font.setPointSizeF(m_fontSize);
    font.setBold(m_bold);
    font.setItalic(m_italic);
    // Captions are drawn in their exact colour, pixel for pixel.
    font.setStyleStrategy(QFont::NoAntialias);
    // All parts of one paint share this painter. Without save and restore, the clip set below
    // would also cut off the parts drawn after this label.
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor(translateColor(m_foreColor)));
    const QRect rect = pixelRect();
    // Wrapped text can be taller than the rectangle, and drawText does not cut it off by itself.
    painter.setClipRect(rect);
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_caption);
    painter.restore();
}

std::unique_ptr<UserControl::LineShape> UserControl::LineShape::clone() const
{
    auto copy = std::make_unique<LineShape>(m_owner);
    copy->m_x1 = m_x1;
    copy->m_y1 = m_y1;
    copy->m_x2 = m_x2;
    copy->m_y2 = m_y2;
    copy->m_color = m_color;
    return copy;
}

void UserControl::LineShape::Move(double x1, double y1, double x2, double y2)
{
    changed();
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    changed();
}

void UserControl::LineShape::setBorderColor(OleColor color)
{
    m_color = color;
    changed();
}

QRect UserControl::LineShape::bounds() const
{
    // The end point may lie left of or above the start. Without normalized() such a line would
    // give an invalid rectangle and repaint the whole control.
    return QRect(onPixels(m_x1, m_y1), onPixels(m_x2, m_y2)).normalized();
}

void UserControl::LineShape::draw(QPainter &painter) const
{
    drawOpenLine(painter, onPixels(m_x1, m_y1), onPixels(m_x2, m_y2),
                 QColor(translateColor(m_color)));
}

// ---- icon box

UserControl::IconBox::IconBox(UserControl &owner)
    : QWidget(&owner)
    , Part(owner)
    , m_image(std::make_unique<gdi::Surface>(0, 0, RGB(255, 255, 255)))
{
    // The box paints all its pixels from the image, so Qt need not clear the background first.
    // Mouse tracking makes moves arrive without a button held.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // An explicit hide keeps Qt from showing the box along with its parent. The flag is set by
    // hand so that Visible() agrees with it.
    QWidget::setVisible(false);
    m_visible = false;
}

UserControl::IconBox::~IconBox() = default;

std::unique_ptr<UserControl::IconBox> UserControl::IconBox::clone() const
{
    auto copy = std::make_unique<IconBox>(m_owner);
    // The order matters: place(), called by Move, creates the copy's image and fills it with the
    // back colour, so the colour has to be set before and the pixels copied after.
    copy->m_backColor = m_backColor;
    copy->Move(m_left, m_top, m_width, m_height);
    BitBlt(copy->hDC(), 0, 0, ScaleWidth(), ScaleHeight(), hDC(), 0, 0, SRCCOPY);
    copy->setEnabled(isEnabled());
    return copy;
}

void UserControl::IconBox::setLeft(double v)
{
    m_left = v;
    place();
}

void UserControl::IconBox::setTop(double v)
{
    m_top = v;
    place();
}

void UserControl::IconBox::Move(double left, double top, double width, double height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    place();
}

void UserControl::IconBox::place()
{
    const QRect rect(onPixels(m_left, m_top),
                     QSize(int(std::lround(m_width)), int(std::lround(m_height))));
    setGeometry(rect);
    // A negative size counts as empty, so the surface is never created with negative dimensions.
    const int w = std::max(rect.width(), 0);
    const int h = std::max(rect.height(), 0);
    // A mere move leaves the image alone. Growing from 20 to 30 pixels wide keeps columns 0 to 19
    // and fills 20 to 29 with the back colour; shrinking loses what is cut off, and growing again
    // does not bring it back.
    if (m_image->width() != w || m_image->height() != h) {
        // A new size keeps what was drawn and shows the back colour in any new area.
        auto image = std::make_unique<gdi::Surface>(w, h, backRgb());
        BitBlt(image->hdc(), 0, 0, m_image->width(), m_image->height(), m_image->hdc(), 0, 0,
               SRCCOPY);
        m_image = std::move(image);
    }
}

// QRgb and COLORREF hold red and blue in opposite places, so the channels are repacked: pure red
// is 0xFFFF0000 in the first and 0x000000FF in the second.
COLORREF UserControl::IconBox::backRgb() const
{
    const QRgb rgb = translateColor(m_backColor);
    return RGB(BYTE(qRed(rgb)), BYTE(qGreen(rgb)), BYTE(qBlue(rgb)));
}

int UserControl::IconBox::ScaleWidth() const
{
    return m_image->width();
}
int UserControl::IconBox::ScaleHeight() const
{
    return m_image->height();
}
// Fetch this anew after a change of size, since place() then replaces the surface it belongs to.
// Drawing into it shows on screen only after a repaint, which Refresh() requests.
HDC UserControl::IconBox::hDC() const
{
    return m_image->hdc();
}

QImage UserControl::IconBox::image() const
{
    // copy() makes a deep copy, so later drawing in the box does not alter the image handed out.
    return gdi::toImage(m_image->hdc()).copy(0, 0, ScaleWidth(), ScaleHeight());
}

void UserControl::IconBox::setBackColor(OleColor color)
{
    m_backColor = color;
    m_image->fill(backRgb());
    update();
}

void UserControl::IconBox::clearPicture()
{
    m_image->fill(backRgb());
    update();
}

// Overrides the virtual of both bases, so Qt's show() and hide() come through here too. The flag
// records what was asked for and can be true while the host itself is hidden.
void UserControl::IconBox::setVisible(bool visible)
{
    m_visible = visible;
    QWidget::setVisible(visible);
}

void UserControl::IconBox::Refresh()
{
    // Counts requests, not paints: three calls in one handler add 3, though Qt may merge them into
    // one paint.
    ++m_refreshCount;
    // Only the box's own pixels, shown by the paint that follows this event: painting them at
    // once would also run the control's paint under the box, and all within the caller's handler.
    update();
}

void UserControl::IconBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, gdi::toImage(m_image->hdc()));
}

void UserControl::IconBox::mousePressEvent(QMouseEvent *event)
{
    mouse(MouseKind::Down, event);
}
void UserControl::IconBox::mouseMoveEvent(QMouseEvent *event)
{
    mouse(MouseKind::Move, event);
}
void UserControl::IconBox::mouseReleaseEvent(QMouseEvent *event)
{
    mouse(MouseKind::Up, event);
}

void UserControl::IconBox::mouse(MouseKind kind, QMouseEvent *event)
{
    const std::int16_t button = eventButton(kind, event);
    const std::int16_t shift = shiftNumber(event->modifiers());
    // With the capture held, the control's own window gets the pointer, also over its children.
    if (m_owner.m_captured) {
        // Adding the box's position turns its coordinates into the control's: a point at (3, 4) in
        // a box at (100, 50) is reported as (103, 54).
        m_owner.dispatchSurfaceMouse(kind, button, shift, event->position() + QPointF(pos()));
        return;
    }
    if (!m_handlers || !m_handlers->any()) {
        // Qt passes an ignored mouse event on to the parent widget, so a box without handlers lets
        // the control handle it.
        event->ignore();
        return;
    }
    m_owner.dispatchPartMouse(*this, kind, button, shift, float(event->position().x()),
                              float(event->position().y()));
}

// ---- the control

UserControl::UserControl(QWidget *host)
    : QWidget(host)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

UserControl::~UserControl()
{
    // The grab is given up only if this control holds it, so a grab by another widget is left
    // alone.
    if (m_captured && mouseGrabber() == this)
        withoutGrabWarning([this] { releaseMouse(); });
}

void UserControl::setBackColor(OleColor color)
{
    m_backColor = color;
    update();
}

void UserControl::setPicture(PicturePtr picture)
{
    m_picture = std::move(picture);
    // Reset first, so that a null picture or one of another type leaves no background from before.
    m_pictureImage = QImage();
    if (m_picture && m_picture->Type() == PICTYPE_BITMAP) {
        m_pictureImage = gdi::toImage(m_picture->bitmap());
    } else if (m_picture && m_picture->Type() == PICTYPE_ICON) {
        const QSize size = pictureSize(*m_picture);
        const QRgb back = translateColor(m_backColor);
        // An icon is drawn once onto the back colour in force at this call, so painting later only
        // has to copy a plain image.
        gdi::Surface surface(size.width(), size.height(),
                             RGB(BYTE(qRed(back)), BYTE(qGreen(back)), BYTE(qBlue(back))));
        DrawIconEx(surface.hdc(), 0, 0, m_picture->icon(), 0, 0, 0, nullptr, DI_NORMAL);
        m_pictureImage = gdi::toImage(surface.hdc());
    }
    update();
}

QRgb UserControl::translateColor(OleColor color)
{
    COLORREF rgb = 0;
    if (OleTranslateColor(color, nullptr, &rgb) != S_OK)
        return qRgb(0, 0, 0);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QSize UserControl::pictureSize(const StdPicture &picture)
{
    HDC screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    // A screen context obtained with GetDC has to be given back with ReleaseDC.
    ReleaseDC(nullptr, screen);
    // 2540 HiMetric units (0.01 mm) to the inch.
    return QSize(int(std::lround(double(picture.Width()) * dpiX / 2540)),
                 int(std::lround(double(picture.Height()) * dpiY / 2540)));
}

void UserControl::clearSurface()
{
    // The image is allocated again only when the size has changed. A control with zero width or
    // height gets a null image, which cannot be painted on, hence the return below.
    if (m_surface.size() != size())
        m_surface = QImage(size(), QImage::Format_RGB32);
    if (m_surface.isNull())
        return;
    m_surface.fill(translateColor(m_backColor));
    if (!m_pictureImage.isNull()) {
        QPainter painter(&m_surface);
        painter.drawImage(0, 0, m_pictureImage);
    }
}

void UserControl::Line(double x1, double y1, double x2, double y2, OleColor color, LineStyle style)
{
    // The surface may not exist yet or may have an old size when a graphics method runs before the
    // first paint or resize.
    if (m_surface.size() != size())
        clearSurface();
    if (m_surface.isNull())
        return;
    QPainter painter(&m_surface);
    const QColor c(translateColor(color));
    const QPoint a = onPixels(x1, y1);
    const QPoint b = onPixels(x2, y2);
    const QRect box = QRect(a, b).normalized();
    switch (style) {
    case LineStyle::Line:
        drawOpenLine(painter, a, b, c);
        break;
    case LineStyle::BoxFilled:
        painter.fillRect(box, c);
        break;
    case LineStyle::Box:
        // Four one-pixel sides instead of a stroked rectangle: for corners (2, 3) and (6, 8) these
        // are rows 3 and 8 and columns 2 and 6. The corners are filled twice, which does not show
        // because the colour is opaque.
        painter.fillRect(QRect(box.topLeft(), QPoint(box.right(), box.top())), c);
        painter.fillRect(QRect(QPoint(box.left(), box.bottom()), box.bottomRight()), c);
        painter.fillRect(QRect(box.topLeft(), QPoint(box.left(), box.bottom())), c);
        painter.fillRect(QRect(QPoint(box.right(), box.top()), box.bottomRight()), c);
        break;
    }
    // Inside the paint handler the surface is shown by the paint under way; asking for another
    // would repaint without end.
    if (!m_painting)
        update();
}

void UserControl::SetCapture()
{
    // The flag is set even while the control is hidden, when no grab is made. Icon boxes read it
    // to decide where their pointer events go.
    m_captured = true;
    if (isVisible())
        withoutGrabWarning([this] { grabMouse(); });
}

void UserControl::ReleaseCapture()
{
    if (mouseGrabber() == this)
        withoutGrabWarning([this] { releaseMouse(); });
    m_captured = false;
}

// The control's own handlers have no caller to report to: an error ends the handler silently and
// never reaches the host.
template <typename F> void UserControl::deliver(const char *, F &&call) noexcept
{
    // Since the function is noexcept, an exception that got out of resumeNext would end the
    // program instead of unwinding into Qt's event code.
    rt::resumeNext(std::forward<F>(call));
}

void UserControl::paintEvent(QPaintEvent *event)
{
    // Each paint starts again from back colour and picture, so UserControl_Paint has to draw
    // everything it wants shown, every time.
    clearSurface();
    m_painting = true;
    deliver("UserControl_Paint", [this] { UserControl_Paint(); });
    // Reached even when the handler fails, because deliver() does not throw. Were the flag left
    // set, later changes to parts would no longer request a repaint.
    m_painting = false;
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface);
    // Copied after the handler has run, since it may load or unload parts, and sorted as a copy so
    // that the member list stays in creation order.
    std::vector<Lightweight *> order = m_lightweights;
    std::stable_sort(order.begin(), order.end(),
                     [](const Lightweight *a, const Lightweight *b) { return a->m_z < b->m_z; });
    const QRegion region = event->region();
    for (const Lightweight *part : order) {
        const QRect rect = part->bounds();
        // Parts outside the area to repaint are skipped. An invalid rectangle stands for the whole
        // surface and so does not exclude a part.
        if (part->Visible() && (!rect.isValid() || region.intersects(rect)))
            part->draw(painter);
    }
}

void UserControl::resizeEvent(QResizeEvent *)
{
    // The surface gets its new size before the handler runs, so drawing done there lands on a
    // matching image.
    clearSurface();
    deliver("UserControl_Resize", [this] { UserControl_Resize(); });
}

void UserControl::showEvent(QShowEvent *)
{
    // Qt sends this each time the control is shown, not just the first time.
    deliver("UserControl_Show", [this] { UserControl_Show(); });
}

void UserControl::mousePressEvent(QMouseEvent *event)
{
    surfaceMouse(MouseKind::Down, event);
}
void UserControl::mouseMoveEvent(QMouseEvent *event)
{
    surfaceMouse(MouseKind::Move, event);
}
void UserControl::mouseReleaseEvent(QMouseEvent *event)
{
    surfaceMouse(MouseKind::Up, event);
}

const UserControl::Label *UserControl::labelAt(QPoint pos) const
{
    const Label *hit = nullptr;
    for (const Label *label : m_labels) {
        // Labels without mouse handlers let the pointer through to the surface.
        if (!label->Visible() || !label->Enabled() || !label->m_handlers ||
            !label->m_handlers->any() || !label->pixelRect().contains(pos))
            continue;
        // The highest z wins, in line with painting, where it is drawn last: of two overlapping
        // labels with z 2 and 5, the one with 5 gets the pointer.
        if (!hit || label->m_z > hit->m_z)
            hit = label;
    }
    return hit;
}

void UserControl::surfaceMouse(MouseKind kind, QMouseEvent *event)
{
    const std::int16_t button = eventButton(kind, event);
    const std::int16_t shift = shiftNumber(event->modifiers());
    const QPointF pos = event->position();
    if (const Label *label = labelAt(pos.toPoint())) {
        // Labels report their mouse positions in twips.
        const QPoint origin = label->pixelRect().topLeft();
        dispatchPartMouse(*label, kind, button, shift,
                          float(pixelsToExactTwips(pos.x() - origin.x())),
                          float(pixelsToExactTwips(pos.y() - origin.y())));
        return;
    }
    dispatchSurfaceMouse(kind, button, shift, pos);
}

void UserControl::dispatchSurfaceMouse(MouseKind kind, std::int16_t button, std::int16_t shift,
                                       QPointF pos)
{
    // Local copies, because the handlers take references. What a handler writes to its arguments
    // is dropped when this call returns.
    float x = float(pos.x());
    float y = float(pos.y());
    switch (kind) {
    case MouseKind::Down:
        deliver("UserControl_MouseDown", [&] { UserControl_MouseDown(button, shift, x, y); });
        break;
    case MouseKind::Move:
        deliver("UserControl_MouseMove", [&] { UserControl_MouseMove(button, shift, x, y); });
        break;
    case MouseKind::Up:
        deliver("UserControl_MouseUp", [&] { UserControl_MouseUp(button, shift, x, y); });
        break;
    }
}

void UserControl::dispatchPartMouse(const Part &part, MouseKind kind, std::int16_t button,
                                    std::int16_t shift, float x, float y)
{
    // Callers must have checked that m_handlers is set and any() holds; there is no null check
    // here.
    const PartMouseHandlers &handlers = *part.m_handlers;
    const PartMouseHandler &handler = kind == MouseKind::Down   ? handlers.MouseDown
                                      : kind == MouseKind::Move ? handlers.MouseMove
                                                                : handlers.MouseUp;
    // A single handler can still be empty. A part with only MouseDown set takes moves and releases
    // as well, and they end here without reaching the surface.
    if (handler)
        deliver("part mouse handler", [&] { handler(part.Index(), button, shift, x, y); });
}

// Raised for an index that is not loaded, and by Load for one outside 0 to 32767, the non-negative
// range of the 16-bit Index.
void UserControl::throwMissing(const QString &name, int index)
{
    throw rt::RuntimeError(rt::ErrNoSuchControlArrayElement,
                           "Control array element '" + std::to_string(index) + "' doesn't exist (" +
                               name.toStdString() + ")");
}

// Raised before anything is cloned, so the element already loaded stays as it is.
void UserControl::throwAlreadyLoaded()
{
    throw rt::RuntimeError(rt::ErrObjectAlreadyLoaded, "Object already loaded");
}

// Element 0 has to stay, because Load clones it and UBound relies on the array never being empty.
void UserControl::throwDesignTimeUnload()
{
    throw rt::RuntimeError(rt::ErrCantUnloadDesignTime,
                           "Can't unload controls created at design time");
}
