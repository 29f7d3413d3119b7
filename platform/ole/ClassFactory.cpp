#include "ClassFactory.h"

#include "ModuleCount.h"

#include <QApplication>

namespace ole {

ComPtr<ClassFactory> ClassFactory::create(Creator creator, Makes makes)
{
    return ComPtr<ClassFactory>::adopt(new ClassFactory(std::move(creator), makes));
}

ClassFactory::ClassFactory(Creator creator, Makes makes)
    : m_creator(std::move(creator))
    , m_makes(makes)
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
    if (m_makes == Makes::Windows && !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return E_UNEXPECTED;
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

const IID &ClassFactory::interfaceId()
{
    return IID_IClassFactory;
}

} // namespace ole
