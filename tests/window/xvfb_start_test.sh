#!/usr/bin/env bash
# The real game in a window under Xvfb, with the start-up shortcuts on and with them off
# (STRATOSTACK_PLAIN_START=1): the Login screen comes up, runs a few hundred frames and the
# program quits cleanly; a second start in the same data folder shows its first frame again.
set -uo pipefail
app="$1"
frames="${2:-300}"

for tool in xvfb-run Xvfb xauth; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is missing: the windowed start cannot be tested (make test installs xvfb and xauth;" \
            "or run scripts/install-deps.sh xvfb xauth)" >&2
        exit 1
    fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Sound through SDL's dummy driver: the machine's sound server is not under test.
export SDL_AUDIODRIVER=dummy
# No session bus on a test machine: without an address, D-Bus forks a launcher from inside SDL's
# video start while the warm-start threads run, and under AddressSanitizer the forked child can
# hang on the allocator's lock that one of those threads held. Point it at nothing instead.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent}"
unset STRATOSTACK_PLAIN_START

# A PNG of the window's size, big enough that it is not one flat colour.
check_png() {
    local png="$1" header
    [ -s "$png" ] || { echo "no screenshot at $png"; return 1; }
    header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
    [ "${header:0:16}" = "89504e470d0a1a0a" ] || { echo "$png is not a PNG"; return 1; }
    # IHDR width and height: 540 x 960.
    [ "${header:32:16}" = "0000021c000003c0" ] || { echo "$png is not 540x960 (IHDR ${header:32:16})"; return 1; }
    local bytes
    bytes=$(wc -c <"$png")
    [ "$bytes" -gt 50000 ] || { echo "$png holds only $bytes bytes: the screen was (nearly) blank"; return 1; }
}

run() {  # mode, then the game's own options
    local mode="$1"
    shift
    if [ "$mode" = plain ]; then
        STRATOSTACK_PLAIN_START=1 xvfb-run -a -s "-screen 0 1024x1280x24" "$app" "$@"
    else
        xvfb-run -a -s "-screen 0 1024x1280x24" "$app" "$@"
    fi
}

fail=0
for mode in shortcuts plain; do
    data="$work/$mode"
    run "$mode" --scene Login --frames "$frames" --data-dir "$data" --screenshot "$work/$mode.png" \
        >"$work/$mode.out" 2>&1
    rc=$?
    if [ $rc -ne 0 ]; then
        echo "[$mode] the windowed run ended with $rc"; tail -20 "$work/$mode.out"; fail=1; continue
    fi
    grep -q "Scene Login loaded" "$data/stratostack.log" || { echo "[$mode] the Login scene did not load"; fail=1; }
    check_png "$work/$mode.png" || { echo "[$mode] the title screen was not shown"; fail=1; }
    # The shortcuts leave a warm-start list for the next start; a plain start leaves none.
    if [ "$mode" = plain ] && [ -e "$data/warm-Login.txt" ]; then
        echo "[plain] a warm-start list was written: the switch did not reach the renderer"; fail=1
    elif [ "$mode" = shortcuts ] && [ ! -s "$data/warm-Login.txt" ]; then
        echo "[shortcuts] no warm-start list was written"; fail=1
    fi
    # Again in the same folder: with the shortcuts on this start decodes ahead from the list.
    if ! run "$mode" --scene Login --exit-after-first-frame Login --data-dir "$data" >"$work/$mode.first" 2>&1; then
        echo "[$mode] the second start failed"; tail -20 "$work/$mode.first"; fail=1; continue
    fi
    grep -q "^first-frame scene=Login " "$work/$mode.first" ||
        { echo "[$mode] the second start showed no first frame"; cat "$work/$mode.first"; fail=1; }
done
[ $fail -eq 0 ] && echo "windowed starts under Xvfb showed the Login screen and quit cleanly, shortcuts on and off"
exit $fail
