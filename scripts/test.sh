#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless, then runs again every test that
# does not start the browser engine in a second tree built with the sanitizers (build-san).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
KZR_CMAKE_ARGS="${KZR_CMAKE_ARGS:-} -DKZR_WERROR=ON" scripts/build.sh
jobs="${KZR_TEST_JOBS:-$(nproc)}"
(cd build && ctest --output-on-failure --parallel "$jobs" "$@")

# The engine's cases (label engine) and the end-to-end ones (label e2e, the real program) stay
# out: the engine is not built with the sanitizers. Warnings are checked in the first tree; the
# compiler warns falsely on some instrumented code.
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKZR_SANITIZE=ON \
  -DKZR_BUILD_BENCH=OFF
cmake --build build-san --parallel "${KZR_JOBS:-$(nproc)}"
(cd build-san && ctest --output-on-failure --parallel "$jobs" --label-exclude 'engine|e2e' "$@")
