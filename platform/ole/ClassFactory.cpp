#include "ClassFactory.h"

#include "ModuleCount.h"

namespace ole {

ComPtr<ClassFactory> ClassFactory::create(Creator creator)
{
    return ComPtr<ClassFactory>::adopt(new ClassFactory(std::move(creator)));
}

ClassFactory::ClassFactory(Creator creator)
    : m_creator(std::move(creator))
{
    ModuleCount::increment();
}

ClassFactory::~ClassFactory()
{
    ModuleCount::decrement();
}

HRESULT ClassFactory::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppv = static_cast<IClassFactory *>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG ClassFactory::AddRef()
{
    return ++m_refs;
}

ULONG ClassFactory::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ClassFactory::CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    IUnknown *object = m_creator ? m_creator() : nullptr;
    if (!object)
        return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(riid, ppvObject);
    object->Release();
    return hr;
}

HRESULT ClassFactory::LockServer(BOOL fLock)
{
    if (fLock)
        ModuleCount::increment();
    else
        ModuleCount::decrement();
    return S_OK;
}

} // namespace ole
