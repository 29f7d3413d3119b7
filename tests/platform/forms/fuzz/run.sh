#!/bin/sh
# Builds the settings reader and writer's fuzz target with clang (libFuzzer + AddressSanitizer)
# and runs it for the given number of seconds (default 60), seeded with the files in seeds/.
# Kept out of the default build. Crashers land in build-fuzz/artifacts; add them to seeds/ and
# to the damaged-file table of SettingsStoreTest.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
seconds=${1:-60}
mkdir -p "$out/settings-corpus" "$out/artifacts"
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -DQT_NO_CAST_FROM_ASCII -I"$root/platform/forms" \
    $(pkg-config --cflags Qt6Core) \
    "$here/SettingsDocumentFuzz.cpp" "$root/platform/forms/SettingsDocument.cpp" \
    $(pkg-config --libs Qt6Core) -o "$out/settings_document_fuzz"
cp "$here"/seeds/* "$out/settings-corpus/"
"$out/settings_document_fuzz" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 \
    -artifact_prefix="$out/artifacts/" "$out/settings-corpus"
