#!/bin/sh
# Builds the picture loader's fuzz target with clang (libFuzzer + AddressSanitizer) and runs it
# for the given number of seconds (default 60), seeded with the test pictures. Kept out of the
# default build. Crashers land in build-fuzz/artifacts; copy them into ../data/malformed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
seconds=${1:-60}
mkdir -p "$out/corpus" "$out/artifacts"
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -DQT_NO_CAST_FROM_ASCII -I"$root/platform/core" -I"$root/platform/gdi" \
    $(pkg-config --cflags Qt6Gui) \
    "$here/PictureLoaderFuzz.cpp" "$root"/platform/gdi/*.cpp "$root/platform/core/RuntimeError.cpp" \
    $(pkg-config --libs Qt6Gui) -o "$out/picture_loader_fuzz"
cp "$root"/tests/platform/gdi/data/*.ico "$root"/tests/platform/gdi/data/*.bmp \
   "$root"/tests/platform/gdi/data/malformed/* "$out/corpus/"
"$out/picture_loader_fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -artifact_prefix="$out/artifacts/" "$out/corpus"
