#!/usr/bin/env python3
"""Start-up time and peak memory of kzr beside a bare Qt WebEngine program.

Runs everything on a private Xvfb display. For each case it starts the program RUNS times
and takes the median time from starting the process to its marks, and the peak resident
memory of the process and all its helper processes (the engine's renderers and zygotes).
The bare program is measured twice: with its window hidden at once, as kzr hides its main
window at the end of its load (the fair baseline), and with its window shown.

    startup_bench.py [PROGRAM_DIR] [--runs N] [--bin DIR]

DIR holds the probes (default: $KZR_BENCH_BIN, else PROGRAM_DIR/../benchbin, else this
script's folder). Figures go to stdout as JSON lines, the readable summary to stderr.
"""
import argparse
import json
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PAGE = """<!DOCTYPE html><html><head><title>Page {n}</title>
<style>body{{font-family:sans-serif}} td{{border:1px solid #999;padding:2px}}</style></head>
<body><h1>Local page {n}</h1><p>{text}</p><table>{rows}</table></body></html>"""


def make_pages(folder, count):
    paths = []
    for n in range(1, count + 1):
        rows = "".join(f"<tr><td>{n}.{r}</td><td>cell {r * n}</td></tr>" for r in range(40))
        path = os.path.join(folder, f"page{n}.html")
        with open(path, "w") as f:
            f.write(PAGE.format(n=n, text="Some text. " * 80, rows=rows))
        paths.append("file://" + path)
    return paths


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def session_processes(sid):
    """(pid, fields of /proc/pid/stat after the name) of every process of the session."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if len(fields) > 12 and fields[3] == str(sid):  # field 6 of stat: the session id
            yield entry, fields


def session_rss_kib(sid):
    total = 0
    for pid, _ in session_processes(sid):
        try:
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except (OSError, IndexError, ValueError):
            continue
    return total


def run_once(command, env, wanted, settle=1.0, timeout=60.0):
    """Returns ({mark: seconds since start}, peak RSS in MiB)."""
    start = time.monotonic_ns()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    marks, peak, buffer = {}, 0, b""
    deadline = time.monotonic() + timeout
    done_at = None
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([proc.stdout], [], [], 0.05)
            if ready:
                chunk = os.read(proc.stdout.fileno(), 4096)
                buffer += chunk
                while b"\n" in buffer:
                    line, buffer = buffer.split(b"\n", 1)
                    parts = line.decode(errors="replace").split()
                    if len(parts) == 3 and parts[0] == "MARK":
                        marks[parts[1]] = (int(parts[2]) - start) / 1e9
            peak = max(peak, session_rss_kib(proc.pid))
            if done_at is None and all(m in marks for m in wanted):
                done_at = time.monotonic()
            if done_at is not None and time.monotonic() - done_at >= settle:
                break
    finally:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()
    missing = [m for m in wanted if m not in marks]
    if missing:
        raise RuntimeError(f"{command[0]}: no mark {missing} within {timeout} s")
    return marks, peak / 1024.0


def figure(name, value, unit, baseline=None):
    ratio = round(value / baseline, 3) if baseline else None
    print(json.dumps({"figure": name, "value": round(value, 1), "unit": unit,
                      "baseline": None if baseline is None else round(baseline, 1),
                      "ratio": ratio}), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program_dir", nargs="?")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--bin")
    args = parser.parse_args()
    folder = args.bin or os.environ.get("KZR_BENCH_BIN")
    if not folder and args.program_dir:
        folder = os.path.join(args.program_dir, os.pardir, "benchbin")
    if not folder:
        folder = os.path.dirname(os.path.abspath(__file__))
    probe = os.path.join(folder, "kzr_startup_probe")
    bare = os.path.join(folder, "bare_webengine")
    for program in (probe, bare):
        if not os.access(program, os.X_OK):
            print(f"startup_bench: {program} not built", file=sys.stderr)
            return 1

    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory() as folder:
            pages = make_pages(folder, 13)
            seven = pages[:7]
            base = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
            if os.geteuid() == 0:
                base["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
            cases = [
                ("kzr0", "kzr, no child window", [probe], {}, ["loaded"]),
                ("kzr7", "kzr, 7 child windows", [probe], {"KZR_BENCH_PAGES": "|".join(seven)},
                 ["loaded", "pages"]),
                ("kzr13", "kzr, 13 child windows", [probe],
                 {"KZR_BENCH_PAGES": "|".join(pages)}, ["loaded", "pages"]),
                ("bare7hidden", "bare, 7 views, hidden", [bare, "--hidden"] + seven, {},
                 ["shown", "pages"]),
                ("bare7shown", "bare, 7 views, shown", [bare] + seven, {}, ["shown", "pages"]),
            ]
            results = {}
            # Cases take turns run by run, so a change in the machine's load falls on all alike.
            for _ in range(args.runs):
                for key, _, command, extra, wanted in cases:
                    env = dict(base, **extra)
                    env["XDG_CONFIG_HOME"] = env["HOME"] = tempfile.mkdtemp(dir=folder)
                    results.setdefault(key, []).append(run_once(command, env, wanted))

            def median_ms(key, mark):
                return statistics.median(r[0][mark] for r in results[key]) * 1000

            def median_rss(key):
                return statistics.median(r[1] for r in results[key])

            for key, name, _, _, wanted in cases:
                runs = results[key]
                summary = ", ".join(f"{m}: median {median_ms(key, m):.0f} ms" for m in wanted)
                print(f"{name:24s} {summary}; peak RSS (with helpers) "
                      f"{max(r[1] for r in runs):.0f} MiB (median {median_rss(key):.0f})",
                      file=sys.stderr)
            figure("startup_7_ms", median_ms("kzr7", "pages"), "ms",
                   median_ms("bare7hidden", "pages"))
            figure("startup_7_ms_vs_shown_bare", median_ms("kzr7", "pages"), "ms",
                   median_ms("bare7shown", "pages"))
            figure("startup_0_ms", median_ms("kzr0", "loaded"), "ms")
            figure("startup_13_ms", median_ms("kzr13", "pages"), "ms")
            figure("rss_7_mib", median_rss("kzr7"), "MiB", median_rss("bare7hidden"))
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
