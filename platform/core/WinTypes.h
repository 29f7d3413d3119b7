#pragma once

#include <cstdint>

// The platform's basic types, shared by the stand-in layers that take and return them (raster
// drawing, automation), so that a caller may use several layers in one file.
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using HRESULT = std::int32_t;
// Window and picture handles across an interface: pointer-sized (a window's is a QWidget
// pointer).
using OLE_HANDLE = std::intptr_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
