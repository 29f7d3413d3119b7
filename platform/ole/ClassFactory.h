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
    // Objects that are windows need the process's Qt application object; without one the
    // factory refuses to make them (E_UNEXPECTED) rather than let Qt end the process.
    enum class Makes { Objects, Windows };
    static ComPtr<ClassFactory> create(Creator creator, Makes makes = Makes::Objects);

    static const IID &interfaceId();
    HRESULT CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppvObject) override;
    HRESULT LockServer(BOOL fLock) override;

private:
    friend class ComObject<ClassFactory, IClassFactory>; // deletes through the destructor
    ClassFactory(Creator creator, Makes makes);
    ~ClassFactory();

    Creator m_creator;
    Makes m_makes;
};

} // namespace ole
