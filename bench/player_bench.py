#!/usr/bin/env python3
"""Kvelora player bench: first audio and CPU, side by side with cvlc and ffplay, on
one local live MP3 stream (the test stream server), plus the network-caching
trade-off on a jittery stream.

Usage: bench/player_bench.py [build-dir]   (default: build-bench, configured as
Release when it does not exist yet; an existing build folder keeps its build type)

First audio is the time until decoded audio reaches a file: libVLC's "afile" output
for the player and cvlc, SDL's "disk" audio driver for ffplay. For our player it is
measured in-process from setting URL; for cvlc and ffplay from process start.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(ROOT, "build-bench")
RUNS = 3
CPU_SECONDS = 30
NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


def build():
    if not os.path.exists(os.path.join(BUILD, "build.ninja")):
        subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["ninja", "-C", BUILD, "-j2", "kvelora", "bench_first_audio"], check=True,
                   stdout=subprocess.DEVNULL)


def cpu_seconds(pid):
    """User plus system time of a process's whole tree, threads and reaped children included."""
    return measure.tree_ticks(pid) / measure.TICKS


def wait_for_audio(path, started, timeout=15.0):
    while time.monotonic() - started < timeout:
        try:
            if os.path.getsize(path) > 44:
                return (time.monotonic() - started) * 1000
        except OSError:
            pass
        time.sleep(0.002)
    return None


def stop(process):
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def helper(*args):
    return [os.path.join(BUILD, "bench", "bench_first_audio"), *args]


def run_player(url, wav, caching, seconds):
    out = subprocess.run(helper("play", url, wav, str(caching), str(seconds)), capture_output=True, text=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), timeout=seconds + 30).stdout
    values = dict(line.split() for line in out.splitlines() if len(line.split()) == 2)
    return {k: float(v) for k, v in values.items()}


def external(kind, url, wav):
    if kind == "cvlc":
        command = NOBODY + ["cvlc", "--ignore-config", "--no-video", "--aout=afile", f"--audiofile-file={wav}", url]
        env = dict(os.environ)
    else:
        command = ["ffplay", "-nodisp", "-loglevel", "quiet", url]
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=wav)
    return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


median = measure.median


def main():
    build()
    server = subprocess.Popen(helper("serve"), stdout=subprocess.PIPE, text=True,
                              env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    try:
        port = int(server.stdout.readline().split()[1])
        url = f"http://127.0.0.1:{port}/tone.mp3"
        work = tempfile.mkdtemp(prefix="kvelora-bench-")
        os.chmod(work, 0o777)

        # First audio.
        first = {"Kvelora (300 ms caching)": [], "libVLC default (1000 ms)": [], "cvlc": [], "ffplay": []}
        for run in range(RUNS):
            wav = os.path.join(work, f"k{run}.wav")
            first["Kvelora (300 ms caching)"].append(run_player(url, wav, 300, 1).get("first_audio_ms"))
            first["libVLC default (1000 ms)"].append(run_player(url, wav, 1000, 1).get("first_audio_ms"))
            for kind in ("cvlc", "ffplay"):
                wav = os.path.join(work, f"{kind}{run}.wav")
                if os.path.exists(wav):
                    os.remove(wav)
                started = time.monotonic()
                process = external(kind, url, wav)
                first[kind].append(wait_for_audio(wav, started))
                stop(process)

        # CPU while playing.
        cpu = {}
        wav = os.path.join(work, "cpu.wav")
        process = subprocess.Popen(helper("play", url, wav, "300", str(CPU_SECONDS + 5)),
                                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), stdout=subprocess.DEVNULL)
        time.sleep(3)
        before = cpu_seconds(process.pid)
        time.sleep(CPU_SECONDS)
        cpu["Kvelora (300 ms caching)"] = (cpu_seconds(process.pid) - before) / CPU_SECONDS * 100
        stop(process)
        for kind in ("cvlc", "ffplay"):
            process = external(kind, url, os.path.join(work, f"cpu-{kind}.wav"))
            time.sleep(3)
            pid = process.pid  # setpriv execs cvlc, which execs vlc: the same pid
            before = cpu_seconds(pid)
            time.sleep(CPU_SECONDS)
            cpu[kind] = (cpu_seconds(pid) - before) / CPU_SECONDS * 100
            stop(process)

        # The real program idle, ticker running, nothing playing.
        home = tempfile.mkdtemp(prefix="kvelora-idle-")
        process = subprocess.Popen([os.path.join(BUILD, "kvelora")], cwd=home,
                                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen", QTWEBENGINE_DISABLE_SANDBOX="1",
                                            HOME=home, XDG_CONFIG_HOME=home),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(5)
        before = cpu_seconds(process.pid)
        time.sleep(CPU_SECONDS)
        idle = (cpu_seconds(process.pid) - before) / CPU_SECONDS * 100
        stop(process)

        print(f"\nFirst audio on a local live MP3 stream (median of {RUNS} runs, ms)")
        print(f"{'player':28} {'first audio':>12} {'runs':>24}   {'CPU playing':>12}")
        for name, values in first.items():
            shown = ", ".join("-" if v is None else f"{v:.0f}" for v in values)
            m = median(values)
            load = f"{cpu[name]:.1f} %" if name in cpu else ""
            print(f"{name:28} {('-' if m is None else f'{m:.0f}'):>12} {shown:>24}   {load:>12}")
        print(f"\nKvelora idle (ticker running, nothing playing): {idle:.1f} % of a core")

        # Caching trade-off on a jittery link: gaps of up to 400 ms.
        jitter = f"http://127.0.0.1:{port}/jitter.mp3"
        print("\nNetwork caching on a jittery stream (random gaps up to 400 ms, 20 s)")
        print(f"{'caching ms':>10} {'first audio ms':>15} {'audio lost s':>13}")
        for caching in (300, 500, 1000):
            result = run_player(jitter, os.path.join(work, f"j{caching}.wav"), caching, 20)
            lost = result.get("wall_s", 0) - result.get("audio_s", 0)
            print(f"{caching:>10} {result.get('first_audio_ms', float('nan')):>15.0f} {lost:>13.2f}")
    finally:
        stop(server)


if __name__ == "__main__":
    main()
