// No include guard: closes what IdlHeaderBegin.h opened.
#pragma pop_macro("COM_NO_WINDOWS_H")
#pragma pop_macro("DEFINE_GUID")
#pragma pop_macro("STDMETHODCALLTYPE")
#pragma pop_macro("DECLSPEC_UUID")
#pragma pop_macro("MIDL_INTERFACE")
#pragma pop_macro("interface")
