#!/usr/bin/env bash
# A recorded session replays to the same report: autoplay a stretch of play while recording
# its input, replay the recording without the bot, compare the two reports.
set -euo pipefail
app="$1"
frames="${2:-400}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$app" --headless --scene Main --autoplay --frames "$frames" --dt 0.05 --seed 7 \
    --data-dir "$work/a" --report "$work/a.json" --record "$work/rec.json" 2>"$work/a.log"
"$app" --headless --scene Main --frames "$frames" \
    --data-dir "$work/b" --report "$work/b.json" --input "$work/rec.json" 2>"$work/b.log"

events=$(grep -c '"frame"' "$work/rec.json" || true)
if [ "$events" -lt 20 ]; then
    echo "the recording holds only $events events: the bot did not play"; exit 1
fi
# The save file's path names each run's own data folder and the physics profile is wall-clock
# time; everything else must match.
same() {
    python3 - "$1" <<'PY'
import json, sys
def strip(v):
    if isinstance(v, dict):
        return {k: strip(x) for k, x in v.items() if k not in ("path", "physicsProfile")}
    if isinstance(v, list):
        return [strip(x) for x in v]
    return v
print(json.dumps(strip(json.load(open(sys.argv[1]))), indent=1))
PY
}
if ! diff <(same "$work/a.json") <(same "$work/b.json"); then
    echo "the replay's report differs from the recorded run's"; exit 1
fi
grep -q '"landed": [1-9]' "$work/a.json" || { echo "no block landed in the recorded run"; cat "$work/a.json"; exit 1; }
echo "replay of $events events over $frames frames reproduced the report"
