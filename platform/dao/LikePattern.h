#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct sqlite3;

namespace dao {

// The engine's LIKE pattern: "*" any run, "?" any one character, "#" one digit, "[list]",
// "[!list]" with ranges; letters match without regard to case. Works on UTF-8 text so that
// SQLite can hand over column values without conversion. Matching never steps back in the
// text, so a near miss costs no more than a miss however long the pattern.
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
        enum Kind { Literal, AnyChar, Digit, Set } kind = Literal;
        char32_t ch = 0;
        bool negated = false;
        std::vector<std::pair<char32_t, char32_t>> ranges;
    };
    // A byte some way into a place, compared with "caseBit" set.
    struct BytePlace
    {
        qsizetype offset = 0;
        unsigned char byte = 0;
        unsigned char caseBit = 0;
    };
    // The elements between two stars. Each takes exactly one character, so a run has one
    // length and the earliest place it fits is the only one a match needs.
    struct Run
    {
        std::vector<Element> elements;
        // Every element a literal: the folded characters and their prefix function, for a
        // search that never steps back in the text.
        bool literal = true;
        std::vector<char32_t> folded;
        std::vector<qsizetype> border;
        // Every literal ASCII: a match made of single bytes takes one byte for each character,
        // so only the places where three of its bytes fit (the probes) need a look.
        // The only other characters that fold to ASCII are the Kelvin sign and the long s;
        // where the run holds "k" or "s", their lead bytes are its start bytes.
        bool ascii = false;
        BytePlace probes[3];
        // The bytes (three at most) that may start a character matching the first literal;
        // empty to look at every character. Their slots in the pattern's start bytes.
        std::vector<unsigned char> startBytes;
        std::vector<qsizetype> startSlots;
        // Otherwise: for each ASCII character, the bit set of elements that accept it; for
        // the others, what their bit sets are made of.
        qsizetype words = 0;
        std::vector<quint64> asciiMasks;
        std::vector<quint64> anyMask;
        std::vector<std::pair<char32_t, qsizetype>> literals; // sorted
        std::vector<qsizetype> sets;
    };

    static bool elementMatches(const Element &element, char32_t folded, char32_t raw);
    static void prepare(Run &run);
    static bool matchesAt(const Run &run, const unsigned char *&p, const unsigned char *end);
    static bool findLiteral(const Run &run, const unsigned char *&p, const unsigned char *end,
                            const std::vector<unsigned char> &startBytes,
                            const unsigned char **nextStart);
    static const unsigned char *nextPlace(const Run &run, const unsigned char *p,
                                          const unsigned char *end,
                                          const std::vector<unsigned char> &startBytes,
                                          const unsigned char **nextStart);
    static qsizetype firstFit(const unsigned char *text, qsizetype count,
                              const BytePlace (&probes)[3]);
    static const unsigned char *asciiStart(const Run &run, const unsigned char *p,
                                           const unsigned char *lead, const unsigned char *end);
    static bool findClasses(const Run &run, const unsigned char *&p, const unsigned char *end);

    // Runs in order; with stars there are at least two, the first and last possibly empty.
    std::vector<Run> m_runs;
    bool m_starred = false;
    // Every run's start bytes once: the text is searched for each of them once a match.
    std::vector<unsigned char> m_startBytes;
};

} // namespace dao
