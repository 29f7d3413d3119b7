#include "LikePattern.h"

#include "RuntimeError.h"

#include <QChar>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace dao {

namespace {

const char kInvalidPattern[] = "Invalid pattern string";
constexpr int kErrInvalidPattern = 93;

// Decodes one code point and advances p; a malformed byte stands for itself.
inline char32_t decode(const unsigned char *&p, const unsigned char *end)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    // A longer form than the character needs is malformed too, or else ASCII letters would
    // have encodings that no search for their bytes finds: C0 and C1 lead none but such
    // forms, E0 and F0 only before A0 and 90.
    int extra = 0;
    char32_t cp = 0;
    if ((b & 0xe0) == 0xc0) {
        if (b < 0xc2)
            return b;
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
    if (end - p < extra || (b == 0xe0 && *p < 0xa0) || (b == 0xf0 && *p < 0x90))
        return b;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return b;
        cp = (cp << 6) | (p[i] & 0x3f);
    }
    p += extra;
    return cp;
}

// Four words of a bit-parallel state.
typedef quint64 Lanes __attribute__((vector_size(32)));

// One step of a bit-parallel state over its first words: each bit takes the one below it
// (the last bit of the word before "from" starts a new match) where the character fits.
// The worst case runs this over the whole state for every character, four words at a time.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void shiftAndMask(const quint64 *from, quint64 *to, const quint64 *mask, qsizetype words)
{
    qsizetype w = 0;
    for (; w + 4 <= words; w += 4) {
        Lanes here, below, bits;
        std::memcpy(&here, from + w, sizeof here);
        std::memcpy(&below, from + w - 1, sizeof below);
        std::memcpy(&bits, mask + w, sizeof bits);
        const Lanes result = ((here << 1) | (below >> 63)) & bits;
        std::memcpy(to + w, &result, sizeof result);
    }
    for (; w < words; ++w)
        to[w] = ((from[w] << 1) | (from[w - 1] >> 63)) & mask[w];
}

typedef unsigned char Block __attribute__((vector_size(32)));
typedef signed char BlockMask __attribute__((vector_size(32)));

inline void setBit(quint64 *bits, qsizetype i)
{
    bits[i / 64] |= quint64(1) << (i % 64);
}

// How many of the first "most" bytes from p on are ASCII before any other, counted eight at
// a time: each is a character of its own.
inline qsizetype asciiBytes(const unsigned char *p, qsizetype most)
{
    qsizetype count = 0;
    while (most - count >= 8) {
        quint64 word;
        std::memcpy(&word, p + count, sizeof word);
        if (word & 0x8080808080808080u)
            break;
        count += 8;
    }
    return count;
}

// About how often a folded ASCII character occurs in text, in thousandths: letters as in
// English, spaces most of all.
int commonness(char32_t c)
{
    static const unsigned char kLetters[] = {82, 15, 28, 43, 127, 22, 20, 61, 70, 2,  8, 40, 24,
                                             67, 75, 19, 1,  60,  63, 91, 28, 10, 24, 2, 20, 1};
    if (c >= 'a' && c <= 'z')
        return kLetters[c - 'a'];
    return c == ' ' ? 180 : 5;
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
    pattern.m_runs.emplace_back();
    auto *p = reinterpret_cast<const unsigned char *>(utf8Pattern.constData());
    const auto *end = p + utf8Pattern.size();
    while (p < end) {
        const char32_t c = decode(p, end);
        Element e;
        switch (c) {
        case '*':
            // A run of stars is one star.
            if (!pattern.m_starred || !pattern.m_runs.back().elements.empty())
                pattern.m_runs.emplace_back();
            pattern.m_starred = true;
            continue;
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
            e.ch = fold(c);
            break;
        }
        pattern.m_runs.back().elements.push_back(std::move(e));
    }
    // The first and the last run are matched in place; the runs between them are searched.
    for (size_t i = 1; i + 1 < pattern.m_runs.size(); ++i) {
        Run &run = pattern.m_runs[i];
        prepare(run);
        for (const unsigned char byte : run.startBytes) {
            auto &bytes = pattern.m_startBytes;
            const auto known = std::find(bytes.begin(), bytes.end(), byte);
            run.startSlots.push_back(known - bytes.begin());
            if (known == bytes.end())
                bytes.push_back(byte);
        }
    }
    return pattern;
}

void LikePattern::prepare(Run &run)
{
    const auto &elements = run.elements;
    const qsizetype length = qsizetype(elements.size());
    run.literal = std::all_of(elements.begin(), elements.end(),
                              [](const Element &e) { return e.kind == Element::Literal; });
    if (run.literal) {
        for (const Element &e : elements)
            run.folded.push_back(e.ch);
        run.border.assign(size_t(length), 0);
        for (qsizetype i = 1, k = 0; i < length; ++i) {
            while (k > 0 && run.folded[size_t(i)] != run.folded[size_t(k)])
                k = run.border[size_t(k - 1)];
            if (run.folded[size_t(i)] == run.folded[size_t(k)])
                ++k;
            run.border[size_t(i)] = k;
        }
        run.ascii = length > 0 && std::all_of(run.folded.begin(), run.folded.end(),
                                              [](char32_t c) { return c < 0x80; });
        if (run.ascii) {
            // The character least common in text first, then the first and the last (or the
            // middle one), each with its other case.
            qsizetype rarest = 0;
            for (qsizetype i = 1; i < length; ++i) {
                if (commonness(run.folded[size_t(i)]) < commonness(run.folded[size_t(rarest)]))
                    rarest = i;
            }
            qsizetype offsets[] = {rarest, 0, length - 1};
            if (rarest == 0)
                offsets[1] = length / 2;
            else if (rarest == length - 1)
                offsets[2] = length / 2;
            for (int i = 0; i < 3; ++i) {
                const char32_t c = run.folded[size_t(offsets[i])];
                run.probes[i] = {offsets[i], static_cast<unsigned char>(c),
                                 static_cast<unsigned char>(c >= 'a' && c <= 'z' ? 0x20 : 0)};
            }
            const auto holds = [&run](char32_t c) {
                return std::find(run.folded.begin(), run.folded.end(), c) != run.folded.end();
            };
            if (holds('k'))
                run.startBytes.push_back(0xE2);
            if (holds('s'))
                run.startBytes.push_back(0xC5);
            return;
        }
        // Only these bytes can start a character that folds to an ASCII character; no byte
        // of them continues a multi-byte character, so skipping to one keeps in step. The
        // Kelvin sign and the long s fold to "k" and "s".
        if (length > 0 && run.folded.front() < 0x80) {
            const auto lower = static_cast<unsigned char>(run.folded.front());
            run.startBytes.push_back(lower);
            if (lower >= 'a' && lower <= 'z')
                run.startBytes.push_back(static_cast<unsigned char>(lower - 32));
            if (lower == 'k')
                run.startBytes.push_back(0xE2);
            if (lower == 's')
                run.startBytes.push_back(0xC5);
        }
        return;
    }
    run.words = (length + 63) / 64;
    run.asciiMasks.assign(size_t(128 * run.words), 0);
    for (char32_t c = 0; c < 128; ++c) {
        quint64 *mask = run.asciiMasks.data() + c * run.words;
        for (qsizetype i = 0; i < length; ++i) {
            if (elementMatches(elements[size_t(i)], fold(c), c))
                setBit(mask, i);
        }
    }
    run.anyMask.assign(size_t(run.words), 0);
    for (qsizetype i = 0; i < length; ++i) {
        const Element &e = elements[size_t(i)];
        if (e.kind == Element::AnyChar)
            setBit(run.anyMask.data(), i);
        else if (e.kind == Element::Literal)
            run.literals.emplace_back(e.ch, i);
        else if (e.kind == Element::Set)
            run.sets.push_back(i);
    }
    std::sort(run.literals.begin(), run.literals.end());
}

bool LikePattern::elementMatches(const Element &e, char32_t folded, char32_t raw)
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
            if ((raw >= lo && raw <= hi) || (folded >= fold(lo) && folded <= fold(hi))) {
                in = true;
                break;
            }
        }
        return in != e.negated;
    }
    }
    return false;
}

bool LikePattern::matchesAt(const Run &run, const unsigned char *&p, const unsigned char *end)
{
    for (const Element &e : run.elements) {
        if (p == end)
            return false;
        const char32_t raw = decode(p, end);
        if (!elementMatches(e, fold(raw), raw))
            return false;
    }
    return true;
}

// The earliest end of the run's characters in the text, by their prefix function.
bool LikePattern::findLiteral(const Run &run, const unsigned char *&p, const unsigned char *end,
                              const std::vector<unsigned char> &startBytes,
                              const unsigned char **nextStart)
{
    const qsizetype length = qsizetype(run.folded.size());
    qsizetype matched = 0;
    while (p < end) {
        if (matched == 0 && (p = nextPlace(run, p, end, startBytes, nextStart)) == end)
            return false;
        const char32_t c = fold(decode(p, end));
        while (matched > 0 && run.folded[size_t(matched)] != c)
            matched = run.border[size_t(matched - 1)];
        if (run.folded[size_t(matched)] == c && ++matched == length)
            return true;
    }
    return false;
}

// The earliest place from p on where the run may start, or the end of the text.
const unsigned char *LikePattern::nextPlace(const Run &run, const unsigned char *p,
                                            const unsigned char *end,
                                            const std::vector<unsigned char> &startBytes,
                                            const unsigned char **nextStart)
{
    if (!run.ascii && run.startSlots.empty())
        return p;
    // The next place of a start byte is found with memchr and kept until passed, for every
    // run of the match, so that the text is scanned once for each byte.
    const unsigned char *start = end;
    for (const qsizetype slot : run.startSlots) {
        const unsigned char *&next = nextStart[slot];
        if (!next || next < p) {
            const void *hit = std::memchr(p, startBytes[size_t(slot)], size_t(end - p));
            next = hit ? static_cast<const unsigned char *>(hit) : end;
        }
        start = std::min(start, next);
    }
    return run.ascii ? asciiStart(run, p, start, end) : start;
}

// The first of "count" places where every probe's byte, with its case bit set, is the probe's
// byte; "count" if there is none. Looks at 32 places at a time.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
qsizetype
LikePattern::firstFit(const unsigned char *text, qsizetype count, const BytePlace (&probes)[3])
{
    constexpr qsizetype kBlock = sizeof(Block);
    // Sets the bytes of "fits" where the probe fits (the vectors go by reference: passing
    // them by value would depend on the instruction set).
    const auto fitting = [&](BlockMask &fits, qsizetype i, const BytePlace &probe) {
        Block bytes;
        std::memcpy(&bytes, text + i + probe.offset, sizeof bytes);
        fits = (bytes | probe.caseBit) == probe.byte;
    };
    BlockMask fits[4];
    const auto firstInBlock = [&](qsizetype i) -> qsizetype {
        fitting(fits[0], i, probes[0]);
        fitting(fits[1], i, probes[1]);
        fitting(fits[2], i, probes[2]);
        fits[0] &= fits[1] & fits[2];
        quint64 words[kBlock / 8];
        std::memcpy(words, &fits[0], sizeof words);
        for (qsizetype w = 0; w < kBlock / 8; ++w) {
            if (words[w] == 0)
                continue;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            return i + w * 8 + __builtin_ctzll(words[w]) / 8;
#else
            return i + w * 8 + __builtin_clzll(words[w]) / 8;
#endif
        }
        return -1;
    };
    qsizetype i = 0;
    // Four blocks at a time on the first probe alone: where its character is rare, most
    // stretches of the text end there.
    for (; i + 4 * kBlock <= count; i += 4 * kBlock) {
        for (qsizetype k = 0; k < 4; ++k)
            fitting(fits[k], i + k * kBlock, probes[0]);
        fits[0] |= fits[1] | fits[2] | fits[3];
        quint64 words[kBlock / 8];
        std::memcpy(words, &fits[0], sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) == 0)
            continue;
        for (qsizetype k = 0; k < 4; ++k) {
            const qsizetype found = firstInBlock(i + k * kBlock);
            if (found >= 0)
                return found;
        }
    }
    for (; i + kBlock <= count; i += kBlock) {
        const qsizetype found = firstInBlock(i);
        if (found >= 0)
            return found;
    }
    for (; i < count; ++i) {
        if (std::all_of(std::begin(probes), std::end(probes), [&](const BytePlace &probe) {
                return (text[i + probe.offset] | probe.caseBit) == probe.byte;
            }))
            return i;
    }
    return count;
}

// The earliest place from p on where an ASCII run may start: one whose probes fit, before
// "lead", the first lead byte of a Kelvin sign or long s; or else the earliest
// place of a match that holds that character, whose characters before it are single bytes.
const unsigned char *LikePattern::asciiStart(const Run &run, const unsigned char *p,
                                             const unsigned char *lead, const unsigned char *end)
{
    const qsizetype length = qsizetype(run.folded.size());
    const qsizetype places = (lead - p) - length + 1;
    if (places > 0) {
        const qsizetype i = firstFit(p, places, run.probes);
        if (i < places)
            return p + i;
    }
    if (lead == end)
        return end;
    if (lead - p < length)
        return p;
    const unsigned char *from = lead;
    for (qsizetype k = 1; k < length && from[-1] < 0x80; ++k)
        --from;
    return from;
}

// The earliest end of a run with wildcards or sets: one bit per element, set while the
// elements up to it match the characters just read.
bool LikePattern::findClasses(const Run &run, const unsigned char *&p, const unsigned char *end)
{
    const qsizetype length = qsizetype(run.elements.size());
    const qsizetype words = run.words;
    const quint64 done = quint64(1) << ((length - 1) % 64);
    // Two states, each after a word whose high bit shifts in as the start of a match at
    // every character. Words of a state from its "live" count on are zero.
    std::vector<quint64> buffers(size_t(2 * (words + 1)), 0);
    quint64 *current = buffers.data() + 1;
    quint64 *next = current + words + 1;
    current[-1] = next[-1] = quint64(1) << 63;
    qsizetype currentLive = 0;
    qsizetype nextLive = 0;
    // Bit sets of the other characters met, up to a bound on their memory.
    std::unordered_map<char32_t, std::vector<quint64>> otherMasks;
    constexpr qsizetype kCachedWords = 1 << 20;
    while (p < end) {
        const char32_t raw = decode(p, end);
        const quint64 *mask;
        if (raw < 128) {
            mask = run.asciiMasks.data() + raw * words;
        } else {
            if (qsizetype(otherMasks.size() + 1) * words > kCachedWords)
                otherMasks.clear();
            auto [it, added] = otherMasks.try_emplace(raw);
            if (added) {
                std::vector<quint64> &bits = it->second;
                bits = run.anyMask;
                const char32_t folded = fold(raw);
                const auto same = std::equal_range(
                    run.literals.begin(), run.literals.end(),
                    std::pair<char32_t, qsizetype>(folded, 0),
                    [](const auto &a, const auto &b) { return a.first < b.first; });
                for (auto l = same.first; l != same.second; ++l)
                    setBit(bits.data(), l->second);
                for (const qsizetype i : run.sets) {
                    if (elementMatches(run.elements[size_t(i)], folded, raw))
                        setBit(bits.data(), i);
                }
            }
            mask = it->second.data();
        }
        // Bits move up by one word at most: the words beyond stay zero.
        const qsizetype reach = std::min(currentLive + 1, words);
        shiftAndMask(current, next, mask, reach);
        for (qsizetype w = reach; w < nextLive; ++w)
            next[w] = 0;
        nextLive = reach;
        while (nextLive > 0 && next[nextLive - 1] == 0)
            --nextLive;
        std::swap(current, next);
        std::swap(currentLive, nextLive);
        if (currentLive == words && (current[words - 1] & done))
            return true;
    }
    return false;
}

bool LikePattern::matches(const char *utf8, qsizetype length) const
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    const auto *end = p + length;
    if (!matchesAt(m_runs.front(), p, end))
        return false;
    if (!m_starred)
        return p == end;
    // Between the stars each run takes its earliest place: every element takes one
    // character, so a later place never leaves more room for the runs after it.
    QVarLengthArray<const unsigned char *, 8> nextStart(qsizetype(m_startBytes.size()));
    std::fill(nextStart.begin(), nextStart.end(), nullptr);
    for (size_t i = 1; i + 1 < m_runs.size(); ++i) {
        const Run &run = m_runs[i];
        if (!(run.literal ? findLiteral(run, p, end, m_startBytes, nextStart.data())
                          : findClasses(run, p, end)))
            return false;
    }
    // The last run takes the last characters of the text.
    const Run &last = m_runs.back();
    const qsizetype needed = qsizetype(last.elements.size());
    if (needed == 0)
        return true;
    qsizetype left = 0;
    for (const unsigned char *q = p; q < end;) {
        const qsizetype ascii = asciiBytes(q, end - q);
        q += ascii;
        left += ascii;
        if (q < end) {
            decode(q, end);
            ++left;
        }
    }
    if (left < needed)
        return false;
    // Fewer characters than bytes are left, so the bytes skipped stay within the text.
    for (qsizetype skip = left - needed; skip > 0;) {
        const qsizetype ascii = asciiBytes(p, skip);
        p += ascii;
        skip -= ascii;
        if (skip > 0) {
            decode(p, end);
            --skip;
        }
    }
    return matchesAt(last, p, end);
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
