#!/usr/bin/python3
"""What the program does while idle, thread by thread: how often each thread wakes and what it costs.

Usage: bench/watchers.py [--rounds N] [--window S] [--settle S] [--states idle,stations] [--binary PATH]
                         [--threads] [build-dir]   (default 3 rounds of 60 s windows, both states, build-test)

The program runs from its build (its settings in a folder of its own, nothing chosen, the status empty) on a
display of its own (an Xvfb with openbox, measure.Display); its advert frame shows a small static page from a
local HTTP server, so the web engine's renderer and the renderer memory watch run as they do for a user. Two
states: "idle" (the main window only) and "stations" (the stations window shown too, opened with Ctrl+U).

For every thread of the program's process tree and of its display, the kernel's own counters are read at the
start and the end of each window: the time on a CPU in ns (/proc/PID/task/TID/schedstat) and the voluntary
context switches (/proc/PID/task/TID/status), one per sleep the thread wakes from. Wakeups a second do not
depend on what else the machine runs; ns per wakeup depends on it only a little (caches), unlike /proc's 10 ms
ticks. The GUI thread (the program's first thread) is where all the program's own timers and polls run, with
Qt's own (a text cursor's blink) and the web engine's UI tasks; the other rows are Qt's and the web engine's
own threads and processes. --binary measures another build of the program (an earlier one, say) the same way;
--threads prints every thread that woke.
"""
import argparse
import collections
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GOAL_PERCENT = 0.05
ADVERT = b"<html><head><title>advert</title></head><body style='margin:0;background:#234'>advert</body></html>"


class AdvertSite:
    """A loopback HTTP server answering every path with one small static page."""

    def __init__(self):
        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(ADVERT)))
                self.end_headers()
                self.wfile.write(ADVERT)

            def log_message(self, *_):
                pass
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


def threads(pids):
    """{(pid, tid): (process name, thread name, ns on a CPU, voluntary switches)} of every thread."""
    found = {}
    for pid in pids:
        process = (read(f"/proc/{pid}/comm") or "?").strip()
        try:
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in tids:
            sched, status = read(f"/proc/{pid}/task/{tid}/schedstat"), read(f"/proc/{pid}/task/{tid}/status")
            if sched is None or status is None:
                continue
            switches = next((int(line.split()[1]) for line in status.splitlines()
                             if line.startswith("voluntary_ctxt_switches")), 0)
            name = (read(f"/proc/{pid}/task/{tid}/comm") or "?").strip()
            found[(int(pid), int(tid))] = (process, name, int(sched.split()[0]), switches)
    return found


def window(pids_of, seconds):
    """Per thread over the next seconds: (process, thread, role) -> [ns, wakeups]; threads that came or went
    within the window count from zero or up to their last sight."""
    before = threads(pids_of())
    started = time.monotonic()
    time.sleep(seconds)
    after = threads(pids_of())
    elapsed = time.monotonic() - started
    rows = collections.defaultdict(lambda: [0, 0])
    for key in set(before) | set(after):
        process, name, ns, switches = after.get(key) or before[key]
        ns0, sw0 = (before[key][2], before[key][3]) if key in before and key in after else (0, 0)
        if key not in after:  # gone within the window: what it used is lost with it
            continue
        row = rows[(process, "GUI thread" if key[0] == key[1] else name)]
        row[0] += ns - ns0
        row[1] += switches - sw0
    return rows, elapsed


def kvelora_folder(program, work):
    # The program reads its settings beside its binary: a copy of its own, nothing chosen at start.
    folder = os.path.join(work, "kvelora")
    os.makedirs(folder, exist_ok=True)
    binary = os.path.join(folder, "kvelora")
    if not os.path.exists(binary):
        shutil.copy(program, binary)
    with open(os.path.join(folder, "settings.ini"), "wb") as f:
        f.write("[Інше]\r\nКанал при запуску:=\r\n".encode("cp1251"))
    return binary, folder


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env=display.env(dict(os.environ)), capture_output=True, text=True,
                          timeout=30).stdout


def wait_for_window(display, title, timeout=30):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = xdotool(display, "search", "--onlyvisible", "--name", title).split()
        if found:
            return found[0]
        time.sleep(0.2)
    raise RuntimeError(f"no window named {title!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build-test"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--window", type=float, default=60)
    parser.add_argument("--settle", type=float, default=8)
    parser.add_argument("--states", default="idle,stations")
    parser.add_argument("--binary", default="", help="the program to measure (default: build-dir/kvelora)")
    parser.add_argument("--threads", action="store_true", help="print every thread of every round")
    args = parser.parse_args()
    measure.interrupt_as_exit()
    states = args.states.split(",")
    site = AdvertSite()
    work = tempfile.mkdtemp(prefix="watchers-")
    binary, folder = kvelora_folder(args.binary or os.path.join(args.build, "kvelora"), work)
    env = dict(os.environ, QTWEBENGINE_DISABLE_SANDBOX="1", KVELORA_SITE=site.base, XDG_CONFIG_HOME=work,
               XDG_CACHE_HOME=os.path.join(work, "cache"), XDG_DATA_HOME=os.path.join(work, "data"))
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    totals = collections.defaultdict(list)  # (state, row) -> [(% of a core, wakeups/s)] per round
    try:
        for number in range(args.rounds):
            for state in (states if number % 2 == 0 else states[::-1]):
                display = measure.Display()
                process = display.start([binary], env, cwd=folder)
                try:
                    main_window = wait_for_window(display, "Kvelora")
                    if state == "stations":
                        xdotool(display, "windowactivate", "--sync", main_window)
                        xdotool(display, "key", "--clearmodifiers", "ctrl+u")
                        wait_for_window(display, "Відкрити URL")
                    time.sleep(args.settle)
                    rows, seconds = window(lambda: measure.tree(process.pid) + [display.xvfb.pid,
                                                                                 display.openbox.pid], args.window)
                finally:
                    measure.stop(process)
                    display.close()
                groups = collections.defaultdict(lambda: [0, 0])
                for (name, thread), (ns, wakeups) in rows.items():
                    if name == "kvelora" and thread == "GUI thread":
                        group = "program's GUI thread (its timers)"
                    elif name == "kvelora":
                        group = "program's other threads (Qt, web engine)"
                    elif name in ("Xvfb", "openbox"):
                        group = "display (X server, window manager)"
                    else:
                        group = "web renderer process"
                    groups[group][0] += ns
                    groups[group][1] += wakeups
                    groups["all"][0] += ns
                    groups["all"][1] += wakeups
                    if args.threads and (ns or wakeups):
                        print(f"  round {number + 1} {state:9s} {name:16s} {thread:28s} "
                              f"{ns / seconds / 1e7:8.4f} %  {wakeups / seconds:7.2f}/s")
                for group, (ns, wakeups) in groups.items():
                    totals[(state, group)].append((ns / seconds / 1e7, wakeups / seconds))
                gui = groups["program's GUI thread (its timers)"]
                print(f"round {number + 1}: {state:9s} GUI thread {gui[0] / seconds / 1e7:.4f} % of a core, "
                      f"{gui[1] / seconds:.2f} wakeups/s; all {groups['all'][0] / seconds / 1e7:.3f} %",
                      flush=True)
    finally:
        site.close()
        shutil.rmtree(work, ignore_errors=True)

    print(f"\n{args.window:g} s windows, {args.rounds} rounds; median [min-max]; per-thread kernel clocks (ns)")
    print(f"{'state':9s} {'threads':42s} {'% of a core':>24s} {'wakeups/s':>22s} {'us/wakeup':>10s}")
    for (state, group), values in sorted(totals.items()):
        cpu = measure.spread([v[0] for v in values])
        wake = measure.spread([v[1] for v in values])
        per = cpu.median * 1e4 / wake.median if wake.median else 0
        print(f"{state:9s} {group:42s} {cpu.median:8.4f} [{cpu.low:.4f}-{cpu.high:.4f}] "
              f"{wake.median:8.2f} [{wake.low:.1f}-{wake.high:.1f}] {per:10.1f}")
    for state in states:
        values = [v[0] for v in totals[(state, "program's GUI thread (its timers)")]]
        met = sum(1 for v in values if v <= GOAL_PERCENT)
        holds = measure.median(values) <= GOAL_PERCENT and met >= measure.rounds_needed(len(values))
        print(f"goal, {state}: the program's GUI thread <= {GOAL_PERCENT} % of a core: "
              f"{'holds' if holds else 'fails'} ({met} of {len(values)} rounds)")


if __name__ == "__main__":
    main()
