#include "ErrorInfo.h"

#include "Bstr.h"
#include "ComObject.h"
#include "ModuleCount.h"

#include <QThread>
#include <QVariant>

namespace {

// The error object's code lives in the module that made it, which must stay loaded while the
// object is held elsewhere: it counts as one of the module's live objects.
class ErrorObject final : public ole::ComObject<ErrorObject, IErrorInfo, ICreateErrorInfo>
{
public:
    ErrorObject() { ole::ModuleCount::increment(); }
    static const IID &interfaceId() { return IID_IErrorInfo; }
    static const IID &secondInterfaceId() { return IID_ICreateErrorInfo; }

    HRESULT GetGUID(GUID *pGUID) override
    {
        if (!pGUID)
            return E_INVALIDARG;
        *pGUID = m_guid;
        return S_OK;
    }
    HRESULT GetSource(BSTR *pBstrSource) override { return give(m_source, pBstrSource); }
    HRESULT GetDescription(BSTR *pBstrDescription) override
    {
        return give(m_description, pBstrDescription);
    }
    HRESULT GetHelpFile(BSTR *pBstrHelpFile) override { return give(m_helpFile, pBstrHelpFile); }
    HRESULT GetHelpContext(DWORD *pdwHelpContext) override
    {
        if (!pdwHelpContext)
            return E_INVALIDARG;
        *pdwHelpContext = m_helpContext;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID rguid) override
    {
        m_guid = rguid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR szSource) override { return take(m_source, szSource); }
    HRESULT SetDescription(LPOLESTR szDescription) override
    {
        return take(m_description, szDescription);
    }
    HRESULT SetHelpFile(LPOLESTR szHelpFile) override { return take(m_helpFile, szHelpFile); }
    HRESULT SetHelpContext(DWORD dwHelpContext) override
    {
        m_helpContext = dwHelpContext;
        return S_OK;
    }

private:
    friend class ole::ComObject<ErrorObject, IErrorInfo, ICreateErrorInfo>; // deletes it
    ~ErrorObject() { ole::ModuleCount::decrement(); }

    static HRESULT give(const QString &text, BSTR *out)
    {
        if (!out)
            return E_INVALIDARG;
        *out = text.isNull() ? nullptr : ole::bstrFromQString(text);
        return !text.isNull() && !*out ? E_OUTOFMEMORY : S_OK;
    }
    static HRESULT take(QString &field, LPOLESTR text)
    {
        field = ole::fromOleString(text);
        return S_OK;
    }

    GUID m_guid = GUID_NULL;
    QString m_source;
    QString m_description;
    QString m_helpFile;
    DWORD m_helpContext = 0;
};

// The slot hangs on the thread's QThread object: every module of the process that carries its
// own copy of this layer (a host and each server library) shares the one Qt library, so a
// server's copy and its caller's copy meet there.
constexpr char kSlot[] = "_ole_thread_error_info";

IErrorInfo *takeSlot()
{
    QThread *thread = QThread::currentThread();
    const QVariant held = thread->property(kSlot);
    thread->setProperty(kSlot, QVariant());
    return reinterpret_cast<IErrorInfo *>(held.value<quintptr>());
}

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo **pperrinfo)
{
    if (!pperrinfo)
        return E_INVALIDARG;
    *pperrinfo = new (std::nothrow) ErrorObject;
    return *pperrinfo ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo *perrinfo)
{
    if (perrinfo)
        perrinfo->AddRef();
    IErrorInfo *previous = takeSlot();
    if (perrinfo)
        QThread::currentThread()->setProperty(
            kSlot, QVariant::fromValue(reinterpret_cast<quintptr>(perrinfo)));
    if (previous)
        previous->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo **pperrinfo)
{
    if (!pperrinfo)
        return E_INVALIDARG;
    *pperrinfo = takeSlot(); // the caller owns the slot's reference now
    return *pperrinfo ? S_OK : S_FALSE;
}

namespace ole {

void setThreadError(const IID &iid, const QString &source, const QString &description)
{
    ICreateErrorInfo *create = nullptr;
    if (FAILED(CreateErrorInfo(&create)))
        return;
    create->SetGUID(iid);
    BstrPtr sourceText(bstrFromQString(source));
    BstrPtr descriptionText(bstrFromQString(description));
    create->SetSource(sourceText.get());
    create->SetDescription(descriptionText.get());
    IErrorInfo *info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void **>(&info)))) {
        SetErrorInfo(0, info);
        info->Release();
    }
    create->Release();
}

} // namespace ole
