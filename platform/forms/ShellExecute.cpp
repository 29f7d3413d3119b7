/*
 * Opens files and links through the desktop and reports the result as a numeric code. A
 * process-wide redirect can answer instead; nested scopes must end in reverse order to restore it.
 */
#include "ShellExecute.h"

#include <QDesktopServices>
#include <QUrl>
#include <utility>

namespace {

ScopedShellExecuteRedirect::Handler &redirect()
{
    static ScopedShellExecuteRedirect::Handler handler;
    return handler;
}

constexpr std::intptr_t ErrorFileNotFound = 2;
constexpr std::intptr_t ErrorNoAssociation = 31;
constexpr std::intptr_t Opened = 42;

} // namespace

std::intptr_t ShellExecuteA(std::uint32_t hwnd, const QString &lpOperation, const QString &lpFile,
                            const QString &lpParameters, const QString &lpDirectory, int nShowCmd)
{
    // The redirect comes before the checks below, so it also sees operations and parameters that
    // would be refused.
    if (redirect())
        return redirect()({hwnd, lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd});
    if (!lpOperation.isEmpty() && lpOperation != QLatin1String("open"))
        return ErrorNoAssociation;
    if (!lpParameters.isEmpty())
        return ErrorNoAssociation;
    // A link with a scheme (mailto:, http:) as it stands; anything else is a file's path.
    QUrl url(lpFile);
    // A one-letter scheme is a drive letter: "C:/a.txt" parses with the scheme "c" but is a path.
    if (url.scheme().size() < 2)
        url = QUrl::fromLocalFile(lpFile);
    if (!url.isValid())
        return ErrorFileNotFound;
    return QDesktopServices::openUrl(url) ? Opened : ErrorFileNotFound;
}

ScopedShellExecuteRedirect::ScopedShellExecuteRedirect(Handler handler)
    : m_previous(std::exchange(redirect(), std::move(handler)))
{
}

ScopedShellExecuteRedirect::~ScopedShellExecuteRedirect()
{
    redirect() = std::move(m_previous);
}
