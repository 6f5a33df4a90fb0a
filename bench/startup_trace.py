#!/usr/bin/python3
"""Where Kvelora's start-up time goes: one timeline from exec to the first paint and the first sound.

Usage: bench/startup_trace.py [--runs N] [--strace] [--binaries A,B] [build-dir]   (default build-bench, Release)
  --binaries A,B   time these kvelora binaries instead of the build's, one run of each in turn (to compare builds)

Each run starts the program on an Xvfb of its own with a start-up channel (a local MP3 served over HTTP) and
its sound on a null sink of a PulseAudio daemon of the script's own, as bench/bench.py does, and prints:
  - loader:      the dynamic loader's own time and its relocation time (LD_DEBUG=statistics, in cycles and
                 ms at the machine's clock rate), before main runs;
  - the program's own steps, from its start-up log (kvelora.lifecycle: the windows made, the first paint);
  - with --strace (which slows every step, so its times are for order, not size): the stream's connect, the
                 sound server's connects, and the first audio written to the sound server after the stream's
                 request, from strace -f -tt;
  - first sound: the sound's onset on the sink's monitor, less the sound path's own delay.
All times are ms from just before exec. Without --strace the runs give medians; the machine is shared, so
read them beside bench/bench.py's rounds.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import http.server
import functools

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402
import startup  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SINK = "kvelora"


def options():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--strace", action="store_true")
    parser.add_argument("--binaries", default=None)
    return parser.parse_args()


def cycles_per_ms():
    """The CPU's clock rate from /proc/cpuinfo, for the loader's cycle counts."""
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("cpu MHz"):
                return float(line.split(":")[1]) * 1000
    return None


def loader_statistics(path):
    """(total ms, relocation ms) from LD_DEBUG=statistics output files, the first process's."""
    rate = cycles_per_ms()
    for name in sorted(os.listdir(os.path.dirname(path))):
        if not name.startswith(os.path.basename(path)):
            continue
        text = open(os.path.join(os.path.dirname(path), name), errors="replace").read()
        total = re.search(r"total startup time in dynamic loader:\s+(\d+) cycles", text)
        reloc = re.search(r"time needed for relocation:\s+(\d+) cycles", text)
        if total and rate:
            return int(total.group(1)) / rate, int(reloc.group(1)) / rate if reloc else None
    return None, None


class Trace:
    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix="kvelora-trace-")
        self.display = measure.Display()
        self.sound = startup.SoundServer([SINK], self.work)
        media = os.path.join(self.work, "radio.mp3")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "sine=frequency=1000:sample_rate=44100", "-t", "30", "-b:a", "128k", "-f", "mp3", media],
                       check=True)

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *_):
                pass
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=self.work))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.port = self.server.server_address[1]
        # Each binary in a folder of its own: the program reads its settings beside itself.
        binaries = args.binaries.split(",") if args.binaries else [os.path.join(args.build, "kvelora")]
        self.folders = []
        for number, binary in enumerate(binaries):
            folder = os.path.join(self.work, f"kvelora{number}")
            os.makedirs(folder)
            shutil.copy(binary, os.path.join(folder, "kvelora"))
            with open(os.path.join(folder, "settings.ini"), "wb") as f:
                f.write(("[Інше]\r\nКанал при запуску:=" + f"http://127.0.0.1:{self.port}/radio.mp3\r\n")
                        .encode("cp1251"))
            self.folders.append(folder)
        self.sound.calibrate(SINK)
        self.env = dict(self.sound.env, QTWEBENGINE_DISABLE_SANDBOX="1", KVELORA_SITE="http://127.0.0.1:9",
                        XDG_CONFIG_HOME=self.work, PULSE_SINK=SINK,
                        QT_LOGGING_RULES="kvelora.lifecycle.info=true",
                        DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.work, "no-bus"))
        self.env.pop("QT_QPA_PLATFORM", None)

    def close(self):
        self.sound.close()
        self.server.shutdown()
        self.display.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def run(self, folder, trace):
        loader = os.path.join(self.work, "ld")
        for name in os.listdir(self.work):
            if name.startswith("ld."):
                os.remove(os.path.join(self.work, name))
        env = dict(self.display.env(self.env), LD_DEBUG="statistics", LD_DEBUG_OUTPUT=loader)
        command = [os.path.join(folder, "kvelora")]
        strace_out = os.path.join(self.work, "strace")
        if trace:
            command = ["strace", "-f", "-tt", "-o", strace_out, "-e",
                       "trace=execve,connect,write,writev,sendmsg,sendto"] + command
        self.sound.listen(SINK)
        onset = startup.Onset(self.sound, SINK)
        log = open(os.path.join(self.work, "log"), "w+")
        wall = time.time()
        started = time.monotonic()
        process = subprocess.Popen(command, env=env, cwd=folder, stdout=subprocess.DEVNULL, stderr=log)
        at = onset.wait()
        time.sleep(0.3)
        measure.stop(process)
        time.sleep(1)  # what the sink still plays of this run is not the next run's first sound
        if trace and os.environ.get("KVELORA_TRACE_KEEP"):
            shutil.copy(strace_out, os.environ["KVELORA_TRACE_KEEP"])
        log.seek(0)
        steps = [("exec", 0.0)]
        total, reloc = (None, None) if trace else loader_statistics(loader)  # under strace: strace's own
        if total is not None:
            steps.append(("loader done (its own time)", total))
            if reloc is not None:
                steps.append(("  of it relocation", reloc))
        for line in log:
            m = re.match(r"kvelora\.lifecycle: (.*)", line.strip())
            if not m:
                continue
            paint = re.match(r"first paint at (\d+) ms", m.group(1))
            if paint:
                steps.append(("first paint (the program's own log)", int(paint.group(1)) - wall * 1000))
        if trace:
            steps += self.strace_steps(strace_out, wall)
        if at is not None:
            steps.append(("first sound on the monitor", (at - started) * 1000 - self.sound.path_ms))
        return steps

    def strace_steps(self, path, wall):
        """The stream's connect, the sound server's connects and the first audio written to it after the
        stream's request, as ms from exec."""
        pulse_port = self.sound.env["PULSE_SERVER"].rsplit(":", 1)[1]
        steps, pulse_fds, request = [], set(), None
        pattern = re.compile(r"^(?:\[pid\s+)?(\d+)\]?\s+(\d+):(\d+):(\d+\.\d+) (\w+)\((\d+)?(.*)$")
        midnight = time.mktime(time.localtime(wall)[:3] + (0, 0, 0, 0, 0, -1))
        for line in open(path, errors="replace"):
            m = pattern.match(line)
            if not m:
                continue
            _, h, mi, s, call, fd, rest = m.groups()
            ms = (midnight + int(h) * 3600 + int(mi) * 60 + float(s) - wall) * 1000
            if call == "connect" and f"htons({self.port})" in rest:
                request = ms
                steps.append(("stream server connect (request)", ms))
            elif call == "connect" and f"htons({pulse_port})" in rest:
                pulse_fds.add(fd)
                steps.append(("sound server connect", ms))
            elif call in ("write", "writev", "sendmsg", "sendto") and fd in pulse_fds and request is not None:
                size = re.search(r"= (\d+)$", rest.strip())
                if size and int(size.group(1)) >= 1024:
                    steps.append(("first audio written to the sound server", ms))
                    request = None
        return steps


def main():
    args = options()
    trace = Trace(args)
    runs = {folder: [] for folder in trace.folders}
    try:
        for _ in range(args.runs):
            for folder in trace.folders:
                runs[folder].append(trace.run(folder, args.strace))
    finally:
        trace.close()
    binaries = args.binaries.split(",") if args.binaries else [os.path.join(args.build, "kvelora")]
    for binary, folder in zip(binaries, trace.folders):
        print(binary)
        names = []
        for steps in runs[folder]:
            for name, _ in steps:
                if name not in names:
                    names.append(name)
        print(f"{'step':45} {'median ms':>10}   runs")
        for name in names:
            values = [next((v for n, v in steps if n == name), None) for steps in runs[folder]]
            got = [v for v in values if v is not None]
            median = measure.median(got) if got else None
            print(f"{name:45} {'-' if median is None else f'{median:10.1f}'}   "
                  + " ".join('-' if v is None else f"{v:.0f}" for v in values))


if __name__ == "__main__":
    main()
