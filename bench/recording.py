#!/usr/bin/env python3
"""The recorder's costs, as a table:
  - CPU while recording against playing alone: the same stream (the test server's ICY
    radio, 48 kbit/s MP3, served inside the helper alike in both), played by the
    program's player for a window, recording into a temporary folder or not, in
    alternating rounds; the helper's process CPU time;
  - memory held by the buffer of the current song (15 minutes, the most it holds) at 128
    and 320 kbit/s;
  - time from "Записати" to the first file holding a whole frame;
  - CPU while recording a TV stream (HLS, 176x144 H.264 and AAC, served here from the
    test fixtures as a live channel) by opening it again, against playing it alone, measured the same way.
Usage: bench/recording.py [BUILD] [--rounds N] [--window S]"""
import argparse
import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def run(helper, *args):
    out = subprocess.run([helper, *args], check=True, capture_output=True, text=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    return {line.split()[0]: float(line.split()[1]) for line in out.splitlines() if len(line.split()) == 2}


def hls_server():
    """A local live HLS channel: the fixture's four 2 s segments in turn, in a sliding
    playlist of three, so that a player and a second opening both read it in real time."""
    fixtures = os.path.join(ROOT, "tests", "fixtures")
    segments = []
    for k in range(4):
        with open(os.path.join(fixtures, f"bars-hls-{k}.ts"), "rb") as src:
            segments.append(src.read())
    began = time.monotonic()

    class Channel(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            first = int((time.monotonic() - began) / 2)
            if self.path.startswith("/tv.m3u8"):
                lines = ["#EXTM3U", "#EXT-X-VERSION:3", "#EXT-X-TARGETDURATION:2",
                         f"#EXT-X-MEDIA-SEQUENCE:{first}", f"#EXT-X-DISCONTINUITY-SEQUENCE:{first // 4}"]
                for k in range(first, first + 3):
                    if k and k % 4 == 0 and k != first:
                        lines.append("#EXT-X-DISCONTINUITY")
                    lines += ["#EXTINF:2.0,", f"s{k}.ts"]
                body, kind = ("\n".join(lines) + "\n").encode(), "application/vnd.apple.mpegurl"
            elif self.path.startswith("/s") and self.path.endswith(".ts") and self.path[2:-3].isdigit():
                body, kind = segments[int(self.path[2:-3]) % 4], "video/mp2t"
            else:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *_):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Channel)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/tv.m3u8"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--window", type=float, default=60)
    args = parser.parse_args()
    subprocess.run(["ninja", "-C", args.build, "-j2", "bench_recording"], check=True, stdout=subprocess.DEVNULL)
    helper = os.path.join(args.build, "bench", "bench_recording")
    cpu = {0: [], 1: []}
    for _ in range(args.rounds):
        for record in (0, 1):
            with tempfile.TemporaryDirectory() as folder:
                result = run(helper, "play", str(args.window), str(record), folder)
                cpu[record].append(100 * result["cpu_s"] / result["wall_s"])
    firsts = []
    for _ in range(args.rounds):
        with tempfile.TemporaryDirectory() as folder:
            firsts.append(run(helper, "first", folder)["first_file_ms"])
    holds = {kbits: run(helper, "hold", str(kbits), "15") for kbits in (128, 320)}
    tv = {0: [], 1: []}
    server, url = hls_server()
    for _ in range(args.rounds):
        for record in (0, 1):
            with tempfile.TemporaryDirectory() as folder:
                result = run(helper, "copy", str(args.window), str(record), folder, url)
                tv[record].append(100 * result["cpu_s"] / result["wall_s"])
    server.shutdown()

    print(f"Recording, {args.rounds} rounds of {args.window:.0f} s, 48 kbit/s MP3 ICY stream")
    print(f"{'what':<44} {'median':>10} {'min':>10} {'max':>10}")
    for record, name in ((0, "CPU, playing alone (% of a core)"), (1, "CPU, playing and recording (% of a core)")):
        print(f"{name:<44} {statistics.median(cpu[record]):>10.2f} {min(cpu[record]):>10.2f} {max(cpu[record]):>10.2f}")
    diffs = [b - a for a, b in zip(cpu[0], cpu[1])]
    print(f"{'CPU, recording adds (% of a core)':<44} {statistics.median(diffs):>10.2f} {min(diffs):>10.2f} "
          f"{max(diffs):>10.2f}")
    print(f"{'from Записати to a file that plays (ms)':<44} {statistics.median(firsts):>10.0f} {min(firsts):>10.0f} "
          f"{max(firsts):>10.0f}")
    for record, name in ((0, "CPU, TV playing alone (% of a core)"), (1, "CPU, TV playing and recording (%)")):
        print(f"{name:<44} {statistics.median(tv[record]):>10.2f} {min(tv[record]):>10.2f} {max(tv[record]):>10.2f}")
    diffs = [b - a for a, b in zip(tv[0], tv[1])]
    print(f"{'CPU, recording TV adds (% of a core)':<44} {statistics.median(diffs):>10.2f} {min(diffs):>10.2f} "
          f"{max(diffs):>10.2f}")
    for kbits, result in holds.items():
        print(f"{f'buffer, 15 min at {kbits} kbit/s (MB held / RSS)':<44} "
              f"{result['held_bytes'] / 1e6:>10.1f} {result['rss_growth_bytes'] / 1e6:>10.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
