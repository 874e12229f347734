#!/usr/bin/env bash
echo "scripts/fuzz.sh: not written yet" >&2
exit 1
