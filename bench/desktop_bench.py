#!/usr/bin/env python3
"""Measures the player against other players on one desktop: start to first sound, start to
window, memory, libraries, CPU per audio minute, the gap between two files of a list and the
wakeups while idle and paused. Runs inside a private PulseAudio server (null sink), a private X
display and a private session bus; see run-desktop-benchmark.sh, which sets them up.

Every measure is taken in interleaved rounds (each round runs every program once, in turn) and
the table shows the median over the rounds.
"""

import argparse
import array
import os
import queue
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SINK = os.environ.get("XINGFAN_TEST_SINK", "xingfan_null")
MONITOR = SINK + ".monitor"
RATE = 44100
SILENCE = 33  # the probe's threshold, about -60 dBFS
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def log(text):
    print(text, file=sys.stderr, flush=True)


# --- fixtures ---------------------------------------------------------------------------------

def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", *args],
                   check=True)


def make_fixtures(folder, song_seconds, tone_seconds):
    os.makedirs(folder, exist_ok=True)
    song = os.path.join(folder, f"song-{song_seconds}s-320k.mp3")
    if not os.path.exists(song):
        # Something like music: pink noise under a tone, in stereo, without a pause.
        part = song + ".part.mp3"
        ffmpeg("-f", "lavfi",
               "-i", f"anoisesrc=color=pink:amplitude=0.2:duration={song_seconds}:sample_rate={RATE}",
               "-f", "lavfi", "-i", f"sine=frequency=440:duration={song_seconds}:sample_rate={RATE}",
               "-filter_complex", "[0][1]amix=inputs=2,aformat=channel_layouts=stereo[a]",
               "-map", "[a]", "-c:a", "libmp3lame", "-b:a", "320k", part)
        os.replace(part, song)
    tones = []
    # Two steady tones, the second louder and higher, so that the boundary is plain. The MP3
    # muxer writes the Xing/LAME header, which tells a gapless decoder the delay and padding.
    for name, level, freq in (("tone-a", 0.3, 440), ("tone-b", 0.6, 660)):
        path = os.path.join(folder, f"{name}-{tone_seconds}s.mp3")
        if not os.path.exists(path):
            part = path + ".part.mp3"
            wave = f"{level}*sin(2*PI*{freq}*t)"
            ffmpeg("-f", "lavfi", "-i", f"aevalsrc={wave}|{wave}:s={RATE}:d={tone_seconds}",
                   "-c:a", "libmp3lame", "-b:a", "192k", part)
            os.replace(part, path)
        tones.append(path)
    playlist = os.path.join(folder, f"two-tones-{tone_seconds}s.qyl")
    part = playlist + ".part"
    with open(part, "wb") as out:
        out.write(b"".join(p.encode() + b"\r\n" for p in tones))
    os.replace(part, playlist)
    return song, tones, playlist


# --- one started program ----------------------------------------------------------------------

class Run:
    """One program started by the probe, in a home of its own; reads the probe's lines."""

    def __init__(self, probe, command, sound=True, window=False, record=None, quiet_ms=300,
                 env=None):
        self.home = tempfile.mkdtemp(prefix="xf-desk-home.")
        environment = dict(os.environ)
        for sub in ("config", "data", "cache", "runtime"):
            os.makedirs(os.path.join(self.home, sub), mode=0o700)
        environment.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
        })
        environment.update(env or {})
        self.env = environment
        args = [probe]
        if sound:
            args += ["--sound", MONITOR, "--quiet-ms", str(quiet_ms)]
        if window:
            args.append("--window")
        if record:
            args += ["--record", record]
        self.lines = queue.Queue()
        self.events = {}
        self.exited = None
        self.window_id = None
        self.proc = subprocess.Popen(args + ["--", *command], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                     env=environment, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        self.pid = int(self.wait_for("pid", 15)[0])
        self.started = time.monotonic()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.split())
        self.lines.put(["eof"])

    def wait_for(self, key, timeout):
        """The fields of the next line with this key (earlier lines are kept), or None."""
        if self.events.get(key):
            return self.events[key].pop(0)
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                fields = self.lines.get(timeout=left)
            except queue.Empty:
                return None
            if fields[0] == "eof":
                self.lines.put(fields)
                return None
            if fields[0] == "exit":
                self.exited = fields[1:]
            if fields[0] == key:
                return fields[1:]
            self.events.setdefault(fields[0], []).append(fields[1:])

    def alive(self):
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except OSError:
            return False

    def cpu_seconds(self):
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS

    def peak_rss_mb(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
        return None

    def shared_libraries(self):
        names = set()
        with open(f"/proc/{self.pid}/maps") as f:
            for line in f:
                parts = line.split(None, 5)
                if len(parts) == 6 and re.search(r"\.so(\.[0-9.]+)?$", parts[5].strip()):
                    names.add(parts[5].strip())
        return len(names)

    def context_switches(self):
        """Context switches so far of each thread that runs now, by thread id."""
        counts = {}
        for task in os.listdir(f"/proc/{self.pid}/task"):
            try:
                with open(f"/proc/{self.pid}/task/{task}/status") as f:
                    counts[task] = sum(int(line.split()[1]) for line in f if line.startswith(
                        ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
            except OSError:
                pass  # a thread that ended meanwhile
        return counts

    def wakeups_per_second(self, seconds):
        # Thread by thread: the switches of a thread that ends meanwhile (such as an output
        # closed while paused) leave with it and must not count against the others.
        before = self.context_switches()
        time.sleep(seconds)
        after = self.context_switches()
        return sum(n - before.get(tid, 0) for tid, n in after.items()) / seconds

    def stop(self):
        """Ends the program (if it still runs) and the probe; gives the probe's exit fields."""
        if self.proc.poll() is None and self.alive():
            try:
                os.kill(self.pid, 15)
            except ProcessLookupError:
                pass
        ended = self.exited or self.wait_for("exit", 5)
        if ended is None and self.alive():
            os.kill(self.pid, 9)
            ended = self.wait_for("exit", 5)
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.home, ignore_errors=True)
        return ended


# --- the programs -----------------------------------------------------------------------------

class Program:
    def __init__(self, name, play, gui=False, idle=None, paused=None, pause=None,
                 exits_at_end=True, gap=None, env=None):
        self.name = name
        self.play = play            # file -> command that plays it
        self.gui = gui
        self.idle = idle            # command started with nothing
        self.paused = paused        # file -> command that starts paused
        self.pause = pause          # (run) -> True when it paused the playing run
        self.exits_at_end = exits_at_end
        self.gap = gap              # files -> command that plays them in a row
        self.env = env or {}


def window_geometry(wid, env):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env,
                         capture_output=True, text=True).stdout
    return dict(line.split("=", 1) for line in out.splitlines() if "=" in line)


def mpris_names(env):
    out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                          "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
                         env=env, capture_output=True, text=True).stdout
    return re.findall(r'"(org\.mpris\.MediaPlayer2\.[^"]+)"', out)


def pause_player(run):
    """The way in to pause the player from outside.

    HOOK: once the player answers on the session bus as an MPRIS player, its Pause method is
    used. Until then, the main window's pause button (left 40, top 56, 28 x 27 in the window
    under the menu bar) is clicked with xdotool.
    """
    for name in mpris_names(run.env):
        if "xingfan" in name:
            subprocess.run(["dbus-send", "--session", "--type=method_call", f"--dest={name}",
                            "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player.Pause"],
                           env=run.env, check=False)
            return "MPRIS Pause"
    window = run.window_id
    if window is None:
        return None
    geometry = window_geometry(window, run.env)
    menu_height = int(geometry.get("HEIGHT", "111")) - 111
    subprocess.run(["xdotool", "mousemove", "--window", window, "54", str(menu_height + 69),
                    "click", "1"], env=run.env, check=False)
    return "click on the pause button"


def player_program(name, binary):
    command = lambda *files: [binary, *files]
    return Program(name, play=command, gui=True, idle=command(), paused=command,
                   pause=pause_player, exits_at_end=False, gap=command,
                   env={"XINGFAN_AUDIO": "pulse"})


def peers():
    found = []
    if shutil.which("mpg123"):
        mpg123 = ["mpg123", "-q", "-o", "pulse"]
        found.append(Program("mpg123", play=lambda f: mpg123 + [f], gap=lambda *fs: mpg123 + list(fs)))
    if shutil.which("mpv"):
        mpv = ["mpv", "--no-config", "--no-video", "--ao=pulse", "--really-quiet"]
        found.append(Program("mpv", play=lambda f: mpv + [f], idle=mpv + ["--idle=yes"],
                             paused=lambda f: mpv + ["--pause", f],
                             gap=lambda *fs: mpv + list(fs)))
    if shutil.which("audacious"):
        found.append(Program("audacious", play=lambda f: ["audacious", f], gui=True,
                             idle=["audacious"], exits_at_end=False,
                             pause=lambda run: subprocess.run(["audacious", "--pause"],
                                                              env=run.env).returncode == 0))
    if shutil.which("qmmp"):
        found.append(Program("qmmp", play=lambda f: ["qmmp", f], gui=True, idle=["qmmp"],
                             exits_at_end=False,
                             pause=lambda run: subprocess.run(["qmmp", "--pause"],
                                                              env=run.env).returncode == 0))
    return found


# --- the measures -----------------------------------------------------------------------------

def measure_play(program, probe, song, song_seconds, rss_after, to_end):
    """First sound, window, peak memory and libraries after some play; CPU if played to end."""
    result = {}
    run = Run(probe, program.play(song), window=program.gui, env=program.env)
    try:
        on = run.wait_for("sound_on", 30)
        if on is None:
            log(f"  {program.name}: no sound within 30 s")
            return result
        result["first_sound_ms"] = float(on[0])
        if program.gui:
            shown = run.wait_for("window", 30)
            if shown is not None:
                result["window_ms"] = float(shown[0])
        time.sleep(max(0.0, rss_after - (time.monotonic() - run.started)))
        if run.alive():
            result["rss_mb"] = run.peak_rss_mb()
            result["libraries"] = run.shared_libraries()
        if not to_end:
            return result
        if program.exits_at_end:
            ended = run.wait_for("exit", song_seconds + 60)
            if ended is not None:
                result["cpu_per_min"] = float(ended[1]) * 60 / song_seconds
        else:
            # A player that loops (the player's loop-all is on at its first start) goes on into
            # the second pass without a pause: its CPU is read once the song has played through.
            through = float(on[0]) / 1000 + song_seconds + 0.5
            off = run.wait_for("sound_off", through - (time.monotonic() - run.started))
            if off is None and run.alive():
                result["cpu_per_min"] = run.cpu_seconds() * 60 / song_seconds
            elif off is not None and float(off[0]) > 1000 * song_seconds * 0.9 and run.alive():
                result["cpu_per_min"] = run.cpu_seconds() * 60 / song_seconds
            else:
                log(f"  {program.name}: the file did not play to its end")
        return result
    finally:
        run.stop()


def silent_runs(samples, start, end):
    """(first frame, length) of each run of silent frames in [start, end)."""
    runs = []
    run_start = None
    for i in range(start, end):
        loud = max(abs(samples[2 * i]), abs(samples[2 * i + 1])) > SILENCE
        if not loud and run_start is None:
            run_start = i
        elif loud and run_start is not None:
            runs.append((run_start, i - run_start))
            run_start = None
    if run_start is not None:
        runs.append((run_start, end - run_start))
    return runs


def gap_in_recording(path):
    """The silence in ms between the first tone's last sound and the second's first sound."""
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    frames = len(samples) // 2
    level = lambda i: max(abs(samples[2 * i]), abs(samples[2 * i + 1]))
    first = next((i for i in range(frames) if level(i) > SILENCE), None)
    if first is None:
        return None
    # The first tone's peak over its first tenth of a second (after its fade in), then the
    # first frame clearly louder: the second tone is twice as loud.
    settled = first + RATE // 20
    peak_a = max(level(i) for i in range(settled, min(frames, settled + RATE // 10)))
    second = next((i for i in range(settled, frames) if level(i) > 1.5 * peak_a), None)
    if second is None:
        return None
    # A zero crossing of the tones is at most one silent frame; anything longer is a pause.
    runs = [r for r in silent_runs(samples, first, second) if r[1] >= 2]
    longest = max((length for _, length in runs), default=0)
    return longest * 1000 / RATE


def measure_gap(program, probe, tones, playlist, tone_seconds, folder):
    record = os.path.join(folder, f"gap-{program.name}.raw")
    files = [playlist] if program.gui else tones
    run = Run(probe, program.gap(*files), window=False, record=record, env=program.env)
    try:
        if run.wait_for("sound_on", 30) is None:
            log(f"  {program.name}: no sound from the list")
            return None
        # Both files and a gap of up to a few seconds; a program that ends by itself ends
        # the wait sooner. What plays after the second file (a list played again) is not looked at.
        run.wait_for("exit", 2 * tone_seconds + 3)
    finally:
        run.stop()
    try:
        return gap_in_recording(record)
    finally:
        os.remove(record)


def measure_idle(program, probe, settle, seconds):
    run = Run(probe, program.idle, sound=False, window=program.gui, env=program.env)
    try:
        if program.gui and run.wait_for("window", 30) is None:
            log(f"  {program.name}: no window while idle")
            return None
        time.sleep(settle)
        return run.wakeups_per_second(seconds) if run.alive() else None
    finally:
        run.stop()


def measure_paused(program, probe, song, settle, seconds):
    if program.pause is None:
        run = Run(probe, program.paused(song), sound=False, window=program.gui, env=program.env)
    else:
        run = Run(probe, program.paused(song), window=program.gui, env=program.env)
    try:
        if program.pause is not None:
            if run.wait_for("sound_on", 30) is None:
                return None
            if program.gui:
                shown = run.wait_for("window", 30)
                run.window_id = shown[1] if shown else None
            time.sleep(1.0)
            if not program.pause(run) or run.wait_for("sound_off", 5) is None:
                log(f"  {program.name}: could not pause it from outside")
                return None
        time.sleep(settle)
        return run.wakeups_per_second(seconds) if run.alive() else None
    finally:
        run.stop()


# --- the table --------------------------------------------------------------------------------

ROWS = [
    ("first_sound_ms", "start → first sound, ms", "{:.0f}"),
    ("window_ms", "start → window shown, ms", "{:.0f}"),
    ("rss_mb", "peak RSS after {rss}s of play, MB", "{:.1f}"),
    ("libraries", "shared libraries mapped", "{:.0f}"),
    ("cpu_per_min", "CPU s per audio minute (start included)", "{:.3f}"),
    ("gap_ms", "silence between two list files, ms", "{:.1f}"),
    ("idle_wakeups", "wakeups/s idle", "{:.1f}"),
    ("paused_wakeups", "wakeups/s paused", "{:.1f}"),
]
GOALS = {"first_sound_ms": 2.5, "cpu_per_min": 1.2}


def table(programs, values, rounds, cpu_rounds, rss_after):
    players = [p.name for p in programs if p.name in ("player", "baseline")]
    header = [p.name for p in programs] + [f"{p} ÷ mpg123" for p in players]
    lines = ["| measure (median) | " + " | ".join(header) + " |",
             "|---|" + "---:|" * len(header)]
    for key, label, fmt in ROWS:
        cells = []
        medians = {}
        for p in programs:
            got = [v for v in values[p.name].get(key, []) if v is not None]
            if got:
                medians[p.name] = statistics.median(got)
                cells.append(fmt.format(medians[p.name]))
            else:
                cells.append("—")
        for name in players:
            if key in GOALS and medians.get("mpg123") and name in medians:
                ratio = medians[name] / medians["mpg123"]
                mark = "" if ratio <= GOALS[key] else " ✗"
                cells.append(f"{ratio:.2f} (goal ≤ {GOALS[key]}){mark}")
            else:
                cells.append("")
        lines.append(f"| {label.format(rss=rss_after)} | " + " | ".join(cells) + " |")
    lines.append("")
    lines.append("Lowest – highest over the rounds:")
    lines.append("")
    lines.append("| measure | " + " | ".join(p.name for p in programs) + " |")
    lines.append("|---|" + "---:|" * len(programs))
    for key, label, fmt in ROWS:
        cells = []
        for p in programs:
            got = [v for v in values[p.name].get(key, []) if v is not None]
            cells.append(f"{fmt.format(min(got))} – {fmt.format(max(got))}" if got else "—")
        lines.append(f"| {label.format(rss=rss_after)} | " + " | ".join(cells) + " |")
    lines.append("")
    lines.append(f"Medians over {rounds} interleaved rounds ({cpu_rounds} for CPU). "
                 "A dash: not measured for that program (no such mode, or it failed).")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("player")
    parser.add_argument("--baseline")
    parser.add_argument("--probe", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--cpu-rounds", type=int, default=3)
    parser.add_argument("--song-seconds", type=int, default=60)
    parser.add_argument("--tone-seconds", type=int, default=3)
    parser.add_argument("--rss-after", type=float, default=10)
    parser.add_argument("--wakeup-seconds", type=float, default=10)
    parser.add_argument("--settle", type=float, default=3)
    parser.add_argument("--peers", default="mpg123,mpv,audacious,qmmp",
                        help="comma-separated peers to measure when installed")
    args = parser.parse_args()

    song, tones, playlist = make_fixtures(args.fixtures, args.song_seconds, args.tone_seconds)
    programs = [player_program("player", args.player)]
    if args.baseline:
        programs.append(player_program("baseline", args.baseline))
    wanted = args.peers.split(",")
    programs += [p for p in peers() if p.name in wanted]
    log("Measuring: " + ", ".join(p.name for p in programs))
    values = {p.name: {} for p in programs}

    def add(name, key, value):
        values[name].setdefault(key, []).append(value)

    for r in range(args.rounds):
        to_end = r < args.cpu_rounds
        log(f"Round {r + 1} of {args.rounds}" + (" (playing to the end)" if to_end else ""))
        # Each measure goes round all programs before the next, in a turned order each round,
        # so that a busy moment of the machine falls on all of them alike.
        order = programs[r % len(programs):] + programs[:r % len(programs)]
        for p in order:
            got = measure_play(p, args.probe, song, args.song_seconds, args.rss_after, to_end)
            log(f"  {p.name} play: {got}")
            for key, value in got.items():
                add(p.name, key, value)
        for p in order:
            if p.gap is not None:
                gap = measure_gap(p, args.probe, tones, playlist, args.tone_seconds,
                                  args.fixtures)
                log(f"  {p.name} gap: {gap}")
                add(p.name, "gap_ms", gap)
        for p in order:
            if p.idle is not None:
                idle = measure_idle(p, args.probe, args.settle, args.wakeup_seconds)
                log(f"  {p.name} idle wakeups/s: {idle}")
                add(p.name, "idle_wakeups", idle)
        for p in order:
            if p.paused is not None or p.pause is not None:
                if p.paused is None:
                    p.paused = p.play
                paused = measure_paused(p, args.probe, song, args.settle, args.wakeup_seconds)
                log(f"  {p.name} paused wakeups/s: {paused}")
                add(p.name, "paused_wakeups", paused)

    text = table(programs, values, args.rounds, min(args.rounds, args.cpu_rounds), args.rss_after)
    print(text)
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    part = args.out + ".part"
    with open(part, "w") as f:
        f.write(text)
    os.replace(part, args.out)


if __name__ == "__main__":
    main()
