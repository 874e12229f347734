#!/usr/bin/env bash
# Screenshots of every screen and state, in Chinese and English, into shots/<language>/
# (540x960 PNG, headless software renderer). The driver is tools/shots/shots.cpp; each language
# runs in its own process with its own temporary save folder, both at once.
#   BUILD=build-shots scripts/shots.sh     # another build folder
#   SHOTS_DIR=/tmp/shots scripts/shots.sh  # another output folder
#   SHOTS_ONLY=hazard scripts/shots.sh     # only the shots whose name holds this
#   SHOTS_ONLY=climb scripts/shots.sh      # only the climb: the assisted autoplay shot every 6th target
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build}
OUT=${SHOTS_DIR:-shots}
ONLY=${SHOTS_ONLY:-}

if [[ ! -f $BUILD/CMakeCache.txt ]]; then
    echo "shots.sh: $BUILD is not configured (make build, or BUILD=<folder>)" >&2
    exit 1
fi
cmake --build "$BUILD" --target shots >/dev/null

start=$(date +%s)
mkdir -p "$OUT"
pids=()
langs=(zh-CN en-US)
for lang in "${langs[@]}"; do
    rm -rf "${OUT:?}/$lang"
    args=(--lang "$lang" --out "$OUT/$lang")
    [[ -n $ONLY ]] && args+=(--only "$ONLY")
    "$BUILD/shots" "${args[@]}" >"$OUT/$lang.log" 2>&1 &
    pids+=($!)
done

rc=0
for i in "${!langs[@]}"; do
    if ! wait "${pids[$i]}"; then
        rc=1
        echo "shots.sh: ${langs[$i]} had problems:" >&2
        grep -v '^  ' "$OUT/${langs[$i]}.log" >&2 || true
    fi
done
for lang in "${langs[@]}"; do tail -n 1 "$OUT/$lang.log"; done
count=0
for lang in "${langs[@]}"; do count=$((count + $(find "$OUT/$lang" -name '*.png' 2>/dev/null | wc -l))); done
echo "shots.sh: $count screenshots in $OUT/ in $(($(date +%s) - start)) s"
exit $rc
