#pragma once

#include <stdexcept>
#include <string>

namespace rt {

// The runtime's error numbers that the layers raise.
enum ErrorNumber : int {
    ErrInvalidProcedureCall = 5,
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscriptOutOfRange = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrBadFileName = 52,
    ErrFileNotFound = 53,
    ErrBadFileMode = 54,
    ErrInputPastEnd = 62,
    ErrPermissionDenied = 70,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrObjectNotSet = 91,
    ErrInvalidUseOfNull = 94,
    ErrNoSuchControlArrayElement = 340,
    ErrObjectAlreadyLoaded = 360,
    ErrCantUnloadDesignTime = 362,
    ErrInvalidPropertyValue = 380,
    ErrCantCreateObject = 429,
    ErrObjectDoesntSupport = 438,
    ErrAutomationError = 440,
    ErrArgumentNotOptional = 449,
    ErrWrongNumberOfArguments = 450,
    ErrInvalidPicture = 481,
};

// The standard description the runtime gives an error number; "Application-defined or
// object-defined error" for numbers it has no text for.
std::string standardErrorText(int number);

// The one exception type of the platform layers: a runtime error number and its description.
class RuntimeError : public std::runtime_error
{
public:
    explicit RuntimeError(int number);
    RuntimeError(int number, const std::string &description);

    int number() const noexcept { return m_number; }
    const std::string &description() const noexcept { return m_description; }

private:
    int m_number;
    std::string m_description;
};

} // namespace rt
