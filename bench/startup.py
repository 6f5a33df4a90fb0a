"""Timing a program's start from outside: to its first sound, to its main window painted with its controls
drawn, and either with its files in the page cache or evicted from it first (a cold start).

Benches import this module beside measure.py. Single-threaded for its callers; Onset reads the recording
on a thread of its own and hands back one number.

  sound = SoundServer(["kvelora", "mpv"], work) # a PulseAudio daemon of the bench's own, a null sink each
  sound.calibrate("mpv")                        # the sound path's own delay, ms: taken off the onsets
  sound.listen("mpv"); onset = Onset(sound, "mpv"); t0 = monotonic(); start(); onset.wait() - t0
  ms, process = first_paint(display, start)     # from the start to the settled picture's first frame
  files = mapped_files(pid); evict(files)       # the program's binary and libraries out of the page cache
"""
import ctypes
import os
import socket
import subprocess
import threading
import time

import measure

RATE = 48000


# ---------------------------------------------------------------- sound
class SoundServer:
    """A PulseAudio daemon with one null sink per program, reached over TCP. A null sink does nothing
    with what it plays but pass it to its monitor, where Onset hears it."""

    def __init__(self, sinks, work):
        self.sinks = list(sinks)
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        config = os.path.join(work, "bench.pa")
        with open(config, "w") as f:
            f.write(f"load-module module-native-protocol-tcp auth-anonymous=1 listen=127.0.0.1 port={port}\n")
            for name in self.sinks:
                f.write(f"load-module module-null-sink sink_name={name}\n")
        self.env = dict(os.environ, HOME=work, XDG_RUNTIME_DIR=work, PULSE_SERVER=f"tcp:127.0.0.1:{port}")
        self.daemon = subprocess.Popen(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                        "--disallow-exit", "-F", config], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
        self.silent, self.silent_sink = None, None
        self.path_ms = 0.0

    # An idle null sink renders in blocks of up to two seconds, so a new stream would reach the monitor
    # after a delay that depends on the block's phase. A stream of silence asking for 10 ms keeps the sink
    # being timed rendering in blocks of a few ms. It runs on that sink alone, and only while starts are
    # timed: on all five sinks at once it would cost the sound server a third of a core.
    def listen(self, sink):
        if self.silent_sink == sink:
            return
        self.quiet()
        self.silent = subprocess.Popen(["pacat", "-p", "-d", sink, "--latency-msec=10", "--raw", "--format=s16le",
                                        f"--rate={RATE}", "--channels=1", "/dev/zero"], env=self.env,
                                       stderr=subprocess.DEVNULL)
        self.silent_sink = sink
        # The sink had rendered its last idle block ahead, up to 2 s of it; new sound is heard only after.
        time.sleep(2.5)

    def quiet(self):
        if self.silent is not None:
            measure.stop(self.silent)
        self.silent, self.silent_sink = None, None

    def sink_latency_us(self, sink):
        """The sink's configured latency as the server reports it (pactl), or None."""
        out = subprocess.run(["pactl", "list", "sinks"], env=self.env, capture_output=True, text=True).stdout
        current = None
        for line in out.splitlines():
            line = line.strip()
            if line.startswith("Name:"):
                current = line.split(":", 1)[1].strip()
            elif current == sink and line.startswith("Latency:") and "configured" in line:
                return int(line.split("configured")[1].split()[0])
        return None

    def calibrate(self, sink, times=5):
        """The sound path's own delay: a tone written at a known moment into a stream already open on the
        sink (as a player's first samples are), to its onset on the monitor. It holds the sink's block,
        the monitor's and the recording's; it is taken off every first-sound figure."""
        self.listen(sink)
        tone = b"".join(int(8000 if (i // 24) % 2 else -8000).to_bytes(2, "little", signed=True)
                        for i in range(RATE // 5))
        writer = subprocess.Popen(["pacat", "-p", "-d", sink, "--latency-msec=10", "--raw", "--format=s16le",
                                   f"--rate={RATE}", "--channels=1"], env=self.env, stdin=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL)
        time.sleep(0.5)  # the stream is open and waiting for its first samples
        delays = []
        try:
            for _ in range(times + 1):  # the first tone opens the way; it is not counted
                onset = Onset(self, sink)
                written = time.monotonic()
                writer.stdin.write(tone)
                writer.stdin.flush()
                at = onset.wait(3)
                delays.append(None if at is None else (at - written) * 1000)
                time.sleep(0.5)  # the tone has played out; the stream waits again
        finally:
            writer.stdin.close()
            measure.stop(writer)
        self.path_ms = measure.median(delays[1:]) or 0.0
        return self.path_ms, delays[1:]

    def close(self):
        self.quiet()
        measure.stop(self.daemon)


class Onset:
    """Records a null sink's monitor and notes when the first sound reaches it."""

    def __init__(self, sound, sink):
        self.at = None
        self.process = subprocess.Popen(["parec", "-d", sink + ".monitor", "--raw", "--format=s16le",
                                         f"--rate={RATE}", "--channels=1", "--latency-msec=5"],
                                        stdout=subprocess.PIPE, env=sound.env)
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
            # The null sink is digitally silent: any sample past a small floor is the sound, whatever
            # volume the player starts at.
            for i, sample in enumerate(samples):
                if abs(sample) > 200:
                    if self.at is None:
                        self.at = now - (len(samples) - i) / RATE
                    return

    def wait(self, timeout=15):
        end = time.monotonic() + timeout
        while self.at is None and time.monotonic() < end:
            time.sleep(0.002)
        measure.stop(self.process)
        return self.at


# ---------------------------------------------------------------- first paint
TILE = 8  # px: the window is compared in tiles of TILE x TILE
REFERENCE = 1.0  # s: the settled picture is what the last second shows (a cursor blinks in it)


def _client_windows(x, pids):
    """Viewable top-level windows of pids (by _NET_WM_PID); on a display of the program's own, a window
    that names no process is taken as the program's too."""
    from Xlib import X, Xatom
    root = x.screen().root
    clients = root.get_full_property(x.intern_atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
    wm_pid = x.intern_atom("_NET_WM_PID")
    found = []
    for wid in clients.value if clients else []:
        window = x.create_resource_object("window", wid)
        try:
            pid = window.get_full_property(wm_pid, Xatom.CARDINAL)
            if pid and pid.value[0] not in pids:
                continue
            if window.get_attributes().map_state != X.IsViewable:
                continue
            geometry = window.get_geometry()
            found.append((geometry.width * geometry.height, window, geometry))
        except Exception:  # the window went away or changed meanwhile
            continue
    return found


def _capture(x, pids):
    """(width, height, pixels) of the largest viewable window of pids, or None."""
    from Xlib import X
    windows = _client_windows(x, pids)
    if not windows:
        return None
    _, window, geometry = max(windows, key=lambda item: item[0])
    try:
        data = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xffffffff).data
    except Exception:
        return None
    return geometry.width, geometry.height, data


class Tiles:
    """A window's picture cut into tiles: which tiles are one plain colour, and each tile's pixels. Two
    tiles are the same when their pixels differ by at most CLOSE on average, so that a video's coding
    noise from one picture to the next does not count as a change, and a control drawn or not does."""

    CLOSE = 4  # of 255, mean absolute difference over a tile's colour channels

    def __init__(self, width, height, data):
        import numpy
        pixels = numpy.frombuffer(data, dtype=numpy.uint8)[:width * height * 4].reshape(height, width, 4)[..., :3]
        rows, columns = height // TILE, width // TILE
        self.size = (width, height)
        self.pixels = (pixels[:rows * TILE, :columns * TILE].reshape(rows, TILE, columns, TILE, 3)
                       .swapaxes(1, 2).reshape(rows, columns, TILE * TILE * 3).astype(numpy.int16))
        tiles = self.pixels.reshape(rows, columns, TILE * TILE, 3)
        self.spread = (tiles.max(axis=2) - tiles.min(axis=2)).max(axis=2)  # 0: one plain colour
        self.plain = self.spread <= 8
        self.detail = self.spread >= 32  # an edge, a text, a control's outline

    def same(self, other):
        import numpy
        return numpy.abs(self.pixels - other.pixels).mean(axis=2) <= self.CLOSE


def _outside(shape, ignore):
    """True for the tiles that touch none of the rectangles (x, y, width, height) in ignore."""
    import numpy
    keep = numpy.ones(shape, dtype=bool)
    for x, y, w, h in ignore:
        keep[max(0, y // TILE):(y + h + TILE - 1) // TILE, max(0, x // TILE):(x + w + TILE - 1) // TILE] = False
    return keep


def painted(frames, match=0.9, ignore=()):
    """The time of the first frame that shows the settled picture with its controls drawn, or None.
    frames: [(time, width, height, pixels)], distinct pictures in order, the last REFERENCE s settled.
    The settled picture is the last frame; its still tiles are those the last REFERENCE s never changed
    (a video or a moving text changes the others). A frame shows it when it is the same size, no still
    tile that held detail all along the last REFERENCE s (a control, a text, an edge) is plain in it,
    and at least match of the still tiles are the settled ones (Tiles.same). The rectangles in ignore
    (window pixels) are not the window's own controls (a web page inside it) and are left out."""
    end, width, height, data = frames[-1]
    last = Tiles(width, height, data)
    still = _outside(last.plain.shape, ignore)
    detail = last.detail.copy()
    for t, w, h, d in frames:
        if t >= end - REFERENCE and (w, h) == (width, height):
            frame = Tiles(w, h, d)
            still &= last.same(frame)
            detail &= frame.detail
    detail &= still
    count = int(still.sum())
    if count < still.size / 2:
        return None  # the window keeps changing all over: no settled picture to compare with
    for t, w, h, d in frames:
        if (w, h) != (width, height):
            continue
        frame = Tiles(w, h, d)
        if (frame.plain & detail).any():
            continue
        if int((frame.same(last) & still).sum()) >= match * count:
            return t
    return None


def _coloured(picture):
    """More than one colour in the picture."""
    import numpy
    width, height, data = picture
    pixels = numpy.frombuffer(data, dtype=numpy.uint32)[:width * height] & 0xffffff
    return bool(pixels.size) and bool((pixels != pixels[0]).any())


def first_paint(display, start, settle=2.0, timeout=15, ignore=()):
    """ms from start() (called just after the clock is read; it returns the Popen) to the first frame of
    the main window that shows its settled picture (painted(), ignore passed on): the picture settle s
    after the window first showed more than one colour. Returns (ms or None, process); the caller stops the process."""
    from Xlib import display as xdisplay
    x = xdisplay.Display(display.name)
    frames = []
    started = time.monotonic()
    process = start()
    coloured = None
    try:
        while time.monotonic() - started < timeout:
            picture = _capture(x, set(measure.tree(process.pid)))
            now = time.monotonic()
            if picture:
                if not frames or frames[-1][1:] != picture:
                    frames.append((now, *picture))
                if coloured is None and _coloured(picture):
                    coloured = now
                if coloured is not None and now - coloured >= settle:
                    frames.append((now, *picture))  # the settled picture, as the last frame
                    break
            time.sleep(0.004)
    finally:
        x.close()
    at = painted(frames, ignore=ignore) if coloured is not None else None
    return (None if at is None else (at - started) * 1000), process


# ---------------------------------------------------------------- the page cache
def mapped_files(pid):
    """Regular files mapped by pid's tree (its binary, libraries, plugins, data files)."""
    files = set()
    for p in measure.tree(pid):
        try:
            with open(f"/proc/{p}/maps") as f:
                for line in f:
                    parts = line.split(None, 5)
                    if len(parts) == 6 and parts[5].startswith("/") and not parts[5].startswith("/dev/"):
                        path = parts[5].strip()
                        if not path.endswith("(deleted)") and os.path.isfile(path):
                            files.add(path)
        except OSError:
            pass
    return files


_libc = ctypes.CDLL(None, use_errno=True)
_libc.mmap.restype = ctypes.c_void_p
_libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_long]
_libc.munmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
_libc.mincore.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p]
PAGE = os.sysconf("SC_PAGE_SIZE")


def resident_bytes(path):
    """How much of a file is in the page cache (mincore over a mapping of it)."""
    try:
        fd = os.open(path, os.O_RDONLY)
    except OSError:
        return 0
    try:
        size = os.fstat(fd).st_size
        if size == 0:
            return 0
        address = _libc.mmap(None, size, 1, 1, fd, 0)  # PROT_READ, MAP_SHARED
        if address in (None, ctypes.c_void_p(-1).value):
            return 0
        try:
            pages = (size + PAGE - 1) // PAGE
            vector = ctypes.create_string_buffer(pages)
            if _libc.mincore(address, size, vector) != 0:
                return 0
            return sum(b & 1 for b in vector.raw) * PAGE
        finally:
            _libc.munmap(address, size)
    finally:
        os.close(fd)


def evict(files):
    """Drops the files' pages from the page cache (posix_fadvise DONTNEED), leaving the rest of the cache
    alone. Pages that a running program has mapped stay. Returns (MB resident before, MB after)."""
    before = after = 0
    for path in files:
        before += resident_bytes(path)
        try:
            fd = os.open(path, os.O_RDONLY)
        except OSError:
            continue
        try:
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)
        after += resident_bytes(path)
    return before / 2**20, after / 2**20
