#!/usr/bin/env bash
# Flies a short tapped flight in the desktop game without a visible window, then checks the
# screenshot shows a scene and that local progress was written to the data folder.
# usage: desktop_smoke_test.sh VORTELLO SCREENSHOT_CHECK WORK_DIR
set -u
game="$1"
check="$2"
work="$3"
readonly skip=77 no_display=3
rm -rf "$work"
mkdir -p "$work"
shot="$work/flight.png"
export SDL_AUDIODRIVER=dummy

fly() { "$@" "$game" --data "$work/data" --seed 1 --screenshot "$shot" --frames 300 --taps; }

status=$no_display
for driver in offscreen dummy; do
    SDL_VIDEODRIVER="$driver" fly env
    status=$?
    [ "$status" -eq "$no_display" ] || { echo "desktop smoke: drew with SDL_VIDEODRIVER=$driver"; break; }
done
if [ "$status" -eq "$no_display" ] && command -v xvfb-run >/dev/null 2>&1; then
    fly xvfb-run -a
    status=$?
    [ "$status" -eq "$no_display" ] || echo "desktop smoke: drew under xvfb-run"
fi
if [ "$status" -eq "$no_display" ]; then
    echo "desktop smoke: SKIPPED - no display driver works here (tried offscreen, dummy, xvfb-run)"
    exit $skip
fi
if [ "$status" -ne 0 ]; then
    echo "desktop smoke: the game exited with status $status" >&2
    exit 1
fi
[ -s "$shot" ] || { echo "desktop smoke: no screenshot at $shot" >&2; exit 1; }
"$check" "$shot" || exit 1
[ -s "$work/data/settings.json" ] || { echo "desktop smoke: no local progress in $work/data" >&2; exit 1; }

# A screenshot run without --data keeps the player's progress untouched.
home="$work/home"
mkdir -p "$home"
env -u XDG_DATA_HOME HOME="$home" SDL_VIDEODRIVER=offscreen "$game" --seed 1 --screenshot "$work/temp.png" --frames 200 --taps \
    >/dev/null 2>&1
[ -e "$home/.local/share/vortello" ] && { echo "desktop smoke: a screenshot run wrote into the player's data" >&2; exit 1; }

# Without a display a played run says so and stops instead of running unseen.
message="$(SDL_VIDEODRIVER=offscreen timeout 20 "$game" --data "$work/data" 2>&1 >/dev/null)"
status=$?
[ "$status" -eq "$no_display" ] || { echo "desktop smoke: with no display the game exited with $status" >&2; exit 1; }
case "$message" in
    *"no display found"*) ;;
    *) echo "desktop smoke: with no display the game said: $message" >&2; exit 1 ;;
esac

# A second game on a data folder in use says so and leaves the folder alone.
if command -v flock >/dev/null 2>&1; then
    message="$(flock "$work/data/vortello.lock" env SDL_VIDEODRIVER=offscreen "$game" --data "$work/data" \
        --screenshot "$work/second.png" --frames 10 2>&1 >/dev/null)"
    status=$?
    case "$status:$message" in
        0:*) echo "desktop smoke: a second game ran on a data folder in use" >&2; exit 1 ;;
        *"in use by another Vortello"*) ;;
        *) echo "desktop smoke: a second game on a folder in use said: $message" >&2; exit 1 ;;
    esac
fi
# A deployment file the game cannot use is logged by setting name, never by value, and the game
# plays on with its built-in settings.
mkdir -p "$work/deployed"
printf '{"RELAY_ACCESS_TOKEN": "secret-value-too-short"}' >"$work/deployed/deployment.json"
message="$(SDL_VIDEODRIVER=offscreen "$game" --data "$work/deployed" --seed 1 --screenshot "$work/deployed.png" \
    --frames 10 2>&1 >/dev/null)"
status=$?
[ "$status" -eq 0 ] || { echo "desktop smoke: with a bad deployment file the game exited with $status" >&2; exit 1; }
case "$message" in
    *secret-value*) echo "desktop smoke: a deployment value was logged" >&2; exit 1 ;;
    *"App: Deployment: "*"RELAY_ACCESS_TOKEN: rejected"*) ;;
    *) echo "desktop smoke: a bad deployment file was not logged: $message" >&2; exit 1 ;;
esac
echo "desktop smoke: passed ($shot)"
