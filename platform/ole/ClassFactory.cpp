/*
 * Makes objects through a stored creator function, and holds the module's count up by one for the
 * factory's own lifetime and by one more for each LockServer lock not yet undone.
 */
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
    // A successful QueryInterface has given the caller its own reference, so the creator's one is
    // dropped either way.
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

const IID &ClassFactory::interfaceId()
{
    return IID_IClassFactory;
}

} // namespace ole
