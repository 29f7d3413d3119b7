/*
 * Runs a toolbar whose items each have a caption, a caption shadow, an icon box, a picture buffer
 * and four bevel lines, held in parallel arrays under one index. Index 0 holds the templates and
 * also stands for no item, so real items start at 1. Adding, editing and removing keep the arrays
 * and the item slots in step and then repaint. An item at rest shows its picture embossed, and the
 * hot one shows it plain with a bevel. Mouse events from icons and captions are converted to
 * control coordinates, then one hit test decides the hot item and the key reported to the event
 * sink.
 */
#include "Strimlet.h"

#include "ResumeNext.h"

#include "Gdi.h"
#include "LoadPicture.h"
#include "PaintEffects.h"
#include "RuntimeError.h"
#include "StrimletEvents.h"
#include "Surface.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr UserControl::OleColor White = 0xFFFFFF;
constexpr UserControl::OleColor Grey = 0x808080;
constexpr UserControl::OleColor ButtonFace = 0x8000000F;
constexpr UserControl::OleColor WindowColor = 0x80000005;
constexpr UserControl::OleColor ButtonText = 0x80000012;
constexpr UserControl::OleColor Highlight3D = 0x80000014;
constexpr UserControl::OleColor ButtonShadow = 0x80000010;

// Keeps the fraction: at 96 dpi 210 twips give exactly 14 pixels, but 875 give 58.33.
constexpr double px(double twips)
{
    return twipsToExactPixels(twips);
}

constexpr int ControlHeightTwips = 875;
constexpr double CaptionOffset = 2;
constexpr double IconOffset = 18;
constexpr double BevelTop = 3;
// The background row copied to the top row of an icon box. At 96 dpi the box's top of 75 twips is
// 5 pixels, so the picture runs on behind the box without a jump.
constexpr int BackgroundSourceRow = 5;

template <typename T> std::unique_ptr<T> part(UserControl &owner)
{
    return std::make_unique<T>(owner);
}

std::unique_ptr<UserControl::Label> captionTemplate(UserControl &owner, UserControl::OleColor color)
{
    auto label = part<UserControl::Label>(owner);
    label->Move(px(225), px(570), px(945), px(210));
    label->setForeColor(color);
    label->setFontName(u"MS Sans Serif"_s);
    label->setFontSize(8.25);
    return label;
}

std::unique_ptr<UserControl::IconBox> iconTemplate(UserControl &owner)
{
    auto box = part<UserControl::IconBox>(owner);
    box->Move(px(450), px(75), px(480), px(480));
    box->setBackColor(WindowColor);
    return box;
}

} // namespace

// Builds element 0 of each array from the template helpers, then the four border lines of the
// whole bar, which exist once and are not tied to an item.
Strimlet::Strimlet(QWidget *host)
    : UserControl(host)
    , m_text(u"x_text"_s, captionTemplate(*this, ButtonText))
    , m_shadow(u"x_Shadow"_s, captionTemplate(*this, White))
    , m_image(u"x_image"_s, iconTemplate(*this))
    , m_imageTmp(u"x_image_tmp"_s, part<PictureBuffer>(*this))
    , m_tl(u"x_tl"_s, part<LineShape>(*this))
    , m_bl(u"x_bl"_s, part<LineShape>(*this))
    , m_ll(u"x_ll"_s, part<LineShape>(*this))
    , m_rl(u"x_rl"_s, part<LineShape>(*this))
    , m_tbTl(part<LineShape>(*this))
    , m_tbLl(part<LineShape>(*this))
    , m_tbRl(part<LineShape>(*this))
    , m_tbBl(part<LineShape>(*this))
{
    setBackColor(ButtonFace);
    m_shadow(0).setTop(m_text(0).Top() + 1);
    m_imageTmp(0).setBackColor(WindowColor);
    m_tbTl->setBorderColor(White);
    m_tbLl->setBorderColor(White);
    m_tbBl->setBorderColor(Grey);
    m_tbRl->setBorderColor(Grey);

    // Each handler gets the index of the element that was hit, so one handler serves the icons of
    // all items.
    m_image.handlers().MouseDown = [this](std::int16_t i, std::int16_t &b, std::int16_t &s,
                                          float &x, float &y) { x_image_MouseDown(i, b, s, x, y); };
    m_image.handlers().MouseMove = [this](std::int16_t i, std::int16_t &b, std::int16_t &s,
                                          float &x, float &y) { x_image_MouseMove(i, b, s, x, y); };
    m_image.handlers().MouseUp = [this](std::int16_t i, std::int16_t &b, std::int16_t &s, float &x,
                                        float &y) { x_image_MouseUp(i, b, s, x, y); };
    m_text.handlers().MouseDown = [this](std::int16_t i, std::int16_t &b, std::int16_t &s, float &x,
                                         float &y) { x_text_MouseDown(i, b, s, x, y); };
    m_text.handlers().MouseMove = [this](std::int16_t i, std::int16_t &b, std::int16_t &s, float &x,
                                         float &y) { x_text_MouseMove(i, b, s, x, y); };
    m_text.handlers().MouseUp = [this](std::int16_t i, std::int16_t &b, std::int16_t &s, float &x,
                                       float &y) { x_text_MouseUp(i, b, s, x, y); };

    // Comes last because it moves a border line and so needs the parts built above.
    UserControl_Initialize();
}

Strimlet::~Strimlet()
{
    // Releases the capture just when this control holds it; otherwise the call could take it from
    // another window of the thread.
    if (hasCapture())
        ReleaseCapture();
}

// ---- data

static std::size_t slotIndex(int slot)
{
    // Both ends are allowed: 0 is the slot for no item and MaxItems is the last real item.
    if (slot < 0 || slot > Strimlet::MaxItems)
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange);
    return std::size_t(slot);
}

ToolItem &Strimlet::ItemSlots(int slot)
{
    return m_slots[slotIndex(slot)];
}

const ToolItem &Strimlet::ItemSlots(int slot) const
{
    return m_slots[slotIndex(slot)];
}

// An item can be drawn just when its element exists in all eight arrays. SetHotItem and hitTest
// ask this before they touch any part of it.
bool Strimlet::hasParts(int n) const
{
    return m_image.exists(n) && m_text.exists(n) && m_shadow.exists(n) && m_imageTmp.exists(n) &&
           m_tl.exists(n) && m_bl.exists(n) && m_ll.exists(n) && m_rl.exists(n);
}

void Strimlet::notify(const QString &property)
{
    if (m_propertyChanged)
        m_propertyChanged(property);
}

// ---- operations

void Strimlet::AddItem(const QString &Item, const QString &ID, const QString &pic)
{
    // A count outside 0 to 39 would put the item outside the slots or over the template.
    if (m_numberItems >= MaxItems || m_numberItems < 0)
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange);
    // Numbers run from 1, so the new count is also the new item's index: with three items present,
    // the next one is item 4.
    const int n = ++m_numberItems;

    ToolItem &slot = ItemSlots(n);
    slot.Caption = Item;
    slot.Key = ID;
    slot.Picture = pic;
    slot.Index = std::int16_t(n);

    m_text.Load(n);
    m_shadow.Load(n);
    // Loaded after its caption, the shadow would draw over it wherever it is shown.
    m_shadow(n).ZOrder(1);
    m_image.Load(n);
    m_imageTmp.Load(n);
    m_tl.Load(n);
    m_bl.Load(n);
    m_ll.Load(n);
    m_rl.Load(n);

    // Caption and shadow both take the font name of caption 0, so a name set there before the call
    // also applies to new items.
    m_text(n).setFontName(m_text(0).FontName());
    m_shadow(n).setFontName(m_text(0).FontName());

    // The buffer must hold the picture before layOut, which paints the resting look from it.
    m_imageTmp(n).setPicture(LoadPicture(pic));
    placeBevel(n);
    layOut(n, Item);

    notify(u"ItemKey"_s);
    notify(u"ItemPicture"_s);
    notify(u"ItemCaption"_s);
    notify(u"ItemEnabled"_s);
}

void Strimlet::EditItem(std::int16_t num, const QString &Item, const QString &ID,
                        const QString &pic)
{
    Q_UNUSED(ID);
    // Slot 0 is the template, never an item.
    if (num < 1)
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange);
    PictureBuffer &buffer = m_imageTmp(num);
    IconBox &box = m_image(num);
    // Emptied before loading, so if LoadPicture throws, the item is left without a picture instead
    // of keeping its former one.
    buffer.setPicture({});
    box.clearPicture();
    buffer.setPicture(LoadPicture(pic));
    placeBevel(num);
    ItemSlots(num).Index = num;
    layOut(num, Item);

    notify(u"ItemKey"_s);
    notify(u"ItemPicture"_s);
    notify(u"ItemCaption"_s);
}

void Strimlet::RemoveButton(std::int16_t num)
{
    if (num < 1)
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange);
    // Contents move down one place while the parts keep their positions. Removing item 2 of 4
    // copies 3 to 2 and 4 to 3, and the parts of item 4 are then unloaded. Removing the last item
    // copies nothing.
    for (int i = num; i <= m_numberItems - 1; ++i) {
        m_text(i).setCaption(m_text(i + 1).Caption());
        m_shadow(i).setCaption(m_shadow(i + 1).Caption());
        m_image(i).setEnabled(m_image(i + 1).Enabled());
        m_imageTmp(i).setPicture(m_imageTmp(i + 1).Picture());
        ItemSlots(i) = ItemSlots(i + 1);
    }
    const int last = m_numberItems;
    if (last >= 1 && m_hotItem >= last) {
        // The hot item's parts are about to go: bring it to rest while they still exist.
        SetHotItem(0);
    }
    m_text.Unload(last);
    m_shadow.Unload(last);
    m_image.Unload(last);
    m_imageTmp.Unload(last);
    m_tl.Unload(last);
    m_bl.Unload(last);
    m_ll.Unload(last);
    m_rl.Unload(last);

    --m_numberItems;
    if (m_numberItems < 1) {
        m_numberItems = 0;
        m_item = 0;
    }
    // The captions, enabled states and pictures have moved, so colours, shadows and icon boxes are
    // redone from their new contents.
    RefreshItems();
}

void Strimlet::RemoveItem() {}

void Strimlet::RefreshItems()
{
    for (int i = 1; i <= m_numberItems; ++i) {
        Label &caption = m_text(i);
        Label &shadow = m_shadow(i);
        IconBox &box = m_image(i);
        // An enabled item takes the colour of caption 0 and hides its shadow. A disabled one turns
        // grey over a white shadow shifted one pixel right and down, which makes the text look
        // engraved.
        if (box.Enabled()) {
            caption.setForeColor(m_text(0).ForeColor());
            shadow.setVisible(false);
        } else {
            shadow.setFontName(caption.FontName());
            shadow.setFontSize(caption.FontSize());
            shadow.setFontBold(caption.FontBold());
            shadow.setFontItalic(caption.FontItalic());
            shadow.ZOrder(1);
            shadow.setLeft(caption.Left() + 1);
            shadow.setTop(m_text(0).Top() + 1);
            caption.setForeColor(Grey);
            shadow.setVisible(true);
        }
        box.clearPicture();
        // Passing false forces a real repaint, which also renews the kept look for later returns
        // to rest.
        paintRestingLook(i, false);
        box.Refresh();
    }
}

// ---- layout and looks

void Strimlet::placeBevel(int n)
{
    // The right edge of one slot is the left edge of the next, so the bevels of neighbours meet on
    // the same column.
    const double L = slotLeft(n);
    const double R = slotLeft(n + 1);
    const double SH = ScaleHeight();
    m_tl(n).Move(L, BevelTop, R, BevelTop);
    m_bl(n).Move(L, SH - 3, R, SH - 3);
    m_ll(n).Move(L, BevelTop, L, SH - 3);
    m_rl(n).Move(R, BevelTop, R, SH - 2);
    SetItemBevel(std::int16_t(n), 0);
}

void Strimlet::layOut(int n, const QString &caption)
{
    const double L = slotLeft(n);
    Label &text = m_text(n);
    Label &shadow = m_shadow(n);
    text.setCaption(caption);
    text.setLeft(L + CaptionOffset);
    shadow.setCaption(caption);
    shadow.setLeft(text.Left() + 1);
    shadow.setTop(m_text(0).Top() + 1);
    showCaptionStyle(n);
    IconBox &box = m_image(n);
    // The box must be in place before it is painted, because its left edge selects the background
    // column and is part of the kept look.
    box.setLeft(L + IconOffset);
    paintRestingLook(n, false);
    box.setVisible(true);
    text.setVisible(true);
}

void Strimlet::showCaptionStyle(int n)
{
    if (m_image(n).Enabled()) {
        m_text(n).setForeColor(m_text(0).ForeColor());
        m_shadow(n).setVisible(false);
    } else {
        m_text(n).setForeColor(Grey);
        m_shadow(n).setVisible(true);
    }
}

void Strimlet::SetItemBevel(std::int16_t n, std::int16_t mode)
{
    // Only mode 1 is sunken; other values give the raised look. Swapping light and dark edges is
    // what makes the item seem pressed.
    const bool sunken = mode == 1;
    m_tl(n).setBorderColor(sunken ? Grey : White);
    m_ll(n).setBorderColor(sunken ? Grey : White);
    m_bl(n).setBorderColor(sunken ? White : Grey);
    m_rl(n).setBorderColor(sunken ? White : Grey);
}

void Strimlet::showBevel(int n, bool visible)
{
    m_tl(n).setVisible(visible);
    m_bl(n).setVisible(visible);
    m_ll(n).setVisible(visible);
    m_rl(n).setVisible(visible);
}

// Uses the kept look where it still fits, since this runs as the mouse moves from item to item.
// The bevel is hidden and set back to raised, so an item left while pressed is not sunken when it
// next becomes hot.
void Strimlet::returnToRest(int n)
{
    paintRestingLook(n, true);
    m_image(n).Refresh();
    showBevel(n, false);
    SetItemBevel(std::int16_t(n), 0);
}

// Moves the hot look from one item to another, and 0 clears it. Going from 2 to 3 paints 3 plain,
// returns 2 to rest, and then shows the bevel of 3. The stored number changes after the old item
// has been handled, because it is what names that item.
void Strimlet::SetHotItem(std::int16_t p)
{
    // Only items whose parts exist are drawn; a number beyond them stands for no item.
    if (p != m_hotItem && p > 0 && hasParts(p)) {
        paintHot(p);
        m_image(p).Refresh();
    }
    if (p != m_hotItem && m_hotItem > 0 && hasParts(m_hotItem))
        returnToRest(m_hotItem);
    m_hotItem = p;
    if (p > 0 && hasParts(p))
        showBevel(p, true);
}

// ---- drawing into the icon boxes

void Strimlet::paintBackground(int n)
{
    IconBox &box = m_image(n);
    const PicturePtr &picture = Picture();
    // Without a picture that loaded, the box takes the control's colour.
    if (m_backPic.isEmpty() || !picture || picture->Type() == PICTYPE_NONE) {
        box.setBackColor(BackColor());
        return;
    }
    // The source column is the box's own left edge, so the box shows the part of the background
    // that lies behind it.
    m_painter->PaintNormalStdPic(box.hDC(), 0, 0, box.ScaleWidth(), box.ScaleHeight(),
                                 picture.get(), int(std::lround(box.Left())), BackgroundSourceRow);
}

bool Strimlet::RestingLook::sameSource(const RestingLook &other) const
{
    // Compares what the look was painted from, not the painted image. Whatever new value the
    // painting comes to depend on must be added here and in restingSource, or a stale image would
    // be reused.
    return picture == other.picture && background == other.background &&
           pictureBackColor == other.pictureBackColor && backColor == other.backColor &&
           left == other.left && width == other.width && height == other.height;
}

Strimlet::RestingLook Strimlet::restingSource(int n) const
{
    const IconBox &box = m_image(n);
    RestingLook source;
    source.picture = m_imageTmp(n).Picture();
    source.pictureBackColor = m_imageTmp(n).BackColor();
    // Left null when no background path is set, so a look painted on the plain colour does not
    // match one painted on a picture.
    source.background = m_backPic.isEmpty() ? PicturePtr() : Picture();
    source.backColor = BackColor();
    source.left = int(std::lround(box.Left()));
    source.width = box.ScaleWidth();
    source.height = box.ScaleHeight();
    return source;
}

bool Strimlet::restingLookIsOwn(int n) const
{
    // The look owes nothing to what the box showed before when the background covers the whole
    // box: the control's colour, or a bitmap that reaches past the box on every side. An icon
    // background is drawn through its mask and shows what was there.
    const PicturePtr &picture = Picture();
    if (m_backPic.isEmpty() || !picture || picture->Type() == PICTYPE_NONE)
        return true;
    if (picture->Type() != PICTYPE_BITMAP)
        return false;
    const IconBox &box = m_image(n);
    const QSize size = pictureSize(*picture);
    const long left = std::lround(box.Left());
    // A box 32 pixels wide at column 30 needs a picture at least 62 pixels wide, and at a height
    // of 32 one at least 5 + 32 = 37 pixels high. A smaller picture would not fill the box.
    return left >= 0 && left + box.ScaleWidth() <= size.width() &&
           BackgroundSourceRow + box.ScaleHeight() <= size.height();
}

// Either copies the kept image back or paints background and embossed picture anew and keeps a
// copy. The kept image is used just when the caller allows it, the look does not depend on earlier
// box contents, and its inputs are unchanged.
void Strimlet::paintRestingLook(int n, bool reuseKept)
{
    RestingLook &kept = m_restingLooks[slotIndex(n)];
    const bool own = restingLookIsOwn(n);
    RestingLook source = restingSource(n);
    IconBox &box = m_image(n);
    if (reuseKept && own && kept.image && kept.sameSource(source)) {
        // Painting a colour background also sets the box's back colour.
        const PicturePtr &background = Picture();
        const bool colourBackground =
            m_backPic.isEmpty() || !background || background->Type() == PICTYPE_NONE;
        if (colourBackground && box.BackColor() != BackColor())
            box.setBackColor(BackColor());
        BitBlt(box.hDC(), 0, 0, source.width, source.height, kept.image->hdc(), 0, 0, SRCCOPY);
        return;
    }
    paintBackground(n);
    paintResting(n);
    // Such a look depends on what was in the box before, so the kept one is dropped and the next
    // call paints again.
    if (!own) {
        kept = RestingLook();
        return;
    }
    // A surface of the right size is taken over from the kept look, which saves making a new one
    // on each repaint. The move has to happen before kept is overwritten below.
    if (!kept.image || kept.image->width() != source.width || kept.image->height() != source.height)
        source.image = std::make_unique<gdi::Surface>(source.width, source.height, 0);
    else
        source.image = std::move(kept.image);
    BitBlt(source.image->hdc(), 0, 0, source.width, source.height, box.hDC(), 0, 0, SRCCOPY);
    kept = std::move(source);
}

void Strimlet::paintResting(int n)
{
    const PictureBuffer &buffer = m_imageTmp(n);
    const PicturePtr &picture = buffer.Picture();
    if (!picture)
        return;
    const QSize size = pictureSize(*picture);
    // The embossed look is for enabled and disabled items alike. Pixels in the buffer's back
    // colour are left out and show the background.
    m_painter->PaintDisabledStdPic(m_image(n).hDC(), 0, 0, size.width(), size.height(),
                                   picture.get(), 0, 0, buffer.BackColor(), Highlight3D,
                                   ButtonShadow);
}

void Strimlet::paintHot(int n)
{
    const PicturePtr &picture = m_imageTmp(n).Picture();
    if (!picture)
        return;
    const QSize size = pictureSize(*picture);
    // Drawn over the resting look without clearing it. The embossed image stays within the same
    // width and height, so a bitmap covers it completely.
    m_painter->PaintNormalStdPic(m_image(n).hDC(), 0, 0, size.width(), size.height(), picture.get(),
                                 0, 0);
}

// ---- the control's own events

void Strimlet::UserControl_Initialize()
{
    // The painter must exist before any item is added, since layOut draws through it.
    m_painter = std::make_unique<PaintEffects>();
    // Events read the key of the slot that was hit, so a hit on no item is reported as "NONE".
    ItemSlots(0).Key = u"NONE"_s;
    ItemSlots(0).Index = 0;
    m_tbTl->Move(0, 1, ScaleWidth(), 1);
}

void Strimlet::UserControl_Resize()
{
    // The height is fixed: at 96 dpi 875 twips are 58.33 pixels, rounded to 58. Resizing just when
    // the height differs keeps this from setting off one resize after another.
    const int heightPixels = int(std::lround(px(ControlHeightTwips)));
    if (height() != heightPixels)
        resize(width(), heightPixels);
    const double SW = ScaleWidth();
    const double SH = ScaleHeight();
    m_tbTl->Move(0, 1, SW, 1);
    m_tbLl->Move(0, 1, 0, SH);
    m_tbRl->Move(SW - 1, 1, SW - 1, SH);
    m_tbBl->Move(0, SH - 1, SW, SH - 1);
    drawGrip();
}

void Strimlet::UserControl_Show()
{
    // A background file that cannot be loaded leaves the control without a background picture:
    // showing has no caller to report to.
    if (!rt::resumeNext([this] { setPicture(LoadPicture(m_backPic)); }))
        setPicture(nullptr);
    // Follows the picture, because the resting looks are painted on top of it.
    RefreshItems();
}

void Strimlet::UserControl_Paint()
{
    drawGrip();
}

void Strimlet::drawGrip()
{
    const double SH = ScaleHeight();
    // The order matters: the grey block goes first, then two strips in the face colour cut it into
    // two ridges, and white lines light their left edges.
    Line(5, 3, 10, SH - 3, Grey, LineStyle::BoxFilled);
    Line(5, 3, 6, SH - 4, ButtonFace, LineStyle::BoxFilled);
    Line(8, 3, 9, SH - 4, ButtonFace, LineStyle::BoxFilled);
    Line(5, 3, 5, SH - 3, White);
    Line(8, 3, 8, SH - 3, White);
}

// ---- mouse handling

std::int16_t Strimlet::hitTest(float &X, bool skipDisabled) const
{
    // Turns a control coordinate into an item number, or 0 for none. X = GripWidth + 1.5 *
    // SlotWidth gives floor(1.5) + 1 = 2. X is also changed for the caller: past the grip it is
    // measured from the grip's right edge, and the events report it that way.
    double hit = 0;
    if (X > GripWidth) {
        X = X - float(GripWidth);
        // Held as a double so that a far-off coordinate is compared with the limits before it is
        // narrowed to an integer.
        hit = std::floor(X / SlotWidth) + 1;
    }
    // Compared before any slot is read: a count above the items with parts hits nothing there.
    if (hit > m_numberItems || hit > MaxItems || !hasParts(int(hit)))
        return 0;
    const auto n = std::int16_t(hit);
    if (skipDisabled && n > 0 && !m_image(n).Enabled())
        return 0;
    return n;
}

void Strimlet::UserControl_MouseMove(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y)
{
    // Saved because hitTest shifts X, while the test for being inside needs the control
    // coordinate.
    const float arrivedX = X;
    const std::int16_t hit = hitTest(X, true);
    const bool inside = 0 < arrivedX && arrivedX < ScaleWidth() && 0 < Y && Y < ScaleHeight();
    if (inside) {
        // The capture is taken on the first move inside, so moves beyond the edge still arrive
        // here and can clear the hot item. Without it the last item could stay hot after the mouse
        // has left.
        if (!m_mouseCaptured) {
            m_mouseCaptured = true;
            SetCapture();
        }
        SetHotItem(hit);
    } else {
        m_mouseCaptured = false;
        ReleaseCapture();
        SetHotItem(0);
    }
    if (m_events)
        m_events->Mousemove(ItemSlots(hit).Key, Button, Shift, X, Y);
}

void Strimlet::UserControl_MouseDown(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y)
{
    // Disabled items count here, so pressing one sinks its bevel and reports its key; moving and
    // releasing pass true and treat them as no item.
    const std::int16_t hit = hitTest(X, false);
    if (Button == 1)
        SetItemBevel(hit, 1);
    if (m_events)
        m_events->MouseDown(ItemSlots(hit).Key, Button, Shift, X, Y);
}

void Strimlet::UserControl_MouseUp(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y)
{
    // Cleared so that the next move inside takes the capture again.
    m_mouseCaptured = false;
    const std::int16_t hit = hitTest(X, true);
    if (Button == 1 && hit > 0)
        SetItemBevel(hit, 0);
    if (m_events)
        m_events->MouseUp(Button, Shift, X, Y);
    // MouseUp is raised for any release, and ItemSelect follows it just when the release is over
    // an enabled item. It is the release that selects, whichever item was pressed.
    if (hit > 0 && m_events)
        m_events->ItemSelect(ItemSlots(hit).Key, Button, Shift, X, Y);
}

void Strimlet::x_image_MouseDown(std::int16_t Index, std::int16_t &Button, std::int16_t &Shift,
                                 float &X, float &Y)
{
    // Icon boxes report pixels relative to themselves, so adding the box's position gives control
    // coordinates. Local copies are passed on, so the shift made by hitTest does not reach the
    // caller's X.
    float x = X + float(m_image(Index).Left());
    float y = Y + float(m_image(Index).Top());
    UserControl_MouseDown(Button, Shift, x, y);
}

void Strimlet::x_image_MouseMove(std::int16_t Index, std::int16_t &Button, std::int16_t &Shift,
                                 float &X, float &Y)
{
    float x = X + float(m_image(Index).Left());
    float y = Y + float(m_image(Index).Top());
    UserControl_MouseMove(Button, Shift, x, y);
}

void Strimlet::x_image_MouseUp(std::int16_t Index, std::int16_t &Button, std::int16_t &Shift,
                               float &X, float &Y)
{
    float x = X + float(m_image(Index).Left());
    float y = Y + float(m_image(Index).Top());
    UserControl_MouseUp(Button, Shift, x, y);
}

void Strimlet::x_text_MouseDown(std::int16_t Index, std::int16_t &Button, std::int16_t &Shift,
                                float &X, float &Y)
{
    // Captions report twips, unlike the icon boxes, so the value is converted before the label's
    // position is added: at 96 dpi an X of 30 is 2 pixels from the label's left edge.
    float x = float(twipsToExactPixels(X) + m_text(Index).Left());
    float y = float(twipsToExactPixels(Y) + m_text(Index).Top());
    UserControl_MouseDown(Button, Shift, x, y);
}

void Strimlet::x_text_MouseMove(std::int16_t Index, std::int16_t &Button, std::int16_t &Shift,
                                float &X, float &Y)
{
    float x = float(twipsToExactPixels(X) + m_text(Index).Left());
    float y = float(twipsToExactPixels(Y) + m_text(Index).Top());
    UserControl_MouseMove(Button, Shift, x, y);
}

void Strimlet::x_text_MouseUp(std::int16_t Index, std::int16_t &Button, std::int16_t &Shift,
                              float &X, float &Y)
{
    float x = float(twipsToExactPixels(X) + m_text(Index).Left());
    float y = float(twipsToExactPixels(Y) + m_text(Index).Top());
    UserControl_MouseUp(Button, Shift, x, y);
}
