#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (plus any named as arguments),
# when any is missing.
# Quiet when everything is present. Works as root or through sudo; never asks questions.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libfmt-dev libspdlog-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei clang-format
)
# Extra packages a target needs only for itself (clang for fuzzing, xvfb for window runs).
PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Missing packages (${missing[*]}) and no root or sudo to install them." >&2; exit 1; fi
  # On a terminal sudo may ask for the password; elsewhere (CI) it must not wait for one.
  if [ -t 0 ]; then SUDO="sudo"; else SUDO="sudo -n"; fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
