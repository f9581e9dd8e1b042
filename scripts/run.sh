#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds and starts Korvelan; arguments go to the
# program (a world file to open).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
# The window needs a graphical session; without one Qt could only abort.
if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-} ]]; then
    echo "Korvelan is built (build/app/korvelan), but there is no graphical session to" >&2
    echo "show its window in: neither DISPLAY nor WAYLAND_DISPLAY is set. Run this from a" >&2
    echo "desktop session, or with ssh -X." >&2
    exit 1
fi
exec ./build/app/korvelan "$@"
