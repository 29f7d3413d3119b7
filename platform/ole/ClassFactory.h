#pragma once

#include "ComObject.h"

#include "ComPtr.h"

#include <atomic>
#include <functional>

namespace ole {

// A class factory for one class of an in-process server: it makes objects through a creator
// and counts its locks in the module's count, so DllCanUnloadNow sees them.
class ClassFactory final : public ComObject<ClassFactory, IClassFactory>
{
public:
    // The creator returns a new object with one reference, or null.
    using Creator = std::function<IUnknown *()>;
    static ComPtr<ClassFactory> create(Creator creator);

    static const IID &interfaceId();
    HRESULT CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppvObject) override;
    HRESULT LockServer(BOOL fLock) override;

private:
    friend class ComObject<ClassFactory, IClassFactory>; // deletes through the destructor
    explicit ClassFactory(Creator creator);
    ~ClassFactory();

    Creator m_creator;
};

} // namespace ole
