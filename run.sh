#!/bin/sh
# The two set-up commands, for a machine with nothing but a shell (and sudo, or root):
#   ./run.sh play   install what is missing, build and start the game
#   ./run.sh test   install what is missing, build and run every test
# Anything after the command goes to make (for example JOBS=2).
set -eu
cd "$(dirname "$0")"
cmd=${1:-}
case "$cmd" in
    play | test) shift ;;
    *)
        echo "usage: ./run.sh play|test [make variables]" >&2
        exit 2
        ;;
esac
if ! command -v make >/dev/null 2>&1; then
    echo "Installing: make"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || { echo "make is missing and there is no root or sudo to install it." >&2; exit 1; }
        # On a terminal sudo may ask for the password; elsewhere it must not wait.
        if [ -t 0 ]; then sudo="sudo"; else sudo="sudo -n"; fi
    fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends make
fi
exec make "$cmd" "$@"
