"""The measures of the desktop benchmark, each on one start of one program in its warm home.
Used by desktop_bench.py."""

import array
import os
import signal
import sys
import time

from desktop_run import Run, WakeupCounter, process_cpu_seconds

RATE = 44100
SILENCE = 33  # the probe's threshold, about -60 dBFS


def log(text):
    print(text, file=sys.stderr, flush=True)


class Bench:
    """What every measure needs: the probe, the fixtures, the sound server and the settings."""

    def __init__(self, args, probe, fixtures, server_pid):
        self.args = args
        self.probe = probe
        self.fixtures = fixtures
        self.server = server_pid

    def start(self, program, command, extra=None, **kwargs):
        program.home.restore(extra)
        return Run(self.probe, command, program.home, env=program.env, **kwargs)

    def server_cpu(self):
        try:
            return process_cpu_seconds(self.server) if self.server else None
        except OSError:
            return None


def wait_shown(run, result, prefix=""):
    """Window shown and its first answer after that, into result; the window's id."""
    shown = run.wait_for("window", 30)
    if shown is None:
        return None
    result[prefix + "window_ms"] = float(shown[0])
    answer = run.wait_for("answer", 10)
    if answer is not None:
        result[prefix + "answer_ms"] = float(answer[0]) - float(shown[0])
    return shown[1]


def stop_listening(run):
    """Ends the probe's capture: its short reads keep the sound server busy, and what the server
    does then must be the program's alone. True once the probe no longer reads."""
    run.proc.send_signal(signal.SIGUSR1)
    return run.wait_for("capture_closed", 5) is not None


def measure_play(bench, program, to_end):
    """First sound, window, peak memory and libraries after some play; CPU if played to end."""
    args = bench.args
    result = {}
    run = bench.start(program, program.play(bench.fixtures.song), window=program.gui)
    try:
        on = run.wait_for("sound_on", 30)
        if on is None:
            log(f"  {program.name}: no sound within 30 s")
            return result
        result["first_sound_ms"] = float(on[0])
        if program.gui:
            wait_shown(run, result)
        time.sleep(max(0.0, args.rss_after - (time.monotonic() - run.started)))
        if run.alive():
            result["rss_mb"] = run.peak_rss_mb()
            result["libraries"] = run.shared_libraries()
        if not to_end or not stop_listening(run):
            return result
        # The server's CPU from here to the end of the song, per minute of it.
        server_before = bench.server_cpu()
        since = time.monotonic()
        cpu = None
        if program.exits_at_end:
            ended = run.wait_for("exit", args.song_seconds + 60)
            if ended is not None:
                cpu = float(ended[1])
        else:
            # A player that loops (the player's loop-all is on at its first start) goes on into
            # the second pass without a pause: its CPU is read once the song has played through.
            through = float(on[0]) / 1000 + args.song_seconds + 0.5
            time.sleep(max(0.0, through - (time.monotonic() - run.started)))
            if run.alive():
                cpu = run.cpu_seconds()
        server_after = bench.server_cpu()
        server_seconds = time.monotonic() - since
        if cpu is not None:
            result["cpu_per_min"] = cpu * 60 / args.song_seconds
            if server_before is not None and server_after is not None and server_seconds > 1:
                server = (server_after - server_before) * 60 / server_seconds
                result["server_cpu_per_min"] = server
                result["total_cpu_per_min"] = result["cpu_per_min"] + server
        return result
    finally:
        run.stop()


def measure_big_list(bench, program):
    """Window shown and first answer when the default playlist holds a million entries."""
    result = {}
    run = bench.start(program, program.idle, extra=program.big_list(bench.fixtures.big_list),
                      sound=False, window=True)
    try:
        wait_shown(run, result, prefix="big_")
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


def measure_gap(bench, program):
    fixtures = bench.fixtures
    record = os.path.join(fixtures.folder, f"gap-{program.name}.raw")
    files = [fixtures.playlist] if program.takes_list else fixtures.tones
    run = bench.start(program, program.gap(*files), record=record)
    try:
        if run.wait_for("sound_on", 30) is None:
            log(f"  {program.name}: no sound from the two files")
            return None
        # Both files and a gap of up to a few seconds; a program that ends by itself ends
        # the wait sooner. What plays after the second file (a list played again) is not looked at.
        run.wait_for("exit", 2 * bench.args.tone_seconds + 3)
    finally:
        run.stop()
    try:
        return gap_in_recording(record)
    finally:
        os.remove(record)


def count_wakeups(bench, run, result, key):
    """Wakeups of the program and of the sound server over one window, into result."""
    time.sleep(bench.args.settle)
    if not run.alive():
        return
    pids = [run.pid] + ([bench.server] if bench.server else [])
    counter = WakeupCounter(pids)
    counter.start()
    time.sleep(bench.args.wakeup_seconds)
    if not run.alive():
        return
    result[key] = counter.per_second(run.pid)
    if bench.server:
        result["server_" + key] = counter.per_second(bench.server)


def measure_idle(bench, program):
    result = {}
    run = bench.start(program, program.idle, sound=False, window=program.gui)
    try:
        if program.gui and run.wait_for("window", 30) is None:
            log(f"  {program.name}: no window while idle")
            return result
        count_wakeups(bench, run, result, "idle_wakeups")
        return result
    finally:
        run.stop()


def measure_paused(bench, program):
    result = {}
    song = bench.fixtures.song
    if program.pause is None:
        run = bench.start(program, program.paused(song), sound=False, window=program.gui)
    else:
        run = bench.start(program, program.play(song), window=program.gui)
    try:
        if program.pause is not None:
            if run.wait_for("sound_on", 30) is None:
                return result
            if program.gui:
                shown = run.wait_for("window", 30)
                run.window_id = shown[1] if shown else None
            time.sleep(1.0)
            if not program.pause(run) or run.wait_for("sound_off", 5) is None:
                log(f"  {program.name}: could not pause it from outside")
                return result
            # As for a program started paused, which is never listened to.
            if not stop_listening(run):
                log(f"  {program.name}: the probe did not stop listening")
                return result
        count_wakeups(bench, run, result, "paused_wakeups")
        return result
    finally:
        run.stop()


def warm_up(bench, program):
    """One discarded start that plays the song, ended as a user would end it; the home it
    leaves is the one every measured start begins with."""
    for inside, text in program.settings.items():
        path = os.path.join(program.home.path, inside)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    run = Run(bench.probe, program.play(bench.fixtures.song), program.home, window=program.gui,
              env=program.env)
    try:
        heard = run.wait_for("sound_on", 60) is not None
        if program.gui:
            run.wait_for("window", 30)
        time.sleep(2)
    finally:
        run.stop(program.quit(run) if program.quit else None, grace=15)
    program.home.keep_warm()
    return heard
