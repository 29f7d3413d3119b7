#pragma once

#include "OleInterfaces.h"
#include "Variant.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace ole {

// The arguments of one dispatch call as the member declares them: position 0 is the first,
// although DISPPARAMS holds them last to first. Reading converts as the runtime converts an
// argument (a by-reference one through its reference); a failed conversion names the
// argument in the caller's argument-error slot. Writing goes back through the reference of
// a by-reference argument of the written type, and is dropped for any other argument, as the
// runtime drops what a handler leaves in a copy.
class DispatchArguments
{
public:
    // Throws a RuntimeError when the parameters hold arguments but no array of them.
    explicit DispatchArguments(DISPPARAMS &params, UINT *argErr = nullptr);

    UINT count() const { return m_params.cArgs; }
    const VARIANT &at(UINT position) const;

    QString text(UINT position) const;
    SHORT int16(UINT position) const;
    float single(UINT position) const;

    // A text written back only when it differs, so an unchanged reference keeps its string.
    void setText(UINT position, const QString &value);
    void setInt16(UINT position, SHORT value);
    void setSingle(UINT position, float value);

private:
    VARIANT &slot(UINT position) const;
    template <typename Convert> auto read(UINT position, Convert convert) const;

    DISPPARAMS &m_params;
    UINT *m_argErr;
};

// The arguments a caller passes, for a call or an event: its own variables by reference, so
// that what the callee leaves there comes back with writeBack(), or values lent for the call.
// A text by reference goes out as a string of its own, freed with this object.
class CallArguments
{
public:
    CallArguments() = default;
    CallArguments(const CallArguments &) = delete;
    CallArguments &operator=(const CallArguments &) = delete;
    ~CallArguments();

    // In the member's order, first argument first.
    CallArguments &add(QString &value);
    CallArguments &add(SHORT &value);
    CallArguments &add(float &value);
    // By value. A callee may coerce a by-value argument in place, freeing what it held: after
    // writeBack the value holds what the callee left, so nothing is freed twice.
    CallArguments &lend(Variant &value);

    DISPPARAMS &params();
    // The texts the callee changed go back into the caller's variables, and the lent values
    // take what the callee left in their slots; numbers were written in place already.
    void writeBack();

private:
    struct Text
    {
        QString *target;
        BSTR sent;
        std::unique_ptr<BSTR> value; // stays put while the argument array grows
    };
    VARIANT &append(VARTYPE vt);

    std::vector<VARIANT> m_args; // first argument first; params() reverses them
    std::vector<VARIANT> m_reversed;
    std::vector<Text> m_texts;
    std::vector<std::pair<Variant *, std::size_t>> m_lent; // and its index in m_args
    DISPPARAMS m_params{};
};

} // namespace ole
