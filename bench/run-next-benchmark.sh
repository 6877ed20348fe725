#!/usr/bin/env bash
# Next and Previous from the desktop: from the media-player interface's Next or Previous to the
# new metadata and to the new file's first sound, and the silence between two files of a list,
# with the real player on a private PulseAudio null sink and a private session bus. Prints the
# medians.
#
# Usage: bench/run-next-benchmark.sh [PLAYER] [--rounds N]
# PLAYER defaults to build/release/src/app/xingfan-player (built first when it is the default).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

player=""
if [[ $# -gt 0 && "$1" != -* ]]; then
  player=$(realpath "$1")
  shift
fi
if [[ -z "$player" ]]; then
  cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$here/build/release" -j2 --target xingfan-player >/dev/null
  player="$here/build/release/src/app/xingfan-player"
fi
exec "$here/scripts/with-test-audio.sh" dbus-run-session -- \
  python3 "$here/bench/next_bench.py" "$player" "$@"
