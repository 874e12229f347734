#!/usr/bin/env bash
# Soak: the sanitizer build plays itself headless (the monkey: random input on every screen
# with autoplay stretches) for SOAK_SECONDS wall seconds, as a few runs with different seeds.
# Each run ends on its own after a frame budget sized from the speed measured so far, so the
# normal exit path (shutdown, leak check) runs; a SIGINT cut (also a clean exit) backs it up.
# Any sanitizer report, leak, crash, non-zero exit or "fatal" line fails the soak.
#
#   BUILD=build-asan SOAK_SECONDS=180 scripts/soak.sh
#   SOAK_SEED=1234        first seed (default: from the clock; printed, so a soak can be replayed)
#   SOAK_RUN_SECONDS=60   length of one run
#   SOAK_KEEP=1           keep the data folders even when everything passed
set -uo pipefail
cd "$(dirname "$0")/.."

# The whole script is read before it runs, so editing it meanwhile cannot change a soak.
main() {
BUILD=${BUILD:-build-asan}
SOAK_SECONDS=${SOAK_SECONDS:-180}
SOAK_RUN_SECONDS=${SOAK_RUN_SECONDS:-60}
SOAK_SEED=${SOAK_SEED:-$(( $(date +%s) % 100000 ))}
DT=0.0166667
SIZES=(540x960 360x640 270x480 300x600 480x640 640x360)
APP="$BUILD/stratostack"

if [ ! -x "$APP" ]; then
  echo "soak: $APP not found (build it first: make test-asan-build)" >&2
  exit 1
fi

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

ROOT=$(mktemp -d "${TMPDIR:-/tmp}/stratostack-soak.XXXXXX")
runs=$(( (SOAK_SECONDS + SOAK_RUN_SECONDS / 2) / SOAK_RUN_SECONDS ))
[ "$runs" -lt 2 ] && runs=2

# Pulls key=value out of a monkey summary line.
field() { sed -n "s/.*[ :]$1=\([^ ]*\).*/\1/p" <<<"$2" | tail -1; }
num() { local v; v=$(field "$1" "$2"); echo "${v:-0}"; }

start=$(date +%s.%N)
speeds=""  # "pixels:fps" per screen size measured
total_frames=0
failed=0
seeds=()
scenes=""
switches=0
forced_lang=0
forced_loads=0
stuck=0
game_errors=0
done_runs=0

echo "soak: $SOAK_SECONDS s in $runs runs, first seed $SOAK_SEED, data in $ROOT"
for ((i = 1; i <= runs; i++)); do
  seed=$(( SOAK_SEED + i - 1 ))
  # Screens of other shapes too (phones, a tablet, a landscape window); smaller ones also draw faster.
  size=${SIZES[$(( (i - 1) % ${#SIZES[@]} ))]}
  seeds+=("$seed")
  done_runs=$i
  dir="$ROOT/run-$i"
  mkdir -p "$dir"
  # A restart of the game: each run starts from the save the previous one left.
  if [ "$i" -gt 1 ]; then cp -a "$ROOT/run-$((i - 1))/data" "$dir/data" && rm -f "$dir/data/stratostack.log"; fi
  mkdir -p "$dir/data"
  cp -a "$dir/data" "$dir/start-data"
  # Give this run an equal share of what is left.
  now=$(date +%s.%N)
  left=$(awk -v s="$SOAK_SECONDS" -v a="$start" -v b="$now" 'BEGIN { printf "%d", s - (b - a) }')
  share=$(( left / (runs - i + 1) ))
  [ "$share" -lt 10 ] && share=10
  px=$(( ${size%x*} * ${size#*x} ))
  # Frames per second for this screen: as measured at this size before, else scaled by the
  # pixels from the nearest size measured (drawing dominates the frame).
  fps=$(awk -v px="$px" -v seen="$speeds" 'BEGIN {
    n = split(seen, m, " "); best = ""; bestd = 0
    for (k = 1; k <= n; k++) {
      split(m[k], pf, ":"); d = log(pf[1] / px); if (d < 0) d = -d
      if (best == "" || d < bestd) { best = pf[2] * pf[1] / px; bestd = d }
    }
    print best }')
  if [ -z "$fps" ]; then
    # No speed known yet: a large budget, cut by the clock.
    frames=1000000
    cut=$share
  else
    frames=$(awk -v f="$fps" -v s="$share" 'BEGIN { n = int(f * (s - 3)); if (n < 300) n = 300; print n }')
    cut=$(( share + 10 ))
  fi
  cmd=("$APP" --headless --monkey --dt "$DT" --seed "$seed" --width "${size%x*}" --height "${size#*x}" --frames "$frames" --data-dir "$dir/data" --report "$dir/report.json")
  t0=$(date +%s.%N)
  timeout -s INT --preserve-status -k 30 "$cut" "${cmd[@]}" >"$dir/output.txt" 2>&1
  rc=$?
  t1=$(date +%s.%N)
  wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')

  problems=()
  [ "$rc" -ne 0 ] && problems+=("exit status $rc")
  if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Leak|Undefined)" "$dir/output.txt"; then
    problems+=("sanitizer report")
  fi
  if grep -qi "fatal" "$dir/output.txt" "$dir/data/stratostack.log" 2>/dev/null; then problems+=("fatal line in the log"); fi
  summary=$(grep "monkey summary:" "$dir/output.txt" | tail -1)
  [ -z "$summary" ] && problems+=("no monkey summary (did the run end normally?)")
  [ -f "$dir/report.json" ] || problems+=("no report")

  ran=$(num frames "$summary")
  total_frames=$(( total_frames + ran ))
  # Each size keeps its slowest speed: the play scene draws more than the title.
  if [ "$ran" -gt 0 ]; then
    f=$(awk -v n="$ran" -v w="$wall" 'BEGIN { printf "%.2f", n / (w > 3.5 ? w - 3 : 0.5) }')
    old=$(tr ' ' '\n' <<<"$speeds" | sed -n "s/^$px://p")
    if [ -z "$old" ] || awk -v a="$f" -v b="$old" 'BEGIN { exit !(a < b) }'; then
      speeds="$(tr ' ' '\n' <<<"$speeds" | grep -v "^$px:" | tr '\n' ' ')$px:$f"
    fi
  fi
  for s in $(field scenes "$summary" | tr ',' ' '); do
    case ",$scenes," in *",$s,"*) ;; *) scenes="${scenes:+$scenes,}$s" ;; esac
  done
  switches=$(( switches + $(num languageSwitches "$summary") ))
  forced_lang=$(( forced_lang + $(num forcedLanguage "$summary") ))
  forced_loads=$(( forced_loads + $(num forcedLoads "$summary") ))
  stuck=$(( stuck + $(num stuck "$summary") ))
  errs=$(grep -c "] error " "$dir/output.txt" || true)
  game_errors=$(( game_errors + errs ))

  echo "run $i: seed $seed, ${size}, $ran frames in ${wall} s, scenes $(field scenes "$summary"), language switches $(field languageSwitches "$summary"), forced scene loads $(field forcedLoads "$summary"), stuck $(field stuck "$summary"), error lines $errs"
  if [ "$errs" -gt 0 ]; then
    grep "] error " "$dir/output.txt" | sed 's/^\[[^]]*\] error //' | sort | uniq -c | sort -rn | head -5 | sed 's/^/    /'
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    failed=1
    echo "run $i FAILED: ${problems[*]}"
    grep -E -m1 -A40 "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$dir/output.txt" | head -60
    grep -i "fatal" "$dir/output.txt" | head -5
    tail -20 "$dir/output.txt"
    echo "replay: cp -a $dir/start-data /tmp/replay && ${cmd[*]}" | sed "s#--data-dir $dir/data#--data-dir /tmp/replay#; s#--report [^ ]*##"
    break
  fi
done
end=$(date +%s.%N)
total=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }')

echo "soak: ${total} s, $total_frames frames, $done_runs runs, seeds ${seeds[*]}, scenes visited $scenes, language switches $switches ($forced_lang without the settings arrows), forced scene loads $forced_loads, stuck $stuck, game error lines $game_errors"
if [ "$failed" -ne 0 ]; then
  echo "soak: FAILED (data, output and reports kept in $ROOT)"
  exit 1
fi
if [ "${SOAK_KEEP:-0}" = 1 ]; then echo "soak: passed (kept $ROOT)"; else rm -rf "$ROOT"; echo "soak: passed"; fi
}
main "$@"; exit $?
