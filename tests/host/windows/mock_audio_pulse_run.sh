#!/usr/bin/env bash
# Runs a Windows test of the mock-interview audio engine under Wine with a PulseAudio daemon of its
# own: a null sink as the default output and its monitor as the default input, so Wine's WASAPI has
# a speaker and a microphone that hears the speaker. Usage: mock_audio_pulse_run.sh WINE TEST.exe
set -euo pipefail
wine=$1
test_exe=$2
work=$(mktemp -d)
daemon=""
cleanup() {
  [ -n "$daemon" ] && kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/default.pa" <<PA
load-module module-native-protocol-unix socket=$work/native auth-anonymous=1
load-module module-null-sink sink_name=mock_sink rate=48000
set-default-sink mock_sink
set-default-source mock_sink.monitor
PA
HOME="$work" XDG_RUNTIME_DIR="$work" PULSE_RUNTIME_PATH="$work/runtime" PULSE_STATE_PATH="$work/state" \
  pulseaudio -n -F "$work/default.pa" --daemonize=no --exit-idle-time=-1 --disable-shm=true \
  --log-target=file:"$work/pulse.log" &
daemon=$!
export PULSE_SERVER="unix:$work/native"
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$daemon" 2>/dev/null || { cat "$work/pulse.log" >&2; exit 1; }
  sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "mock_audio_pulse_run: the daemon did not answer" >&2; exit 1; }
"$wine" "$test_exe"
