#pragma once

#include <QString>

// The per-user application settings store: sections of named text values per application name.
// Each application name is one INI file in the user's configuration folder,
// $XDG_CONFIG_HOME/KZR/<application>.ini (~/.config when XDG_CONFIG_HOME is unset):
//
//     [section]
//     key=value
//
// Backslash escapes \\ \n \r stand for themselves in names and values, \= and \] for those
// characters in names. Lines starting with ; or # are comments. Section and key names match
// without regard to case, as the platform's store did; their first spelling is kept.
//
// Every write replaces the file atomically. A missing, unreadable or damaged file reads as
// defaults and a read never writes. A write over a damaged file first moves it aside to
// <file>.damaged; a write that cannot read or replace the file throws rt::RuntimeError 75.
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
