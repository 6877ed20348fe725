#!/usr/bin/env bash
# Installs the Debian packages the player needs to build, run and test.
# Quick when everything is present: it asks dpkg first and calls apt-get only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-svg-dev
  libmpg123-dev libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libpulse-dev libasound2-dev
  fonts-arphic-uming fonts-arphic-ukai fonts-wqy-microhei
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  pulseaudio pulseaudio-utils xvfb xauth
  dbus-daemon dbus-session-bus-common
  # the install's MIME and desktop databases, and the checks of the install test
  shared-mime-info libglib2.0-bin desktop-file-utils appstream
  ffmpeg
)
if [[ "${1:-}" == "--bench" || "${1:-}" == "--all" ]]; then
  # audacious and qmmp are optional peers of the desktop benchmark; openbox is the window
  # manager of its private display.
  packages+=(mpg123 mpv time xdotool x11-utils dbus audacious qmmp openbox)
fi
if [[ "${1:-}" == "--fuzz" || "${1:-}" == "--all" ]]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
