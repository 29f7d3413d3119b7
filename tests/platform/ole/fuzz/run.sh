#!/bin/sh
# Builds the fuzz targets of the library-file readers (the type library, the ".ole_resources"
# section) with clang (libFuzzer + AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# each for the given number of seconds (default 60), seeded with the malformed corpus. Kept
# out of the default build. Crashers land in build-fuzz/artifacts; copy them into
# ../data/malformed under a name that says what they break.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
seconds=${1:-60}
ole="$root/platform/ole"
mkdir -p "$out/artifacts" "$out/typelib_corpus" "$out/resources_corpus"

# <output> <sources...>
build() {
    name=$1
    shift
    clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
        -fno-sanitize-recover=undefined -DQT_NO_CAST_FROM_ASCII \
        -I"$root/platform/core" -I"$ole" $(pkg-config --cflags Qt6Core) \
        "$@" "$root/platform/core/RuntimeError.cpp" $(pkg-config --libs Qt6Core) -o "$out/$name"
}
# The standard library that type information resolves imports from, as the build makes it.
widl=$(command -v i686-w64-mingw32-widl || command -v x86_64-w64-mingw32-widl || command -v widl)
"$widl" --nostdinc -I "$ole/typelib" -t --win32 -o "$out/stdole2.tlb" "$ole/typelib/stdole2.idl"
cmake -DINPUT="$out/stdole2.tlb" -DOUTPUT="$out/StandardTypeLibraryData.cpp" \
    -DSYMBOL=kzrStandardTypeLibrary -P "$root/cmake/EmbedBytes.cmake"
build type_library_fuzz "$here/TypeLibraryFuzz.cpp" "$ole/TypeLibrary.cpp" \
    "$ole/TypeLibraryObject.cpp" "$ole/TypeInfoObject.cpp" \
    "$ole/AutomationError.cpp" "$ole/Bstr.cpp" "$ole/ModuleCount.cpp" "$ole/Guid.cpp" \
    "$ole/TaskMemory.cpp" "$ole/StandardTypeLibrary.cpp" "$out/StandardTypeLibraryData.cpp"
build library_resources_fuzz "$here/LibraryResourcesFuzz.cpp" "$ole/LibraryResources.cpp"

data="$root/tests/platform/ole/data"
cp "$data"/*.tlb "$data"/malformed/*.tlb "$out/typelib_corpus/"
cp "$data"/malformed/*.so "$out/resources_corpus/"
# A real library file and its type library, when a build has made them.
for lib in "$root"/build/bin/libstrimlet.so; do
    [ -f "$lib" ] && cp "$lib" "$out/resources_corpus/"
done
for tlb in "$root"/build/toolbar/typelib/*.tlb; do
    [ -f "$tlb" ] && cp "$tlb" "$out/typelib_corpus/"
done
for target in type_library_fuzz:typelib_corpus library_resources_fuzz:resources_corpus; do
    "$out/${target%%:*}" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=2048 \
        -timeout=10 -artifact_prefix="$out/artifacts/" "$out/${target#*:}"
done
