#pragma once

#include <OleTypes.h>

// KZR's record of the category toolbar component: what the main window creates Toolbar1 from
// and the member ids it calls (KZR does not link the control library).
namespace Toolbar1Component {

constexpr CLSID ClassId = {
    0x6119C70E, 0xD06B, 0x11D0, {0x81, 0x45, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr IID DefaultInterface = {
    0x6119C70D, 0xD06B, 0x11D0, {0x81, 0x45, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr IID EventInterface = {
    0x6119C70F, 0xD06B, 0x11D0, {0x81, 0x45, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr const char *FileName = "libstrimlet.so";
constexpr const char *ProgId = "StrimletProj.Strimlet";
// The library's own name in its version block.
constexpr const char *InternalName = "Strimlet";

enum MemberId : DISPID {
    RemoveButton = 0x6003000E,
    About = 0x60030010,
    EditItem = 0x60030013,
    AddItem = 0x60030014,
    RemoveItem = 0x60030015,
    ItemCaption = 0x6803000D,
    ItemPicture = 0x6803000C,
    ItemTag = 0x6803000B,
    ItemKey = 0x6803000A,
    ItemToolTip = 0x68030009,
    Item = 0x68030008,
    NumberItems = 0x68030007,
    BackPic = 0x68030006,
    TextForeColor = 0x68030005,
    TextFont = 0x68030004,
    TextItalic = 0x68030003,
    TextBold = 0x68030002,
    TextSize = 0x68030001,
    ItemEnabled = 0x68030000,
};

enum EventId : DISPID {
    MouseUp = 1,
    MouseDown = 2,
    Mousemove = 3,
    ItemSelect = 4,
};

} // namespace Toolbar1Component
