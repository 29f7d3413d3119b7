#!/usr/bin/env python3
"""CPU that kzr uses at rest, with its main window shown and one or seven browser windows.

Starts the real program on a private Xvfb display with a fresh configuration whose start pages
are local files, presses OK on the start-up screen, brings the main window back from the tray,
waits until the pages are loaded and the program has settled, then counts the CPU time of
kzr and its engine's helper processes over 5 s of doing nothing. Prints one JSON line per
figure, in percent of one core:

    {"figure": "idle_cpu_percent", "value": ..., "unit": "%"}      one browser window
    {"figure": "idle_cpu_7_percent", "value": ..., "unit": "%"}    seven browser windows

    idle_cpu.py [PATH_TO_KZR or its folder]      (default: build/bin/kzr)
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_bench import session_processes, start_xvfb  # noqa: E402

MEASURE_SECONDS = 5.0
TICKS = os.sysconf("SC_CLK_TCK")

PAGE = """<!DOCTYPE html><html><head><title>Page {n}</title></head>
<body><h1>Local page {n}</h1><p>{text}</p></body></html>"""

# Category start pages (section Startup) and additional pages (section Startup1).
CATEGORY_KEYS = [("c1", "sone"), ("c2", "stwo"), ("c3", "sthree"), ("c4", "sfour"),
                 ("c5", "sfive"), ("c6", "scool")]


def write_settings(config, pages, windows):
    """One category start page, plus windows - 1 additional pages."""
    folder = os.path.join(config, "KZR")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    lines = ["[Startup]"]
    for i, (check, address) in enumerate(CATEGORY_KEYS):
        lines.append(f"{check}={1 if i == 0 else 0}")
        lines.append(f"{address}={pages[0] if i == 0 else ''}")
    lines.append("[Startup1]")
    for i, (check, address) in enumerate(CATEGORY_KEYS):
        extra = i < windows - 1
        lines.append(f"{check}={1 if extra else 0}")
        lines.append(f"{address}={pages[i + 1] if extra else ''}")
    with open(os.path.join(folder, "moKZR3.ini"), "w") as f:
        f.write("\n".join(lines) + "\n")


def session_ticks(sid):
    # utime + stime
    return sum(int(fields[11]) + int(fields[12]) for _, fields in session_processes(sid))


def xdotool(env, *args):
    out = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True)
    return out.stdout.split()


def wait_for_window(env, name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = xdotool(env, "search", "--onlyvisible", "--name", name)
        if found:
            return found[0]
        time.sleep(0.2)
    raise RuntimeError(f"no window named {name!r} within {timeout} s")


def cpu_percent(sid, seconds):
    before = session_ticks(sid)
    time.sleep(seconds)
    return (session_ticks(sid) - before) * 100.0 / TICKS / seconds


def measure(kzr, display, windows, folder):
    pages = []
    for n in range(1, 8):
        path = os.path.join(folder, f"page{n}.html")
        with open(path, "w") as f:
            f.write(PAGE.format(n=n, text="Some text at rest. " * 60))
        pages.append("file://" + path)
    home = tempfile.mkdtemp(dir=folder)
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    write_settings(os.path.join(home, "cfg"), pages, windows)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=home,
               XDG_CONFIG_HOME=os.path.join(home, "cfg"), XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_RUNTIME_DIR=runtime)
    proc = subprocess.Popen([kzr], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        # The start-up screen (titled KZR); its OK button sits at 236, 308.
        splash = wait_for_window(env, "^KZR$", 60)
        xdotool(env, "mousemove", "--window", splash, "236", "308", "click", "1")
        stand_in = wait_for_window(env, "^K Z R - by Morlanth", 60)
        xdotool(env, "mousemove", "--window", stand_in, "8", "8",
                "click", "--repeat", "2", "--delay", "60", "1")
        wait_for_window(env, "^Korzane$", 30)
        xdotool(env, "mousemove", "5", "1000")
        # Settled: two quiet seconds in a row, or 40 s of loading at most.
        deadline = time.monotonic() + 40
        quiet = 0
        while quiet < 2 and time.monotonic() < deadline:
            quiet = quiet + 1 if cpu_percent(proc.pid, 1.0) < 5 else 0
        if proc.poll() is not None:
            raise RuntimeError("kzr ended before the measurement")
        return cpu_percent(proc.pid, MEASURE_SECONDS)
    finally:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


def main():
    kzr = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin/kzr")
    if os.path.isdir(kzr):  # bench.sh hands over the program's folder
        kzr = os.path.join(kzr, "kzr")
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"idle_cpu.py: {tool} is missing")
    if not os.access(kzr, os.X_OK):
        sys.exit(f"idle_cpu.py: no program at {kzr}")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory() as folder:
            for windows, figure in ((1, "idle_cpu_percent"), (7, "idle_cpu_7_percent")):
                value = measure(kzr, display, windows, folder)
                print(json.dumps({"figure": figure, "value": round(value, 2), "unit": "%"}),
                      flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
