#!/usr/bin/env bash
# Writes a PNG of the main window as it looks after a normal start, drawn on a private X server
# (Xvfb) with a private home, so that anyone can look at it.
#
#   tools/screenshot.sh [OUT.png]      (default: build/screenshots/main-window.png)
#
# The menus and the other three windows are saved beside it (main-window-N1.png, ...,
# main-window-Form2.png, ...).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/build/screenshots/main-window.png}
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")

build=$here/build/dev
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" -j2 --target xingfan-screenshot >/dev/null

home=$(mktemp -d /tmp/xingfan-screenshot.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/config" "$home/runtime"
chmod 700 "$home/runtime"
env -u QT_QPA_PLATFORM HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_RUNTIME_DIR="$home/runtime" LANG=zh_CN.UTF-8 \
  xvfb-run -a -s "-screen 0 800x600x24" \
  "$build/tools/xingfan-screenshot" "$out" "${out%.png}"
echo "$out"
