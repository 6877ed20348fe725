#!/usr/bin/env bash
# Starts the player under Xvfb with a private home, a private session bus and an accessibility
# bus of its own, and prints its accessibility tree as a screen reader sees it over AT-SPI: the
# buttons by their hints, the progress and volume bars as sliders, the status bar's panels.
# Exits 1 when one of those is missing.
#
#   tools/a11y-check.sh [PLAYER]   (default: the test build's player, else the release build's)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
player=${1:-}
if [[ -z $player ]]; then
  for candidate in "$here/build/asan/src/app/xingfan-player" \
                   "$here/build/release/src/app/xingfan-player"; do
    if [[ -x $candidate ]]; then player=$candidate; break; fi
  done
fi
[[ -x ${player:-} ]] || { echo "no player built; give its path" >&2; exit 2; }

home=$(mktemp -d /tmp/xingfan-a11y.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/config" "$home/runtime"
chmod 700 "$home/runtime"

expected=("push button:播放" "push button:打开多个文件" "push button:关闭系统"
          "slider:进度" "slider:音量" "status bar:00:00  00:00  没有播放  播放方式")

env -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS HOME="$home" XDG_DATA_HOME="$home/data" \
  XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" LANG=zh_CN.UTF-8 \
  XINGFAN_AUDIO=null QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    status=0
    xvfb-run -a -s "-screen 0 800x600x24" bash -c "
      \"\$0\" >/dev/null 2>&1 &
      player=\$!
      status=0
      /usr/bin/python3 \"\$@\" || status=\$?
      kill \$player
      wait \$player || true
      exit \$status
    " "$@" || status=$?
    kill "$launcher" 2>/dev/null || true
    exit $status
  ' bash "$player" "$here/tools/a11y-tree.py" xingfan-player "${expected[@]}"
