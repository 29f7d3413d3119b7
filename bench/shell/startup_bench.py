#!/usr/bin/env python3
"""Start-up time and peak memory of kzr beside a bare Qt WebEngine program.

Runs everything on a private Xvfb display. For each case it starts the program RUNS times
and reports the median time from starting the process to its marks, and the peak resident
memory of the process and all its helper processes (the engine's renderers and zygotes).

    startup_bench.py [--runs N] [--bin DIR]      (DIR: build/benchbin, the default)
"""
import argparse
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


def make_pages(folder):
    paths = []
    for n in range(1, 8):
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


def session_rss_kib(sid):
    total = 0
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[3]) != sid:  # field 6 of stat: the session id
                continue
            with open(f"/proc/{entry}/status") as f:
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--bin", default=os.path.dirname(os.path.abspath(__file__)))
    args = parser.parse_args()
    probe = os.path.join(args.bin, "kzr_startup_probe")
    bare = os.path.join(args.bin, "bare_webengine")

    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory() as folder:
            pages = make_pages(folder)
            base = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
            if os.geteuid() == 0:
                base["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
            cases = [
                ("kzr, no child window", [probe], {}, ["loaded"]),
                ("kzr, 7 child windows", [probe], {"KZR_BENCH_PAGES": "|".join(pages)},
                 ["loaded", "pages"]),
                ("bare WebEngine, 7 views", [bare] + pages, {}, ["shown", "pages"]),
            ]
            results = {}
            for name, command, extra, wanted in cases:
                runs = []
                for i in range(args.runs):
                    env = dict(base, **extra)
                    env["XDG_CONFIG_HOME"] = env["HOME"] = tempfile.mkdtemp(dir=folder)
                    runs.append(run_once(command, env, wanted))
                results[name] = runs
                summary = ", ".join(
                    f"{m}: median {statistics.median(r[0][m] for r in runs) * 1000:.0f} ms"
                    for m in wanted)
                peak = max(r[1] for r in runs)
                print(f"{name:26s} {summary}; peak RSS (with helpers) {peak:.0f} MiB "
                      f"(median {statistics.median(r[1] for r in runs):.0f})")
            kzr7 = statistics.median(r[0]["pages"] for r in results["kzr, 7 child windows"])
            bare7 = statistics.median(r[0]["pages"] for r in results["bare WebEngine, 7 views"])
            kzr_rss = statistics.median(r[1] for r in results["kzr, 7 child windows"])
            bare_rss = statistics.median(r[1] for r in results["bare WebEngine, 7 views"])
            print(f"ratio kzr/bare, 7 pages loaded: time {kzr7 / bare7:.2f}, "
                  f"peak RSS {kzr_rss / bare_rss:.2f}  ({args.runs} runs each)")
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
