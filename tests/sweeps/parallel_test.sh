#!/bin/bash
# SPDX-License-Identifier: MIT
# The README's GNU parallel parameter sweep over the three samples and three
# time steps, and its merge line: the merged table holds exactly the rows of
# each run made on its own.
# Usage: parallel_test.sh KORVELAN_RUN SAMPLES_FOLDER README. 77: skipped.
set -euo pipefail
runner=$1 samples=$2 readme=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/readme_block.sh"
if ! command -v parallel > /dev/null; then
    echo "GNU parallel is not installed (Debian: parallel)" >&2
    exit 77
fi

sweep=$(readme_block "$readme" '--dt {2} --diagnostics')
merge=$(readme_block "$readme" "awk -F, 'FNR == 1")
[ -n "$sweep" ] && [ -n "$merge" ] || { echo "README: sweep examples not found" >&2; exit 1; }
# Fewer passes than the README's, for a test's time; nothing else changes.
sweep=${sweep//--steps 100000/--steps 20000}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
mkdir worlds single
cp "$samples"/*.gwo worlds/
export PATH="$(cd "$(dirname "$runner")" && pwd):$PATH"
# parallel asks for a citation once unless told it was seen.
export HOME=$folder
mkdir -p .parallel && touch .parallel/will-cite
bash -euo pipefail -c "$sweep"
bash -euo pipefail -c "$merge"

runs=0
for world in worlds/*.gwo; do
    name=$(basename "$world" .gwo)
    for dt in 0.01 0.005 0.002; do
        korvelan-run --threads 1 --steps 20000 --every 100 --dt "$dt" \
            --diagnostics "single/$name-$dt.csv" "$world"
        cmp "results/$name-$dt.csv" "single/$name-$dt.csv"
        diff <(grep "^results/$name-$dt.csv," sweep.csv | cut -d, -f2-) \
             <(tail -n +2 "single/$name-$dt.csv")
        runs=$((runs + 1))
    done
done
[ "$runs" = 9 ]
[ "$(head -n 1 sweep.csv)" = "run,$(head -n 1 single/ring-0.01.csv)" ]
expected=$((1 + $(for f in single/*.csv; do tail -n +2 "$f"; done | wc -l)))
[ "$(wc -l < sweep.csv)" = "$expected" ]
echo "ok: 9 runs merged into $expected lines"
