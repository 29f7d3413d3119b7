/*
 * Gives the caller sole ownership of a new, still invisible SeparateBrowser, or leaves by
 * exception.
 */
#include "CreateObject.h"

#include "RuntimeError.h"

using namespace Qt::StringLiterals;

std::unique_ptr<SeparateBrowser> CreateObject(const QString &name)
{
    if (name.compare("InternetExplorer.Application"_L1, Qt::CaseInsensitive) == 0)
        return std::make_unique<SeparateBrowser>();
    throw rt::RuntimeError(rt::ErrCantCreateObject);
}
