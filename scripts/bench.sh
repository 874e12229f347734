#!/usr/bin/env bash
# The performance table: benchmarks, start-up times, a long autoplay run's memory and CPU use at
# 60 fps, printed as one table and written to $BUILD/bench-table.txt.
#   BUILD=build scripts/bench.sh        (make bench)
#   BENCH_QUICK=1                       shorter autoplay run and fewer repeats
# A missing piece (benchmark, Xvfb) shows as n/a in its rows instead of stopping the rest.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-build}
case "$BUILD" in /*) B=$BUILD ;; *) B=$ROOT/$BUILD ;; esac
QUICK=${BENCH_QUICK:-0}
OUT=$B/bench-out
APP=$B/stratostack
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
TOOL=$ROOT/tools/bench_table.py
mkdir -p "$OUT"
rm -f "$OUT"/*.json

step() { printf '== %s\n' "$*" >&2; }

if [ ! -x "$APP" ]; then
    echo "bench: $APP is missing (build first: make build)" >&2
    exit 1
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    step "installing Xvfb for the windowed runs"
    "$ROOT/scripts/install-deps.sh" xvfb >&2 || echo "bench: no Xvfb; windowed rows will read n/a" >&2
fi

# One Google Benchmark binary into OUT/<name>.json; a missing binary or benchmark leaves n/a rows.
gbench() {
    local name=$1 exe=$B/$2
    shift 2
    if [ ! -x "$exe" ]; then
        echo "bench: $exe is missing" >&2
        return
    fi
    step "$(basename "$exe") $*"
    "$exe" --benchmark_out="$OUT/$name.json" --benchmark_out_format=json "$@" >&2 ||
        echo "bench: $(basename "$exe") failed" >&2
}

gbench frame bench_frame --benchmark_filter='^BM_FrameVsBare/'
gbench hazards bench_hazards --benchmark_filter='^BM_TowerFrameWithHazards'
gbench render bench_render
gbench data bench_data

step "start-up"
"$PY" "$TOOL" start --app "$APP" --out "$OUT/start.json" --runs "$([ "$QUICK" = 1 ] && echo 3 || echo 7)" ||
    echo "bench: start-up runs failed" >&2

# 30 minutes of game time (5 in quick mode) at a fixed 60 fps step; headless drawing of every
# 60th frame keeps it to about a minute while still exercising the renderer.
FRAMES=$([ "$QUICK" = 1 ] && echo 18000 || echo 108000)
step "autoplay, $FRAMES frames"
SOAK_DATA=$(mktemp -d /tmp/stratostack-soak-XXXXXX)
"$APP" --headless --autoplay --autoplay-runs 0 --dt 0.0166667 --frames "$FRAMES" --draw-every 60 \
    --memory-every 600 --seed 3 --data-dir "$SOAK_DATA" --report "$OUT/soak.json" >/dev/null 2>&1 ||
    echo "bench: the autoplay run failed (log: $SOAK_DATA/stratostack.log)" >&2
[ -f "$OUT/soak.json" ] && rm -rf "$SOAK_DATA"

step "CPU use at 60 fps"
"$PY" "$TOOL" cpu --app "$APP" --out "$OUT/cpu.json" --seconds "$([ "$QUICK" = 1 ] && echo 5 || echo 10)" ||
    echo "bench: CPU runs failed" >&2

echo
"$PY" "$TOOL" table --dir "$OUT" --out "$B/bench-table.txt"
