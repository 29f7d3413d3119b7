#pragma once

#include "OleTypes.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace ole {

// A library's version block in the standard VS_VERSIONINFO layout: the fixed file facts and
// one string table (language and code page) of named texts, kept in their order.
struct VersionInfo
{
    DWORD fileVersionMS = 0;
    DWORD fileVersionLS = 0;
    DWORD productVersionMS = 0;
    DWORD productVersionLS = 0;
    DWORD fileOS = 0x4;   // VOS__WINDOWS32
    DWORD fileType = 0x2; // VFT_DLL
    WORD language = 0x0409;
    WORD codePage = 1200;
    QList<QPair<QString, QString>> strings;

    QByteArray toBlock() const;
    // Throws a RuntimeError for a block that is not a version block.
    static VersionInfo fromBlock(const QByteArray &block);
    QString string(const QString &key, bool *found = nullptr) const;
};

} // namespace ole
