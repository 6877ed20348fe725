#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test through CTest, with a private PulseAudio server for the tests that play sound.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DXINGFAN_SANITIZE=ON >/dev/null
cmake --build "$here/build/asan" -j2
cd "$here/build/asan"
# The sanitizers' settings for every test process and every program a test starts: leaks inside
# system libraries that the player does not own are not the player's.
export LSAN_OPTIONS="suppressions=$here/tests/support/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$here/scripts/with-test-audio.sh" ctest --output-on-failure -j2 "$@"
