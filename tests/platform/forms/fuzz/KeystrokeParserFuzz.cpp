// libFuzzer target for the keystroke parser: any text must parse or fail with "Invalid
// procedure call", never more keystrokes than its counts allow; and any text escaped for the
// syntax must parse into one keystroke per character it holds.
#include "KeystrokeParser.h"
#include "RuntimeError.h"
#include "SendKeys.h"

#include <cstdio>
#include <cstdlib>

namespace {

void checkParses(const QString &keys)
{
    try {
        const std::vector<forms::Keystroke> strokes = forms::parseKeystrokes(keys);
        // No character makes more keystrokes than the largest count.
        if (strokes.size() > std::size_t(keys.size()) * 9999) {
            std::fprintf(stderr, "too many keystrokes\n");
            std::abort();
        }
    } catch (const rt::RuntimeError &e) {
        if (e.number() != rt::ErrInvalidProcedureCall) {
            std::fprintf(stderr, "unexpected error %d\n", e.number());
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    // As UTF-8 and as raw UTF-16, which holds NULs and lone surrogates too.
    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString utf16(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    for (const QString &text : {utf8, utf16}) {
        checkParses(text);
        // Escaped text always parses, each character (a line break written "\r\n" included)
        // one keystroke.
        qsizetype characters = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            ++characters;
        }
        const std::vector<forms::Keystroke> strokes =
            forms::parseKeystrokes(forms::escapeSendKeys(text));
        if (qsizetype(strokes.size()) != characters) {
            std::fprintf(stderr, "escaped text typed %zu keystrokes for %lld characters\n",
                         strokes.size(), static_cast<long long>(characters));
            std::abort();
        }
    }
    return 0;
}
