// No include guard: included before every header the IDL compiler made, IdlHeaderEnd.h after.
//
// The compiler's C++ headers are written for the platform's own headers: they spell
// interfaces with the `interface` keyword and identities with DEFINE_GUID, and skip the
// platform's system headers once COM_NO_WINDOWS_H is set. These definitions give them our
// types; they last only until IdlHeaderEnd.h, so `interface` stays a plain word elsewhere.
#include "OleInterfaces.h"

#pragma push_macro("interface")
#pragma push_macro("MIDL_INTERFACE")
#pragma push_macro("DECLSPEC_UUID")
#pragma push_macro("STDMETHODCALLTYPE")
#pragma push_macro("DEFINE_GUID")
#pragma push_macro("COM_NO_WINDOWS_H")

#undef interface
#define interface struct
#undef MIDL_INTERFACE
#define MIDL_INTERFACE(uuidText) struct
#undef DECLSPEC_UUID
#define DECLSPEC_UUID(uuidText)
#undef STDMETHODCALLTYPE
#define STDMETHODCALLTYPE
#undef DEFINE_GUID
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                               \
    constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};
#undef COM_NO_WINDOWS_H
#define COM_NO_WINDOWS_H
