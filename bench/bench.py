#!/usr/bin/python3
"""Kvelora beside the players people already use, measured the same way, from outside.

Usage: bench/bench.py [build-dir] [runs]   (default build-bench, Release; 5 runs)
KVELORA_BIN=path runs that binary instead of the build's (to compare two builds).

Every player runs as its own process tree on one Xvfb display with openbox, and plays
the same local streams over HTTP from a loopback server:
  - first sound: a PulseAudio daemon of the bench's own has one null sink per player;
    the sink's monitor is recorded and the tone's onset found in it. The clock starts
    just before the process starts.
  - first paint: the X server is asked for the player's top-level window, mapped and
    showing more than one plain colour.
  - CPU: user plus system time of the whole process tree from /proc, over 15 s.
  - memory: the proportional set size (PSS) of the whole process tree, idle.
  CPU and memory are medians of 3 runs; the times, of the runs asked for.
Channel change is measured inside Kvelora's player (bench_first_audio): from the
locator's hand-over, while another station plays, to the new station's decoded audio;
the first locator after libVLC's start is timed too, since it also loads libVLC's
modules. The other players have no like command.

The bench installs what it needs with apt-get, builds Kvelora as Release and prints one
table; ratios are Kvelora / peer. cvlc and vlc refuse to run as root, so they run as
the user nobody through setpriv.
"""
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import http.server
import functools

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(ROOT, "build-bench")
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
CPU_SECONDS = 15
CPU_RUNS = 3
TICKS = os.sysconf("SC_CLK_TCK")
NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]
PACKAGES = ["xvfb", "openbox", "pulseaudio", "pulseaudio-utils", "ffmpeg", "mpv", "vlc-bin", "vlc-plugin-qt",
            "vlc-plugin-video-output", "python3-xlib", "util-linux"]
PEERS = ["VLC (Qt)", "mpv", "cvlc", "ffplay"]
# Kvelora's video area; every peer shows video at this size with a software output.
VIDEO_W, VIDEO_H = 292, 265
# VLC sizes its video window by a zoom of the video's own size, so the zoom is per stream.
VIDEO_WIDTHS = {"v320.ts": 320, "v720.ts": 1280}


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


def build():
    if os.environ.get("KVELORA_BIN"):
        return
    if not os.path.exists(os.path.join(BUILD, "build.ninja")):
        subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["ninja", "-C", BUILD, "kvelora", "bench_first_audio"], check=True, stdout=subprocess.DEVNULL)


# ---------------------------------------------------------------- the process tree
def tree(pid):
    pids = [pid]
    for task in os.listdir(f"/proc/{pid}/task") if os.path.exists(f"/proc/{pid}/task") else []:
        try:
            with open(f"/proc/{pid}/task/{task}/children") as f:
                for child in f.read().split():
                    pids += tree(int(child))
        except OSError:
            pass
    return pids


def cpu_ticks(pid):
    total = 0
    for p in tree(pid):
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total


def cpu_percent(pid, seconds=CPU_SECONDS):
    before = cpu_ticks(pid)
    time.sleep(seconds)
    return (cpu_ticks(pid) - before) / TICKS / seconds * 100


def pss_mb(pid):
    total = 0
    for p in tree(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                total += sum(int(line.split()[1]) for line in f if line.startswith("Pss:"))
        except OSError:
            pass
    return total / 1024


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


# ---------------------------------------------------------------- sound
class Onset:
    """Records a null sink's monitor and notes when the first sound reaches it."""

    def __init__(self, sink, env):
        self.at = None
        self.process = subprocess.Popen(["parec", "-d", sink + ".monitor", "--raw", "--format=s16le", "--rate=48000",
                                         "--channels=1", "--latency-msec=5"], stdout=subprocess.PIPE, env=env)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        time.sleep(0.3)  # the recording stream is up

    def _read(self):
        while True:
            chunk = self.process.stdout.read(480)
            if not chunk:
                return
            now = time.monotonic()
            samples = memoryview(chunk).cast("h")
            # The null sink is digitally silent: any sample past a small floor is the tone,
            # whatever volume the player starts at (Kvelora starts at 50, the others at 100).
            for i, sample in enumerate(samples):
                if abs(sample) > 200:
                    if self.at is None:
                        self.at = now - (len(samples) - i) / 48000
                    return

    def wait(self, timeout=15):
        end = time.monotonic() + timeout
        while self.at is None and time.monotonic() < end:
            time.sleep(0.005)
        stop(self.process)
        return self.at


# ---------------------------------------------------------------- first paint
def painted_window(display, pids, wm_class):
    """A mapped top-level window of one of pids (or, where the window names no process,
    of the class wm_class) whose picture is not one plain colour."""
    from Xlib import X, Xatom
    root = display.screen().root
    wm_pid = display.intern_atom("_NET_WM_PID")
    clients = root.get_full_property(display.intern_atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
    for wid in clients.value if clients else []:
        window = display.create_resource_object("window", wid)
        try:
            pid = window.get_full_property(wm_pid, Xatom.CARDINAL)
            ours = pid.value[0] in pids if pid else wm_class in " ".join(window.get_wm_class() or ()).lower()
            if not ours or window.get_attributes().map_state != X.IsViewable:
                continue
            geometry = window.get_geometry()
            image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xffffffff)
            data = image.data
            step = max(4, (len(data) // 4 // 4000) * 4)
            if len({bytes(data[i:i + 3]) for i in range(0, len(data) - 3, step)}) > 2:
                return True
        except Exception:  # the window went away or changed meanwhile
            continue
    return False


def first_paint(command, env, cwd=None, wm_class="", timeout=15):
    from Xlib import display as xdisplay
    x = xdisplay.Display(env["DISPLAY"])
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    at = None
    while time.monotonic() - started < timeout:
        if painted_window(x, set(tree(process.pid)), wm_class):
            at = (time.monotonic() - started) * 1000
            break
        time.sleep(0.005)
    stop(process)
    x.close()
    return at


# ---------------------------------------------------------------- the setting
class Bench:
    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="kvelora-bench-")
        os.chmod(self.work, 0o777)
        self.children = []
        self.silent, self.silent_sink = None, None
        self.env = dict(os.environ, QTWEBENGINE_DISABLE_SANDBOX="1", KVELORA_SITE="http://127.0.0.1:9",
                        HOME=self.work, XDG_CONFIG_HOME=self.work, XDG_RUNTIME_DIR=self.work)
        self.env.pop("QT_QPA_PLATFORM", None)
        # No session bus for any player: one that is there but does not answer makes
        # VLC wait out D-Bus timeouts and lose its video output.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.work, "no-bus")
        self._media()
        self._serve()
        self._display()
        self._pulse()
        self.calibrate()

    # The streams are made once per build folder and kept there.
    def _media(self):
        cache = os.path.join(BUILD, "bench-media")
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

    def _display(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.read(read, 16).decode().strip()
        self.children.append(xvfb)
        self.env["DISPLAY"] = f":{number}"
        self.children.append(subprocess.Popen(["openbox"], env=self.env, stderr=subprocess.DEVNULL))
        time.sleep(0.5)

    def _pulse(self):
        config = os.path.join(self.work, "bench.pa")
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        with open(config, "w") as f:
            f.write(f"load-module module-native-protocol-tcp auth-anonymous=1 listen=127.0.0.1 port={port}\n")
            for name in ["kvelora", "vlc", "mpv", "cvlc", "ffplay"]:
                f.write(f"load-module module-null-sink sink_name={name}\n")
        env = dict(self.env)
        self.children.append(subprocess.Popen(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                               "--disallow-exit", "-F", config], env=env,
                                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.env["PULSE_SERVER"] = f"tcp:127.0.0.1:{port}"
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode == 0:
                break
            time.sleep(0.1)

    # An idle null sink renders in blocks of up to two seconds, so a new stream would
    # reach the monitor after a delay that depends on the block's phase. A stream of
    # silence asking for 10 ms keeps the sink being timed rendering finely; it plays
    # only while sounds are timed, since it costs the sound server a share of a core.
    def silence(self, sink):
        if self.silent_sink == sink:
            return
        self.quiet()
        self.silent = subprocess.Popen(["pacat", "-p", "-d", sink, "--latency-msec=10", "--raw", "--format=s16le",
                                        "--rate=48000", "--channels=1", "/dev/zero"], env=self.env,
                                       stderr=subprocess.DEVNULL)
        self.silent_sink = sink
        time.sleep(2.5)  # past the idle block that was rendering

    def quiet(self):
        if self.silent is not None:
            stop(self.silent)
        self.silent, self.silent_sink = None, None

    def close(self):
        self.quiet()
        self.server.shutdown()
        for child in reversed(self.children):
            stop(child)
        shutil.rmtree(self.work, ignore_errors=True)

    # A player's command line for a locator (None: idle, nothing to play).
    def command(self, player, url):
        if player == "Kvelora":
            folder = os.path.join(self.work, "kvelora")
            os.makedirs(folder, exist_ok=True)
            shutil.copy(os.environ.get("KVELORA_BIN", os.path.join(BUILD, "kvelora")), os.path.join(folder, "kvelora"))
            with open(os.path.join(folder, "settings.ini"), "wb") as f:
                f.write(("[Інше]\r\nКанал при запуску:=" + (url or "") + "\r\n").encode("cp1251"))
            return [os.path.join(folder, "kvelora")], folder
        # The peers show video at Kvelora's size (its video area, 292x265) through a
        # software output, as Kvelora draws it: without this they open it at full size
        # through OpenGL, which here is Mesa's llvmpipe, and do several times the work.
        if player == "VLC (Qt)":
            return NOBODY + ["vlc", "-I", "qt", "--ignore-config", "--no-qt-privacy-ask", "--no-dbus",
                             *vlc_video(url)] + ([url] if url else []), None
        if player == "cvlc":
            return NOBODY + ["cvlc", "--ignore-config", "--no-dbus", *vlc_video(url)] + ([url] if url else []), None
        if player == "mpv":
            return ["mpv", "--no-config", "--force-window=yes", "--vo=x11", f"--geometry={VIDEO_W}x{VIDEO_H}",
                    "--keepaspect-window=no"] + ([url] if url else ["--idle=yes"]), None
        return ["ffplay", "-loglevel", "quiet", "-x", str(VIDEO_W), "-y", str(VIDEO_H)] + ([url] if url else []), None

    def sink(self, player):
        return {"Kvelora": "kvelora", "VLC (Qt)": "vlc", "mpv": "mpv", "cvlc": "cvlc", "ffplay": "ffplay"}[player]

    def start(self, player, url):
        command, cwd = self.command(player, url)
        env = dict(self.env, PULSE_SINK=self.sink(player))
        if player == "ffplay":
            env["SDL_RENDER_DRIVER"] = "software"  # SDL's own software renderer, not OpenGL
        return subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def first_sound(self, player, url):
        self.silence(self.sink(player))
        onset = Onset(self.sink(player), self.env)
        started = time.monotonic()
        process = self.start(player, url)
        at = onset.wait()
        stop(process)
        return None if at is None else (at - started) * 1000 - self.path_ms

    # The sound path's own delay (the sink's 10 ms blocks, the recording's) is
    # measured with paplay playing a tone file and taken off every first-sound figure;
    # paplay's own start stays in it, so the figures err a little low, alike for all.
    def calibrate(self):
        tone = os.path.join(self.work, "tone.wav")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=1000", "-t", "1",
                        tone], check=True)
        self.path_ms = 0.0
        delays = []
        self.silence("kvelora")
        for _ in range(3):
            onset = Onset("kvelora", self.env)
            started = time.monotonic()
            subprocess.run(["paplay", "-d", "kvelora", tone], env=self.env)
            at = onset.wait()
            delays.append(None if at is None else (at - started) * 1000)
        self.path_ms = median(delays) or 0.0
        print(f"sound path delay {self.path_ms:.0f} ms (taken off)", file=sys.stderr, flush=True)

    # Kvelora and VLC paint their main window at once; mpv's idle window is plain
    # black, so it is timed to the first picture of the small video.
    def first_paint(self, player):
        command, cwd = self.command(player, self.base + "v320.ts" if player == "mpv" else None)
        return first_paint(command, dict(self.env, PULSE_SINK=self.sink(player)), cwd, self.sink(player))

    # CPU and PSS of one player left running; medians of CPU_RUNS runs, since a single
    # window of seconds swings with what the machine happens to do meanwhile.
    def steady(self, player, url, settle=6):
        cpus, psss = [], []
        for _ in range(CPU_RUNS):
            process = self.start(player, url)
            time.sleep(settle)
            cpus.append(cpu_percent(process.pid))
            psss.append(pss_mb(process.pid))
            stop(process)
        return median(cpus), median(psss)

    # "change": from one station playing to the next one's first sound. "first": the
    # first locator after libVLC has started, which also loads libVLC's modules for it.
    def channel_change(self, mode):
        wav = os.path.join(self.work, "change.wav")
        args = ([self.base + "radio.mp3", self.base + "radio.mp3?second", wav, "300"] if mode == "change"
                else [self.base + "radio.mp3", wav, "300", "1"])
        out = subprocess.run([os.path.join(BUILD, "bench", "bench_first_audio"), "play" if mode == "first" else mode,
                              *args], capture_output=True, text=True,
                             env=dict(self.env, QT_QPA_PLATFORM="offscreen"), timeout=60).stdout
        for line in out.splitlines():
            if line.startswith("first_audio_ms"):
                return float(line.split()[1])
        return None


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def note(title, values):
    def shown(v):
        return "-" if v is None else (f"{v:.1f}" if isinstance(v, float) else str(v))
    print(f"{title}: " + ", ".join(f"{p} {shown(v)}" for p, v in values.items()),
          file=sys.stderr, flush=True)
    return values


def main():
    if len(sys.argv) > 1 and sys.argv[1].startswith("-"):
        print(__doc__)
        return
    # Ended from outside, the bench still stops the players and servers it started.
    signal.signal(signal.SIGTERM, lambda *args: sys.exit(1))
    install()
    build()
    bench = Bench()
    players = ["Kvelora"] + PEERS
    rows = {}
    try:
        radio, v320, v720 = (bench.base + name for name in ("radio.mp3", "v320.ts", "v720.ts"))
        rows["channel change to first sound, ms"] = note("change", {
            "Kvelora": median(bench.channel_change("change") for _ in range(RUNS))})
        rows["first channel after libVLC's start to first sound, ms"] = note("first channel", {
            "Kvelora": median(bench.channel_change("first") for _ in range(RUNS))})
        rows["process start to first sound, ms"] = note("sound", {
            p: median(bench.first_sound(p, radio) for _ in range(RUNS)) for p in players})
        bench.quiet()
        rows["process start to first paint, ms"] = note("paint", {
            p: median(bench.first_paint(p) for _ in range(RUNS)) for p in ("Kvelora", "VLC (Qt)", "mpv")})
        idle = note("idle", {p: bench.steady(p, None) for p in ("Kvelora", "VLC (Qt)", "mpv")})
        rows["CPU idle (Kvelora: ticker running), % of a core"] = {p: v[0] for p, v in idle.items()}
        rows["whole tree PSS idle, MB"] = {p: v[1] for p, v in idle.items()}
        for title, url in (("CPU playing radio, %", radio), ("CPU playing 320x240 video, %", v320),
                           ("CPU playing 1280x720 video, %", v720)):
            rows[title] = note(title, {p: bench.steady(p, url)[0] for p in players})
    finally:
        bench.close()

    load = os.getloadavg()
    print(f"\nKvelora beside its peers (medians of {RUNS} runs for times, {CPU_RUNS} for CPU and PSS; "
          f"ratio = Kvelora / peer; "
          f"load average {load[0]:.1f})\n")
    header = "| Measure | Kvelora | " + " | ".join(PEERS) + " |"
    print(header)
    print("|---" * (len(PEERS) + 2) + "|")
    for title, values in rows.items():
        mine = values.get("Kvelora")
        cells = [f"**{mine:.1f}**" if mine is not None else "-"]
        for peer in PEERS:
            value = values.get(peer)
            if value is None:
                cells.append("")
            elif mine is not None and value > 0:
                cells.append(f"{value:.1f} ({mine / value:.2f})")
            else:
                cells.append(f"{value:.1f}")
        print(f"| {title} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
