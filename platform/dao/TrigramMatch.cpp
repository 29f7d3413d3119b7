#include "TrigramMatch.h"

#include <QChar>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace dao {

namespace {

// More phrases narrow the candidates little once a few are there, and cost a doclist each.
constexpr qsizetype kMaxPhrases = 12;
constexpr char32_t kNoFold = 0xFFFFFFFF;
constexpr char32_t kLastCased = 0x1FFFF;

// The pattern folds a character by simple case folding; this lists, for every folded form,
// the other characters that fold to it (the Kelvin sign and "K" under "k", for instance).
const std::unordered_map<char32_t, std::vector<char32_t>> &foldClasses()
{
    static const auto classes = [] {
        std::unordered_map<char32_t, std::vector<char32_t>> map;
        // No character beyond the first two planes has a case.
        for (char32_t c = 0; c <= kLastCased; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c)
                map[folded].push_back(c);
        }
        return map;
    }();
    return classes;
}

// The trigram tokenizer of the engine's full-text module, asked directly: its case folding
// is its own (an older Unicode table, few folds outside the first plane), so it is read,
// never assumed.
class IndexTokenizer
{
public:
    IndexTokenizer()
    {
        if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return;
        fts5_api *api = nullptr;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT fts5(?1)", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_pointer(stmt, 1, &api, "fts5_api_ptr", nullptr);
            sqlite3_step(stmt);
        }
        sqlite3_finalize(stmt);
        void *context = nullptr;
        if (api && api->xFindTokenizer(api, "trigram", &context, &m_module) == SQLITE_OK &&
            m_module.xCreate(context, nullptr, 0, &m_tokenizer) != SQLITE_OK)
            m_tokenizer = nullptr;
    }
    ~IndexTokenizer()
    {
        if (m_tokenizer)
            m_module.xDelete(m_tokenizer);
        sqlite3_close(m_db);
    }
    IndexTokenizer(const IndexTokenizer &) = delete;
    IndexTokenizer &operator=(const IndexTokenizer &) = delete;

    char32_t fold(char32_t c)
    {
        const std::lock_guard lock(m_mutex);
        if (const auto it = m_cache.find(c); it != m_cache.end())
            return it->second;
        const char32_t folded = tokenize(c);
        m_cache.emplace(c, folded);
        return folded;
    }

private:
    char32_t tokenize(char32_t c)
    {
        if (!m_tokenizer)
            return kNoFold;
        // Three of the character make exactly one trigram: the character as stored, thrice.
        const QByteArray one = QString::fromUcs4(&c, 1).toUtf8();
        const QByteArray text = one + one + one;
        QByteArrayList tokens;
        auto collect = [](void *ctx, int, const char *token, int size, int, int) {
            static_cast<QByteArrayList *>(ctx)->append(QByteArray(token, size));
            return SQLITE_OK;
        };
        if (m_module.xTokenize(m_tokenizer, &tokens, FTS5_TOKENIZE_DOCUMENT, text.constData(),
                               int(text.size()), collect) != SQLITE_OK ||
            tokens.size() != 1)
            return kNoFold;
        const QList<uint> stored = QString::fromUtf8(tokens.front()).toUcs4();
        if (stored.size() != 3 || stored[0] != stored[1] || stored[1] != stored[2])
            return kNoFold;
        return stored[0];
    }

    sqlite3 *m_db = nullptr;
    fts5_tokenizer m_module{};
    Fts5Tokenizer *m_tokenizer = nullptr;
    std::mutex m_mutex;
    std::unordered_map<char32_t, char32_t> m_cache;
};

IndexTokenizer &indexTokenizer()
{
    static IndexTokenizer tokenizer;
    return tokenizer;
}

using Run = QList<QList<char32_t>>; // the index's forms of each character

// The trigram at a place of a run in every form the index may hold it in; the pattern's
// characters are quoted as one phrase each.
QString trigram(const Run &run, qsizetype at)
{
    QStringList alternatives;
    for (const char32_t a : run[at]) {
        for (const char32_t b : run[at + 1]) {
            for (const char32_t c : run[at + 2]) {
                const char32_t chars[] = {a, b, c};
                QString text = QString::fromUcs4(chars, 3);
                text.replace(u'"', QStringLiteral("\"\""));
                alternatives.append(u'"' + text + u'"');
            }
        }
    }
    if (alternatives.size() == 1)
        return alternatives.front();
    return u'(' + alternatives.join(QStringLiteral(" OR ")) + u')';
}

} // namespace

char32_t TrigramMatch::indexFold(char32_t c)
{
    return indexTokenizer().fold(c);
}

QList<char32_t> TrigramMatch::indexForms(char32_t c)
{
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    const char32_t folded = QChar::toCaseFolded(c);
    QList<char32_t> forms;
    auto add = [&forms](char32_t variant) {
        const char32_t stored = indexFold(variant);
        if (stored == kNoFold)
            return false;
        if (!forms.contains(stored))
            forms.append(stored);
        return true;
    };
    if (!add(folded))
        return {};
    const auto &classes = foldClasses();
    if (const auto it = classes.find(folded); it != classes.end()) {
        for (const char32_t variant : it->second) {
            if (!add(variant))
                return {};
        }
    }
    return forms;
}

std::optional<QString> TrigramMatch::forPattern(const QString &likePattern)
{
    // The characters as the pattern reads them once bound: its UTF-8 form, decoded.
    const QList<uint> chars = QString::fromUtf8(likePattern.toUtf8()).toUcs4();
    QList<Run> runs;
    Run run;
    auto endRun = [&] {
        if (run.size() >= 3)
            runs.append(run);
        run.clear();
    };
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (c == u'[') {
            // A character list ends at the first "]"; without one the pattern is invalid,
            // and the scan reports it.
            qsizetype close = i + 1;
            while (close < chars.size() && chars[close] != u']')
                ++close;
            if (close == chars.size())
                return std::nullopt;
            endRun();
            i = close;
        } else if (c == u'*' || c == u'?' || c == u'#') {
            endRun();
        } else if (QList<char32_t> forms = indexForms(c); forms.isEmpty()) {
            endRun();
        } else {
            run.append(std::move(forms));
        }
    }
    endRun();

    QStringList phrases;
    QSet<QString> seen;
    // Trigrams side by side, and the last one, cover every character of a run: the ones that
    // overlap them narrow the candidates little and cost a doclist each on every row.
    for (const Run &r : std::as_const(runs)) {
        const qsizetype last = r.size() - 3;
        for (qsizetype at = 0;; at = std::min(at + 3, last)) {
            QString p = trigram(r, at);
            if (!seen.contains(p)) {
                seen.insert(p);
                phrases.append(std::move(p));
            }
            if (at == last)
                break;
        }
    }
    if (phrases.isEmpty())
        return std::nullopt;
    if (phrases.size() > kMaxPhrases) {
        // Spread over the whole pattern, first and last included.
        QStringList spread;
        for (qsizetype k = 0; k < kMaxPhrases; ++k)
            spread.append(phrases[k * (phrases.size() - 1) / (kMaxPhrases - 1)]);
        phrases = spread;
    }
    return phrases.join(QStringLiteral(" AND "));
}

} // namespace dao
