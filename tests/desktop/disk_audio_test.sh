#!/usr/bin/env bash
# A flight is heard: under SDL's "disk" audio driver, which writes what would be played to a file,
# a scripted flight's output is not silent and holds the flap sound.
set -euo pipefail
game="$1"
check="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw" \
    "$game" --seed 1 --data "$work/data" --screenshot "$work/flight.png" --frames 1200 --taps >"$work/log" 2>&1 || {
    cat "$work/log"
    exit 1
}
if grep -q "no sound, the audio device did not open" "$work/log"; then
    echo "disk_audio_test: SDL has no disk audio driver here"
    exit 77
fi
"$check" "$work/out.raw"
