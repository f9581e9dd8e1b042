#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal
# build (unit, window and end-to-end tests), then the Qt-free libraries again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the engine's tests
# and the runner's under ThreadSanitizer.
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

# The step on worker threads: a data race fails the run (and, in the runner's
# children, changes their exit status and standard error).
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVELAN_SANITIZE=thread \
      -DKORVELAN_BUILD_UI=OFF -DKORVELAN_BUILD_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target core_tests korvelan_tools_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/core/core_tests --gtest_brief=1
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/tools/korvelan_tools_tests --gtest_brief=1
