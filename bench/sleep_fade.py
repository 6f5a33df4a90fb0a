#!/usr/bin/python3
"""CPU of the sleep timer's fade against playing without it: bench_sleep_fade plays the test stream server's
tone with the real player, its sound into a file, and over a window either plays on or fades (the default
30 s fade's step rate or slower: the fade is set to the window plus 2 s, so it is still running at the window's
end). Rounds alternate the two; each gives the process's CPU and the GUI thread's, from the kernel's
per-thread clocks (nanosecond resolution, so a 0.1 % difference is visible, unlike /proc's 10 ms ticks).

Usage: bench/sleep_fade.py [--rounds N] [--window S] [build-dir]   (default 7 rounds, 25 s, build-test)

The goal: the fade costs at most 0.1 % of a core more than playing. It is read on the GUI thread, where the
fade runs and where playing alone does nothing; the whole process is shown beside it, where the decoder's
own variation between runs is larger than the fade's cost.
"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODES = ["plain", "fade"]
GOAL_PERCENT = 0.1


def run_once(binary, mode, window):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([binary, mode, str(window)], env=env, capture_output=True, text=True,
                         timeout=window + 60)
    if out.returncode != 0:
        print(f"  {mode}: failed: {out.stderr.strip()[-300:]}", file=sys.stderr)
        return None
    process_ms, gui_ms, wall_ms, volume, fading = out.stdout.split()
    wall = float(wall_ms)
    if mode == "fade" and fading != "1":
        print("  fade: the fade was over before the window ended", file=sys.stderr)
        return None
    return {"process": float(process_ms) / wall * 100, "gui": float(gui_ms) / wall * 100, "volume": int(volume)}


def main():
    measure.interrupt_as_exit()
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--window", type=int, default=25)
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build-test"))
    args = parser.parse_args()
    binary = os.path.join(args.build, "bench", "bench_sleep_fade")
    subprocess.run(["cmake", "--build", args.build, "--target", "bench_sleep_fade"], check=True,
                   stdout=subprocess.DEVNULL)

    def report(number, mode, value):
        if value:
            print(f"  round {number + 1} {mode:5}: process {value['process']:.3f} %, GUI thread {value['gui']:.4f} %,"
                  f" volume at the end {value['volume']}", flush=True)

    results = measure.rounds(MODES, lambda mode, _warm: run_once(binary, mode, args.window), count=args.rounds,
                             warm_ups=1, report=report)
    print()
    print(f"CPU over a {args.window} s window, % of one core; median [min-max] of {args.rounds} rounds")
    print(f"{'':26}{'process':>24}{'GUI thread':>26}")
    for mode in MODES:
        cells = []
        for key in ("process", "gui"):
            s = measure.spread([r[key] if r else None for r in results[mode]])
            cells.append(f"{s.median:.3f} [{s.low:.3f}-{s.high:.3f}]")
        label = "playing" if mode == "plain" else "playing, the sleep timer fading"
        print(f"{label:32}{cells[0]:>18}{cells[1]:>26}")
    for key, name in (("gui", "GUI thread"), ("process", "process")):
        differences = [f[key] - p[key] for f, p in zip(results["fade"], results["plain"]) if f and p]
        middle = measure.median(differences)
        print(f"the fade's cost, {name}: median {middle:+.4f} % of a core, per round "
              + ", ".join(f"{d:+.3f}" for d in differences))
    gui = measure.median([f["gui"] - p["gui"] for f, p in zip(results["fade"], results["plain"]) if f and p])
    holds = gui is not None and gui <= GOAL_PERCENT
    print(f"goal: the fade's cost on the GUI thread <= {GOAL_PERCENT} % of a core: {'holds' if holds else 'FAILS'}")
    return 0 if holds else 1


if __name__ == "__main__":
    sys.exit(main())
