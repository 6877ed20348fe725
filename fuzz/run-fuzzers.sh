#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs each for a bounded time on its seed corpus (fuzz/make-seed-corpus.sh) and on what earlier
# runs found. Fails when a target meets a crash, a sanitizer report, a leak, a hang or too much
# memory; the input that did it is kept in build/fuzz/findings/ and the report in
# build/fuzz/TARGET.log.
#   fuzz/run-fuzzers.sh [SECONDS_PER_TARGET] [TARGET...]   (60 s, every target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(playlist_fuzz mimeapps_fuzz mp3_fuzz ffmpeg_fuzz bitmap_fuzz)
build="$root/build/fuzz"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXINGFAN_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 -DXINGFAN_TESTS=OFF \
  -DXINGFAN_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"
"$root/fuzz/make-seed-corpus.sh" "$build/seeds"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
findings="$build/findings"
mkdir -p "$findings"
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  log="$build/$target.log"
  echo "fuzzing $target for ${seconds} s" >&2
  # New inputs go to the first folder, so the seeds stay as they were made.
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
       -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
       "$corpus" "$build/seeds/$target" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" >&2 || true
  else
    echo "$target: a finding; the input is in $findings, the report in $log:" >&2
    grep -v '^#[0-9]' "$log" | tail -60 >&2
    status=1
  fi
done
exit $status
