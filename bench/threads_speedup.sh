#!/bin/bash
# SPDX-License-Identifier: MIT
# The threaded step's speed-up against what the machine can give, measured in
# one run so that both see the same load. For each law, Blockade on and off,
# on the full 48-gravon world:
#   capacity  korvelan-run --threads 1 alone, against two of them at once
#             (2 x the work in the time taken: 2.00 when both cores are free)
#   threads   korvelan-run --threads 1 against --threads 2 on the same work
#   share     threads / capacity
# A round times one --threads 1 run, the two at once and the --threads 2 run
# (in turn one first, then the other), and one --threads 1 run again. Both
# speed-ups of a round divide the mean of its two single runs, so the share of
# a round is the two runs' time over twice the threaded time: what the same
# machine gives in one process against two, both cores busy in each, timed
# next to each other. Each figure is the median over ROUNDS rounds.
# A run is timed with the shell's own clock, so that starting a clock program
# is not part of the time, and 4000 steps make starting korvelan-run (a few
# milliseconds) a small part of it.
# Usage: bench/threads_speedup.sh BUILD_DIR [STEPS [ROUNDS]]
set -eu
export LC_ALL=C
build=${1:?usage: threads_speedup.sh BUILD_DIR [STEPS [ROUNDS]]}
steps=${2:-4000}
rounds=${3:-7}
run="$build/tools/korvelan-run"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_full_world" "$work/full.gwo"

# One korvelan-run on the full world with this law and Blockade.
step() {
    # shellcheck disable=SC2086
    "$run" --steps "$steps" --law "$law" $flag --threads "$1" "$work/full.gwo" /dev/null
}

# Seconds for one run on THREADS threads, or for two single-thread runs at once (two).
timed() {
    local start=$EPOCHREALTIME
    if [ "$1" = two ]; then
        step 1 &
        step 1
        wait
    else
        step "$1"
    fi
    local end=$EPOCHREALTIME
    awk "BEGIN { print $end - $start }"
}

# The median of numbers separated by blanks or lines.
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-4s %-9s %9s %9s %9s %8s %8s %6s\n' law blockade t1_s two_s t2_s capacity threads share
for law in E PE PES; do
    for blockade in on off; do
        flag=""
        [ "$blockade" = off ] && flag="--no-blockade"
        t1s="" twos="" t2s="" capacities="" speedups="" shares=""
        r=0
        while [ "$r" -lt "$rounds" ]; do
            o=$(timed 1)
            if [ $((r % 2)) -eq 0 ]; then
                w=$(timed two)
                b=$(timed 2)
            else
                b=$(timed 2)
                w=$(timed two)
            fi
            a=$(timed 1)
            t1=$(awk "BEGIN { print ($o + $a) / 2 }")
            t1s="$t1s $t1" twos="$twos $w" t2s="$t2s $b"
            capacities="$capacities $(awk "BEGIN { print 2 * $t1 / $w }")"
            speedups="$speedups $(awk "BEGIN { print $t1 / $b }")"
            shares="$shares $(awk "BEGIN { print 100 * $w / (2 * $b) }")"
            r=$((r + 1))
        done
        printf '%-4s %-9s %9.3f %9.3f %9.3f %7.2fx %7.2fx %5.0f%%\n' "$law" "$blockade" \
            "$(echo "$t1s" | median)" "$(echo "$twos" | median)" "$(echo "$t2s" | median)" \
            "$(echo "$capacities" | median)" "$(echo "$speedups" | median)" \
            "$(echo "$shares" | median)"
    done
done
