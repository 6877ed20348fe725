#!/usr/bin/env bash
# Installs what is missing, builds the player (Release) and starts it with the given arguments.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build/release" -j2 --target xingfan-player
exec "$here/build/release/src/app/xingfan-player" "$@"
