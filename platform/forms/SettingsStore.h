#pragma once

#include <QString>

// The per-user application settings store: sections of named text values per application name.
// Each application name is one INI file in the user's configuration folder,
// $XDG_CONFIG_HOME/KZR/<application>.ini (~/.config when XDG_CONFIG_HOME is unset), in the
// format SettingsDocument reads and writes.
//
// A missing or unreadable file reads as defaults, a line that cannot be read is skipped (the
// other keys keep their values), and a read never writes. Every write replaces the file
// atomically and keeps every line it does not change as it stands; the folder is the user's
// alone (0700) and so is the file (0600). A write that cannot read or replace the file throws
// rt::RuntimeError 75.
class SettingsStore
{
public:
    static QString filePath(const QString &appName);
    static QString get(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue);
    static void save(const QString &appName, const QString &section, const QString &key,
                     const QString &value);
};

QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue = QString());
void SaveSetting(const QString &appName, const QString &section, const QString &key,
                 const QString &value);
