#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages the build and the tests need, only those missing.
set -euo pipefail
packages=(cmake g++ make qt6-base-dev qt6-charts-dev libgl-dev libgtest-dev libbenchmark-dev help2man
    locales "$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
if ((${#missing[@]})); then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# The window tests run once more under a locale whose decimal separator is a
# comma (scripts/check.sh).
if ! locale -a 2>/dev/null | grep -qix 'pl_PL.utf8'; then
    $SUDO localedef -i pl_PL -f UTF-8 pl_PL.UTF-8
fi
