#!/usr/bin/env python3
"""Next and Previous from the desktop, as media keys send them: the time from the media-player
interface's Next or Previous call to the new file's metadata on the session bus and to the new
file's first sound at the sink, and the silence between two files of a list played through.
Previous closes the file in play and opens the list's entry before it; Next moves the file to its
end, which the player treats as the end of the file. Runs the real player on a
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


def wait_for_service(env, timeout=60):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        names = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
            env=env, capture_output=True, text=True).stdout
        if BUS_NAME in names:
            return True
        time.sleep(0.1)
    return False


def join_silence_ms(levels, threshold=0.001):
    """The longest silence in the half second before the second, louder file's first sound."""
    second = next((i for i, v in enumerate(levels) if v > LEVEL_B * 0.9), None)
    if second is None:
        return None
    longest = run = 0
    for v in levels[max(0, second - RATE // 2):second]:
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
    # The list for Next: the first file short, so that its end (after which the list's play
    # mode enables next) comes soon; quiet and loud files take turns, so that each one's sound
    # tells itself from the one before.
    entries = []
    for name, seconds, freq, level in (("xf-one", 3, 440, LEVEL_A), ("xf-two", 30, 660, LEVEL_B),
                                       ("xf-three", 30, 440, LEVEL_A),
                                       ("xf-four", 30, 660, LEVEL_B)):
        path = os.path.join(folder, name + ".wav")
        write_tone(path, seconds, freq, level)
        entries.append((path, name, level))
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
    commands = {"Next": 1, "Previous": -1}
    results = {command: {"metadata": [], "sound": []} for command in commands}
    gap = None
    try:
        # The gap: two short files of a list played through.
        player = subprocess.Popen([args.player, playlist("short.qyl", [short_a, short_b])],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = len(sink.samples)
        if sink.wait_level(LEVEL_B * 0.9, 1.0, 0, timeout=60) is not None:
            time.sleep(0.3)
            gap = join_silence_ms(sink.samples[started:])
        player.terminate()
        player.wait()
        time.sleep(0.5)

        # Next: a list of four files, loop-all on as at a first start.
        player = subprocess.Popen([args.player, playlist("next.qyl", [e[0] for e in entries])],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for_service(env):
            log("the player is not on the session bus")
            return 1
        if bus.wait_text(entries[1][1], timeout=60) is None:
            log("the list did not move on to its second file")
            return 1
        # Rounds of each command take turns, so that both meet the machine alike.
        playing = 1
        for _ in range(args.rounds):
            for command, step in commands.items():
                time.sleep(1.0)
                target = (playing + step) % len(entries)
                _, name, level = entries[target]
                low, high = ((level * 0.9, 1.0) if level == LEVEL_B
                             else (level * 0.9, level * 1.1))
                sink.drain()
                bus.drain()
                start = time.monotonic()
                call(command)
                meta = bus.wait_text(name)
                sound = sink.wait_level(low, high, start)
                if meta is None or sound is None:
                    log(f"{command} round lost: metadata {meta}, sound {sound}")
                    return 1
                times = results[command]
                times["metadata"].append((meta - start) * 1000)
                times["sound"].append((sound - start) * 1000)
                log(f"  {command} to {name}: metadata {times['metadata'][-1]:.1f} ms, "
                    f"sound {times['sound'][-1]:.1f} ms")
                playing = target
        player.terminate()
        player.wait()
    finally:
        bus.stop()
        sink.stop()
        shutil.rmtree(folder, ignore_errors=True)

    print(f"player {args.player}, {args.rounds} rounds of each: median (lowest .. highest)")
    for command in commands:
        for key, label in (("metadata", "new metadata on the bus"),
                           ("sound", "new file heard at the sink")):
            values = sorted(results[command][key])
            if values:
                print(f"{command + ' -> ' + label:44} {statistics.median(values):8.1f} ms  "
                      f"({values[0]:.1f} .. {values[-1]:.1f})")
    print(f"{'silence between two files of a list':44} "
          + (f"{gap:8.2f} ms" if gap is not None else "not measured"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
