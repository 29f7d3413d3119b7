#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// Show commands of ShellExecuteA.
enum ShowCommand : int { SW_HIDE = 0, SW_SHOWNORMAL = 1 };

struct ShellExecuteRequest
{
    std::uint32_t hwnd; // HandleTable::hWnd of the owner window
    QString operation;  // empty: the default action
    QString file;
    QString parameters;
    QString directory;
    int showCmd;
};

// Asks the desktop to open a file or link with its default action (a mailto link opens the
// mail program). Only the default action is known here: another operation, or parameters,
// are refused. Returns a value above 32 on success, 2 when nothing could open it and 31 for an
// action this desktop does not have.
std::intptr_t ShellExecuteA(std::uint32_t hwnd, const QString &lpOperation, const QString &lpFile,
                            const QString &lpParameters, const QString &lpDirectory, int nShowCmd);

// While it lives, ShellExecuteA hands its request to the given function instead of the
// desktop, which answers as ShellExecuteA would.
class ScopedShellExecuteRedirect
{
public:
    using Handler = std::function<std::intptr_t(const ShellExecuteRequest &)>;
    explicit ScopedShellExecuteRedirect(Handler handler);
    ~ScopedShellExecuteRedirect();
    ScopedShellExecuteRedirect(const ScopedShellExecuteRedirect &) = delete;
    ScopedShellExecuteRedirect &operator=(const ScopedShellExecuteRedirect &) = delete;

private:
    Handler m_previous;
};
