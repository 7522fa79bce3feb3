#!/usr/bin/env bash
# cmake --install puts a game that runs: the program, its cloud's seed records, the menu entry and
# the icon under the prefix; the installed game finds its seed beside itself and keeps the player's
# progress under XDG_DATA_HOME (its picture run seeds a cloud there).
set -euo pipefail
build="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
for file in bin/vortello share/vortello/cloud-seed.json share/applications/vortello.desktop \
    share/icons/hicolor/128x128/apps/vortello.png; do
    [ -e "$work/prefix/$file" ] || { echo "install_test: $file is missing"; cat "$work/install.log"; exit 1; }
done
grep -q '^Exec=vortello$' "$work/prefix/share/applications/vortello.desktop"
head -c 8 "$work/prefix/share/icons/hicolor/128x128/apps/vortello.png" | grep -q PNG
# A picture run from the prefix with its own data folder under XDG: the cloud is seeded there.
mkdir -p "$work/xdg"
env -u HOME XDG_DATA_HOME="$work/xdg" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$work/prefix/bin/vortello" --seed 1 --data "$work/xdg/vortello" --screenshot "$work/shot.png" --frames 30 \
    >"$work/run.log" 2>&1 || { cat "$work/run.log"; exit 1; }
[ -s "$work/shot.png" ]
[ -e "$work/xdg/vortello/cloud.db" ] || { echo "install_test: no cloud under XDG"; cat "$work/run.log"; exit 1; }
echo "install_test: installed and ran from $work/prefix"
