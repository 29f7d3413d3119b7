#!/usr/bin/env python3
"""Figures from a Google Benchmark JSON report, as bench.sh prints them.

    bench_figures.py REPORT.json < TABLE

TABLE has one line per figure: "program benchmark measure figure unit scale" (see bench.sh).
The value is the median over the repetitions of the benchmark's real time or counter.
"""
import json
import statistics
import sys

SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def measured(run, measure, unit):
    value = float(run[measure])
    # Times come in the benchmark's own unit.
    if measure in ("real_time", "cpu_time") and unit in SECONDS:
        value *= SECONDS[run.get("time_unit", "ns")] / SECONDS[unit]
    return value


def named(run_name, benchmark):
    # Options such as /iterations:5 or /manual_time follow the name after a slash.
    return run_name == benchmark or run_name.startswith(benchmark + "/")


def main():
    with open(sys.argv[1]) as f:
        report = json.load(f)
    runs = [b for b in report.get("benchmarks", []) if b.get("run_type") != "aggregate"]
    for line in sys.stdin:
        fields = line.split()
        if len(fields) != 6:
            continue
        _, benchmark, measure, figure, unit, scale = fields
        values = [measured(b, measure, unit) for b in runs
                  if named(b.get("run_name", b.get("name", "")), benchmark) and measure in b]
        if not values:
            print(f"bench_figures: no {measure} of {benchmark} for {figure}", file=sys.stderr)
            continue
        value = statistics.median(values) * float(scale)
        print(json.dumps({"figure": figure, "value": round(value, 3), "unit": unit,
                          "baseline": None, "ratio": None}))


if __name__ == "__main__":
    sys.exit(main())
