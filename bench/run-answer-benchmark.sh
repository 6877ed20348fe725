#!/usr/bin/env bash
# Measures when the player's window is shown and when it first answers after that, with a
# default playlist of one entry and of a million, against a baseline build in the same run, on a
# private X display and session bus. Prints one Markdown table of medians.
#
# Usage: bench/run-answer-benchmark.sh [PLAYER] [--baseline OLD_PLAYER] [--rounds N] [--entries N]
# PLAYER defaults to build/release/src/app/xingfan-player (built first when it is the default).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
player=""
rest=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --baseline | --rounds | --entries)
      [[ $# -ge 2 ]] || { echo "$1 needs a value" >&2; exit 2; }
      value=$2
      [[ "$1" == --baseline ]] && value=$(realpath "$2")
      rest+=("$1" "$value")
      shift 2
      ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) player=$(realpath "$1"); shift ;;
  esac
done
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(--target xingfan-answer-probe)
if [[ -z "$player" ]]; then
  player="$here/build/release/src/app/xingfan-player"
  targets+=(--target xingfan-player)
fi
cmake --build "$here/build/release" -j2 "${targets[@]}" >/dev/null
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  python3 "$here/bench/answer_bench.py" "$player" "${rest[@]}" \
  --probe "$here/build/release/bench/xingfan-answer-probe" --fixtures "$here/build/bench/fixtures"
