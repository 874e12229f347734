#!/usr/bin/env bash
# The monkey with one seed and a fixed frame time plays the same session twice: the two runs end
# with the same state hash (every node's place and the random source), so any crash it finds
# can be replayed.
set -euo pipefail
app="$1"
frames="${2:-60000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for run in a b; do
    "$app" --headless --monkey --dt 0.016666 --draw-every 1000 --frames "$frames" --seed 11 \
        --data-dir "$work/$run" --report "$work/$run.json" >"$work/$run.log" 2>&1 &
done
wait
hash() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["stateHash"])' "$1"; }
a=$(hash "$work/a.json")
b=$(hash "$work/b.json")
if [ "$a" != "$b" ]; then
    echo "two monkey runs with one seed parted: $a against $b"; exit 1
fi
grep -q '"landed": [1-9]' "$work/a.json" || { echo "the monkey landed no block"; exit 1; }
echo "two monkey runs of $frames frames ended alike ($a)"
