#!/usr/bin/env bash
# The bot climbs from a fresh save to the target it is asked for (by default the last one) with
# the block budget kept up, and the climb's figures hold the whole way:
#   climb_test.sh APP ASSETS [SEED] [FRAMES] [TARGET]
set -euo pipefail
app="$1"
assets="$2"
seed="${3:-3}"
frames="${4:-150000}"
want="${5:-last}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if ! "$app" --headless --scene Main --dt 0.0166667 --seed "$seed" --autoplay --autoplay-assist \
    --draw-every 1000000 --frames "$frames" --data-dir "$work/d" --report "$work/r.json" \
    >"$work/out.log" 2>&1; then
    echo "the climb did not run to its end:"; tail -n 20 "$work/out.log"; exit 1
fi

python3 - "$work/r.json" "$assets/Json/03_targets.json" "$want" <<'PY'
import json, sys
report, targets, want = sys.argv[1:4]
climb = json.load(open(report))["climb"]
last = len(json.load(open(targets))["TargetData"]) - 1
want = last if want == "last" else int(want)
checks = [
    ("highestTargetIndex", climb["highestTargetIndex"] >= want, f">= {want}"),
    ("minShownHeight", climb["minShownHeight"] >= 0, ">= 0"),
    ("largestRiseCells", climb["largestRiseCells"] <= 5, "<= 5"),
    ("spawnWidthFracMin", climb["spawnWidthFracMin"] >= 0.08, ">= 0.08"),
    ("spawnWidthFracMax", climb["spawnWidthFracMax"] <= 0.5, "<= 0.5"),
    ("longestIdleSeconds", climb["longestIdleSeconds"] <= 5, "<= 5"),
    ("towerVanished", climb["towerVanished"] == 0, "== 0"),
]
failed = [f"{k} is {climb[k]}, wanted {goal}" for k, ok, goal in checks if not ok]
print(json.dumps(climb))
if failed:
    print("the climb missed its goals:\n  " + "\n  ".join(failed))
    sys.exit(1)
print(f"climbed to target {climb['highestTargetIndex']} of {last} in {climb['spawns']} blocks")
PY
