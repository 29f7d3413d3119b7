// The LIKE pattern's worst cases: a 10,000-character pattern that almost matches 512 KB of
// text. The literal near miss gives like_worst_ms; the wildcards case, the
// slowest of the others, is like_worst_wildcards_ms.
#include "LikePattern.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kTextBytes = 512 * 1024;
constexpr qsizetype kPatternChars = 10000;

QByteArray repeated(const char *piece, qsizetype count)
{
    return QByteArray(piece).repeated(count);
}

struct WorstCase
{
    QByteArray pattern;
    QByteArray text;
};

// A text of one letter, and a pattern that follows it for almost all of its length.
WorstCase literalNearMiss()
{
    return {'*' + repeated("a", kPatternChars - 3) + "Z*", repeated("a", kTextBytes)};
}

WorstCase literalSuffixNearMiss()
{
    return {'*' + repeated("a", kPatternChars - 2) + 'Z', repeated("a", kTextBytes)};
}

WorstCase starsNearMiss()
{
    return {repeated("*a", kPatternChars / 2 - 1) + "*Z", repeated("a", kTextBytes)};
}

WorstCase wildcardsNearMiss()
{
    return {'*' + repeated("a?", kPatternChars / 2 - 2) + "aZ*", repeated("a", kTextBytes)};
}

WorstCase setsNearMiss()
{
    return {'*' + repeated("[ab]", kPatternChars / 4 - 1) + "Z?*", repeated("ab", kTextBytes / 2)};
}

// Two bytes a character: no byte skipping helps.
WorstCase foldedNearMiss()
{
    return {'*' + repeated("\xC3\x84", kPatternChars - 3) + "Z*",
            repeated("\xC3\xA4", kTextBytes / 2)};
}

void run(benchmark::State &state, WorstCase (*make)())
{
    const WorstCase c = make();
    const dao::LikePattern pattern = dao::LikePattern::compile(c.pattern);
    for (auto _ : state) {
        if (pattern.matches(c.text.constData(), c.text.size())) {
            state.SkipWithError("a near miss matched");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * c.text.size());
}

} // namespace

#define KZR_LIKE_WORST(name, make)                                                                 \
    BENCHMARK_CAPTURE(run, name, make)                                                             \
        ->Name("like_worst_ms/" #name)                                                             \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime()
KZR_LIKE_WORST(literal, literalNearMiss);
KZR_LIKE_WORST(literal_at_end, literalSuffixNearMiss);
KZR_LIKE_WORST(stars, starsNearMiss);
KZR_LIKE_WORST(wildcards, wildcardsNearMiss);
KZR_LIKE_WORST(sets, setsNearMiss);
KZR_LIKE_WORST(folded_letters, foldedNearMiss);

BENCHMARK_MAIN();
