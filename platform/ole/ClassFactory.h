#pragma once

#include "ComPtr.h"

#include <atomic>
#include <functional>

namespace ole {

// A class factory for one class of an in-process server: it makes objects through a creator
// and counts its locks in the module's count, so DllCanUnloadNow sees them.
class ClassFactory final : public IClassFactory
{
public:
    // The creator returns a new object with one reference, or null.
    using Creator = std::function<IUnknown *()>;
    static ComPtr<ClassFactory> create(Creator creator);

    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppvObject) override;
    HRESULT LockServer(BOOL fLock) override;

private:
    explicit ClassFactory(Creator creator);
    ~ClassFactory();

    std::atomic<ULONG> m_refs{1};
    Creator m_creator;
};

} // namespace ole
