#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file names its licence in a header line. Without arguments,
# adds "SPDX-License-Identifier: MIT" as the first line (after a "#!" line) of
# each tracked source file that lacks it; with --check, changes nothing, lists
# those files and fails when there are any. Safe to run again: a file that
# has the line is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
[[ ${1:-} == --check ]] && check=true

readonly tag='SPDX-License-Identifier: MIT'
missing=0
while IFS= read -r -d '' file; do
    [[ -f $file ]] || continue
    # The line belongs near the top: within the first three lines.
    head -n 3 -- "$file" | grep -q "SPDX-License-Identifier:" && continue
    if $check; then
        echo "no licence header line: $file" >&2
        missing=$((missing + 1))
        continue
    fi
    case $file in
        *.cpp | *.h) line="// $tag" ;;
        *) line="# $tag" ;;
    esac
    if head -n 1 -- "$file" | grep -q '^#!'; then
        sed -i "1a\\$line" -- "$file"
    else
        sed -i "1i\\$line" -- "$file"
    fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.sh' '*.py' '*.cmake' 'CMakeLists.txt' \
    '**/CMakeLists.txt' '.ci/run')

if $check && ((missing > 0)); then
    echo "scripts/spdx.sh: $missing source files lack the licence line; run scripts/spdx.sh" >&2
    exit 1
fi
