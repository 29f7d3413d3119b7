#pragma once

#include <QString>
#include <functional>

// Button, icon and default-button flags of a message box; add one of each kind.
enum VbMsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum VbMsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7
};

struct MsgBoxRequest
{
    QString prompt;
    int buttons = vbOKOnly;
    QString title; // already resolved: the application title when none was given
};

// Shows a modal message box and returns the button chosen (a VbMsgBoxResult). Without a title
// it carries the application title (App::Title()). Closing the box without a choice answers
// Cancel where there is one, else the default button.
int MsgBox(const QString &prompt, int buttons = vbOKOnly, const QString &title = QString());

// While it lives, every MsgBox is answered by the given function instead of a window, so tests
// can answer the questions and see what was asked.
class ScopedMsgBoxAnswerer
{
public:
    using Answerer = std::function<int(const MsgBoxRequest &)>;
    explicit ScopedMsgBoxAnswerer(Answerer answerer);
    ~ScopedMsgBoxAnswerer();
    ScopedMsgBoxAnswerer(const ScopedMsgBoxAnswerer &) = delete;
    ScopedMsgBoxAnswerer &operator=(const ScopedMsgBoxAnswerer &) = delete;

private:
    Answerer m_previous;
};
