"""Measuring a program from outside: its process tree's CPU together with the X server it draws on, each
program on a display of its own, over rounds whose order changes, reported as medians with their spread.

Benches import this module (bench/bench.py does); nothing here knows which programs are measured.
Single-threaded: call it from one thread.

  display = Display()                              # an Xvfb and openbox of the program's own
  process = display.start(["prog"], env)           # the program on that display
  cpu = cpu_over(process.pid, display, 60)         # % of a core: the tree's and the display's
  results = rounds(["a", "b"], run, count=5)       # run(name, warm_up) -> value, per round
  spread(results["a"]), goal.check(results, "a")   # median, min-max, IQR; holds or fails

CPU comes from the tick counts in /proc/PID/stat (user + system, and the same for children the process
has waited for), summed over every process in the tree, so threads and helpers that come and go within a
window are counted too. One tick is 1/SC_CLK_TCK s: tick_note() says what that is for a window.
"""
import math
import os
import random
import signal
import statistics
import subprocess
import time

TICKS = os.sysconf("SC_CLK_TCK")


# ---------------------------------------------------------------- processes
def tree(pid):
    """pid and every process under it, from the kernel's children lists of each thread."""
    pids = [pid]
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return pids
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/children") as f:
                for child in f.read().split():
                    pids += tree(int(child))
        except OSError:
            pass
    return pids


def process_ticks(pid):
    """User plus system ticks of one process (all its threads) and of the children it has reaped."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0
    # After the name: state is field 3, utime 14, stime 15, cutime 16, cstime 17 (proc(5)).
    return sum(int(fields[i]) for i in (11, 12, 13, 14))


def tree_ticks(pid):
    return sum(process_ticks(p) for p in tree(pid))


def pss_mb(pid):
    """Proportional set size of the whole tree, MB."""
    total = 0
    for p in tree(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                total += sum(int(line.split()[1]) for line in f if line.startswith("Pss:"))
        except OSError:
            pass
    return total / 1024


def stop(process, timeout=5):
    """Ends a process we started, then any of its descendants that outlived it."""
    descendants = tree(process.pid)[1:] if process.poll() is None else []
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    for pid in descendants:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass  # already gone


# ---------------------------------------------------------------- a display of its own
class Display:
    """An Xvfb with openbox on it, for one program. Its CPU (the X server's and the window manager's)
    is what the program makes the display do, and is counted with the program's own."""

    def __init__(self, size="1280x1024x24"):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", size, "-nolisten", "tcp"],
                                     pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            part = os.read(read, 16)
            if not part:
                raise RuntimeError("Xvfb did not start")
            number += part
        os.close(read)
        self.name = f":{number.decode().strip()}"
        self.openbox = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=self.name),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self._wait_for_window_manager()
        except BaseException:
            self.close()  # a display that failed to come up leaves no server behind
            raise

    def _wait_for_window_manager(self, timeout=10):
        from Xlib import display as xdisplay
        x = xdisplay.Display(self.name)
        check = x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        end = time.monotonic() + timeout
        try:
            while time.monotonic() < end and x.screen().root.get_full_property(check, 0) is None:
                time.sleep(0.02)
        finally:
            x.close()

    def env(self, base):
        return dict(base, DISPLAY=self.name)

    def start(self, command, env, cwd=None):
        """The program on this display, its output discarded; the clock of a start-up is read just before."""
        return subprocess.Popen(command, env=self.env(env), cwd=cwd, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def ticks(self):
        return process_ticks(self.xvfb.pid) + process_ticks(self.openbox.pid)

    def close(self):
        stop(self.openbox)
        stop(self.xvfb)


# ---------------------------------------------------------------- CPU over a window
class Cpu:
    """Percent of one core over a window: the program's tree, its display, and both together."""

    def __init__(self, tree_ticks_used, display_ticks_used, seconds):
        self.tree = tree_ticks_used / TICKS / seconds * 100
        self.display = display_ticks_used / TICKS / seconds * 100
        self.total = self.tree + self.display
        self.seconds = seconds

    def __repr__(self):
        return f"{self.total:.2f} % (tree {self.tree:.2f}, display {self.display:.2f}, {self.seconds:.1f} s)"


def cpu_over(pid, display, seconds):
    """CPU of pid's tree and of display over the next seconds of wall time."""
    started = time.monotonic()
    tree_before, display_before = tree_ticks(pid), display.ticks()
    time.sleep(seconds)
    tree_after, display_after = tree_ticks(pid), display.ticks()
    return Cpu(tree_after - tree_before, display_after - display_before, time.monotonic() - started)


def tick_note(seconds):
    return (f"one /proc tick is {1000 / TICKS:.0f} ms, {100 / TICKS / seconds:.3f} % of a core over a "
            f"{seconds:g} s window, for the tree and for the display each")


# ---------------------------------------------------------------- rounds
def rotated(players, round_number):
    shift = round_number % len(players)
    return players[shift:] + players[:shift]


def rounds(players, run, count=5, warm_ups=1, order="rotate", seed=None, report=None):
    """Runs run(player, warm_up) for every player: warm_ups discarded runs each first, then count rounds,
    each running every player once, in an order rotated by one each round ("rotate") or shuffled
    ("shuffle"). Returns {player: [value of round 1, round 2, ...]}; a failed run gives None."""
    players = list(players)
    shuffler = random.Random(seed)
    for _ in range(warm_ups):
        for player in players:
            run(player, True)
    results = {player: [] for player in players}
    for number in range(count):
        sequence = rotated(players, number) if order == "rotate" else shuffler.sample(players, len(players))
        for player in sequence:
            value = run(player, False)
            results[player].append(value)
            if report:
                report(number, player, value)
    return results


# ---------------------------------------------------------------- what the rounds say
def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


class Spread:
    """Median, min-max and interquartile range of one player's rounds (failed rounds left out)."""

    def __init__(self, values):
        self.values = list(values)
        known = sorted(v for v in self.values if v is not None)
        self.count, self.failed = len(known), len(self.values) - len(known)
        self.median = statistics.median(known) if known else None
        self.low, self.high = (known[0], known[-1]) if known else (None, None)
        if len(known) >= 2:
            self.q1, _, self.q3 = statistics.quantiles(known, n=4, method="inclusive")
        else:
            self.q1 = self.q3 = self.median


def spread(values):
    return Spread(values)


def per_round_ratios(mine, theirs):
    return [None if a is None or b is None or b == 0 else a / b for a, b in zip(mine, theirs)]


def rounds_needed(count):
    """Rounds that must meet a goal: four of five, and the same share of any other count."""
    return math.ceil(count * 4 / 5)


class Goal:
    """A limit on Kvelora's value (peer None) or on its ratio to a peer's value in the same round, lower
    being better. It holds when the median meets it and enough rounds do (rounds_needed)."""

    def __init__(self, limit, peer=None, subject="Kvelora"):
        self.limit, self.peer, self.subject = limit, peer, subject

    def values(self, results):
        mine = results.get(self.subject, [])
        return per_round_ratios(mine, results.get(self.peer, [])) if self.peer else list(mine)

    def check(self, results):
        values = self.values(results)
        met = sum(1 for v in values if v is not None and v <= self.limit)
        middle = median(values)
        holds = middle is not None and middle <= self.limit and met >= rounds_needed(len(values))
        return holds, met, len(values)

    def describe(self):
        return f"<= {self.limit:g}x {self.peer}" if self.peer else f"<= {self.limit:g}"


def _exit_on_signal(*_):
    raise SystemExit(1)


def interrupt_as_exit():
    """Ended from outside, a bench still runs its finally blocks and stops what it started."""
    signal.signal(signal.SIGTERM, _exit_on_signal)
