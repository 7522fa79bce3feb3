#!/usr/bin/env bash
# The simulator's command line as a caller meets it: exit codes, where messages go, and that no
# raw control byte or plain text slips into machine-readable output.
# usage: command_line_test.sh VORTELLO_SIM WORK_DIR
set -u
sim="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# run NAME EXPECTED_STATUS ARGS... : runs the simulator with stdin from $work/stdin, keeps
# its output in $work/NAME.out and $work/NAME.err.
run() {
    local name="$1" expected="$2"
    shift 2
    timeout 60 "$sim" "$@" <"$work/stdin" >"$work/$name.out" 2>"$work/$name.err"
    local status=$?
    [ "$status" -eq "$expected" ] || fail "$name: exit $status, wanted $expected"
}
lines() { wc -l <"$1" | tr -d ' '; }
has() { grep -qF -- "$2" "$1" || fail "$(basename "$1"): no '$2' in: $(head -c 300 "$1")"; }
# Every line a JSON object, nothing else.
only_json() { ! grep -qv '^{.*}$' "$1" || fail "$(basename "$1"): a line that is not a JSON object"; }
# Nothing below a space except the line ends.
no_controls() {
    ! LC_ALL=C grep -qP '[\x00-\x09\x0b-\x1f\x7f]' "$1" || fail "$(basename "$1"): raw control bytes"
}
script() { printf "$1" >"$work/stdin"; }

script ''
run help 0 --help
has "$work/help.out" 'usage: vortello-sim [--data DIR] [--seed N]'
has "$work/help.out" '[--cloud FILE] [--offline] [--player ID[:NAME]] [--deployment FILE]'
has "$work/help.out" '(--script FILE | --script - | --autopilot [--flights N])'
has "$work/help.out" 'vortello-sim --help'
has "$work/help.out" '--player ID[:NAME]  the games service'"'"'s player'

run script_folder 2 --script "$work"
has "$work/script_folder.err" 'is a folder, not a file'
run empty_script 2 --script -
has "$work/empty_script.err" 'nothing ran'
script '\n# only a comment\n  \t\n'
run comments_only 2 --script -
has "$work/comments_only.err" 'nothing ran'

touch "$work/plain_file"
script 'frames 1\n'
run data_is_file 2 --data "$work/plain_file" --script -
[ "$(lines "$work/data_is_file.err")" -eq 1 ] || fail "data_is_file: wanted one error line, got $(lines "$work/data_is_file.err")"
has "$work/data_is_file.err" 'is a file, not a folder'
run data_empty 2 --data "" --script -
has "$work/data_empty.err" '--data needs a folder name'
run data_fresh 0 --data "$work/data/nested" --script -
[ -d "$work/data/nested" ] || fail "data_fresh: the missing folder was not made"
if command -v flock >/dev/null 2>&1; then
    # Another game holds the folder: this one says so and leaves it alone.
    flock "$work/data/nested/vortello.lock" "$sim" --data "$work/data/nested" --script - <"$work/stdin" \
        >"$work/data_in_use.out" 2>"$work/data_in_use.err"
    [ $? -eq 2 ] || fail "data_in_use: a second game ran on a folder in use"
    has "$work/data_in_use.err" 'in use by another Vortello'
fi

for flights in 4294967297 2147483648 -1 0 1.5 ' 2' ''; do
    run "flights_$flights" 2 --autopilot --flights "$flights"
    has "$work/flights_$flights.err" '--flights needs a whole number from 1 to 2147483647'
done
for seed in 18446744073709551616 -1 0x10 7a; do
    run "seed_$seed" 2 --seed "$seed" --script -
    has "$work/seed_$seed.err" '--seed needs a whole number from 0 to 18446744073709551615'
done
run seed_largest 0 --seed 18446744073709551615 --script -

# A failed expect: printed once, as the result; with --json one object and nothing on stderr.
script 'frames 1\nexpect GameManager.continueCliced == 99\nframes 1\n'
run expect_text 1 --script -
[ "$(lines "$work/expect_text.out")" -eq 1 ] || fail "expect_text: wanted one result line"
[ ! -s "$work/expect_text.err" ] || fail "expect_text: the failure is printed twice"
has "$work/expect_text.out" 'line 2: expect GameManager.continueCliced == 99 failed'
run expect_json 1 --json --script -
[ "$(lines "$work/expect_json.out")" -eq 1 ] || fail "expect_json: wanted one object"
[ ! -s "$work/expect_json.err" ] || fail "expect_json: the failure is printed twice"
only_json "$work/expect_json.out"
has "$work/expect_json.out" '"line":2'

script 'log\nprint GameManager.continueCliced\nfoo bar\n'
run error_json 2 --json --script -
only_json "$work/error_json.out"
has "$work/error_json.out" '{"error":"line 3: unknown command '"'foo'"'","line":3}'
run usage_json 2 --json --autopilot --flights 0
only_json "$work/usage_json.out"

# Bytes from a binary file: escaped, never cut at a NUL, the line named.
script 'frames 1\nfr\033[2J\000ames\001 \377\n'
run binary 2 --script -
no_controls "$work/binary.err"
has "$work/binary.err" "line 2: unknown command 'fr\\x1b[2J\\x00ames\\x01'"
script 'press Menu/\033]0;title\007\000tail\n'
run binary_json 2 --json --script -
only_json "$work/binary_json.out"
no_controls "$work/binary_json.out"
has "$work/binary_json.out" 'tail'

# Waits that would never end or end at once are refused, naming the line and the bound.
for wait in 1e20 1e15 inf nan -1 86401; do
    script "frames 1\nwait $wait\n"
    run "wait_$wait" 2 --script -
    has "$work/wait_$wait.err" "line 2: wait needs seconds from 0 to 86400 (a day of game time)"
done
for frames in -1 1.5 99999999999999999999 5184001; do
    script "frames $frames\n"
    run "frames_$frames" 2 --script -
    has "$work/frames_$frames.err" "line 1: frames needs a whole number from 0 to 5184000"
done

# Tabs separate the parts like spaces.
script 'expect\tGameManager.continueCliced\t==\t0\nexpect object\tMenu ==\ttrue\nnow 2026-06-02\t08:00:00\n'
run tabs 0 --script -

# The scene's build-time lines come with the first log.
script 'log\n'
run first_log 0 --script -
has "$work/first_log.out" 'App: GameManager: Awake!'

# The games service's player and its scripted sign-in answers; a bad answer names the line.
script 'signin ok\nsignin fail\nsignin cancel\nframes 1\n'
run player 0 --player "p1:Ann" --script -
run player_nobody 0 --player "" --script -
script 'frames 1\nsignin maybe\n'
run signin_bad 2 --script -
has "$work/signin_bad.err" "line 2: signin needs ok, fail or cancel, got 'maybe'"
run player_control 2 --player "$(printf 'p1:Ann\033[2J')" --script -
has "$work/player_control.err" '--player needs ID[:NAME] without control characters'
no_controls "$work/player_control.err"
run player_missing 2 --script - --player
has "$work/player_missing.err" '--player needs a value'

# The cloud file outlives the run: the default one in the data folder, or the one named.
script 'cloud put notes/n1 {"text": "kept"}\n'
run cloud_default 0 --data "$work/cloud_data" --script -
[ -f "$work/cloud_data/cloud.db" ] || fail "cloud_default: no cloud.db in the data folder"
script 'cloud get notes/n1\n'
run cloud_default_again 0 --data "$work/cloud_data" --script -
has "$work/cloud_default_again.out" 'cloud get notes/n1 = {"text":"kept"}'
script 'cloud put notes/n2 {"text": "named"}\n'
run cloud_named 0 --cloud "$work/named.db" --script -
script 'cloud get notes/n2\n'
run cloud_named_again 0 --cloud "$work/named.db" --script -
has "$work/cloud_named_again.out" 'cloud get notes/n2 = {"text":"named"}'
run cloud_folder 2 --cloud "$work" --script -
has "$work/cloud_folder.err" 'is a folder, not a file'
run cloud_nowhere 2 --cloud "$work/missing/cloud.db" --script -
has "$work/cloud_nowhere.err" 'is in no folder'
run cloud_empty 2 --cloud "" --script -
has "$work/cloud_empty.err" '--cloud needs a file name'

# Operator commands with --json, and their mistakes named by line.
script 'cloud add notes {"a": 1}\ncloud get notes/none\n'
run cloud_json 0 --json --script -
only_json "$work/cloud_json.out"
has "$work/cloud_json.out" '{"cloud get":"notes/none","value":null}'
for line in 'cloud put notes {"a": 1}' 'cloud put notes/x [1]' 'cloud put notes/x {"a": null}' \
    'cloud get notes' 'cloud query notes a' 'cloud fail many' 'cloud delay -1' 'cloud drop notes/x' \
    'online maybe' 'signin yes' 'relay now' 'push onlytitle'; do
    script "frames 1\n$line\n"
    run bad_cloud_line 2 --script -
    has "$work/bad_cloud_line.err" 'line 2: '
done

# Deployment settings: applied when valid; a refused one names the setting and never shows the value.
token='QW5vdGhlclJlbGF5VG9rZW5Gb3JUaGVTaW11bGF0'
printf '{"RELAY_ACCESS_TOKEN": "%s", "SAVE_IV_BYTE": 7}' "$token" >"$work/deployment_good.json"
script 'frames 10\ncall FirebaseInterface.NotifyPlayer "p" "t" "m"\nframes 2\nrelay\n'
run deployment_good 0 --deployment "$work/deployment_good.json" --script -
has "$work/deployment_good.out" "\"path\":\"/rewards/$token\""
mkdir -p "$work/deployment_data"
cp "$work/deployment_good.json" "$work/deployment_data/deployment.json"
run deployment_default 0 --data "$work/deployment_data" --script -
has "$work/deployment_default.out" "\"path\":\"/rewards/$token\""
printf '{"RELAY_ACCESS_TOKEN": "secret-value-too-short"}' >"$work/deployment_refused.json"
run deployment_refused 2 --deployment "$work/deployment_refused.json" --script -
has "$work/deployment_refused.err" 'RELAY_ACCESS_TOKEN'
! grep -q 'secret-value' "$work/deployment_refused.err" || fail "deployment_refused: the value was shown"
printf '{"NO_SUCH_SETTING": "x"}' >"$work/deployment_unknown.json"
run deployment_unknown 2 --deployment "$work/deployment_unknown.json" --script -
has "$work/deployment_unknown.err" 'NO_SUCH_SETTING: unknown deployment setting'
printf '{\n  "RELAY_ACCESS_TOKEN": secret-unquoted\n}' >"$work/deployment_malformed.json"
run deployment_malformed 2 --deployment "$work/deployment_malformed.json" --script -
has "$work/deployment_malformed.err" 'is not valid JSON at line 2'
! grep -q 'secret' "$work/deployment_malformed.err" || fail "deployment_malformed: the text was shown"
run deployment_missing 2 --deployment "$work/no-such.json" --script -
has "$work/deployment_missing.err" 'cannot read the deployment file'
run deployment_json 2 --json --deployment "$work/deployment_refused.json" --script -
only_json "$work/deployment_json.out"

# A push message reaches the game.
script 'frames 10\npush "Big news" The league has begun\nframes 2\nlog\n'
run push 0 --script -
has "$work/push.out" 'Message received'

# Offline from the start: the cloud sign-in fails.
script 'frames 10\nexpect FirebaseInterface.isInitialized == false\n'
run offline 0 --offline --script -

# Runs on one data folder follow each other as launches do: each run's end stores the local settings,
# so the save log's counter goes on from the last run, and the menu shows the next background.
setting() {
    python3 -c 'import json, sys
entries = json.load(open(sys.argv[1]))["values"]
print(next((str(e.get("int", e.get("string"))) for e in entries if e.get("key") == sys.argv[2]), "none"))' "$@"
}
script ''
run follow_first 0 --data "$work/follow" --now "2026-06-01 12:00:00" --autopilot --flights 1
first_count="$(setting "$work/follow/settings.json" LogNumber)"
[ "$(setting "$work/follow/settings.json" LastBackground)" = 0 ] || fail "follow_first: LastBackground not stored"
[ "$first_count" != none ] && [ "$first_count" -ge 1 ] || fail "follow_first: no save log counter stored"
run follow_second 0 --data "$work/follow" --now "2026-06-01 12:00:00" --autopilot --flights 1
second_count="$(setting "$work/follow/settings.json" LogNumber)"
[ "$(setting "$work/follow/settings.json" LastBackground)" = 1 ] || fail "follow_second: LastBackground did not move on"
[ "$second_count" != none ] && [ "$second_count" -gt "$first_count" ] ||
    fail "follow_second: the save log counter went from $first_count to $second_count"
[ "$(setting "$work/follow/settings.json" "LogNumber_$first_count")" != none ] ||
    fail "follow_second: the second run's entry is not after the first run's"

[ "$failures" -eq 0 ] || { echo "command line: $failures failed" >&2; exit 1; }
echo "command line: passed"
