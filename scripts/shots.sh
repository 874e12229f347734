#!/usr/bin/env bash
echo "scripts/shots.sh: not written yet" >&2
exit 1
