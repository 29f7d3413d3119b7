/*
 * Turns a runtime error number into an exception that carries the number and a text. Given only a
 * number, the exception looks its text up in the standard table; given a text as well, it skips
 * the table and keeps the caller's words. The lookup holds no state and accepts numbers outside
 * ErrorNumber.
 */
#include "RuntimeError.h"

namespace rt {

std::string standardErrorText(int number)
{
    // A new ErrorNumber needs its own case here, or it silently gets the default text.
    switch (number) {
    case ErrInvalidProcedureCall:
        return "Invalid procedure call or argument";
    case ErrOverflow:
        return "Overflow";
    case ErrOutOfMemory:
        return "Out of memory";
    case ErrSubscriptOutOfRange:
        return "Subscript out of range";
    case ErrDivisionByZero:
        return "Division by zero";
    case ErrTypeMismatch:
        return "Type mismatch";
    case ErrBadFileName:
        return "Bad file name or number";
    case ErrFileNotFound:
        return "File not found";
    case ErrBadFileMode:
        return "Bad file mode";
    case ErrInputPastEnd:
        return "Input past end of file";
    case ErrPermissionDenied:
        return "Permission denied";
    case ErrPathFileAccess:
        return "Path/File access error";
    case ErrPathNotFound:
        return "Path not found";
    case ErrObjectNotSet:
        return "Object variable or With block variable not set";
    case ErrInvalidUseOfNull:
        return "Invalid use of Null";
    case ErrNoSuchControlArrayElement:
        return "Control array element doesn't exist";
    case ErrObjectAlreadyLoaded:
        return "Object already loaded";
    case ErrCantUnloadDesignTime:
        return "Can't unload controls created at design time";
    case ErrInvalidPropertyValue:
        return "Invalid property value";
    case ErrCantCreateObject:
        return "Can't create object";
    case ErrObjectDoesntSupport:
        return "Object doesn't support this property or method";
    case ErrAutomationError:
        return "Automation error";
    case ErrArgumentNotOptional:
        return "Argument not optional";
    case ErrWrongNumberOfArguments:
        return "Wrong number of arguments or invalid property assignment";
    case ErrInvalidPicture:
        return "Invalid picture";
    // RuntimeError(1000), for example, keeps 1000 as its number and takes this text.
    default:
        return "Application-defined or object-defined error";
    }
}

RuntimeError::RuntimeError(int number)
    : RuntimeError(number, standardErrorText(number))
{
}

// The text is stored twice, in the base for what() and in m_description for description(), so
// handlers that catch std::exception see the same words but not the number.
RuntimeError::RuntimeError(int number, const std::string &description)
    : std::runtime_error(description)
    , m_number(number)
    , m_description(description)
{
}

} // namespace rt
