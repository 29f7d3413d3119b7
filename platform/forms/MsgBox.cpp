#include "MsgBox.h"

#include "App.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
ScopedMsgBoxAnswerer::Answerer &currentAnswerer()
{
    static ScopedMsgBoxAnswerer::Answerer answerer;
    return answerer;
}

struct BoxButton
{
    QMessageBox::StandardButton button;
    int result;
};

// The order matters, since the default-button flag is an index into this list. The masked values 6
// and 7 have no case and fall back to a lone OK.
QList<BoxButton> buttonsFor(int style)
{
    switch (style & 7) {
    case vbOKCancel:
        return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort},
                {QMessageBox::Retry, vbRetry},
                {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel:
        return {
            {QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo:
        return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel:
        return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default:
        return {{QMessageBox::Ok, vbOK}};
    }
}

QMessageBox::Icon iconFor(int style)
{
    // The icon bits are compared as one value: 48 is vbExclamation, not vbCritical and vbQuestion
    // together.
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    MsgBoxRequest request{prompt, buttons, title.isEmpty() ? App::Title() : title};
    if (currentAnswerer())
        return currentAnswerer()(request);

    QMessageBox box(iconFor(buttons), request.title, prompt);
    const QList<BoxButton> boxButtons = buttonsFor(buttons);
    QMessageBox::StandardButtons standard;
    for (const BoxButton &choice : boxButtons)
        standard |= choice.button;
    box.setStandardButtons(standard);
    const int defaultIndex = qBound(0, (buttons & 0x300) >> 8, int(boxButtons.size()) - 1);
    box.setDefaultButton(boxButtons.at(defaultIndex).button);
    const auto escape = std::find_if(boxButtons.begin(), boxButtons.end(),
                                     [](const BoxButton &s) { return s.result == vbCancel; });
    box.setEscapeButton(escape != boxButtons.end() ? escape->button
                                                   : boxButtons.at(defaultIndex).button);
    box.exec();
    const auto chosen = box.standardButton(box.clickedButton());
    for (const BoxButton &choice : boxButtons) {
        if (choice.button == chosen)
            return choice.result;
    }
    return boxButtons.at(defaultIndex).result;
}

// Keeps the answerer it replaces and the destructor puts it back, so nested scopes must end in
// reverse order.
ScopedMsgBoxAnswerer::ScopedMsgBoxAnswerer(Answerer answerer)
    : m_previous(std::exchange(currentAnswerer(), std::move(answerer)))
{
}

ScopedMsgBoxAnswerer::~ScopedMsgBoxAnswerer()
{
    currentAnswerer() = std::move(m_previous);
}
