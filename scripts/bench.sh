#!/usr/bin/env bash
# Builds a Release tree of its own (build-bench/, apart from the test build), runs every
# benchmark and prints one JSON object per line:
#   {"figure": "...", "value": ..., "unit": "...", "baseline": ..., "ratio": ...}
# baseline and ratio are null where a figure has none. Progress and notes go to stderr.
#
# Two kinds of benchmark take part:
# - Scripts: every executable bench/**/*.sh and bench/**/*.py is run as
#       SCRIPT BIN_DIR
#   with BIN_DIR the Release tree's program folder (build-bench/bin: kzr, the control library,
#   the shipped data). The environment also gives KZR_BENCH_BIN (the benchmark programs,
#   build-bench/benchbin) and KZR_BENCH_DATA (a scratch folder outside the source tree, removed
#   afterwards). A script prints its figures as JSON lines like the above on stdout, anything
#   else on stderr.
# - Google Benchmark programs in build-bench/benchbin, read through the figure tables: every
#   bench/**/figures.txt, one line per figure, "program  benchmark  measure  figure  unit  scale",
#   where benchmark is the benchmark's full name (options such as /iterations:5 may follow it),
#   measure is real_time or the name of one of its counters, and scale multiplies the value into
#   unit (times are first put into unit when it is ns, us, ms or s). Lines starting with # are
#   comments. Each program runs once with repetitions; a figure takes the median.
#
# Environment: KZR_JOBS (build jobs, default 4), KZR_BENCH_REPETITIONS (default 5),
# KZR_BENCH_ONLY (a regular expression: only figures, programs and scripts whose name matches).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tree=$root/build-bench

echo "bench.sh: building the Release tree in $tree" >&2
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKZR_BUILD_TESTS=OFF \
  -DKZR_BUILD_BENCH=ON >&2
cmake --build "$tree" --parallel "${KZR_JOBS:-4}" >&2

data=$(mktemp -d "${TMPDIR:-/tmp}/kzr-bench.XXXXXX")
trap 'rm -rf "$data"' EXIT
export KZR_BENCH_BIN=$tree/benchbin
export KZR_BENCH_DATA=$data
only=${KZR_BENCH_ONLY:-}
matches() { [[ -z $only ]] || [[ $1 =~ $only ]]; }

# Google Benchmark programs, each run once for all its figures.
FIGURES=$(find "$root/bench" -name figures.txt -type f -print0 | sort -z | xargs -0 -r cat |
  grep -v '^[[:space:]]*#' || true)
programs=$(awk 'NF { print $1 }' <<<"$FIGURES" | sort -u)
for program in $programs; do
  exe=$KZR_BENCH_BIN/$program
  wanted=$(awk -v p="$program" '$1 == p' <<<"$FIGURES")
  wanted_figures=$(awk '{ print $4 }' <<<"$wanted")
  selected=false
  for name in $program $wanted_figures; do
    matches "$name" && selected=true
  done
  $selected || continue
  if [[ ! -x $exe ]]; then
    echo "bench.sh: $program not built, its figures are left out" >&2
    continue
  fi
  filter=$(awk '{ print $2 }' <<<"$wanted" | sort -u | paste -sd'|')
  echo "bench.sh: running $program" >&2
  out=$data/$program.json
  "$exe" --benchmark_filter="^($filter)(/|\$)" \
    --benchmark_repetitions="${KZR_BENCH_REPETITIONS:-5}" \
    --benchmark_out="$out" --benchmark_out_format=json >&2
  python3 "$root/scripts/bench_figures.py" "$out" <<<"$wanted"
done

# Scripts under bench/.
while IFS= read -r -d '' script; do
  name=$(basename "$script")
  matches "$name" || continue
  echo "bench.sh: running ${script#"$root"/}" >&2
  "$script" "$tree/bin" || echo "bench.sh: ${script#"$root"/} failed ($?)" >&2
done < <(find "$root/bench" -type f \( -name '*.sh' -o -name '*.py' \) -perm -u+x -print0 | sort -z)
