#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <ostream>

// Readable failure messages for Qt strings in gtest assertions.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(QStringView s, std::ostream *os)
{
    *os << '"' << s.toString().toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(u", ").toStdString() << ']';
}
