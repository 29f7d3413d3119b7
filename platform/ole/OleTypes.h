/*
 * Fixes the widths, field orders and numbers that both sides of an automation call must agree on.
 * A call carries its arguments as VARIANTs in a DISPPARAMS, answers with an HRESULT whose sign
 * tells success from failure, and can add details in an EXCEPINFO. The second half describes
 * types: a TYPEATTR sums up one type, and a FUNCDESC describes one member, with an ELEMDESC for
 * its result and for each parameter. Reordering fields or renumbering constants breaks binary
 * compatibility even where everything still compiles.
 */
#pragma once

// The automation layer's binary types, laid out as the standard automation interfaces expect
// them so that any host written to that layout can drive our objects. Names follow the
// platform's own; our helpers live in namespace ole.

#include <WinTypes.h>

#include <cstdint>

using ULONG = std::uint32_t;
using INT = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using SCODE = std::int32_t;
using LCID = std::uint32_t;
using DISPID = std::int32_t;
using MEMBERID = DISPID;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using DATE = double;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR *;
using LPCOLESTR = const OLECHAR *;
// Text preceded by its 32-bit byte length; the pointer addresses the first character.
using BSTR = OLECHAR *;

// All 16 bits are set, so a bitwise NOT gives VARIANT_FALSE. A C++ true converts to 1, which does
// not compare equal to this.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID &;
using REFIID = const IID &;
using REFCLSID = const CLSID &;

// Compares field by field because memcmp can't be used in a constant expression.
constexpr bool operator==(const GUID &a, const GUID &b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i])
            return false;
    }
    return true;
}

constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Tests only the sign, so S_FALSE (1) counts as success; a caller that cares about the difference
// has to compare with S_OK.
constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}
// Failure codes have the top bit set and don't fit a signed 32-bit literal: 0x80004002 becomes
// -2147467262, which FAILED recognises by its sign.
constexpr HRESULT toHresult(std::uint32_t v)
{
    return static_cast<HRESULT>(v);
}

constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = toHresult(0x80004001);
constexpr HRESULT E_NOINTERFACE = toHresult(0x80004002);
constexpr HRESULT E_POINTER = toHresult(0x80004003);
constexpr HRESULT E_FAIL = toHresult(0x80004005);
constexpr HRESULT E_UNEXPECTED = toHresult(0x8000FFFF);
constexpr HRESULT E_OUTOFMEMORY = toHresult(0x8007000E);
constexpr HRESULT CLASS_E_NOAGGREGATION = toHresult(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = toHresult(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = toHresult(0x80040154);
constexpr HRESULT REGDB_E_READREGDB = toHresult(0x80040150);
constexpr HRESULT REGDB_E_WRITEREGDB = toHresult(0x80040151);
constexpr HRESULT CO_E_DLLNOTFOUND = toHresult(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = toHresult(0x800401F9);
// The upper half holds the failure bit and the facility, the lower half the code: 0x80020005 is
// facility 2 (dispatch), code 5.
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = toHresult(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = toHresult(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = toHresult(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = toHresult(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = toHresult(0x80020006);
constexpr HRESULT DISP_E_NONAMEDARGS = toHresult(0x80020007);
constexpr HRESULT DISP_E_BADVARTYPE = toHresult(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = toHresult(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = toHresult(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = toHresult(0x8002000B);
constexpr HRESULT DISP_E_BADPARAMCOUNT = toHresult(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = toHresult(0x8002000F);
constexpr HRESULT CONNECT_E_NOCONNECTION = toHresult(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = toHresult(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = toHresult(0x80040202);
constexpr HRESULT CONNECT_E_OVERRIDDEN = toHresult(0x80040203);
// These two have the same values as CONNECT_E_NOCONNECTION and CONNECT_E_ADVISELIMIT. Codes in
// this range get their meaning from the interface or function that returned them, and one switch
// can't list both names of a value.
constexpr HRESULT SELFREG_E_TYPELIB = toHresult(0x80040200);
constexpr HRESULT SELFREG_E_CLASS = toHresult(0x80040201);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = toHresult(0x8002802B);
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = toHresult(0x8002801D);
constexpr HRESULT TYPE_E_WRONGTYPEKIND = toHresult(0x8002802A);
constexpr HRESULT TYPE_E_BADMODULEKIND = toHresult(0x800288BD);

// Runtime errors travel as HRESULTs of the control facility with the error number below.
constexpr std::uint32_t FACILITY_CONTROL = 0xA;

constexpr LCID LOCALE_USER_DEFAULT = 0x400;
constexpr LCID LOCALE_EN_US = 0x409;

// These are bits and may be combined: a caller that can't tell a method from a property read sends
// 0x1 | 0x2 = 0x3. Test them with &, not ==.
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;
// GetIDsOfNames stores this for a name it doesn't know.
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
// Names the new value in a property put: it goes into rgdispidNamedArgs, with cNamedArgs at 1.
constexpr DISPID DISPID_PROPERTYPUT = -3;

// The low 12 bits hold the base type and the higher bits modify it: a pointer to a LONG is
// VT_BYREF | VT_I4 = 0x4003, and masking with VT_TYPEMASK gives back 3.
enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_USERDEFINED = 29,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// VariantChangeType flags.
constexpr USHORT VARIANT_NOVALUEPROP = 0x1;
// Turns a boolean into the text True or False instead of a number.
constexpr USHORT VARIANT_ALPHABOOL = 0x2;

// Declared only, since VARIANT holds just pointers to them; the interfaces are defined in a header
// that includes this one.
struct IUnknown;
struct IDispatch;

// vt decides which union member is valid. There is no constructor or destructor: vt must be set
// before anyone reads the value, and whoever owns the VARIANT must release a string or interface
// held in it.
struct VARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        std::int64_t llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        BSTR bstrVal;
        IUnknown *punkVal;
        IDispatch *pdispVal;
        // The pointer members go with VT_BYREF: they address the caller's variable, which the
        // callee may change.
        SHORT *piVal;
        LONG *plVal;
        float *pfltVal;
        double *pdblVal;
        VARIANT_BOOL *pboolVal;
        BSTR *pbstrVal;
        VARIANT *pvarVal;
        void *byref;
        // Two pointers make this the widest member, so it sets the size of the union.
        struct
        {
            void *pvRecord;
            void *pRecInfo;
        } brecord;
    };
};
using VARIANTARG = VARIANT;
// With 8-byte pointers that is 8 + 16 = 24 bytes. Argument arrays are stepped through by this
// size, so a mismatch would misplace each argument after the first.
static_assert(sizeof(VARIANT) == 8 + 2 * sizeof(void *), "VARIANT must keep the standard layout");

// Of three positional arguments the first is rgvarg[2] and the last rgvarg[0]. Named arguments
// come at the front of the array, where rgdispidNamedArgs[i] names rgvarg[i]; cArgs counts them
// too.
struct DISPPARAMS
{
    VARIANTARG *rgvarg; // arguments in reverse order
    DISPID *rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// Meaningful when Invoke returns DISP_E_EXCEPTION. The error number is in either wCode or scode,
// and the caller frees the three strings.
struct EXCEPINFO
{
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void *pvReserved;
    // If set, the caller runs this to have the remaining fields filled in before reading them.
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO *);
    SCODE scode;
};

// A counted array of identities; the callee allocates it with CoTaskMemAlloc, the caller frees it.
struct CAUUID
{
    ULONG cElems;
    GUID *pElems;
};

// ---- Type information

using HREFTYPE = DWORD;
// Passed in place of a member id, it asks GetDocumentation about the type itself.
constexpr MEMBERID MEMBERID_NIL = DISPID_UNKNOWN;

enum TYPEKIND : std::int32_t {
    TKIND_ENUM = 0,
    TKIND_RECORD = 1,
    TKIND_MODULE = 2,
    TKIND_INTERFACE = 3,
    TKIND_DISPATCH = 4,
    TKIND_COCLASS = 5,
    TKIND_ALIAS = 6,
    TKIND_UNION = 7,
    TKIND_MAX = 8
};
enum FUNCKIND : std::int32_t {
    FUNC_VIRTUAL = 0,
    FUNC_PUREVIRTUAL = 1,
    FUNC_NONVIRTUAL = 2,
    FUNC_STATIC = 3,
    FUNC_DISPATCH = 4
};
// The values equal the DISPATCH_ flags, so a member's kind can be tested directly against the
// wFlags of a call.
enum INVOKEKIND : std::int32_t {
    INVOKE_FUNC = 1,
    INVOKE_PROPERTYGET = 2,
    INVOKE_PROPERTYPUT = 4,
    INVOKE_PROPERTYPUTREF = 8
};
enum CALLCONV : std::int32_t {
    CC_FASTCALL = 0,
    CC_CDECL = 1,
    CC_MSCPASCAL = 2,
    CC_PASCAL = CC_MSCPASCAL,
    CC_MACPASCAL = 3,
    CC_STDCALL = 4,
    CC_FPFASTCALL = 5,
    CC_SYSCALL = 6,
    CC_MPWCDECL = 7,
    CC_MPWPASCAL = 8,
    CC_MAX = 9
};
enum SYSKIND : std::int32_t { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

// On a class's interfaces, FDEFAULT | FSOURCE = 0x3 marks the default event interface.
constexpr INT IMPLTYPEFLAG_FDEFAULT = 0x1;
constexpr INT IMPLTYPEFLAG_FSOURCE = 0x2;
constexpr INT IMPLTYPEFLAG_FRESTRICTED = 0x4;
constexpr INT IMPLTYPEFLAG_FDEFAULTVTABLE = 0x8;

constexpr USHORT PARAMFLAG_NONE = 0x0;
constexpr USHORT PARAMFLAG_FIN = 0x1;
constexpr USHORT PARAMFLAG_FOUT = 0x2;
constexpr USHORT PARAMFLAG_FLCID = 0x4;
constexpr USHORT PARAMFLAG_FRETVAL = 0x8;
constexpr USHORT PARAMFLAG_FOPT = 0x10;
constexpr USHORT PARAMFLAG_FHASDEFAULT = 0x20;
constexpr USHORT PARAMFLAG_FHASCUSTDATA = 0x40;

struct ARRAYDESC;

// Types nest through lptdesc: a pointer to a LONG is VT_PTR whose lptdesc leads to a second
// TYPEDESC with VT_I4.
struct TYPEDESC
{
    union {
        TYPEDESC *lptdesc;  // VT_PTR, VT_SAFEARRAY
        ARRAYDESC *lpadesc; // VT_CARRAY
        HREFTYPE hreftype;  // VT_USERDEFINED
    };
    VARTYPE vt;
};

struct IDLDESC
{
    std::uintptr_t dwReserved;
    USHORT wIDLFlags;
};

struct PARAMDESCEX;
struct PARAMDESC
{
    PARAMDESCEX *pparamdescex; // default value, with PARAMFLAG_FHASDEFAULT
    USHORT wParamFlags;
};

struct ELEMDESC
{
    TYPEDESC tdesc;
    // Both views are a pointer-sized field followed by a USHORT, so wIDLFlags and wParamFlags
    // occupy the same place.
    union {
        IDLDESC idldesc;
        PARAMDESC paramdesc;
    };
};

struct TYPEATTR
{
    GUID guid;
    LCID lcid;
    DWORD dwReserved;
    MEMBERID memidConstructor;
    MEMBERID memidDestructor;
    LPOLESTR lpstrSchema;
    ULONG cbSizeInstance;
    TYPEKIND typekind;
    // The counts bound the index arguments of GetFuncDesc, GetVarDesc and GetRefTypeOfImplType,
    // which start at 0.
    WORD cFuncs;
    WORD cVars;
    WORD cImplTypes;
    WORD cbSizeVft;
    WORD cbAlignment;
    WORD wTypeFlags;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    // Meaningful only when typekind is TKIND_ALIAS.
    TYPEDESC tdescAlias;
    IDLDESC idldescType;
};

struct FUNCDESC
{
    MEMBERID memid;
    SCODE *lprgscode;
    // Has cParams entries; the result's type is in elemdescFunc instead.
    ELEMDESC *lprgelemdescParam;
    FUNCKIND funckind;
    INVOKEKIND invkind;
    CALLCONV callconv;
    SHORT cParams;
    SHORT cParamsOpt;
    // A byte offset into the vtable, not a slot number: IDispatch takes slots 0 to 6, so a dual
    // interface's first own member is at 7 * 8 = 56 with 8-byte pointers.
    SHORT oVft;
    SHORT cScodes;
    ELEMDESC elemdescFunc;
    WORD wFuncFlags;
};

struct TLIBATTR
{
    GUID guid;
    LCID lcid;
    SYSKIND syskind;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    WORD wLibFlags;
};
