#!/usr/bin/python3
"""Kvelora beside the players people already use, measured the same way, from outside, in rounds.

Usage: bench/bench.py [options] [build-dir]     (default build-bench, configured as Release when new)
  --rounds N      rounds, each running every player once (default 5)
  --warm-ups N    discarded runs per player before the rounds (default 1)
  --window S      seconds of each CPU window (default 60)
  --settle S      seconds a player runs before its CPU window opens (default 6)
  --order O       rotate (each round starts one player later) or shuffle (default rotate)
  --players A,B   only these players, by their names in the table (Kvelora and its mpv peer, say)
  --rows A,B      only these rows: change, first, sound, sound-cold, paint, paint-cold, idle, radio, v320, v720
The change, first, sound and radio rows also run "Kvelora (libVLC access)": the same binary with
KVELORA_STREAM_READER=off, libVLC opening the radio stream itself instead of the program's stream reader.
  --quick         checks the bench itself: 1 round, 1 warm-up, 5 s windows, 3 s settle
KVELORA_BIN=path runs that binary instead of the build's (to compare two builds).

The method (measure.py and startup.py hold it, for other benches to reuse):
  - Every player has a display of its own, an Xvfb with openbox, and runs there as its own process tree.
    All play the same local streams over HTTP from a loopback server, show video at Kvelora's size
    (292x265) through a software output, and send sound to a null sink of their own in a PulseAudio
    daemon of the bench's own.
  - CPU: user plus system ticks from /proc of the whole process tree (children included) and of the
    player's X server and window manager, over a window of --window seconds.
  - Rounds: a warm-up run per player is discarded, then every round runs every player once, in a rotated
    or shuffled order, so that what the machine does meanwhile falls on all players alike. Each row shows
    the median, the spread (min-max and interquartile range) and the Kvelora / peer ratio of each round.
    A goal holds when the median meets it and at least four rounds of five do.
  - First sound: from just before exec to the sound's onset on the monitor of the player's own sink,
    less the sound path's own delay (a tone written at a known moment into an open stream on the sink).
  - Main window painted: from just before exec to the first frame of the player's largest window that
    already shows the picture it settles to (its controls drawn), with the pixels that keep changing
    (video, a moving text) left out, and Kvelora's advert frame, a web page it loads after its first
    paint. mpv's idle window is plain black: it is timed to its video picture.
  - Cold start: the same starts after the player's binary and every file its process tree mapped in an
    earlier run are dropped from the page cache with posix_fadvise(DONTNEED); the rest of the cache stays.
  - Channel change is timed inside Kvelora's player (bench_first_audio): from the locator's hand-over,
    while another station plays, to the new station's decoded audio; and the first locator after
    libVLC's start, which also loads libVLC's modules. The other players have no like command.

The bench installs what it needs with apt-get and builds Kvelora; cvlc and vlc refuse to run as root, so
they run as the user nobody through setpriv.
"""
import argparse
import os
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
from report import Row, print_report  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]
PACKAGES = ["xvfb", "openbox", "pulseaudio", "pulseaudio-utils", "ffmpeg", "mpv", "vlc-bin", "vlc-plugin-qt",
            "vlc-plugin-video-output", "python3-xlib", "python3-numpy", "util-linux"]
PLAYERS = ["Kvelora", "VLC (Qt)", "mpv", "cvlc", "ffplay"]
# Kvelora with libVLC opening radio streams itself instead of the program's stream reader, for the rows
# that compare the two paths.
LIBVLC_ACCESS = "Kvelora (libVLC access)"
WINDOWED = ["Kvelora", "VLC (Qt)", "mpv"]
SINKS = {"Kvelora": "kvelora", LIBVLC_ACCESS: "kvelora-access", "VLC (Qt)": "vlc", "mpv": "mpv", "cvlc": "cvlc",
         "ffplay": "ffplay"}
# Kvelora's video area; every peer shows video at this size with a software output.
VIDEO_W, VIDEO_H = 292, 265
# VLC sizes its video window by a zoom of the video's own size, so the zoom is per stream.
VIDEO_WIDTHS = {"v320.ts": 320, "v720.ts": 1280}
# Kvelora's advert frame shows a web page, not a control of the window, and the program starts its web
# engine after the first paint on purpose: the first paint leaves it out. The frame's place in the client
# area (340, 280, 160 x 80) moved by where the client area starts in the window, under the title bar and menu.
KVELORA_PAGE = (340 + 3, 280 + 42, 160, 80)
WARM_UP_WINDOW = 5  # s: a warm-up run is discarded, so its CPU window is short


def options():
    parser = argparse.ArgumentParser(description="Kvelora beside its peers, in rounds.", add_help=True)
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--warm-ups", type=int, default=1)
    parser.add_argument("--window", type=float, default=60)
    parser.add_argument("--settle", type=float, default=6)
    parser.add_argument("--order", choices=("rotate", "shuffle"), default="rotate")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--rows", default=None)
    parser.add_argument("--players", default=None)
    parser.add_argument("--quick", action="store_true")
    args = parser.parse_args()
    if args.quick:
        args.rounds, args.warm_ups, args.window, args.settle = 1, 1, 5, 3
    args.build = os.path.abspath(args.build)
    return args


def vlc_video(url):
    options = ["--vout=xcb_x11", "--no-embedded-video", "--no-video-title-show"]
    width = VIDEO_WIDTHS.get(os.path.basename(url or ""))
    return options + ([f"--zoom={VIDEO_W / width:.4f}"] if width else [])


def install():
    missing = [p for p in PACKAGES
               if subprocess.run(["dpkg-query", "-W", "-f=${Status}", p], capture_output=True,
                                 text=True).stdout.find("install ok installed") < 0]
    if missing:
        subprocess.run(["apt-get", "-o", "DPkg::Lock::Timeout=600", "install", "-y", "-qq",
                        "--no-install-recommends", *missing], check=True)


def build(folder):
    if os.environ.get("KVELORA_BIN"):
        return
    if not os.path.exists(os.path.join(folder, "build.ninja")):
        subprocess.run(["cmake", "-S", ROOT, "-B", folder, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["ninja", "-C", folder, "-j2", "kvelora", "bench_first_audio"], check=True,
                   stdout=subprocess.DEVNULL)


def say(text):
    print(text, file=sys.stderr, flush=True)


class Bench:
    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix="kvelora-bench-")
        os.chmod(self.work, 0o777)
        self.displays, self.sound, self.server = {}, None, None
        self.files = {p: set() for p in PLAYERS + [LIBVLC_ACCESS]}  # what each tree mapped, for cold starts
        self.evictions = {p: [] for p in PLAYERS + [LIBVLC_ACCESS]}
        self.pss = {p: [] for p in PLAYERS + [LIBVLC_ACCESS]}
        self.split = {}  # (row, player) -> [Cpu of each round]
        try:
            self._media()
            self._serve()
            for player in PLAYERS + [LIBVLC_ACCESS]:
                self.displays[player] = measure.Display()
            self.sound = startup.SoundServer(SINKS.values(), self.work)
            self.env = dict(self.sound.env, QTWEBENGINE_DISABLE_SANDBOX="1", KVELORA_SITE="http://127.0.0.1:9",
                            XDG_CONFIG_HOME=self.work)
            self.env.pop("QT_QPA_PLATFORM", None)
            # No session bus for any player: one that is there but does not answer makes VLC wait out
            # D-Bus timeouts and lose its video output.
            self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.work, "no-bus")
            self._kvelora()
            path_ms, delays = self.sound.calibrate("kvelora")
            say(f"sound path delay {path_ms:.1f} ms (tones: {', '.join(f'{d:.1f}' for d in delays if d)}; "
                f"the sink's configured latency {self.sound.sink_latency_us('kvelora') / 1000:.1f} ms), taken off")
        except BaseException:
            self.close()
            raise

    # The streams are made once per build folder and kept there.
    def _media(self):
        cache = os.path.join(self.args.build, "bench-media")
        os.makedirs(cache, exist_ok=True)

        def make(name, *args):
            path = os.path.join(cache, name)
            if not os.path.exists(path):
                subprocess.run(["ffmpeg", "-loglevel", "error", "-y", *args, path + ".part"], check=True)
                os.rename(path + ".part", path)
            shutil.copy(path, os.path.join(self.work, name))
        tone = ["-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100", "-t", "120"]
        make("radio.mp3", *tone, "-b:a", "128k", "-f", "mp3")
        for name, size in (("v320.ts", "320x240"), ("v720.ts", "1280x720")):
            make(name, "-f", "lavfi", "-i", f"testsrc=size={size}:rate=25", *tone, "-t", "120", "-c:v", "libx264",
                 "-preset", "veryfast", "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "-f", "mpegts")

    def _serve(self):
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass
        handler = functools.partial(Quiet, directory=self.work)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}/"

    # Kvelora reads its settings beside its binary, so the binary is copied once into a folder of the
    # bench's own, and written out, so that a cold start can drop its pages from the cache.
    def _kvelora(self):
        self.kvelora_dir = os.path.join(self.work, "kvelora")
        os.makedirs(self.kvelora_dir)
        binary = os.path.join(self.kvelora_dir, "kvelora")
        shutil.copy(os.environ.get("KVELORA_BIN", os.path.join(self.args.build, "kvelora")), binary)
        with open(binary, "rb") as f:
            os.fsync(f.fileno())

    def close(self):
        if self.sound:
            self.sound.close()
        if self.server:
            self.server.shutdown()
        for display in self.displays.values():
            display.close()
        shutil.rmtree(self.work, ignore_errors=True)

    # A player's command line for a locator (None: idle, nothing to play).
    def command(self, player, url):
        if player in ("Kvelora", LIBVLC_ACCESS):
            with open(os.path.join(self.kvelora_dir, "settings.ini"), "wb") as f:
                f.write(("[Інше]\r\nКанал при запуску:=" + (url or "") + "\r\n").encode("cp1251"))
            return [os.path.join(self.kvelora_dir, "kvelora")], self.kvelora_dir
        # The peers show video at Kvelora's size (its video area, 292x265) through a software output, as
        # Kvelora draws it: without this they open it at full size through OpenGL, which here is Mesa's
        # llvmpipe, and do several times the work.
        if player == "VLC (Qt)":
            return NOBODY + ["vlc", "-I", "qt", "--ignore-config", "--no-qt-privacy-ask", "--no-dbus",
                             *vlc_video(url)] + ([url] if url else []), None
        if player == "cvlc":
            return NOBODY + ["cvlc", "--ignore-config", "--no-dbus", *vlc_video(url)] + ([url] if url else []), None
        if player == "mpv":
            return ["mpv", "--no-config", "--force-window=yes", "--vo=x11", f"--geometry={VIDEO_W}x{VIDEO_H}",
                    "--keepaspect-window=no"] + ([url] if url else ["--idle=yes"]), None
        return ["ffplay", "-loglevel", "quiet", "-x", str(VIDEO_W), "-y", str(VIDEO_H)] + ([url] if url else []), None

    def starter(self, player, url):
        command, cwd = self.command(player, url)
        env = dict(self.env, PULSE_SINK=SINKS[player])
        if player == LIBVLC_ACCESS:
            env["KVELORA_STREAM_READER"] = "off"
        if player == "ffplay":
            env["SDL_RENDER_DRIVER"] = "software"  # SDL's own software renderer, not OpenGL
        return lambda: self.displays[player].start(command, env, cwd)

    def _cold(self, player, cold):
        if cold:
            self.evictions[player].append(startup.evict(self.files[player]))

    def _learn(self, player, process):
        self.files[player] |= startup.mapped_files(process.pid)

    def first_sound(self, player, cold=False):
        sink = SINKS[player]
        self.sound.listen(sink)
        start = self.starter(player, self.base + "radio.mp3")
        onset = startup.Onset(self.sound, sink)
        self._cold(player, cold)
        started = time.monotonic()
        process = start()
        at = onset.wait()
        self._learn(player, process)
        measure.stop(process)
        return None if at is None else (at - started) * 1000 - self.sound.path_ms

    # Kvelora and VLC paint their main window at once; mpv's idle window is plain black, so it is timed
    # to the first picture of the small video.
    def first_paint(self, player, cold=False):
        start = self.starter(player, self.base + "v320.ts" if player == "mpv" else None)
        self._cold(player, cold)
        ignore = [KVELORA_PAGE] if player == "Kvelora" else []
        ms, process = startup.first_paint(self.displays[player], start, ignore=ignore)
        self._learn(player, process)
        measure.stop(process)
        return ms

    # CPU of one player left running, its tree and its display together; PSS of the tree at the end.
    def steady(self, row, player, url, warm_up):
        process = self.starter(player, url)()
        try:
            time.sleep(self.args.settle)
            window = min(self.args.window, WARM_UP_WINDOW) if warm_up else self.args.window
            cpu = measure.cpu_over(process.pid, self.displays[player], window)
            if not warm_up:
                self.split.setdefault((row, player), []).append(cpu)
                if url is None:
                    self.pss[player].append(measure.pss_mb(process.pid))
            return cpu.total
        finally:
            measure.stop(process)

    # "change": from one station playing to the next one's first sound. "first": the first locator after
    # libVLC has started, which also loads libVLC's modules for it.
    def channel_change(self, mode, player="Kvelora"):
        wav = os.path.join(self.work, "change.wav")
        args = ([self.base + "radio.mp3", self.base + "radio.mp3?second", wav, "300"] if mode == "change"
                else [self.base + "radio.mp3", wav, "300", "1"])
        out = subprocess.run([os.path.join(self.args.build, "bench", "bench_first_audio"),
                              "play" if mode == "first" else mode, *args], capture_output=True, text=True,
                             env=dict(self.env, QT_QPA_PLATFORM="offscreen",
                                      KVELORA_STREAM_READER="off" if player == LIBVLC_ACCESS else "on"),
                             timeout=60).stdout
        for line in out.splitlines():
            if line.startswith("first_audio_ms"):
                return float(line.split()[1])
        return None


def rows(bench):
    """The rows in the order they run; bench None gives them for their keys and titles only."""
    base = bench.base if bench else ""
    radio, v320, v720 = (base + name for name in ("radio.mp3", "v320.ts", "v720.ts"))
    goal = measure.Goal
    cpu = "% of a core, tree + display"
    return [
        Row("change", "channel change to first sound, ms", ["Kvelora", LIBVLC_ACCESS],
            lambda p, warm: bench.channel_change("change", p)),
        Row("first", "first channel after libVLC's start to first sound, ms", ["Kvelora", LIBVLC_ACCESS],
            lambda p, warm: bench.channel_change("first", p)),
        Row("sound", "process start to first sound, ms", PLAYERS + [LIBVLC_ACCESS],
            lambda p, warm: bench.first_sound(p), goal(0.8, "mpv")),
        Row("sound-cold", "cold start to first sound, ms", PLAYERS, lambda p, warm: bench.first_sound(p, True)),
        Row("paint", "process start to main window painted, ms", WINDOWED, lambda p, warm: bench.first_paint(p),
            goal(0.6, "VLC (Qt)")),
        Row("paint-cold", "cold start to main window painted, ms", WINDOWED,
            lambda p, warm: bench.first_paint(p, True)),
        Row("idle", f"CPU idle, nothing chosen, {cpu}", WINDOWED,
            lambda p, warm: bench.steady("idle", p, None, warm), goal(0.1)),
        Row("radio", f"CPU playing radio, {cpu}", PLAYERS + [LIBVLC_ACCESS],
            lambda p, warm: bench.steady("radio", p, radio, warm)),
        Row("v320", f"CPU playing 320x240 video, {cpu}", PLAYERS,
            lambda p, warm: bench.steady("v320", p, v320, warm)),
        Row("v720", f"CPU playing 1280x720 video, {cpu}", PLAYERS,
            lambda p, warm: bench.steady("v720", p, v720, warm), goal(1.0, "mpv")),
    ]


# Seconds one run takes besides its CPU window and settling, by kind of row, as seen on the development
# machine: a first sound waits 2.5 s for its sink to render finely, a first paint 2 s for the settled picture.
RUN_SECONDS = {"change": 3, "first": 3, "sound": 4, "sound-cold": 4.5, "paint": 3.5, "paint-cold": 4}


def estimate(args, chosen):
    """Expected minutes of a run of the chosen rows."""
    total = 20  # displays, sound server, media, calibration
    for row in chosen:
        runs = len(row.players) * (args.rounds + args.warm_ups)
        if row.key in RUN_SECONDS:
            total += runs * RUN_SECONDS[row.key]
        else:
            total += len(row.players) * (args.rounds * (args.settle + args.window + 1)
                                         + args.warm_ups * (args.settle + min(args.window, WARM_UP_WINDOW) + 1))
    return total / 60


def main():
    args = options()
    keys = [r.key for r in rows(None)]
    if args.rows and not set(args.rows.split(",")) <= set(keys):
        sys.exit(f"--rows takes some of: {','.join(keys)}")
    measure.interrupt_as_exit()
    install()
    build(args.build)
    began = time.monotonic()
    bench = Bench(args)
    results = {}
    try:
        chosen = [r for r in rows(bench) if not args.rows or r.key in args.rows.split(",")]
        if args.players:
            for row in chosen:
                row.players = [p for p in row.players if p in args.players.split(",")]
        say(f"expected to take about {estimate(args, chosen):.0f} min")
        for row in chosen:
            if not row.key.startswith("sound"):
                bench.sound.quiet()  # the silence stream costs the sound server a share of a core
            say(f"{row.key}: {row.title}")
            results[row.key] = measure.rounds(
                row.players, row.run, args.rounds, args.warm_ups, args.order, args.seed,
                report=lambda n, p, v: say(f"  round {n + 1} {p}: {'-' if v is None else f'{v:.2f}'}"))
    finally:
        bench.close()
    print_report(args, chosen, results, bench, time.monotonic() - began)


if __name__ == "__main__":
    main()
