#!/usr/bin/env bash
# Measures the player as a desktop program against other players, in one run: start to first
# sound, to window shown and to its first answer, peak memory, shared libraries, CPU per audio
# minute with the sound server's share, the gap between two files and wakeups while idle and
# paused; first on a quiet machine, then with both cores busy. Everything runs on a private
# PulseAudio null sink, a private X display (xvfb-run) with a window manager (openbox) and a
# private session bus; each program keeps one warm home for the whole run. Prints one Markdown
# table and writes it to build/bench/desktop-benchmark.md. See README "Benchmarks".
#
# Usage: bench/run-desktop-benchmark.sh [PLAYER] [--baseline OLD_PLAYER] [--load | --quiet]
#            [--rounds N] [--cpu-rounds N] [--song-seconds S] [--tone-seconds S]
#            [--rss-after S] [--wakeup-seconds S] [--settle S] [--peers mpg123,mpv,audacious,qmmp]
# PLAYER defaults to build/release/src/app/xingfan-player (built first when it is the default).
# The default run (quiet, then loaded; 3 rounds each, 1 of them playing the 60 s file to its end)
# takes about 35 minutes with all four peers.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

if [[ -z "${XINGFAN_DESKTOP_BENCH_INSIDE:-}" ]]; then
  player=""
  rest=()
  while [[ $# -gt 0 ]]; do
    case "$1" in
      --baseline | --rounds | --cpu-rounds | --song-seconds | --tone-seconds | --rss-after | \
        --wakeup-seconds | --settle | --peers)
        [[ $# -ge 2 ]] || { echo "$1 needs a value" >&2; exit 2; }
        value=$2
        [[ "$1" == --baseline ]] && value=$(realpath "$2")
        rest+=("$1" "$value")
        shift 2
        ;;
      --load | --quiet) rest+=("$1"); shift ;;
      -*) echo "unknown option $1" >&2; exit 2 ;;
      *) player=$(realpath "$1"); shift ;;
    esac
  done
  "$here/scripts/install-deps.sh" --bench
  cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  targets=(--target xingfan-launch-probe)
  if [[ -z "$player" ]]; then
    player="$here/build/release/src/app/xingfan-player"
    targets+=(--target xingfan-player)
  fi
  cmake --build "$here/build/release" -j2 "${targets[@]}" >/dev/null
  for bin in "$player" "${rest[@]+"${rest[@]}"}"; do
    if [[ "$bin" == /* && ! -x "$bin" ]]; then
      echo "not a program: $bin" >&2
      exit 2
    fi
  done
  export XINGFAN_DESKTOP_BENCH_INSIDE=1
  exec "$here/scripts/with-test-audio.sh" dbus-run-session -- \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    python3 -B "$here/bench/desktop_bench.py" "$player" "${rest[@]+"${rest[@]}"}" \
    --probe "$here/build/release/bench/xingfan-launch-probe" \
    --fixtures "$here/build/bench/fixtures" --out "$here/build/bench/desktop-benchmark.md"
fi
