#!/bin/sh
# SPDX-License-Identifier: MIT
# The threaded step's speed-up against what the machine can give, measured in
# one run so that both see the same load. For each law, Blockade on and off,
# on the full 48-gravon world:
#   capacity  one korvelan-run --threads 1 alone, against two of them at once
#             (2 x the work in the time taken: 2.00 when both cores are free)
#   threads   korvelan-run --threads 1 against --threads 2 on the same work
#   share     threads / capacity
# A round runs the four back to back, so that both ratios of a round see the
# same machine; each figure is the median over ROUNDS rounds (the times too).
# Usage: bench/threads_speedup.sh BUILD_DIR [STEPS [ROUNDS]]
set -eu
build=${1:?usage: threads_speedup.sh BUILD_DIR [STEPS [ROUNDS]]}
steps=${2:-2000}
rounds=${3:-5}
run="$build/tools/korvelan-run"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_full_world" "$work/full.gwo"

now() { date +%s.%N; }

# Seconds for the command line given.
timed() {
    start=$(now)
    "$@"
    end=$(now)
    awk "BEGIN { print $end - $start }"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-4s %-9s %9s %9s %9s %9s %8s %8s %6s\n' law blockade one_s two_s t1_s t2_s capacity threads share
for law in E PE PES; do
    for blockade in on off; do
        flag=""
        [ "$blockade" = off ] && flag="--no-blockade"
        one="" two="" t1="" t2="" capacities="" speedups=""
        r=0
        while [ "$r" -lt "$rounds" ]; do
            # shellcheck disable=SC2086
            o=$(timed "$run" --steps "$steps" --law "$law" $flag --threads 1 "$work/full.gwo" /dev/null)
            # shellcheck disable=SC2086
            w=$(timed sh -c "\"$run\" --steps $steps --law $law $flag --threads 1 \"$work/full.gwo\" /dev/null &
                \"$run\" --steps $steps --law $law $flag --threads 1 \"$work/full.gwo\" /dev/null; wait")
            # shellcheck disable=SC2086
            b=$(timed "$run" --steps "$steps" --law "$law" $flag --threads 2 "$work/full.gwo" /dev/null)
            # shellcheck disable=SC2086
            a=$(timed "$run" --steps "$steps" --law "$law" $flag --threads 1 "$work/full.gwo" /dev/null)
            one="$one $o" two="$two $w" t1="$t1 $a" t2="$t2 $b"
            capacities="$capacities $(awk "BEGIN { print 2 * $o / $w }")"
            speedups="$speedups $(awk "BEGIN { print $a / $b }")"
            r=$((r + 1))
        done
        one=$(echo "$one" | tr ' ' '\n' | grep . | median)
        two=$(echo "$two" | tr ' ' '\n' | grep . | median)
        t1=$(echo "$t1" | tr ' ' '\n' | grep . | median)
        t2=$(echo "$t2" | tr ' ' '\n' | grep . | median)
        capacity=$(echo "$capacities" | tr ' ' '\n' | grep . | median)
        threads=$(echo "$speedups" | tr ' ' '\n' | grep . | median)
        share=$(awk "BEGIN { print 100 * $threads / $capacity }")
        printf '%-4s %-9s %9.3f %9.3f %9.3f %9.3f %7.2fx %7.2fx %5.0f%%\n' \
            "$law" "$blockade" "$one" "$two" "$t1" "$t2" "$capacity" "$threads" "$share"
    done
done
