#!/usr/bin/env python3
"""Next from the desktop, as a media key sends it: the time from the media-player interface's
Next call to the new file's metadata on the session bus and to the new file's first sound at the
sink, and the silence between two files of a list played through. Runs the real player on a
private PulseAudio null sink and a private session bus; see run-next-benchmark.sh.

Both times are upper bounds: the clock starts before dbus-send is started, and a sound counts
when the block of the sink's monitor that holds it has reached this script (parec is asked for
5 ms blocks) and is then placed back by its frame within the block.
"""

import argparse
import math
import os
import queue
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

SINK = os.environ.get("XINGFAN_TEST_SINK", "xingfan_null")
RATE = 44100
WINDOW = RATE // 200  # 5 ms windows of sound are told apart by their loudest sample
BUS_NAME = "org.mpris.MediaPlayer2.xingfan_player"
# The two tones: the first quiet, the second twice as loud; windows between the two levels are
# neither.
LEVEL_A = 0.25
LEVEL_B = 0.5


def log(text):
    print(text, file=sys.stderr, flush=True)


def write_tone(path, seconds, freq, level):
    frames = int(seconds * RATE)
    data = bytearray()
    for i in range(frames):
        v = int(32767 * level * math.sin(2 * math.pi * freq * i / RATE))
        data += struct.pack("<hh", v, v)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 2, RATE, RATE * 4, 4, 16) + b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as out:
        out.write(header + data)


class Sink:
    """The sink's monitor, read as it plays: each window's level with the time it arrived."""

    def __init__(self):
        self.proc = subprocess.Popen(
            ["parec", f"--device={SINK}.monitor", "--raw", "--format=s16le", "--channels=2",
             f"--rate={RATE}", "--latency-msec=5"], stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        self.windows = queue.Queue()  # (arrival time, level 0..1)
        self.samples = []  # every frame's level, for the gap
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            chunk = self.proc.stdout.read1(65536)
            if not chunk:
                return
            now = time.monotonic()
            pending += chunk
            size = WINDOW * 4
            count = len(pending) // size
            for k in range(count):
                part = pending[k * size:(k + 1) * size]
                values = struct.unpack(f"<{WINDOW * 2}h", part)
                levels = [max(abs(values[2 * i]), abs(values[2 * i + 1])) / 32767
                          for i in range(WINDOW)]
                self.samples.extend(levels)
                # The window's end arrived with the chunk; earlier windows of the chunk were
                # played earlier.
                age = (count - 1 - k) * WINDOW / RATE
                self.windows.put((now - age, max(levels)))
            pending = pending[count * size:]

    def drain(self):
        while not self.windows.empty():
            self.windows.get_nowait()

    def wait_level(self, low, high, since, timeout=10):
        """The arrival time of the first window after `since` whose level is in [low, high]."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                at, level = self.windows.get(timeout=0.5)
            except queue.Empty:
                continue
            if at >= since and low <= level <= high:
                return at
        return None

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


class Bus:
    """The player's PropertiesChanged signals with the time each arrived."""

    def __init__(self):
        self.proc = subprocess.Popen(
            ["dbus-monitor", "--session",
             "type='signal',interface='org.freedesktop.DBus.Properties',"
             "path='/org/mpris/MediaPlayer2'"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put((time.monotonic(), line))

    def drain(self):
        while not self.lines.empty():
            self.lines.get_nowait()

    def wait_text(self, text, timeout=10):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                at, line = self.lines.get(timeout=0.5)
            except queue.Empty:
                continue
            if text in line:
                return at
        return None

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def call(method):
    subprocess.Popen(["dbus-send", "--session", "--type=method_call", f"--dest={BUS_NAME}",
                      "/org/mpris/MediaPlayer2", f"org.mpris.MediaPlayer2.Player.{method}"])


def longest_silence_ms(levels, threshold=0.001):
    start = next((i for i, v in enumerate(levels) if v > threshold), None)
    if start is None:
        return None
    end = max(i for i, v in enumerate(levels) if v > threshold)
    longest = run = 0
    for v in levels[start:end]:
        run = run + 1 if v <= threshold else 0
        longest = max(longest, run)
    # A zero crossing of a tone is one quiet frame, not a pause.
    return 0.0 if longest <= 1 else longest * 1000 / RATE


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("player")
    parser.add_argument("--rounds", type=int, default=10)
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="xf-next-bench.")
    home = os.path.join(folder, "home")
    env = dict(os.environ)
    for sub in ("config", "data", "cache", "runtime"):
        os.makedirs(os.path.join(home, sub), mode=0o700)
    env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, "config"),
                "XDG_DATA_HOME": os.path.join(home, "data"),
                "XDG_CACHE_HOME": os.path.join(home, "cache"),
                "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
                "XINGFAN_AUDIO": "pulse", "QT_QPA_PLATFORM": env.get("QT_QPA_PLATFORM",
                                                                     "offscreen")})
    tone_a = os.path.join(folder, "tone-a.wav")
    tone_b = os.path.join(folder, "tone-b.wav")
    write_tone(tone_a, 30, 440, LEVEL_A)
    write_tone(tone_b, 30, 660, LEVEL_B)
    short_a = os.path.join(folder, "short-a.wav")
    short_b = os.path.join(folder, "short-b.wav")
    write_tone(short_a, 2, 440, LEVEL_A)
    write_tone(short_b, 2, 660, LEVEL_B)

    def playlist(name, files):
        path = os.path.join(folder, name)
        with open(path, "wb") as out:
            out.write(b"".join(f.encode() + b"\r\n" for f in files))
        return path

    sink = Sink()
    bus = Bus()
    results = {"metadata": [], "sound": []}
    gap = None
    try:
        # The gap: two short files of a list played through.
        player = subprocess.Popen([args.player, playlist("short.qyl", [short_a, short_b])],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = len(sink.samples)
        if sink.wait_level(LEVEL_B * 0.9, 1.0, 0, timeout=60) is not None:
            time.sleep(0.3)
            gap = longest_silence_ms(sink.samples[started:])
        player.terminate()
        player.wait()
        time.sleep(0.5)

        # Next: two long files, each Next moves to the other one (loop-all wraps).
        player = subprocess.Popen([args.player, playlist("long.qyl", [tone_a, tone_b])],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if sink.wait_level(LEVEL_A * 0.9, LEVEL_A * 1.1, 0, timeout=60) is None:
            log("no sound from the player")
            return 1
        names = {tone_a: "tone-a", tone_b: "tone-b"}
        playing = tone_a
        for _ in range(args.rounds):
            time.sleep(1.0)
            target = tone_b if playing == tone_a else tone_a
            low, high = (LEVEL_B * 0.9, 1.0) if target == tone_b else (LEVEL_A * 0.9,
                                                                        LEVEL_A * 1.1)
            sink.drain()
            bus.drain()
            start = time.monotonic()
            call("Next")
            meta = bus.wait_text(names[target])
            sound = sink.wait_level(low, high, start)
            if meta is None or sound is None:
                log(f"round lost: metadata {meta}, sound {sound}")
                continue
            results["metadata"].append((meta - start) * 1000)
            results["sound"].append((sound - start) * 1000)
            playing = target
        player.terminate()
        player.wait()
    finally:
        bus.stop()
        sink.stop()
        shutil.rmtree(folder, ignore_errors=True)

    print(f"player {args.player}, {len(results['sound'])} rounds: median (lowest .. highest)")
    for key, label in (("metadata", "Next -> new metadata on the bus"),
                       ("sound", "Next -> new file heard at the sink")):
        values = sorted(results[key])
        if values:
            print(f"{label:40} {statistics.median(values):8.1f} ms  "
                  f"({values[0]:.1f} .. {values[-1]:.1f})")
    print(f"{'silence between two files of a list':40} "
          + (f"{gap:8.2f} ms" if gap is not None else "not measured"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
