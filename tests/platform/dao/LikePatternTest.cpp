#include "LikePattern.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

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
