#include "LikePattern.h"
#include "RuntimeError.h"

#include <QChar>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using dao::LikePattern;

namespace {

struct LikeCase
{
    const char *pattern;
    const char *text;
    bool matches;
};

// The engine's documented examples first, then the cases our searches depend on.
const LikeCase kLikeCases[] = {
    {"a*a", "aa", true},
    {"a*a", "aBa", true},
    {"a*a", "aBBBa", true},
    {"a*a", "aBC", false},
    {"*ab*", "abc", true},
    {"*ab*", "AABB", true},
    {"*ab*", "Xab", true},
    {"*ab*", "aZb", false},
    {"*ab*", "bac", false},
    {"a[*]a", "a*a", true},
    {"a[*]a", "aaa", false},
    {"ab*", "abcdefg", true},
    {"ab*", "abc", true},
    {"ab*", "cab", false},
    {"ab*", "aab", false},
    {"a?a", "aaa", true},
    {"a?a", "a3a", true},
    {"a?a", "aBa", true},
    {"a?a", "aBBBa", false},
    {"a#a", "a0a", true},
    {"a#a", "a2a", true},
    {"a#a", "aaa", false},
    {"a#a", "a10a", false},
    {"[a-z]", "f", true},
    {"[a-z]", "P", true},
    {"[a-z]", "2", false},
    {"[a-z]", "&", false},
    {"[!a-z]", "9", true},
    {"[!a-z]", "&", true},
    {"[!a-z]", "b", false},
    {"[!0-9]", "A", true},
    {"[!0-9]", "~", true},
    {"[!0-9]", "0", false},
    {"a[!b-m]#", "An9", true},
    {"a[!b-m]#", "az0", true},
    {"a[!b-m]#", "a99", true},
    {"a[!b-m]#", "abc", false},
    {"a[!b-m]#", "aj0", false},
    // "!" negates only in first place.
    {"[a!]", "b", false},
    {"[a!]", "!", true},
    {"[a!]", "a", true},
    // "*" spans nothing and everything; the whole text must be matched.
    {"*", "", true},
    {"**", "anything", true},
    {"", "", true},
    {"", "x", false},
    {"*x", "", false},
    {"?", "", false},
    // Reserved characters as themselves, inside brackets.
    {"[?]", "?", true},
    {"[?]", "a", false},
    {"[#]", "#", true},
    {"[[]", "[", true},
    {"a]", "a]", true},
    {"[a-]", "-", true},
    {"a[]b", "ab", true},
    // Search texts the title search wraps in stars: quotes, apostrophes, semicolons.
    {"*O'Brien*", "about o'brien's page", true},
    {"*\"quoted\"*", "a \"QUOTED\" word", true},
    {"*'; DROP TABLE tURL; --*", "x'; drop table turl; --y", true},
    {"*'; DROP TABLE tURL; --*", "DROP TABLE tURL", false},
    {"*50%*", "save 50% now", true},
    {"*a_b*", "axb", false},
    // Letters beyond ASCII fold too; a character is a character, not a byte.
    {"*ÄRGER*", "kein ärger hier", true},
    {"?", "é", true},
    {"??", "é", false},
    {"*kx", "a\u212Ax", true},       // Kelvin sign after a near miss
    {"*st", "\u017Fs\u017Ft", true}, // long s
    // Backtracking past several near misses.
    {"*aab", "aaaaab", true},
    {"*ab*ab*ab", "ab ab xab", true},
    {"*ab*ab*ab", "ab ab xa", false},
    {"*aab*", "aaab", true},
    {"*abab*", "abaabab", true},
    {"*abab*", "abaaba", false},
    // Each part between stars takes its own characters, the last one the text's end.
    {"ab*ab*", "abab", true},
    {"ab*ab*", "ab", false},
    {"*ab*ba", "aba", false},
    {"*ab*ba", "abba", true},
    {"*a?c*", "xxabcxx", true},
    {"*[0-9]#x*", "a12x", true},
    {"*[0-9]#x*", "a1x2x", false},
    {"*ä?", "xÄé", true},
    {"*ä?", "xé", false},
    {"*[k]?*", "\u212Ax", true},
    {"*\u017F?*", "s", false},
    {"*\u017F?*", "Sx", true},
};

void PrintTo(const LikeCase &c, std::ostream *os)
{
    *os << '"' << c.pattern << "\" vs \"" << c.text << '"';
}

class LikeTable : public testing::TestWithParam<LikeCase>
{
};

TEST_P(LikeTable, Matches)
{
    const LikeCase &c = GetParam();
    EXPECT_EQ(LikePattern::compile(QByteArray(c.pattern)).matches(QString::fromUtf8(c.text)),
              c.matches)
        << c.pattern << " vs " << c.text;
}

INSTANTIATE_TEST_SUITE_P(Documented, LikeTable, testing::ValuesIn(kLikeCases));

// Parts longer than a machine word, with and without wildcards, and texts that follow them
// for all but their last character.
TEST(LikePattern, LongPartsNearAMatch)
{
    const QByteArray letters(5000, 'a');
    const struct
    {
        QByteArray pattern;
        QByteArray text;
        bool matches;
    } cases[] = {
        {'*' + QByteArray(300, 'a') + "b*", letters, false},
        {'*' + QByteArray(300, 'a') + "b*", letters + 'b', true},
        {'*' + QByteArray(300, 'a') + 'b', letters + "ba", false},
        {'*' + QByteArray("a?").repeated(100) + "b*", letters, false},
        {'*' + QByteArray("a?").repeated(100) + "b*", letters + "bb", true},
        {'*' + QByteArray("[a-b]").repeated(130) + "#*", letters + "1", true},
        {'*' + QByteArray("[a-b]").repeated(130) + "#*", letters + "b1", true},
        {'*' + QByteArray("[a-b]").repeated(130) + "#*", "1" + letters, false},
        {'*' + QByteArray("\xC3\xA4").repeated(70) + "?*", QByteArray("\xC3\x84").repeated(70),
         false},
        {'*' + QByteArray("\xC3\xA4").repeated(70) + "?*", QByteArray("\xC3\x84").repeated(71),
         true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LikePattern::compile(c.pattern).matches(c.text.constData(), c.text.size()),
                  c.matches)
            << c.pattern.left(40).constData() << "... vs " << c.text.left(40).constData() << "...";
    }
}

// A piece of a generated text: its bytes and the characters the matcher reads in them.
struct TextPiece
{
    QByteArray bytes;
    std::vector<char32_t> chars;
};

QByteArray encoded(char32_t c)
{
    QByteArray bytes;
    if (c < 0x80) {
        bytes += char(c);
    } else if (c < 0x800) {
        bytes += char(0xC0 | (c >> 6));
        bytes += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += char(0xE0 | (c >> 12));
        bytes += char(0x80 | ((c >> 6) & 0x3F));
        bytes += char(0x80 | (c & 0x3F));
    } else {
        bytes += char(0xF0 | (c >> 18));
        bytes += char(0x80 | ((c >> 12) & 0x3F));
        bytes += char(0x80 | ((c >> 6) & 0x3F));
        bytes += char(0x80 | (c & 0x3F));
    }
    return bytes;
}

char32_t folded(char32_t c)
{
    return QChar::toCaseFolded(c);
}

const char kRareLetters[] = "qxzjQXZJ0";

// Mostly ASCII, with the characters whose folding changes their length or crosses into
// ASCII, and malformed bytes, which stand for the characters of their own value.
class TextMaker
{
public:
    TextPiece text(qsizetype pieces)
    {
        TextPiece text;
        // After a lead byte that waits for continuation bytes comes ASCII: a lone
        // continuation byte there would complete the character.
        bool open = false;
        for (qsizetype i = 0; i < pieces; ++i) {
            const unsigned pick = m_rng() % 100;
            if (pick < 80 || open) {
                // Now and then a letter rare in text, which the search may look for first.
                const char ascii[] = "aaeeiorrsssttnnkkSKRNT E";
                const char32_t c = m_rng() % 64 == 0
                                       ? char32_t(kRareLetters[m_rng() % (sizeof kRareLetters - 1)])
                                       : char32_t(ascii[m_rng() % (sizeof ascii - 1)]);
                text.bytes += char(c);
                text.chars.push_back(c);
                open = false;
            } else if (pick < 93) {
                static const char32_t kOthers[] = {0x212A, 0x17F,  0xDF,   0x1E9E, 0x3C2,  0x3C3,
                                                   0x3A3,  0x131,  0x130,  0xC9,   0xC4,   0xE4,
                                                   0xC5,   0x2126, 0x212B, 0xB5,   0x1F600};
                const char32_t c = kOthers[m_rng() % std::size(kOthers)];
                text.bytes += encoded(c);
                text.chars.push_back(c);
                open = false;
            } else {
                static const char *const kMalformed[] = {
                    "\x80", "\xB5",     "\xBF",     "\xC3",     "\xC5",         "\xE2",
                    "\xF0", "\xE2\x84", "\xC1\xA1", "\xC0\xB3", "\xE0\x81\x8B", "\xF0\x82\x84\xAA"};
                const QByteArray bytes(kMalformed[m_rng() % std::size(kMalformed)]);
                for (const char b : bytes)
                    text.chars.push_back(char32_t(static_cast<unsigned char>(b)));
                text.bytes += bytes;
                open = static_cast<unsigned char>(bytes.back()) >= 0xC0 || bytes == "\xE2\x84";
            }
        }
        return text;
    }

    // Characters of the text from "from" on, each kept, folded or in upper case, or now and
    // then another letter.
    std::vector<char32_t> partOf(const std::vector<char32_t> &chars, qsizetype from,
                                 qsizetype count)
    {
        std::vector<char32_t> part;
        for (qsizetype i = from; i < from + count; ++i) {
            const char32_t c = chars[size_t(i)];
            switch (m_rng() % 16) {
            case 0:
            case 1:
            case 2:
            case 3:
                part.push_back(folded(c));
                break;
            case 4:
            case 5:
            case 6:
                part.push_back(QChar::toUpper(c));
                break;
            case 7:
                part.push_back(char32_t('a' + m_rng() % 26));
                break;
            default:
                part.push_back(c);
            }
        }
        return part;
    }

    unsigned next(unsigned bound) { return m_rng() % bound; }

private:
    std::mt19937 m_rng{20261229};
};

// "*part*part*": each part at its earliest place from the end of the one before.
bool referenceMatch(const std::vector<char32_t> &chars,
                    const std::vector<std::vector<char32_t>> &parts)
{
    size_t from = 0;
    for (const auto &part : parts) {
        bool found = false;
        for (size_t at = from; !found && at + part.size() <= chars.size(); ++at) {
            found = std::equal(part.begin(), part.end(), chars.begin() + qsizetype(at),
                               [](char32_t a, char32_t b) { return folded(a) == folded(b); });
            if (found)
                from = at + part.size();
        }
        if (!found)
            return false;
    }
    return true;
}

// Literal parts on short and long texts, near the ends of the text and of 32-byte blocks,
// against a search that reads every character.
TEST(LikePattern, LiteralPartsAgreeWithAPlainSearch)
{
    TextMaker maker;
    int matched = 0;
    for (int round = 0; round < 4000; ++round) {
        const qsizetype pieces = round % 4 == 0 ? 200 + maker.next(400) : maker.next(80);
        const TextPiece text = maker.text(pieces);
        std::vector<std::vector<char32_t>> parts;
        QByteArray pattern = "*";
        for (unsigned n = 1 + maker.next(3); n > 0; --n) {
            const qsizetype count = 1 + maker.next(round % 8 == 0 ? 40 : 9);
            if (qsizetype(text.chars.size()) < count)
                break;
            qsizetype from = maker.next(unsigned(text.chars.size()) - unsigned(count) + 1);
            // Every other part holds the text's last rare letter, if it has one.
            const auto rare = std::find_if(text.chars.rbegin(), text.chars.rend(), [](char32_t c) {
                return c < 0x80 && std::strchr(kRareLetters, int(c));
            });
            if (round % 2 == 0 && rare != text.chars.rend()) {
                const qsizetype at = qsizetype(text.chars.rend() - rare) - 1;
                from = std::clamp(at - qsizetype(maker.next(unsigned(count))), qsizetype(0),
                                  qsizetype(text.chars.size()) - count);
            }
            parts.push_back(maker.partOf(text.chars, from, count));
            for (const char32_t c : parts.back())
                pattern += encoded(c);
            pattern += '*';
        }
        if (parts.empty())
            continue;
        const bool expected = referenceMatch(text.chars, parts);
        matched += expected;
        ASSERT_EQ(LikePattern::compile(pattern).matches(text.bytes.constData(), text.bytes.size()),
                  expected)
            << "pattern " << pattern.toHex(' ').constData() << "\ntext "
            << text.bytes.toHex(' ').constData();
    }
    // Both outcomes are common enough to mean something.
    EXPECT_GT(matched, 1000);
    EXPECT_LT(matched, 3000);
}

// A longer form than a character needs stands for its bytes, wherever the part starts.
TEST(LikePattern, OverlongFormsAreNotTheirCharacters)
{
    const QByteArray text = "x\xC1\xA1"
                            "b"; // "a" in two bytes
    for (const char *pattern : {"*ab*", "*xab*", "*x?b*", "x?b"})
        EXPECT_FALSE(
            LikePattern::compile(QByteArray(pattern)).matches(text.constData(), text.size()))
            << pattern;
    for (const char *pattern : {"*x\u00C1\u00A1"
                                "b*",
                                "*??b", "x??b"})
        EXPECT_TRUE(
            LikePattern::compile(QByteArray(pattern)).matches(text.constData(), text.size()))
            << pattern;
}

TEST(LikePattern, MalformedPatternsAreErrorsNotCrashes)
{
    for (const char *bad : {"[", "abc[", "*[a-", "[!", "[z-a]"}) {
        try {
            LikePattern::compile(QByteArray(bad));
            ADD_FAILURE() << bad << " compiled";
        } catch (const rt::RuntimeError &error) {
            EXPECT_EQ(error.description(), "Invalid pattern string") << bad;
        }
    }
}

} // namespace
