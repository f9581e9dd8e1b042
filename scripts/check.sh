#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything and runs every test: the normal
# build (unit, window, install and end-to-end tests), the window tests again
# under a comma locale, a packager's build without the tests, then the Qt-free
# libraries again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# engine's tests and the runner's under ThreadSanitizer, and each fuzz target
# for a short while.
#   --quick   the normal build and its tests only, for every day.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} == --quick ]]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVELAN_WERROR=ON
    cmake --build build -j"$(nproc)"
    exec ctest --test-dir build --output-on-failure -j"$(nproc)"
elif [[ $# -gt 0 ]]; then
    echo "usage: scripts/check.sh [--quick]" >&2
    exit 2
fi
bash scripts/deps.sh clang libclang-rt-dev xvfb xdotool imagemagick desktop-file-utils xauth \
    clang-format appstream shared-mime-info libxml2-utils man-db \
    pybind11-dev python3-dev python3-numpy python3-pytest python3-matplotlib \
    parallel slurm-wlm munge python3-ase
jobs=$(nproc)

# Formatting: every C++ source as clang-format writes it with the committed
# .clang-format; the list of files names each one that differs.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h'
else
    find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 -r clang-format --dry-run --Werror

# Licence: every source file names it in a header line.
bash scripts/spdx.sh --check

# Warnings are errors here; a user's build only shows them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVELAN_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# The window tests where the decimal separator is a comma: the dt field and the
# editor start with "0,01" there.
LC_ALL=pl_PL.UTF-8 LANG=pl_PL.UTF-8 QT_QPA_PLATFORM=offscreen build/tests/ui/ui_tests --gtest_brief=1

# A packager's build: without the tests, GoogleTest, Google Benchmark and Qt
# Test are never looked for (hidden here, a search for one fails the
# configure), and the programs build and install.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-packager --no-warn-unused-cli "${launcher[@]}" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVELAN_WERROR=ON -DBUILD_TESTING=OFF \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON
cmake --build build-packager -j"$jobs"
rm -rf build-packager/stage
DESTDIR="$PWD/build-packager/stage" cmake --install build-packager --prefix /usr >/dev/null
for program in korvelan korvelan-run; do
    [[ -x build-packager/stage/usr/bin/$program ]] || {
        echo "scripts/check.sh: the packager's build installed no $program" >&2
        exit 1
    }
done

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVELAN_SANITIZE=ON -DKORVELAN_WERROR=ON \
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

# Fuzzing: each libFuzzer target for about 30 s (KORVELAN_FUZZ_SECONDS) on the
# committed seeds; what it finds new goes to build-fuzz/corpus, and a crash
# fails the check with its input in build-fuzz/artifacts.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVELAN_FUZZ=ON -DKORVELAN_BUILD_UI=OFF -DKORVELAN_BUILD_BENCH=OFF -DKORVELAN_BUILD_TESTS=OFF
cmake --build build-fuzz -j"$jobs" --target korvelan_fuzz_targets
declare -A fuzz_seeds=([fuzz_world_record]=world [fuzz_start_file]=start [fuzz_file_shapes]=shapes)
declare -A fuzz_max_len=([fuzz_world_record]=3913 [fuzz_start_file]=256 [fuzz_file_shapes]=6000)
mkdir -p build-fuzz/artifacts
for target in build-fuzz/fuzz/fuzz_*; do
    [[ -f $target && -x $target ]] || continue
    name=$(basename "$target")
    if [[ -z ${fuzz_seeds[$name]:-} ]]; then
        echo "scripts/check.sh: no seeds named for the fuzz target $name" >&2
        exit 1
    fi
    mkdir -p "build-fuzz/corpus/$name"
    echo "== $name"
    "$target" -max_total_time="${KORVELAN_FUZZ_SECONDS:-30}" -timeout=25 \
        -max_len="${fuzz_max_len[$name]}" -artifact_prefix="build-fuzz/artifacts/$name-" \
        "build-fuzz/corpus/$name" "tests/documents/seeds/${fuzz_seeds[$name]}"
done
