#!/bin/sh
# SPDX-License-Identifier: MIT
# The threaded step's speed-up against what the machine can give, measured in
# one run so that both see the same load. For each law, Blockade on and off,
# on the full 48-gravon world:
#   capacity  one korvelan-run --threads 1 alone, against two of them at once
#             (2 x the work in the time taken: 2.00 when both cores are free)
#   threads   korvelan-run --threads 1 against --threads 2 on the same work
#   share     threads / capacity
# Each time is the median of ROUNDS alternating rounds.
# Usage: bench/threads_speedup.sh BUILD_DIR [STEPS [ROUNDS]]
set -eu
build=${1:?usage: threads_speedup.sh BUILD_DIR [STEPS [ROUNDS]]}
steps=${2:-2000}
rounds=${3:-3}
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
        one="" two="" t1="" t2=""
        r=0
        while [ "$r" -lt "$rounds" ]; do
            # shellcheck disable=SC2086
            one="$one $(timed "$run" --steps "$steps" --law "$law" $flag --threads 1 "$work/full.gwo" /dev/null)"
            # shellcheck disable=SC2086
            two="$two $(timed sh -c "\"$run\" --steps $steps --law $law $flag --threads 1 \"$work/full.gwo\" /dev/null &
                \"$run\" --steps $steps --law $law $flag --threads 1 \"$work/full.gwo\" /dev/null; wait")"
            # shellcheck disable=SC2086
            t2="$t2 $(timed "$run" --steps "$steps" --law "$law" $flag --threads 2 "$work/full.gwo" /dev/null)"
            # shellcheck disable=SC2086
            t1="$t1 $(timed "$run" --steps "$steps" --law "$law" $flag --threads 1 "$work/full.gwo" /dev/null)"
            r=$((r + 1))
        done
        one=$(echo "$one" | tr ' ' '\n' | grep . | median)
        two=$(echo "$two" | tr ' ' '\n' | grep . | median)
        t1=$(echo "$t1" | tr ' ' '\n' | grep . | median)
        t2=$(echo "$t2" | tr ' ' '\n' | grep . | median)
        capacity=$(awk "BEGIN { print 2 * $one / $two }")
        threads=$(awk "BEGIN { print $t1 / $t2 }")
        share=$(awk "BEGIN { print 100 * $threads / $capacity }")
        printf '%-4s %-9s %9.3f %9.3f %9.3f %9.3f %7.2fx %7.2fx %5.0f%%\n' \
            "$law" "$blockade" "$one" "$two" "$t1" "$t2" "$capacity" "$threads" "$share"
    done
done
