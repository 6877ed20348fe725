#!/usr/bin/env bash
# Plays the same 60 s 320 kbps MP3 in real time with the engine, mpg123 and mpv (all to the
# private PulseAudio null sink), decodes it as fast as possible with the engine and with ffmpeg,
# and prints whole-process CPU seconds, peak memory and the ratios.
# Usage: bench/run-benchmark.sh      (takes about four minutes)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

if [[ -z "${XINGFAN_BENCH_INSIDE:-}" ]]; then
  "$here/scripts/install-deps.sh" --bench
  cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$here/build/release" -j2 --target xingfan-engine-play >/dev/null
  XINGFAN_BENCH_INSIDE=1 exec "$here/scripts/with-test-audio.sh" "$0" "$@"
fi

engine="$here/build/release/bench/xingfan-engine-play"
work=$(mktemp -d /tmp/xingfan-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
song="$work/song.mp3"
# Something like music for the decoder: two tones over pink noise, in stereo.
ffmpeg -nostdin -hide_banner -loglevel error -y \
  -f lavfi -i "anoisesrc=color=pink:amplitude=0.2:duration=60:sample_rate=44100" \
  -f lavfi -i "sine=frequency=440:duration=60:sample_rate=44100" \
  -f lavfi -i "sine=frequency=660:duration=60:sample_rate=44100" \
  -filter_complex "[0][1]amix=inputs=2[l];[0][2]amix=inputs=2[r];[l][r]amerge=inputs=2[a]" \
  -map "[a]" -c:a libmp3lame -b:a 320k "$song"
# A tenth of a second of sound: what remains is the cost of starting (loading the libraries).
blip="$work/blip.mp3"
ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "sine=duration=0.1" -c:a libmp3lame "$blip"

# measure NAME COMMAND...: one line "NAME wall user sys maxKB"
measure() {
  local name=$1
  shift
  /usr/bin/time -f "$name %e %U %S %M" -o "$work/$name.time" "$@" >/dev/null 2>"$work/$name.err" || {
    echo "$name failed:" >&2
    cat "$work/$name.err" >&2
    return 1
  }
  cat "$work/$name.time" | tail -1
}

# The fast decodes, best of three runs each, so that a busy moment does not decide.
best_of_three() {
  local name=$1
  shift
  for i in 1 2 3; do
    measure "$name" "$@"
  done | sort -k2,2n | head -1
}

echo "Decoding as fast as possible (best of three)..." >&2
results=()
results+=("$(best_of_three engine-decode "$engine" --decode-only "$song")")
results+=("$(best_of_three ffmpeg-decode ffmpeg -nostdin -v error -i "$song" -f null -)")
results+=("$(best_of_three engine-start "$engine" --decode-only "$blip")")
echo "Playing in real time (about three minutes)..." >&2
results+=("$(XINGFAN_AUDIO=pulse measure engine-play "$engine" "$song")")
results+=("$(measure mpg123-play mpg123 -q -o pulse "$song")")
results+=("$(measure mpv-play mpv --no-video --no-config --really-quiet --ao=pulse "$song")")

printf '%s\n' "${results[@]}" | awk '
  { wall[$1] = $2; cpu[$1] = $3 + $4; mem[$1] = $5 / 1024 }
  END {
    printf "%-15s %8s %9s %10s\n", "run", "wall s", "CPU s", "peak MB"
    n = split("engine-decode ffmpeg-decode engine-start engine-play mpg123-play mpv-play", order, " ")
    for (i = 1; i <= n; ++i) {
      k = order[i]
      printf "%-15s %8.2f %9.3f %10.1f\n", k, wall[k], cpu[k], mem[k]
    }
    printf "\n"
    printf "decode throughput, engine / ffmpeg (wall): %.2f  (target >= 1)\n", wall["ffmpeg-decode"] / wall["engine-decode"]
    printf "decode CPU, engine / ffmpeg:              %.2f\n", cpu["engine-decode"] / cpu["ffmpeg-decode"]
    printf "playback CPU, engine / mpg123:            %.2f  (target <= 1)\n", cpu["engine-play"] / cpu["mpg123-play"]
    printf "playback CPU, engine / mpv:               %.2f\n", cpu["engine-play"] / cpu["mpv-play"]
    printf "playback CPU after start-up, engine / mpg123: %.2f  (engine-start taken off)\n", (cpu["engine-play"] - cpu["engine-start"]) / cpu["mpg123-play"]
    printf "peak memory, engine player:               %.1f MB  (target < 40)\n", mem["engine-play"]
    printf "peak memory, engine / mpg123:             %.2f\n", mem["engine-play"] / mem["mpg123-play"]
  }'
