#!/usr/bin/python3
"""What a video frame costs the program, for comparing ways of drawing it: bench_video_paint (the main window
as built, the real player, the ticker held still) plays 320x240 and 1280x720 streams over local HTTP, each
candidate build on a display of its own.

Usage: bench/video_paint.py [options] [build-dir]     (default build-test)
  --candidate NAME=PATH   a bench_video_paint binary to compare (repeatable; default: the build's own, "this")
  --vlc-args NAME=ARGS    the build's binary again with these libVLC options (KVELORA_VLC_ARGS), as a candidate
  --media v320,v720       which streams (default both)
  --callgrind FRAMES      instructions per frame under callgrind: a run of 20 + FRAMES frames less a run of 20,
                          the GUI thread alone and the whole process; noise-free, without the X server's share
  --rounds N, --window S  CPU rounds (default 3; 0 skips them) and their windows (default 60 s): the tree and
                          its display, and the GUI thread alone from its scheduler clock (nanoseconds)

Copy each candidate's binary aside after building it (cp build-test/bench/bench_video_paint /tmp/cand-a), then
compare them in one run, so that what else the machine does falls on all of them alike.
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import functools
import http.server

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = {"v320": "320x240", "v720": "1280x720"}


def media(build, work, names):
    """The bench's streams (as bench.py makes them), cached in the build folder, served from work."""
    cache = os.path.join(build, "bench-media")
    os.makedirs(cache, exist_ok=True)
    for name in names:
        path = os.path.join(cache, name + ".ts")
        if not os.path.exists(path):
            subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            f"testsrc=size={SIZES[name]}:rate=25", "-f", "lavfi", "-i",
                            "sine=frequency=1000:sample_rate=44100", "-t", "120", "-c:v", "libx264", "-preset",
                            "veryfast", "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "-f",
                            "mpegts", path + ".part"], check=True)
            os.rename(path + ".part", path)
        shutil.copy(path, work)


def serve(folder):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def thread_ns(pid):
    """Nanoseconds the process's main (GUI) thread has run, from its scheduler statistics."""
    try:
        with open(f"/proc/{pid}/task/{pid}/schedstat") as f:
            return int(f.read().split()[0])
    except OSError:
        return 0


def callgrind(binary, env, url, frames, display):
    """Instructions of the GUI thread and of the whole process while bench_video_paint shows `frames` frames."""
    out = tempfile.mktemp(prefix="video-callgrind-")
    subprocess.run(["valgrind", "--tool=callgrind", "--separate-threads=yes", f"--callgrind-out-file={out}",
                    binary, url, str(frames)], env=display.env(env), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True, timeout=1800)
    gui, total = 0, 0
    for path in glob.glob(out + "*"):
        with open(path) as f:
            found = re.search(r"^(?:summary|totals):\s*(\d+)", f.read(), re.M)
        count = int(found.group(1)) if found else 0
        total += count
        if path.endswith("-01"):
            gui = count
        os.unlink(path)
    return gui, total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build-test"))
    parser.add_argument("--candidate", action="append", default=[])
    parser.add_argument("--vlc-args", action="append", default=[])
    parser.add_argument("--media", default="v320,v720")
    parser.add_argument("--callgrind", type=int, default=0)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--window", type=float, default=60)
    parser.add_argument("--settle", type=float, default=6)
    args = parser.parse_args()
    measure.interrupt_as_exit()
    own = os.path.join(os.path.abspath(args.build), "bench", "bench_video_paint")
    candidates = {}  # name -> (binary, extra libVLC options)
    for given in args.candidate:
        name, path = given.split("=", 1)
        candidates[name] = (os.path.abspath(path), "")
    for given in args.vlc_args:
        name, options = given.split("=", 1)
        candidates[name] = (own, options)
    if not candidates:
        candidates["this"] = (own, "")
    names = args.media.split(",")
    work = tempfile.mkdtemp(prefix="video-paint-")
    media(os.path.abspath(args.build), work, names)
    server, base = serve(work)
    env = dict(os.environ, QTWEBENGINE_DISABLE_SANDBOX="1", XDG_CONFIG_HOME=work)
    env.pop("QT_QPA_PLATFORM", None)

    def env_for(candidate):
        extra = candidates[candidate][1]
        return dict(env, KVELORA_VLC_ARGS=extra) if extra else env

    displays = {c: measure.Display() for c in candidates}
    try:
        if args.callgrind:
            print(f"Instructions per frame under callgrind ({args.callgrind} frames less 20):")
            for name in names:
                for candidate, (binary, _) in candidates.items():
                    display = displays[candidate]
                    gui0, all0 = callgrind(binary, env_for(candidate), base + name + ".ts", 20, display)
                    gui1, all1 = callgrind(binary, env_for(candidate), base + name + ".ts", 20 + args.callgrind,
                                           display)
                    print(f"  {name} {candidate:24s} GUI thread {(gui1 - gui0) / args.callgrind:10.0f}   "
                          f"process {(all1 - all0) / args.callgrind:12.0f}", flush=True)
        if args.rounds:
            split = {}

            def run(key, warm_up):
                name, candidate = key
                binary = candidates[candidate][0]
                process = displays[candidate].start([binary, base + name + ".ts", "1000000000"],
                                                    env_for(candidate))
                try:
                    time.sleep(args.settle)
                    window = 5 if warm_up else args.window
                    gui_before = thread_ns(process.pid)
                    cpu = measure.cpu_over(process.pid, displays[candidate], window)
                    gui = (thread_ns(process.pid) - gui_before) / 1e9 / cpu.seconds * 100
                    if not warm_up:
                        split.setdefault(key, []).append((cpu, gui))
                    return cpu.total
                finally:
                    measure.stop(process)

            keys = [(name, c) for name in names for c in candidates]
            measure.rounds(keys, run, count=args.rounds,
                           report=lambda n, k, v: print(f"round {n + 1}: {k[0]} {k[1]:24s} {v:.2f} %", flush=True))
            print(f"\nCPU, % of a core, medians of {args.rounds} rounds of {args.window:g} s "
                  f"({measure.tick_note(args.window)}):")
            print(f"  {'stream':6s} {'candidate':24s} {'tree+display':>12s} {'display':>8s} {'GUI thread':>10s}")
            for key in keys:
                values = split.get(key, [])
                total = measure.median([c.total for c, _ in values])
                shown = measure.median([c.display for c, _ in values])
                gui = measure.median([g for _, g in values])
                print(f"  {key[0]:6s} {key[1]:24s} {total:12.2f} {shown:8.2f} {gui:10.3f}")
    finally:
        for display in displays.values():
            display.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
