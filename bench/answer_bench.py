#!/usr/bin/env python3
"""When the player's main window is shown and when it first answers after that, with a default
playlist of one entry and of many (a million by default), against a baseline build of the player
in the same run. Runs inside a private X display and session bus (see run-answer-benchmark.sh);
each start gets a fresh home holding the default playlist, and the rounds interleave the
programs. Prints one Markdown table of medians; the raw lines go to standard error.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile


def make_playlist(path, entries):
    if os.path.exists(path):
        return
    part = path + ".part"
    with open(part, "wb") as out:
        block = []
        for i in range(entries):
            block.append(b"/home/listener/music/album-%04d/track-%09d-xingfan.mp3\r\n"
                         % (i // 1000, i))
            if len(block) >= 100000:
                out.write(b"".join(block))
                block = []
        out.write(b"".join(block))
    os.replace(part, path)


def one_start(probe, program, playlist, folder):
    home = os.path.join(folder, "home")
    runtime = os.path.join(folder, "run")
    shutil.rmtree(home, ignore_errors=True)
    shutil.rmtree(runtime, ignore_errors=True)
    data = os.path.join(home, ".local", "share", "xingfan-player")
    os.makedirs(data)
    os.makedirs(os.path.join(home, ".config"))
    os.makedirs(runtime, mode=0o700)
    shutil.copyfile(playlist, os.path.join(data, "qyl.qyl"))
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_RUNTIME_DIR=runtime,
               XINGFAN_AUDIO="null")
    done = subprocess.run([probe, "--", program], env=env, capture_output=True, text=True,
                          timeout=120)
    times = {}
    for line in done.stdout.splitlines():
        parts = line.split()
        if len(parts) >= 2 and parts[0] in ("window", "answer", "after"):
            times[parts[0]] = float(parts[1])
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("player")
    parser.add_argument("--baseline")
    parser.add_argument("--probe", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--entries", type=int, default=1000000)
    parser.add_argument("--fixtures", required=True)
    args = parser.parse_args()

    os.makedirs(args.fixtures, exist_ok=True)
    lists = {}
    for entries in (1, args.entries):
        lists[entries] = os.path.join(args.fixtures, f"default-{entries}.qyl")
        make_playlist(lists[entries], entries)
    programs = [("player", args.player)]
    if args.baseline:
        programs.append(("baseline", args.baseline))

    results = {}
    with tempfile.TemporaryDirectory() as folder:
        for round_number in range(args.rounds):
            for entries, playlist in lists.items():
                for name, program in programs:
                    times = one_start(args.probe, program, playlist, folder)
                    print(f"round {round_number + 1} {name} {entries} entries: {times}",
                          file=sys.stderr, flush=True)
                    results.setdefault((name, entries), []).append(times)

    print("| program | default playlist | window shown (ms) | first answer (ms) "
          "| answer after shown (ms) |")
    print("|---|---|---|---|---|")
    for (name, entries), runs in results.items():
        cells = []
        for key in ("window", "answer", "after"):
            values = [run[key] for run in runs if key in run]
            cells.append(f"{statistics.median(values):.1f}" if values else "—")
        print(f"| {name} | {entries} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
