#!/usr/bin/env bash
# Several games of one new player, each its own process on one cloud file, starting at the same
# moment: the player ends up with exactly one "users" record, and every game has it loaded.
# usage: one_record_per_player_test.sh VORTELLO_SIM WORK_DIR
set -u
sim="$1"
work="$2"
games=6
rounds=3
failures=0
rm -rf "$work"
mkdir -p "$work"

for round in $(seq 1 "$rounds"); do
    cloud="$work/cloud-$round.db"
    player="g-twin-$round"
    # The file is made and seeded first, so that the games meet only in the record's creation.
    printf 'frames 1\n' | timeout 60 "$sim" --cloud "$cloud" --data "$work/seed-$round" --script - >/dev/null ||
        { echo "FAILED: round $round: the cloud file could not be made" >&2; failures=$((failures + 1)); continue; }
    pids=()
    for game in $(seq 1 "$games"); do
        printf 'wait 3\nexpect User.isCloudDataLoaded == true\nprint CloudVariables.documentId\n' |
            timeout 120 "$sim" --cloud "$cloud" --data "$work/data-$round-$game" --player "$player:Twin" \
                --seed "$game" --script - >"$work/game-$round-$game.out" 2>"$work/game-$round-$game.err" &
        pids+=("$!")
    done
    for game in $(seq 1 "$games"); do
        wait "${pids[$((game - 1))]}" ||
            { echo "FAILED: round $round: game $game: $(tail -3 "$work/game-$round-$game.out")" >&2; failures=$((failures + 1)); }
    done
    printf 'cloud query users android="%s"\n' "$player" |
        timeout 60 "$sim" --cloud "$cloud" --data "$work/check-$round" --script - >"$work/records-$round.out"
    records=$(grep -o '"id":' "$work/records-$round.out" | wc -l)
    if [ "$records" -ne 1 ]; then
        echo "FAILED: round $round: $records records for one player: $(head -c 400 "$work/records-$round.out")" >&2
        failures=$((failures + 1))
    fi
    loaded=$(sort -u "$work"/game-"$round"-*.out | grep -c 'CloudVariables.documentId')
    if [ "$loaded" -ne 1 ]; then
        echo "FAILED: round $round: the games loaded $loaded different records" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "one record per player: $rounds rounds of $games games"
exit $((failures > 0))
