#pragma once

#include "StdPicture.h"
#include "ToolItem.h"
#include "UserControl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class PaintEffects;
class StrimletEvents;

namespace gdi {
class Surface;
}

// The flat picture-and-caption toolbar: a grip, then up to 40 item slots of equal width, each a
// 32 x 32 picture above a centred caption, inside a one-pixel outer bevel. An item rests with its
// picture embossed, the hot item shows its picture in colour inside a raised bevel, a pressed one
// a sunken bevel; a disabled item has a grey engraved caption and never becomes hot.
//
// The control traps no errors: a failing step ends the call with the runtime's error and what was
// done before it stays done. Only its own event handlers keep errors from the host.
class Strimlet : public UserControl
{
    Q_OBJECT
public:
    static constexpr int MaxItems = 40;

    using Label = UserControl::Label;
    using IconBox = UserControl::IconBox;
    using PictureBuffer = UserControl::PictureHolder<PicturePtr>;
    using PropertyChangedNotice = std::function<void(const QString &PropertyName)>;

    explicit Strimlet(QWidget *host);
    ~Strimlet() override;

    void AddItem(const QString &Item, const QString &ID, const QString &pic);
    void EditItem(std::int16_t num, const QString &Item, const QString &ID, const QString &pic);
    void RemoveButton(std::int16_t num);
    void RemoveItem();
    void RefreshItems();

    std::int16_t NumberItems() const { return m_numberItems; }
    // Only the count: no part is made or destroyed.
    void setNumberItems(std::int16_t count) { m_numberItems = count; }
    std::int16_t Item() const { return m_item; }
    void setItem(std::int16_t item) { m_item = item; }
    // The path alone; showing the control loads it as the background picture (setPicture).
    const QString &BackPic() const { return m_backPic; }
    void setBackPic(const QString &path) { m_backPic = path; }
    std::int16_t HotItem() const { return m_hotItem; }
    bool MouseCaptured() const { return m_mouseCaptured; }

    // Slots 0 to 40; any other number is a subscript error.
    ToolItem &ItemSlots(int slot);
    const ToolItem &ItemSlots(int slot) const;

    PartArray<Label> &x_text() { return m_text; }
    PartArray<Label> &x_Shadow() { return m_shadow; }
    PartArray<IconBox> &x_image() { return m_image; }
    PartArray<PictureBuffer> &x_image_tmp() { return m_imageTmp; }
    PartArray<LineShape> &x_tl() { return m_tl; }
    PartArray<LineShape> &x_bl() { return m_bl; }
    PartArray<LineShape> &x_ll() { return m_ll; }
    PartArray<LineShape> &x_rl() { return m_rl; }
    LineShape &tb_tl() { return *m_tbTl; }
    LineShape &tb_bl() { return *m_tbBl; }
    LineShape &tb_ll() { return *m_tbLl; }
    LineShape &tb_rl() { return *m_tbRl; }

    // The two seams to the host: events, and the notice that a saved property changed.
    void setEvents(StrimletEvents *events) { m_events = events; }
    void setPropertyChangedNotice(PropertyChangedNotice notice)
    {
        m_propertyChanged = std::move(notice);
    }

    // The mouse handlers of the surface and of the parts, as the runtime calls them.
    void UserControl_MouseDown(std::int16_t &Button, std::int16_t &Shift, float &X,
                               float &Y) override;
    void UserControl_MouseMove(std::int16_t &Button, std::int16_t &Shift, float &X,
                               float &Y) override;
    void UserControl_MouseUp(std::int16_t &Button, std::int16_t &Shift, float &X,
                             float &Y) override;
    void x_image_MouseDown(std::int16_t Index, std::int16_t &Button, std::int16_t &Shift, float &X,
                           float &Y);
    void x_image_MouseMove(std::int16_t Index, std::int16_t &Button, std::int16_t &Shift, float &X,
                           float &Y);
    void x_image_MouseUp(std::int16_t Index, std::int16_t &Button, std::int16_t &Shift, float &X,
                         float &Y);
    void x_text_MouseDown(std::int16_t Index, std::int16_t &Button, std::int16_t &Shift, float &X,
                          float &Y);
    void x_text_MouseMove(std::int16_t Index, std::int16_t &Button, std::int16_t &Shift, float &X,
                          float &Y);
    void x_text_MouseUp(std::int16_t Index, std::int16_t &Button, std::int16_t &Shift, float &X,
                        float &Y);

    // Left edge of slot n in pixels; its right edge is slotLeft(n + 1).
    static double slotLeft(int n) { return (n - 1) * SlotWidth + GripWidth; }

protected:
    void UserControl_Initialize();
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_Paint() override;

private:
    static constexpr double SlotWidth = 66.667;
    static constexpr double GripWidth = 15;

    void SetItemBevel(std::int16_t n, std::int16_t mode);
    void SetHotItem(std::int16_t p);

    std::int16_t hitTest(float &X, bool skipDisabled) const;
    bool hasParts(int n) const;
    void placeBevel(int n);
    void layOut(int n, const QString &caption);
    void showCaptionStyle(int n);
    void paintBackground(int n);
    void paintResting(int n);
    void paintRestingLook(int n, bool reuseKept);
    void paintHot(int n);
    void returnToRest(int n);
    void showBevel(int n, bool visible);
    void drawGrip();
    void notify(const QString &property);

    std::array<ToolItem, MaxItems + 1> m_slots;
    std::int16_t m_numberItems = 0;
    std::int16_t m_item = 0;
    QString m_backPic;
    std::int16_t m_hotItem = 0;
    bool m_mouseCaptured = false;
    std::unique_ptr<PaintEffects> m_painter;

    // An item's resting look as last drawn, and what it was drawn from: while none of that
    // changes, going back to rest copies it instead of embossing the picture again.
    struct RestingLook
    {
        std::unique_ptr<gdi::Surface> image;
        PicturePtr picture;
        PicturePtr background;
        UserControl::OleColor pictureBackColor = 0;
        UserControl::OleColor backColor = 0;
        int left = 0;
        int width = 0;
        int height = 0;
        bool sameSource(const RestingLook &other) const;
    };
    RestingLook restingSource(int n) const;
    bool restingLookIsOwn(int n) const;
    std::array<RestingLook, MaxItems + 1> m_restingLooks;

    PartArray<Label> m_text;
    PartArray<Label> m_shadow;
    PartArray<IconBox> m_image;
    PartArray<PictureBuffer> m_imageTmp;
    PartArray<LineShape> m_tl;
    PartArray<LineShape> m_bl;
    PartArray<LineShape> m_ll;
    PartArray<LineShape> m_rl;
    std::unique_ptr<LineShape> m_tbTl;
    std::unique_ptr<LineShape> m_tbLl;
    std::unique_ptr<LineShape> m_tbRl;
    std::unique_ptr<LineShape> m_tbBl;

    StrimletEvents *m_events = nullptr;
    PropertyChangedNotice m_propertyChanged;
};
