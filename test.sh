#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test through CTest, with a private PulseAudio server for the tests that play sound.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DXINGFAN_SANITIZE=ON >/dev/null
cmake --build "$here/build/asan" -j2
cd "$here/build/asan"
"$here/scripts/with-test-audio.sh" ctest --output-on-failure -j2 "$@"
