#pragma once

#include "ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// A stand-in for the desktop's browser while it lives: each run writes its arguments, one a
// line, to a file of its own in the stand-in's folder.
class RecordingBrowser
{
public:
    RecordingBrowser()
        : script(dir.filePath(QStringLiteral("browser.sh")))
        , m_redirect("KZR_SEPARATE_BROWSER", script.toLocal8Bit())
    {
        QFile file(script);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\n"
                       "out=\"$(dirname \"$0\")/run.$$\"\n"
                       "printf '%s\\n' \"$#\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
            file.close();
            file.setPermissions(file.permissions() | QFile::ExeOwner);
        }
    }

    // The argument lists of the runs so far, "<count>" then the arguments.
    QList<QStringList> runs() const
    {
        QList<QStringList> result;
        const QStringList files =
            QDir(dir.path()).entryList({QStringLiteral("run.*")}, QDir::Files);
        for (const QString &name : files) {
            if (name.endsWith(QLatin1String(".tmp")))
                continue;
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                result << QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
        return result;
    }
    bool waitForRuns(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return runs().size() >= count; }, 10000);
    }

    QTemporaryDir dir;
    const QString script;

private:
    ScopedEnv m_redirect;
};
