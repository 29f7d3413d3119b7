#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct sqlite3;

namespace dao {

// The engine's LIKE pattern: "*" any run, "?" any one character, "#" one digit, "[list]",
// "[!list]" with ranges; letters match without regard to case. Works on UTF-8 text so that
// SQLite can hand over column values without conversion.
class LikePattern
{
public:
    // Throws rt::RuntimeError ("Invalid pattern string") for an unclosed "[" or a
    // descending range.
    static LikePattern compile(const QByteArray &utf8Pattern);
    static LikePattern compile(const QString &pattern) { return compile(pattern.toUtf8()); }

    bool matches(const char *utf8, qsizetype length) const;
    bool matches(const QString &text) const
    {
        const QByteArray bytes = text.toUtf8();
        return matches(bytes.constData(), bytes.size());
    }

    // Makes the LIKE operator of the connection use this pattern syntax.
    static void registerFunction(sqlite3 *db);

private:
    struct Element
    {
        enum Kind { Literal, AnyChar, Digit, Set, Star } kind = Literal;
        char32_t ch = 0;
        bool negated = false;
        std::vector<std::pair<char32_t, char32_t>> ranges;
    };

    bool elementMatches(const Element &element, char32_t folded, char32_t raw) const;

    std::vector<Element> m_elements;
};

} // namespace dao
