#!/usr/bin/env bash
# Runs a command with a private PulseAudio server that has one null sink ("xingfan_null").
# The server listens on a socket of its own, is told apart from any desktop server, and is
# stopped by its own process id when the command ends.
set -uo pipefail

rundir=$(mktemp -d /tmp/xingfan-audio.XXXXXX)
socket="$rundir/native"
mkdir -p "$rundir/home" "$rundir/runtime"
chmod 700 "$rundir/runtime"

HOME="$rundir/home" XDG_RUNTIME_DIR="$rundir/runtime" XDG_CONFIG_HOME="$rundir/home/.config" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit \
  --log-target=file:"$rundir/pulse.log" \
  -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
  -L "module-null-sink sink_name=xingfan_null rate=44100 channels=2" \
  -L "module-always-sink" >/dev/null 2>&1 &
pulse_pid=$!

stop_server() {
  kill "$pulse_pid" 2>/dev/null
  wait "$pulse_pid" 2>/dev/null
  rm -rf "$rundir"
}
trap stop_server EXIT

for _ in $(seq 1 100); do
  [[ -S "$socket" ]] && PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
if ! PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1; then
  echo "with-test-audio: the private PulseAudio server did not start; see below" >&2
  cat "$rundir/pulse.log" >&2 2>/dev/null
  exit 1
fi

export PULSE_SERVER="unix:$socket"
export XINGFAN_TEST_SINK=xingfan_null
"$@"
