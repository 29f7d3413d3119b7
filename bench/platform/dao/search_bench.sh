#!/usr/bin/env bash
# The search figures. dao_bench prints its own JSON lines; its generated files are kept in the
# Release tree (build-bench/benchdata) between runs, as making the large one takes minutes.
set -euo pipefail
exec "$KZR_BENCH_BIN/dao_bench"
