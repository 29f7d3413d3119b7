/*
 * Asks for a file to open, through Qt's dialog or a test's answer function, and keeps the picked
 * name per instance. The answer function and the request counter are shared by all instances.
 */
#include "CommonDialog.h"

#include <QFileDialog>
#include <QWidget>

namespace {
CommonDialog::Answer &testAnswer()
{
    static CommonDialog::Answer answer;
    return answer;
}
int &openCount()
{
    static int count = 0;
    return count;
}
} // namespace

CommonDialog::CommonDialog(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{
}

void CommonDialog::ShowOpen()
{
    // Counted before the answer is known, so cancelled requests count too.
    ++openCount();
    std::optional<QString> picked;
    if (testAnswer()) {
        picked = testAnswer()(*this);
    } else {
        // No title, filter or folder of its own: the desktop's defaults apply.
        const QString name = QFileDialog::getOpenFileName(m_owner);
        if (!name.isEmpty())
            picked = name;
    }
    if (picked)
        m_fileName = *picked;
}

void CommonDialog::setOpenAnswerForTesting(Answer answer)
{
    testAnswer() = std::move(answer);
}

int CommonDialog::openCountForTesting()
{
    return openCount();
}
