#!/usr/bin/python3
"""The status ticker beside its floor: every way bench_ticker_floor draws a moving strip, and the program
itself with its status empty and with a status scrolling, measured in one run.

Usage: bench/ticker_floor.py [--rounds N] [--window S] [--callgrind TICKS] [--only "ROW;ROW"] [build-dir]
       (default build-test; a Release build-bench for CPU by bench.py's rule)

Two figures per row:
  - CPU over --window seconds (default 60) of the process tree and of its own display (an Xvfb with
    openbox, measure.Display), in --rounds rounds (default 3), a warm-up run discarded: median and spread.
    Wall CPU on a shared machine is indicative only.
  - With --callgrind TICKS: instructions a tick under valgrind's callgrind, each on its own display: a run
    of 100 + TICKS ticks less a run of 100 ticks (the start-up and first paints cancel out), over TICKS.
    Instruction counts do not depend on what else the machine runs, so they compare the ways exactly; they
    leave out the X server's share. The program's rows come from bench_ticker_program (its main window as
    built, skins on, player and browser doubles), which counts ticks by a 16 ms timer of its own: its
    rows include that timer's cost, about the "timer" row.

The program's status stays on "connecting" with nothing playing: its start-up channel is a loopback address
that accepts the connection and never answers.
"""
import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WAYS = ["still", "timer", "label-move", "scroll", "opaque-blit", "xcb-put", "xcb-scroll", "xcb-thread"]
PROGRAM = ["Kvelora, status empty", "Kvelora, status scrolling"]


def silent_server():
    """A loopback port that accepts connections and never sends a byte."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    held = []

    def accept():
        while True:
            try:
                held.append(listener.accept()[0])
            except OSError:
                return
    threading.Thread(target=accept, daemon=True).start()
    return listener, f"http://127.0.0.1:{listener.getsockname()[1]}/radio.mp3"


def kvelora_command(build, work, url):
    # The program reads its settings beside its binary, so each row has a copy of its own.
    folder = os.path.join(work, "kvelora" if not url else "kvelora-status")
    os.makedirs(folder, exist_ok=True)
    binary = os.path.join(folder, "kvelora")
    if not os.path.exists(binary):
        shutil.copy(os.path.join(build, "kvelora"), binary)
    with open(os.path.join(folder, "settings.ini"), "wb") as f:
        f.write(("[Інше]\r\nКанал при запуску:=" + (url or "") + "\r\n").encode("cp1251"))
    return [binary], folder


def instructions(binary, way, ticks, display):
    out = tempfile.mktemp(prefix="ticker-callgrind-")
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", binary, way, str(ticks)],
                   env=display.env(dict(os.environ)), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True, timeout=600)
    with open(out) as f:
        total = re.search(r"^summary:\s*(\d+)", f.read(), re.M) or None
    os.unlink(out)
    return int(total.group(1)) if total else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build-test"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--window", type=float, default=60)
    parser.add_argument("--settle", type=float, default=4)
    parser.add_argument("--callgrind", type=int, default=0)
    parser.add_argument("--only", default="", help="rows separated by semicolons")
    args = parser.parse_args()
    measure.interrupt_as_exit()
    floor = os.path.join(args.build, "bench", "bench_ticker_floor")
    rows = WAYS + PROGRAM
    if args.only:
        rows = [r for r in rows if r in [name.strip() for name in args.only.split(";")]]
    env = dict(os.environ, QTWEBENGINE_DISABLE_SANDBOX="1", KVELORA_SITE="http://127.0.0.1:9")
    env.pop("QT_QPA_PLATFORM", None)
    work = tempfile.mkdtemp(prefix="ticker-floor-")
    env["XDG_CONFIG_HOME"] = work
    listener, url = silent_server()
    displays = {row: measure.Display() for row in rows}
    try:
        if args.callgrind:
            program = os.path.join(args.build, "bench", "bench_ticker_program")
            counted = [(way, floor, way) for way in rows if way in WAYS] + [
                ("Kvelora, status empty", program, "empty"), ("Kvelora, status scrolling", program, "text")]
            display = next(iter(displays.values()))
            print(f"Instructions a tick under callgrind ({args.callgrind} ticks):")
            for name, binary, way in counted:
                base = instructions(binary, way, 100, display)
                moving = instructions(binary, way, 100 + args.callgrind, display)
                print(f"  {name:28s} {(moving - base) / args.callgrind:10.0f}", flush=True)

        def run(row, warm_up):
            if row in WAYS:
                command, cwd = [floor, row], None
            else:
                command, cwd = kvelora_command(args.build, work, url if row.endswith("scrolling") else None)
            process = displays[row].start(command, env, cwd=cwd)
            try:
                time.sleep(args.settle)
                return measure.cpu_over(process.pid, displays[row], 5 if warm_up else args.window).total
            finally:
                measure.stop(process)

        def report(number, row, value):
            print(f"round {number + 1}: {row:28s} {value:.2f} %", flush=True)
        if args.rounds:
            results = measure.rounds(rows, run, count=args.rounds, report=report)
            print(f"\nCPU, % of a core, tree and display, {args.window:g} s windows, {args.rounds} rounds "
                  f"({measure.tick_note(args.window)}):")
            for row in rows:
                s = measure.spread(results[row])
                print(f"  {row:28s} median {s.median:.2f}  min {s.low:.2f}  max {s.high:.2f}")
    finally:
        for display in displays.values():
            display.close()
        listener.close()


if __name__ == "__main__":
    main()
