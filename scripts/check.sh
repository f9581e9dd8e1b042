#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal
# build (unit, window and end-to-end tests), then the Qt-free libraries again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang libclang-rt-dev xvfb xdotool imagemagick desktop-file-utils xauth
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVELAN_SANITIZE=ON \
      -DKORVELAN_BUILD_UI=OFF -DKORVELAN_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
