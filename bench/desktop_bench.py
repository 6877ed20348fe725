#!/usr/bin/env python3
"""Measures the player against other players on one desktop: start to first sound, start to
window, memory, libraries, CPU per audio minute, the gap between two files of a list and the
wakeups while idle and paused. Runs inside a private PulseAudio server (null sink), a private X
display and a private session bus; see run-desktop-benchmark.sh, which sets them up.

Every measure is taken in interleaved rounds (each round runs every program once, in turn) and
the table shows the median over the rounds.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import desktop_measures as measures
from desktop_run import Home, sound_server_pid
from desktop_table import table

RATE = 44100
BIG_LIST_ENTRIES = 1000000


def log(text):
    print(text, file=sys.stderr, flush=True)


# --- fixtures ---------------------------------------------------------------------------------

def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", *args],
                   check=True)


class Fixtures:
    pass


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
    # A default playlist of a million entries (the song again and again), for the player.
    big_list = os.path.join(folder, f"big-list-{BIG_LIST_ENTRIES}.qyl")
    if not os.path.exists(big_list):
        part = big_list + ".part"
        with open(part, "wb") as out:
            out.write((song.encode() + b"\r\n") * BIG_LIST_ENTRIES)
        os.replace(part, big_list)
    fixtures = Fixtures()
    fixtures.folder, fixtures.song, fixtures.tones = folder, song, tones
    fixtures.playlist, fixtures.big_list = playlist, big_list
    return fixtures


# --- the programs -----------------------------------------------------------------------------

class Program:
    def __init__(self, name, play, gui=False, idle=None, paused=None, pause=None,
                 exits_at_end=True, gap=None, takes_list=False, quit=None, big_list=None,
                 settings=None, env=None):
        self.name = name
        self.play = play            # file -> command that plays it
        self.gui = gui
        self.idle = idle            # command started with nothing
        self.paused = paused        # file -> command that starts paused
        self.pause = pause          # (run) -> True when it paused the playing run
        self.exits_at_end = exits_at_end
        self.gap = gap              # files -> command that plays them in a row
        self.takes_list = takes_list  # the gap is measured with the .qyl list of both files
        self.quit = quit            # (run) -> command that quits it as a user would, or None
        self.big_list = big_list    # list file -> {place in the home: file} of a huge list
        self.settings = settings or {}  # {place in the home: text} written before its first start
        self.env = env or {}
        self.home = None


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


def mpris_quit(word):
    """The MPRIS Quit of the program whose bus name holds word, when it has one."""
    def quit(run):
        for name in mpris_names(run.env):
            if word in name:
                return ["dbus-send", "--session", "--type=method_call", f"--dest={name}",
                        "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Quit"]
        return None
    return quit


def player_program(name, binary):
    command = lambda *files: [binary, *files]
    return Program(name, play=command, gui=True, idle=command(), paused=command,
                   pause=pause_player, exits_at_end=False, gap=command, takes_list=True,
                   quit=mpris_quit("xingfan"),
                   big_list=lambda path: {"data/xingfan-player/qyl.qyl": path},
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
                             gap=lambda *fs: ["audacious", *fs], quit=mpris_quit("audacious"),
                             pause=lambda run: subprocess.run(["audacious", "--pause"],
                                                              env=run.env).returncode == 0))
    if shutil.which("qmmp"):
        found.append(Program("qmmp", play=lambda f: ["qmmp", f], gui=True, idle=["qmmp"],
                             exits_at_end=False, gap=lambda *fs: ["qmmp", *fs],
                             quit=lambda run: ["qmmp", "--quit"],
                             # Its own default is ALSA (here through ALSA's PulseAudio
                             # plugin); like every other program it plays to the server itself.
                             settings={".qmmp/qmmprc": "[Output]\ncurrent_plugin=pulse\n"},
                             pause=lambda run: subprocess.run(["qmmp", "--pause"],
                                                              env=run.env).returncode == 0))
    return found


# --- the desktop ------------------------------------------------------------------------------

def start_window_manager(folder):
    """A light reparenting window manager on the private display, as a user's desktop has one:
    windows are framed, placed and focused by it. Its process, once it manages the screen."""
    home = os.path.join(folder, "window-manager")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"))
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and manager.poll() is None:
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                             text=True).stdout
        if "window id" in out:
            return manager
        time.sleep(0.1)
    stop_process(manager)
    raise SystemExit("the window manager (openbox) did not start")


def start_load():
    """Both cores busy: one busy loop per core at normal priority, for the whole mode."""
    return [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(os.cpu_count())]


def stop_process(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def run_rounds(bench, programs, mode):
    args = bench.args
    values = {p.name: {} for p in programs}

    def add(name, got):
        for key, value in got.items():
            values[name].setdefault(key, []).append(value)

    for r in range(args.rounds):
        to_end = r < args.cpu_rounds
        log(f"{mode}: round {r + 1} of {args.rounds}" + (" (playing to the end)" if to_end else ""))
        # Each measure goes round all programs before the next, in a turned order each round,
        # so that a busy moment of the machine falls on all of them alike.
        order = programs[r % len(programs):] + programs[:r % len(programs)]
        for p in order:
            got = measures.measure_play(bench, p, to_end)
            log(f"  {p.name} play: {got}")
            add(p.name, got)
        for p in order:
            if p.big_list is not None:
                got = measures.measure_big_list(bench, p)
                log(f"  {p.name} with a huge default playlist: {got}")
                add(p.name, got)
        for p in order:
            if p.gap is not None:
                gap = measures.measure_gap(bench, p)
                log(f"  {p.name} gap: {gap}")
                add(p.name, {"gap_ms": gap})
        for p in order:
            if p.idle is not None:
                got = measures.measure_idle(bench, p)
                log(f"  {p.name} idle: {got}")
                add(p.name, got)
        for p in order:
            if p.paused is not None or p.pause is not None:
                if p.paused is None:
                    p.paused = p.play
                got = measures.measure_paused(bench, p)
                log(f"  {p.name} paused: {got}")
                add(p.name, got)
    return values


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("player")
    parser.add_argument("--baseline")
    parser.add_argument("--probe", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--fixtures", required=True)
    modes = parser.add_mutually_exclusive_group()
    modes.add_argument("--load", action="store_const", dest="modes", const=["loaded"],
                       help="only the rounds with both cores busy")
    modes.add_argument("--quiet", action="store_const", dest="modes", const=["quiet"],
                       help="only the rounds on a quiet machine")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--cpu-rounds", type=int, default=1)
    parser.add_argument("--song-seconds", type=int, default=60)
    parser.add_argument("--tone-seconds", type=int, default=3)
    parser.add_argument("--rss-after", type=float, default=10)
    parser.add_argument("--wakeup-seconds", type=float, default=6)
    parser.add_argument("--settle", type=float, default=3)
    parser.add_argument("--peers", default="mpg123,mpv,audacious,qmmp",
                        help="comma-separated peers to measure when installed")
    args = parser.parse_args()
    args.modes = args.modes or ["quiet", "loaded"]
    began = time.monotonic()

    fixtures = make_fixtures(args.fixtures, args.song_seconds, args.tone_seconds)
    programs = [player_program("player", args.player)]
    if args.baseline:
        programs.append(player_program("baseline", args.baseline))
    wanted = args.peers.split(",")
    programs += [p for p in peers() if p.name in wanted]
    log("Measuring: " + ", ".join(p.name for p in programs))

    homes = tempfile.mkdtemp(prefix="xf-desk-homes.")
    manager = start_window_manager(homes)
    results = {}
    try:
        bench = measures.Bench(args, args.probe, fixtures, sound_server_pid())
        if bench.server is None:
            log("The sound server's process was not found: its CPU is not counted.")
        for p in programs:
            p.home = Home(homes, p.name)
            if not measures.warm_up(bench, p):
                log(f"  {p.name}: no sound at its first start")
        for mode in args.modes:
            load = start_load() if mode == "loaded" else []
            try:
                results[mode] = run_rounds(bench, programs, mode)
            finally:
                for process in load:
                    stop_process(process)
    finally:
        stop_process(manager)
        shutil.rmtree(homes, ignore_errors=True)

    text = table([p.name for p in programs], results, args.rounds,
                 min(args.rounds, args.cpu_rounds), args.rss_after)
    text += f"\nThe run took {(time.monotonic() - began) / 60:.0f} minutes.\n"
    print(text)
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    part = args.out + ".part"
    with open(part, "w") as f:
        f.write(text)
    os.replace(part, args.out)


if __name__ == "__main__":
    main()
