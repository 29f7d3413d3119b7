#pragma once

#include "OleInterfaces.h"

#include <QString>
#include <memory>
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

// Arguments that a caller passes by reference to its own variables, for a call or an event
// whose handlers may change them: what the callee leaves there comes back with writeBack().
// A text goes out as a string of its own, freed with this object.
class ReferenceArguments
{
public:
    ReferenceArguments() = default;
    ReferenceArguments(const ReferenceArguments &) = delete;
    ReferenceArguments &operator=(const ReferenceArguments &) = delete;
    ~ReferenceArguments();

    // In the member's order, first argument first.
    ReferenceArguments &add(QString &value);
    ReferenceArguments &add(SHORT &value);
    ReferenceArguments &add(float &value);

    DISPPARAMS &params();
    // The texts the callee changed go back into the caller's variables; numbers were written
    // in place already.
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
    DISPPARAMS m_params{};
};

} // namespace ole
