#!/usr/bin/env bash
# Writes a PNG of the main window as it looks after a normal start, drawn on a private X server
# (Xvfb) with a private home, so that anyone can look at it.
#
#   tools/screenshot.sh [OUT.png]      (default: build/screenshots/main-window.png)
#
# The menus and the other three windows are saved beside it (main-window-N1.png, ...,
# main-window-Form2.png, ...), and so is the main window drawn twice as large
# (main-window-scale2.png, as on a high-density screen) and under a dark desktop palette
# (main-window-dark.png, with its menus and windows as main-window-dark-N1.png, ...).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/build/screenshots/main-window.png}
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")

build=${XINGFAN_SCREENSHOT_BUILD:-$here/build/dev}
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" -j2 --target xingfan-screenshot >/dev/null

home=$(mktemp -d /tmp/xingfan-screenshot.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/config" "$home/runtime"
chmod 700 "$home/runtime"
shoot() {
  env -u QT_QPA_PLATFORM HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_RUNTIME_DIR="$home/runtime" LANG=zh_CN.UTF-8 "$@"
}
screen="-screen 0 1600x1200x24"
shoot xvfb-run -a -s "$screen" "$build/tools/xingfan-screenshot" "$out" "${out%.png}"
shoot QT_SCALE_FACTOR=2 xvfb-run -a -s "$screen" \
  "$build/tools/xingfan-screenshot" "${out%.png}-scale2.png"
shoot XINGFAN_SCREENSHOT_DARK=1 xvfb-run -a -s "$screen" \
  "$build/tools/xingfan-screenshot" "${out%.png}-dark.png" "${out%.png}-dark"
echo "$out"
