#!/bin/sh
# Builds the forms layer's fuzz targets with clang (libFuzzer + AddressSanitizer) and runs each
# for the given number of seconds (default 60): the settings reader and writer, seeded with the
# files in seeds/, and the keystroke parser, seeded with ../data/keystrokes. A target name as
# second argument (settings, keystrokes) runs only that one.
# Kept out of the default build. Crashers land in build-fuzz/artifacts; add them to the seeds
# (and settings crashers to the damaged-file table of SettingsStoreTest).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
seconds=${1:-60}
only=${2:-}
flags="-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -DQT_NO_CAST_FROM_ASCII"
mkdir -p "$out/artifacts"

if [ -z "$only" ] || [ "$only" = settings ]; then
    mkdir -p "$out/settings-corpus"
    clang++ $flags -I"$root/platform/forms" $(pkg-config --cflags Qt6Core) \
        "$here/SettingsDocumentFuzz.cpp" "$root/platform/forms/SettingsDocument.cpp" \
        $(pkg-config --libs Qt6Core) -o "$out/settings_document_fuzz"
    cp "$here"/seeds/* "$out/settings-corpus/"
    "$out/settings_document_fuzz" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 \
        -artifact_prefix="$out/artifacts/" "$out/settings-corpus"
fi

if [ -z "$only" ] || [ "$only" = keystrokes ]; then
    mkdir -p "$out/keystroke-corpus"
    clang++ $flags -I"$root/platform/core" -I"$root/platform/forms" $(pkg-config --cflags Qt6Widgets) \
        "$here/KeystrokeParserFuzz.cpp" "$root/platform/forms/KeystrokeParser.cpp" \
        "$root/platform/forms/SendKeys.cpp" "$root/platform/core/RuntimeError.cpp" \
        $(pkg-config --libs Qt6Widgets) -o "$out/keystroke_parser_fuzz"
    cp "$root"/tests/platform/forms/data/keystrokes/* "$out/keystroke-corpus/"
    "$out/keystroke_parser_fuzz" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 \
        -artifact_prefix="$out/artifacts/" "$out/keystroke-corpus"
fi
