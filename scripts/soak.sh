#!/usr/bin/env bash
echo "scripts/soak.sh: not written yet" >&2
exit 1
