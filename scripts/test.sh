#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
KZR_CMAKE_ARGS="${KZR_CMAKE_ARGS:-} -DKZR_WERROR=ON" scripts/build.sh
cd build
ctest --output-on-failure --parallel "${KZR_TEST_JOBS:-$(nproc)}" "$@"
