#!/usr/bin/env bash
# vortello-cloud as an operator meets it: documents in and out as JSON, exit codes, where messages go,
# hostile names kept as data, damaged databases left alone, load data in ranking order.
# usage: command_line_test.sh VORTELLO_CLOUD WORK_DIR
set -u
tool="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
failures=0
db="$work/cloud.db"

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# run NAME EXPECTED_STATUS ARGS... : output in $work/NAME.out and $work/NAME.err.
run() {
    local name="$1" expected="$2"
    shift 2
    timeout 60 "$tool" "$@" >"$work/$name.out" 2>"$work/$name.err"
    local status=$?
    [ "$status" -eq "$expected" ] || fail "$name: exit $status, wanted $expected: $(head -c 300 "$work/$name.err")"
}
has() { grep -qF -- "$2" "$1" || fail "$(basename "$1"): no '$2' in: $(head -c 300 "$1")"; }
empty() { [ ! -s "$1" ] || fail "$(basename "$1") is not empty: $(head -c 300 "$1")"; }
same() { cmp -s "$1" "$2" || fail "$3: $(diff "$1" "$2" | head -20)"; }
expect() { printf '%s\n' "$2" >"$work/$1.expected"; same "$work/$1.expected" "$work/$1.out" "$1"; }

run help 0 --help
has "$work/help.out" 'usage: vortello-cloud [--db FILE | --data FOLDER] COMMAND ...'
has "$work/help.out" 'query COLLECTION [--where FIELD=VALUE]... [--order FIELD[:desc]]...'
has "$work/help.out" 'populate N [--seasons K] [--seed S]'

# Wrong usage: exit 2, one clear reason, and no database made.
usage_case() {
    local name="$1" message="$2"
    shift 2
    run "usage_$name" 2 --db "$db" "$@"
    has "$work/usage_$name.err" "$message"
    empty "$work/usage_$name.out"
}
usage_case no_command 'no command given'
usage_case unknown_command "unknown command 'frob'" frob users a
usage_case get_without_id 'get needs COLLECTION ID' get users
usage_case put_extra 'put needs COLLECTION ID JSON' put users a '{}' more
usage_case json_cut 'malformed JSON: parse error at line 1, column 12' put users a '{"score": 5'
usage_case json_second_line 'at line 2, column 1' put users a $'{"a": 1,\n}'
usage_case fraction 'field "score": 2.5 is not a whole number' put users a '{"score": 2.5}'
usage_case above_int32 'field "score": 2147483648 is outside the 32-bit integers' merge users a '{"score": 2147483648}'
usage_case below_int32 'field "score": -2147483649 is outside the 32-bit integers' add users '{"score": -2147483649}'
usage_case huge 'is outside the 32-bit integers' put users a '{"score": 1e300}'
# Numbers beyond what a double holds, and nesting no document has: refused before anything prints them.
beyond='the number 1e400 is beyond the range of numbers'
usage_case put_beyond_double "$beyond" put users a '{"score": 1e400}'
usage_case merge_beyond_double 'the number -1e400 is beyond the range of numbers' merge users a '{"score": -1e400}'
usage_case add_beyond_double "$beyond" add users '{"score": 1e400}'
usage_case where_beyond_double "--where score=1e400: $beyond" query users --where score=1e400
deep="$(printf '[%.0s' {1..60000})$(printf ']%.0s' {1..60000})"
usage_case put_deep 'JSON nested deeper than 64 levels' put users a "{\"x\": $deep}"
usage_case put_deep_top 'JSON nested deeper than 64 levels' put users a "$deep"
printf '{"c": {"d": {"x": %s%s}}}' "$(printf '[%.0s' {1..200000})" "$(printf ']%.0s' {1..200000})" >"$work/deep.json"
usage_case import_deep 'deep.json: JSON nested deeper than 64 levels; nothing was imported' import "$work/deep.json"
printf '{"c": {"d": {"x": 1e400}}}' >"$work/beyond.json"
usage_case import_beyond_double "beyond.json: $beyond; nothing was imported" import "$work/beyond.json"
usage_case null_value 'field "x": null is no document value' put users a '{"x": null}'
usage_case quoted_name 'field "a\nb": null is no document value' put users a $'{"a\\nb": null}'
usage_case list_value 'field "x": [1] is no document value' put users a '{"x": [1]}'
usage_case bad_time 'is no time: it needs "YYYY-MM-DD HH:MM:SS"' put users a '{"date": {"$time": "2026-02-30 10:00:00"}}'
usage_case not_object 'the JSON is not an object of fields' put users a '[1, 2]'
usage_case note_collection 'names starting with "$" are notes' put '$format' a '{}'
usage_case empty_collection 'the collection name is empty' get '' a
usage_case not_utf8 'the document id is not UTF-8 text' put users $'\xff' '{}'
usage_case where_shape '--where needs FIELD=VALUE' query users --where user
usage_case where_json '--where user=abc: malformed JSON' query users --where user=abc
usage_case order_empty '--order needs FIELD or FIELD:desc' query users --order :desc
usage_case populate_zero 'populate needs N, a whole number from 1 to 10000000' populate 0
usage_case populate_seasons '--seasons needs a whole number from 0 to 99' populate 5 --seasons 100
usage_case both_places '--db and --data name the database' --data "$work" get users a
usage_case import_missing 'cannot read' import "$work/no-such-file.json"
[ ! -e "$db" ] || fail "a command refused for its usage made the database"

# Reads never make a database.
run get_no_database 1 --db "$db" get users a
has "$work/get_no_database.err" 'no cloud database at'
[ ! -e "$db" ] || fail "get made a database"

# Every type in and out; whole-second times come back with their milliseconds.
run put 0 --db "$db" put users ann '{"user": "Ann Ó", "score": -2147483648, "top": 2147483647, "on": true, "whole": 3.0, "date": {"$time": "2026-01-02 03:04:05"}}'
empty "$work/put.out"
run get 0 --db "$db" get users ann
expect get '{
    "date": {
        "$time": "2026-01-02 03:04:05.000"
    },
    "on": true,
    "score": -2147483648,
    "top": 2147483647,
    "user": "Ann Ó",
    "whole": 3
}'
# What get prints, put takes back unchanged.
run put_back 0 --db "$db" put users copy "$(cat "$work/get.out")"
run get_copy 0 --db "$db" get users copy
same "$work/get.out" "$work/get_copy.out" "put of a get"

run merge 0 --db "$db" merge users ann '{"score": 7, "date": {"$time": "2026-05-06 07:08:09.123"}}'
run merge_new 0 --db "$db" merge users fresh '{"user": "New"}'
run get_merged 0 --db "$db" get users ann
expect get_merged '{
    "date": {
        "$time": "2026-05-06 07:08:09.123"
    },
    "on": true,
    "score": 7,
    "top": 2147483647,
    "user": "Ann Ó",
    "whole": 3
}'
run put_replaces 0 --db "$db" put users copy '{"only": 1}'
run get_replaced 0 --db "$db" get users copy
expect get_replaced '{
    "only": 1
}'

run add 0 --db "$db" add presents '{"user": "g1", "coins": 5, "used": false}'
added="$(cat "$work/add.out")"
[[ "$added" =~ ^[A-Za-z0-9]{20}$ ]] || fail "add printed '$added', not a new id"
run get_added 0 --db "$db" get presents "$added"
has "$work/get_added.out" '"coins": 5'

run delete 0 --db "$db" delete users fresh
run get_deleted 1 --db "$db" get users fresh
has "$work/get_deleted.err" 'no document "fresh" in "users"'
empty "$work/get_deleted.out"
run delete_missing 0 --db "$db" delete users fresh

# Conditions of each type, two sort keys, ties by id.
for row in 'a|5|false' 'b|9|false' 'c|5|true' 'd|7|false' 'e|5|false'; do
    IFS='|' read -r id score used <<<"$row"
    run "put_row_$id" 0 --db "$db" put rows "$id" "{\"score\": $score, \"used\": $used, \"kind\": \"x\"}"
done
run put_row_other 0 --db "$db" put rows f '{"score": 8, "used": false, "kind": "y"}'
ids() { grep -o '"id": "[^"]*"' "$work/$1.out" | cut -d'"' -f4 | tr '\n' ' '; }
run query_order 0 --db "$db" query rows --where kind='"x"' --where used=false --order score:desc
[ "$(ids query_order)" = "b d a e " ] || fail "query_order gave $(ids query_order)"
run query_two_keys 0 --db "$db" query rows --order used:desc --order score
[ "$(ids query_two_keys)" = "c a e d f b " ] || fail "query_two_keys gave $(ids query_two_keys)"
run query_none 0 --db "$db" query rows --where score=6
expect query_none '[]'

# Hostile names are data: stored and found verbatim, and the tables are still there.
hostile=("'; DROP TABLE users; --" "Robert\"); DELETE FROM documents; --" "a'b\"c" '%' '_' '*' '' ' padded ' 'ä/ß\n')
for i in "${!hostile[@]}"; do
    run "hostile_put_$i" 0 --db "$db" put users "${hostile[$i]}" "{\"n\": $i}"
done
for i in "${!hostile[@]}"; do
    run "hostile_get_$i" 0 --db "$db" get users "${hostile[$i]}"
    has "$work/hostile_get_$i.out" "\"n\": $i"
done
run hostile_query 0 --db "$db" query users --where n=0
has "$work/hostile_query.out" "\"id\": \"'; DROP TABLE users; --\""
run hostile_collection 0 --db "$db" put "x'; DROP TABLE documents; --" id '{"n": 1}'
run after_hostile 0 --db "$db" get users gameVariables
has "$work/after_hostile.out" '"android": "VortelloGameVars"'

# Export, import into a new database, export again: the same text.
run export_all 0 --db "$db" export
has "$work/export_all.out" '"$time": "2026-05-06 07:08:09.123"'
has "$work/export_all.out" '"x'"'"'; DROP TABLE documents; --": {'
run import_new 0 --db "$work/copy.db" import "$work/export_all.out"
has "$work/import_new.err" 'imported'
run export_copy 0 --db "$work/copy.db" export
same "$work/export_all.out" "$work/export_copy.out" "export of an imported export"
run export_some 0 --db "$db" export rows presents
run import_some 0 --db "$work/some.db" import "$work/export_some.out"
run export_some_copy 0 --db "$work/some.db" export rows presents
same "$work/export_some.out" "$work/export_some_copy.out" "export of named collections"

# A file with a fault anywhere imports nothing.
cat >"$work/half_bad.json" <<'JSON'
{"$note": "a note is skipped", "aaa": {"first": {"n": 1}}, "zzz": {"second": {"n": 1.5}}}
JSON
run import_half_bad 2 --db "$db" import "$work/half_bad.json"
has "$work/import_half_bad.err" 'document "zzz/second" field "n": 1.5 is not a whole number; nothing was imported'
printf '{"aaa": {"first": {"n": 1}},' >"$work/cut.json"
run import_cut 2 --db "$db" import "$work/cut.json"
has "$work/import_cut.err" 'malformed JSON: parse error at line 1, column 29'
printf '{"": {"a": {}}}' >"$work/unnamed.json"
run import_unnamed 2 --db "$db" import "$work/unnamed.json"
has "$work/import_unnamed.err" 'a collection has an empty name; nothing was imported'
run export_after_bad 0 --db "$db" export
same "$work/export_all.out" "$work/export_after_bad.out" "export after refused imports"

# Load data: every player ranked, in order, the same for the same seed.
players="$work/players.db"
run populate 0 --db "$players" populate 200 --seasons 2 --seed 42
has "$work/populate.err" 'wrote 200 players'
empty "$work/populate.out"
run ranking 0 --db "$players" query scores0 --order score:desc --order date
grep -o '"score": -\{0,1\}[0-9]*' "$work/ranking.out" | cut -d' ' -f2 >"$work/ranking.scores"
[ "$(wc -l <"$work/ranking.scores")" -eq 200 ] || fail "the ranking holds $(wc -l <"$work/ranking.scores") scores, not 200"
sort -n -r -c "$work/ranking.scores" 2>/dev/null || fail "the ranking is not ordered by score"
[ "$(sort -u "$work/ranking.scores" | wc -l)" -gt 50 ] || fail "the scores hardly spread"
for season in 1 2; do
    run "season_$season" 0 --db "$players" query "scores$season"
    [ "$(grep -c '"score"' "$work/season_$season.out")" -eq 200 ] || fail "scores$season does not hold 200 scores"
done
run no_season_3 0 --db "$players" query scores3
expect no_season_3 '[]'
run users 0 --db "$players" query users --where save='""' --where ios='""'
[ "$(grep -c '"android": "g' "$work/users.out")" -eq 200 ] || fail "not 200 players in users"
# Each score names a player.
grep -o '"user": "[^"]*"' "$work/ranking.out" | cut -d'"' -f4 | sort >"$work/ranked.ids"
ids users | tr ' ' '\n' | grep . | sort >"$work/user.ids"
same "$work/ranked.ids" "$work/user.ids" "the ranked players and the users"
run populate_again 0 --db "$work/players2.db" populate 200 --seasons 2 --seed 42
run export_players 0 --db "$players" export
run export_players2 0 --db "$work/players2.db" export
same "$work/export_players.out" "$work/export_players2.out" "two populates with one seed"
run populate_other 0 --db "$work/players3.db" populate 200 --seasons 2 --seed 43
run export_players3 0 --db "$work/players3.db" export
cmp -s "$work/export_players.out" "$work/export_players3.out" && fail "two seeds made the same players"

# Databases the tool cannot use: said why, exit 1, left byte for byte as they were.
printf 'not a database at all\n' >"$work/text.db"
cp "$players" "$work/damaged.db"
printf '\336\255%.0s' {1..2000} | dd of="$work/damaged.db" bs=1 seek=12388 conv=notrunc 2>/dev/null
for name in text damaged; do
    cp "$work/$name.db" "$work/$name.before"
    for command in "get users a" "put users a {}" "export"; do
        # shellcheck disable=SC2086
        run "${name}_${command%% *}" 1 --db "$work/$name.db" $command
        has "$work/${name}_${command%% *}.err" 'the cloud database cannot be used'
        empty "$work/${name}_${command%% *}.out"
        same "$work/$name.before" "$work/$name.db" "$name database after ${command%% *}"
    done
done
has "$work/text_get.err" 'is not a SQLite database; it is left as it is'
has "$work/damaged_get.err" 'is damaged'

# --data names the folder of cloud.db, made when a write needs it.
run data_put 0 --data "$work/data/nested" put users a '{"n": 1}'
[ -f "$work/data/nested/cloud.db" ] || fail "--data did not put cloud.db in the folder"
run data_get 0 --data "$work/data/nested" get users a
has "$work/data_get.out" '"n": 1'

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s); outputs in $work" >&2
    exit 1
fi
echo "vortello-cloud command line: all checks passed"
