#!/usr/bin/env bash
# Configures and builds into build/ (the program's folder is build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${KZR_CMAKE_ARGS:-}
cmake --build build --parallel "${KZR_JOBS:-$(nproc)}"
