#pragma once

#include <QString>

#include <optional>

namespace dao {

// Turns an engine LIKE pattern into the text of a full-text MATCH over a trigram index that
// finds every row the pattern can match, and usually few others: the literal runs of three
// or more characters become trigram phrases joined by AND. The pattern itself still decides
// each row; this only narrows the rows it has to look at.
class TrigramMatch
{
public:
    // No value when the index cannot promise a superset: a pattern with no literal run of
    // three characters that fold in the index exactly as in the pattern, or an invalid one.
    static std::optional<QString> forPattern(const QString &likePattern);

    // True when every character the pattern takes as equal to c (its case variants) reaches
    // the index as the same character, so c may stand in a trigram phrase.
    static bool indexFoldsLikePattern(char32_t c);

    // The character the trigram tokenizer stores for c.
    static char32_t indexFold(char32_t c);
};

} // namespace dao
