#pragma once

#include "Strimlet.h"
#include "StrimletEvents.h"
#include "StrimletIdentity.h"

#include <ConnectionPoint.h>
#include <ErrorInfo.h>
#include <OleInterfaces.h>

#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>

// The control as hosts see it across the binary boundary: the dual interface _Strimlet, the
// event source __Strimlet (and property-change notices), its property pages, persistence in a
// property bag, the hosting interface and its type information. It owns the control widget until a
// host gives it a parent window; from then the widget lives and dies with that window.
class StrimletControlObject final : public strimlet::_Strimlet,
                                    public IConnectionPointContainer,
                                    public ISpecifyPropertyPages,
                                    public IPersistPropertyBag,
                                    public IHostedControl,
                                    public IProvideClassInfo,
                                    public ISupportErrorInfo,
                                    public StrimletEvents
{
public:
    // A new object with one reference.
    static StrimletControlObject *create();

    // Null once the widget has been destroyed, which can happen while hosts still hold references
    // to this object, so check the result before use.
    Strimlet *control() const { return m_control.data(); }

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IDispatch
    HRESULT GetTypeInfoCount(UINT *pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid,
                          DISPID *rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                   DISPPARAMS *pDispParams, VARIANT *pVarResult, EXCEPINFO *pExcepInfo,
                   UINT *puArgErr) override;
    // _Strimlet's own slots
    HRESULT RemoveButton(SHORT *num) override;
    HRESULT About() override;
    HRESULT EditItem(SHORT *num, BSTR *Item, BSTR *ID, BSTR *pic) override;
    HRESULT AddItem(BSTR *Item, BSTR *ID, BSTR *pic) override;
    HRESULT RemoveItem() override;
    HRESULT get_ItemCaption(VARIANT *value) override;
    HRESULT put_ItemCaption(VARIANT value) override;
    HRESULT get_ItemPicture(VARIANT *value) override;
    HRESULT put_ItemPicture(VARIANT value) override;
    HRESULT put_ItemTag(VARIANT value) override;
    HRESULT get_ItemTag(VARIANT *value) override;
    HRESULT put_ItemKey(VARIANT value) override;
    HRESULT get_ItemKey(VARIANT *value) override;
    HRESULT get_ItemToolTip(VARIANT *value) override;
    HRESULT put_ItemToolTip(VARIANT value) override;
    HRESULT put_Item(VARIANT value) override;
    HRESULT get_Item(VARIANT *value) override;
    HRESULT put_NumberItems(VARIANT value) override;
    HRESULT get_NumberItems(VARIANT *value) override;
    HRESULT get_BackPic(VARIANT *value) override;
    HRESULT put_BackPic(VARIANT value) override;
    HRESULT get_TextForeColor(VARIANT *value) override;
    HRESULT put_TextForeColor(VARIANT value) override;
    HRESULT get_TextFont(VARIANT *value) override;
    HRESULT put_TextFont(VARIANT value) override;
    HRESULT get_TextItalic(VARIANT *value) override;
    HRESULT put_TextItalic(VARIANT value) override;
    HRESULT get_TextBold(VARIANT *value) override;
    HRESULT put_TextBold(VARIANT value) override;
    HRESULT get_TextSize(VARIANT *value) override;
    HRESULT put_TextSize(VARIANT value) override;
    HRESULT get_ItemEnabled(VARIANT *value) override;
    HRESULT put_ItemEnabled(VARIANT value) override;
    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID *pPages) override;
    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints **ppEnum) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint **ppCP) override;
    // IPersistPropertyBag
    HRESULT GetClassID(CLSID *pClassID) override;
    HRESULT InitNew() override;
    HRESULT Load(IPropertyBag *pPropBag, IErrorLog *pErrorLog) override;
    HRESULT Save(IPropertyBag *pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) override;
    // IHostedControl
    HRESULT SetClientSite(IUnknown *pSite) override;
    HRESULT SetParentWindow(OLE_HANDLE hwndParent) override;
    HRESULT SetObjectRect(const RECT *prcPos) override;
    HRESULT GetWindow(OLE_HANDLE *phwnd) override;
    HRESULT Close() override;
    // IProvideClassInfo
    HRESULT GetClassInfo(ITypeInfo **ppTI) override;
    // ISupportErrorInfo: the dual interface's slots and persistence leave an error object
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;
    // StrimletEvents: the control's events, out through the connection point
    void MouseUp(std::int16_t &Button, std::int16_t &Shift, float &x, float &y) override;
    void MouseDown(QString &ItemID, std::int16_t &Button, std::int16_t &Shift, float &x,
                   float &y) override;
    void Mousemove(QString &ItemID, std::int16_t &Button, std::int16_t &Shift, float &x,
                   float &y) override;
    void ItemSelect(QString &ItemID, std::int16_t &Button, std::int16_t &Shift, float &x,
                    float &y) override;

    bool isDirty() const { return m_dirty; }

private:
    // Constructor and destructor are private, so outside code can't put the object on the stack or
    // delete it through this type; it gets one from create() and gives it back with Release().
    StrimletControlObject();
    ~StrimletControlObject() override;

    // Returns a reference where control() returns a pointer that may be null, so its callers have
    // no null to test.
    Strimlet &live() const;
    HRESULT early(const std::function<void()> &body);
    HRESULT getEarly(DISPID id, VARIANT *value);
    HRESULT putEarly(DISPID id, const VARIANT &value);
    HRESULT invokeMember(DISPID id, WORD flags, DISPPARAMS &params, VARIANT *result, UINT *argErr);
    // This and letProperty return no status, unlike getEarly and putEarly, whose HRESULT can go
    // straight back to a host.
    void getProperty(DISPID id, VARIANT &result);
    void letProperty(DISPID id, const VARIANT &value);
    void propertyChanged(const QString &name);
    // Setter and value type are deduced, so one helper can take label setters for a name, a flag
    // or a size. The body is not in the header, so it can be used only where its definition is
    // visible.
    template <typename Setter, typename Value>
    void setCaptionStyle(Strimlet &c, Setter set, const Value &value, QStringView name);
    // The three events with an ItemID have the same argument list and differ only in DISPID.
    // MouseUp has no ItemID and doesn't fit this signature.
    void fireItemEvent(DISPID id, QString &ItemID, std::int16_t &Button, std::int16_t &Shift,
                       float &x, float &y);

    std::atomic<ULONG> m_refs{1};
    QPointer<Strimlet> m_control; // owned while it has no parent (see class comment)
    ole::ConnectionPoint m_events;
    ole::ConnectionPoint m_propertyNotify;
    ole::ComPtr<IUnknown> m_site;
    bool m_dirty = false;
    // InitNew or Load ran: the persistence contract allows one of them, once.
    bool m_initialized = false;
};
