#!/usr/bin/env bash
# Runs a Windows test under Wine over a PulseAudio daemon of its own: a temporary runtime folder and
# one null sink (48 kHz stereo) that is the default output, with its monitor as the default input,
# so Wine's WASAPI has a speaker and a microphone that hears it. With --signals the test also gets
# the daemon's address and a folder holding the capture test signal (a 1 kHz tone, silence, then
# speech from espeak-ng, made with sox) as its two arguments. The daemon is stopped and the folder
# removed at the end. Usage: run_with_pulse.sh WINE TEST_EXE [--signals]
set -euo pipefail
wine=$1
test_exe=$2
signals=${3:-}
dir=$(mktemp -d)
export XDG_RUNTIME_DIR="$dir" PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state"
unset PULSE_SERVER
cleanup() {
  local status=$?
  if [ -f "$dir/runtime/pid" ]; then
    local pid
    pid=$(cat "$dir/runtime/pid")
    kill "$pid" 2>/dev/null || true
    # The daemon writes into the folder until it has gone: wait for it (at most 5 s) before removing.
    timeout 5 tail --pid="$pid" -f /dev/null || true
  fi
  rm -rf "$dir" || true
  exit "$status"
}
trap cleanup EXIT

# The capture tests unload and load the sink again under the same name; it stays the default.
cat >"$dir/daemon.pa" <<PA
load-module module-native-protocol-unix socket=$dir/native auth-anonymous=1
load-module module-null-sink sink_name=vq_capture_sink rate=48000 channels=2
set-default-sink vq_capture_sink
set-default-source vq_capture_sink.monitor
PA
# Daemonised, pulseaudio returns once its modules are loaded and it listens.
HOME="$dir" pulseaudio -n -F "$dir/daemon.pa" --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes \
  --disable-shm=true --log-level=error --log-target=stderr
server="unix:$dir/native"
pactl --server="$server" info >/dev/null

if [ "$signals" != --signals ]; then
  PULSE_SERVER="$server" "$wine" "$test_exe"
  exit
fi

sox -n -r 48000 -c 2 -b 16 "$dir/tone.wav" synth 0.6 sine 1000 vol 0.5
sox -n -r 48000 -c 2 -b 16 "$dir/silence.wav" trim 0 0.6
espeak-ng -w "$dir/speech_voice.wav" "Tell me about a project you are proud of."
sox "$dir/speech_voice.wav" -r 48000 -c 2 -b 16 "$dir/speech.wav"
sox "$dir/tone.wav" "$dir/silence.wav" "$dir/speech.wav" "$dir/signal.wav"
sox "$dir/speech_voice.wav" -r 16000 -c 1 -e signed -b 16 -t raw "$dir/speech16k.raw"

PULSE_SERVER="$server" "$wine" "$test_exe" "$server" "$dir"
