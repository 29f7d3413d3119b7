#!/bin/sh
# Builds the keystroke parser's fuzz target with clang (libFuzzer + AddressSanitizer) and runs
# it for the given number of seconds (default 60), seeded with the files in ../data/keystrokes.
# Kept out of the default build. Crashers land in build-fuzz/artifacts; copy them there.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
seconds=${1:-60}
mkdir -p "$out/keystroke-corpus" "$out/artifacts"
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -DQT_NO_CAST_FROM_ASCII -I"$root/platform/core" -I"$root/platform/forms" \
    $(pkg-config --cflags Qt6Widgets) \
    "$here/KeystrokeParserFuzz.cpp" "$root/platform/forms/KeystrokeParser.cpp" \
    "$root/platform/forms/SendKeys.cpp" "$root/platform/core/RuntimeError.cpp" \
    $(pkg-config --libs Qt6Widgets) -o "$out/keystroke_parser_fuzz"
cp "$root"/tests/platform/forms/data/keystrokes/* "$out/keystroke-corpus/"
"$out/keystroke_parser_fuzz" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 \
    -artifact_prefix="$out/artifacts/" "$out/keystroke-corpus"
