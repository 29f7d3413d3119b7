#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The common-dialog control: an open-file dialog that remembers the last file name picked
// through it. Like the control it stands in for it has no place on its form; ShowOpen blocks
// until the dialog closes. A cancelled dialog leaves FileName as it was.
class CommonDialog : public QObject
{
public:
    explicit CommonDialog(QWidget *owner);

    // The last file picked through this instance; empty when none was.
    QString FileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    void ShowOpen();

    // Tests answer the dialog: the picked file's path, or nullopt for Cancel. While set, no
    // dialog is shown. An empty function restores the real dialog.
    using Answer = std::function<std::optional<QString>(const CommonDialog &)>;
    static void setOpenAnswerForTesting(Answer answer);
    // How many times an open-file dialog was asked for, across all instances.
    static int openCountForTesting();

private:
    QWidget *m_owner;
    QString m_fileName;
};
