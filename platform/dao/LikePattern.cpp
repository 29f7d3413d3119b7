/*
 * Replaces SQLite's LIKE with one that uses the wildcards "*", "?", "#" and "[...]" and ignores
 * case. SQLite calls likeFunction for each row; the first call compiles the pattern into a list of
 * elements and stores it with the statement, and later rows reuse it. matches() then walks the
 * UTF-8 text directly, decoding one character at a time, and must consume the whole text to
 * succeed.
 */
#include "LikePattern.h"

#include "RuntimeError.h"

#include <QChar>

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace dao {

namespace {

const char kInvalidPattern[] = "Invalid pattern string";
constexpr int kErrInvalidPattern = 93;

// Decodes one code point and advances p; a malformed byte stands for itself.
inline char32_t decode(const unsigned char *&p, const unsigned char *end)
{
    // Needs p < end. The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 233, "é". On a malformed or
    // cut-off sequence p has moved by one byte only, so decoding resumes at the next byte and
    // always makes progress.
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra = 0;
    char32_t cp = 0;
    if ((b & 0xe0) == 0xc0) {
        extra = 1;
        cp = b & 0x1f;
    } else if ((b & 0xf0) == 0xe0) {
        extra = 2;
        cp = b & 0x0f;
    } else if ((b & 0xf8) == 0xf0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        return b;
    }
    if (end - p < extra)
        return b;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return b;
        cp = (cp << 6) | (p[i] & 0x3f);
    }
    p += extra;
    return cp;
}

// ASCII takes the short way; other characters use Qt's case folding.
inline char32_t fold(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

} // namespace

LikePattern LikePattern::compile(const QByteArray &utf8Pattern)
{
    LikePattern pattern;
    auto *p = reinterpret_cast<const unsigned char *>(utf8Pattern.constData());
    const auto *end = p + utf8Pattern.size();
    while (p < end) {
        const char32_t c = decode(p, end);
        Element e;
        switch (c) {
        // A run of stars means the same as one, so "a**b" compiles like "a*b". The continue goes
        // on with the outer loop and adds no element.
        case '*':
            if (!pattern.m_elements.empty() && pattern.m_elements.back().kind == Element::Star)
                continue;
            e.kind = Element::Star;
            break;
        case '?':
            e.kind = Element::AnyChar;
            break;
        case '#':
            e.kind = Element::Digit;
            break;
        case '[': {
            e.kind = Element::Set;
            bool closed = false;
            bool first = true;
            // "[!a-c]" becomes a negated set with the range a to c. The first "]" ends the list,
            // so it cannot be a member, and "!" negates only in first place.
            while (p < end) {
                char32_t lo = decode(p, end);
                if (lo == ']') {
                    closed = true;
                    break;
                }
                if (first && lo == '!') {
                    first = false;
                    e.negated = true;
                    continue;
                }
                first = false;
                char32_t hi = lo;
                // "-" makes a range unless it stands last in the list.
                if (p < end && *p == '-' && p + 1 < end && p[1] != ']') {
                    ++p;
                    hi = decode(p, end);
                    if (hi < lo)
                        throw rt::RuntimeError(kErrInvalidPattern, kInvalidPattern);
                }
                // A single character is stored as a range with equal ends. The ends stay unfolded
                // because elementMatches() needs both forms.
                e.ranges.emplace_back(lo, hi);
            }
            if (!closed)
                throw rt::RuntimeError(kErrInvalidPattern, kInvalidPattern);
            // "[]" stands for the empty text: it matches nothing and consumes nothing.
            if (e.ranges.empty() && !e.negated)
                continue;
            break;
        }
        default:
            // Literals are folded once here; only the text has to be folded during matching.
            e.ch = fold(c);
            break;
        }
        pattern.m_elements.push_back(std::move(e));
    }
    return pattern;
}

bool LikePattern::elementMatches(const Element &e, char32_t folded, char32_t raw) const
{
    switch (e.kind) {
    case Element::Literal:
        return e.ch == folded;
    case Element::AnyChar:
        return true;
    case Element::Digit:
        return raw >= '0' && raw <= '9';
    case Element::Set: {
        bool in = false;
        for (const auto &[lo, hi] : e.ranges) {
            // The folded test lets "[A-C]" accept "b". The raw test is needed for ranges across
            // the cases: "[Z-a]" folds to z..a, which is empty, yet "_" lies between the two raw
            // ends.
            if ((raw >= lo && raw <= hi) || (folded >= fold(lo) && folded <= fold(hi))) {
                in = true;
                break;
            }
        }
        // "[!]" has no ranges, so it accepts any one character.
        return in != e.negated;
    }
    case Element::Star:
        break;
    }
    return false;
}

bool LikePattern::matches(const char *utf8, qsizetype length) const
{
    const auto *text = reinterpret_cast<const unsigned char *>(utf8);
    const auto *end = text + length;
    const size_t n = m_elements.size();

    // Single-star backtracking: on a mismatch the last star takes one more character.
    size_t pi = 0;
    const unsigned char *si = text;
    // SIZE_MAX means no star has been met yet, so a mismatch is final.
    size_t starPi = SIZE_MAX;
    const unsigned char *starSi = nullptr;
    size_t cacheFor = SIZE_MAX;
    const unsigned char *nextLower = nullptr;
    const unsigned char *nextUpper = nullptr;
    const unsigned char *nextOther = nullptr;
    for (;;) {
        if (pi < n && m_elements[pi].kind == Element::Star) {
            // Remembers the element after the star and the text position where the star began; the
            // star takes nothing at first. A star at the end of the pattern accepts whatever is
            // left.
            starPi = ++pi;
            starSi = si;
            if (pi == n)
                return true;
            continue;
        }
        if (pi == n && si == end)
            return true;
        if (pi < n && si < end) {
            const unsigned char *next = si;
            const char32_t raw = decode(next, end);
            if (elementMatches(m_elements[pi], fold(raw), raw)) {
                ++pi;
                si = next;
                continue;
            }
        } else if (si == end) {
            // Elements remain but the text is used up. Letting the star take more would leave even
            // less text, so no retry can succeed.
            return false;
        }
        // Also reached when the pattern ends before the text. "*b" on "abb" matches the first "b",
        // finds text left over, and retries from the second. Going back to the last star is
        // enough, since an earlier one could only leave less text.
        if (starPi == SIZE_MAX || starSi >= end)
            return false;
        decode(starSi, end);
        // After a star, skip straight to the next place where an ASCII literal can start;
        // the next place of each case is remembered, so the text is scanned once. The Kelvin
        // sign and the long s fold to "k" and "s": their first byte is a place too.
        const Element &after = m_elements[starPi];
        if (after.kind == Element::Literal && after.ch < 0x80) {
            const unsigned char lower = static_cast<unsigned char>(after.ch);
            const unsigned char upper = (lower >= 'a' && lower <= 'z') ? lower - 32 : lower;
            const unsigned char other = lower == 'k' ? 0xE2 : lower == 's' ? 0xC5 : upper;
            // The remembered places belong to the literal after one particular star, so a new star
            // discards them.
            if (cacheFor != starPi) {
                cacheFor = starPi;
                nextLower = nextUpper = nextOther = nullptr;
            }
            auto find = [end](const unsigned char *from, unsigned char c) {
                const void *hit = std::memchr(from, c, size_t(end - from));
                return hit ? static_cast<const unsigned char *>(hit) : end;
            };
            // Null means not searched yet, and end means no further occurrence. A place is
            // searched again only once starSi has passed it.
            if (!nextLower || nextLower < starSi)
                nextLower = find(starSi, lower);
            if (upper != lower && (!nextUpper || nextUpper < starSi))
                nextUpper = find(starSi, upper);
            if (other != upper && (!nextOther || nextOther < starSi))
                nextOther = find(starSi, other);
            // Takes the nearest of the candidates. It need not be a match: the main loop compares
            // it in full and comes back here if it fails.
            starSi = nextLower;
            if (upper != lower && nextUpper < starSi)
                starSi = nextUpper;
            if (other != upper && nextOther < starSi)
                starSi = nextOther;
            if (starSi == end)
                return false;
        }
        si = starSi;
        pi = starPi;
    }
}

namespace {

// SQLite passes the pattern first and the text second.
void likeFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return; // NULL: neither a match nor a mismatch
    // The compiled pattern lives as long as the statement keeps the same parameter value.
    auto *pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(context, 0));
    if (!pattern) {
        // The text is fetched before its size, because fetching it may convert the value and
        // change the byte count.
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        const int size = sqlite3_value_bytes(argv[0]);
        try {
            auto compiled =
                std::make_unique<LikePattern>(LikePattern::compile(QByteArray(bytes, size)));
            pattern = compiled.get();
            // Ownership passes to SQLite, which runs the deleter when it drops the data.
            sqlite3_set_auxdata(context, 0, compiled.release(),
                                [](void *p) { delete static_cast<LikePattern *>(p); });
        } catch (const rt::RuntimeError &error) {
            // A bad pattern becomes an SQL error here, because the exception must not travel
            // through SQLite's C code.
            sqlite3_result_error(context, error.description().c_str(), -1);
            return;
        }
        // set_auxdata may already have run the deleter when memory was short.
        pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(context, 0));
        if (!pattern) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const int size = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(context, pattern->matches(text, size) ? 1 : 0);
}

} // namespace

void LikePattern::registerFunction(sqlite3 *db)
{
    // "X LIKE Y" calls like(Y, X): replacing like() changes the operator itself.
    sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                            nullptr, &likeFunction, nullptr, nullptr);
}

} // namespace dao
