#pragma once

#include <QList>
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

    // The characters the index stores for c and for every character the pattern takes as
    // equal to it (its case variants), so that a trigram holding c can be asked for in each
    // form. Empty when the index's form of one of them is unknown: c then breaks a run.
    static QList<char32_t> indexForms(char32_t c);

    // The character the trigram tokenizer stores for c.
    static char32_t indexFold(char32_t c);
};

} // namespace dao
