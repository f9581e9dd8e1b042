#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# korvelan's command line without any display: --help, --version and usage
# errors answer at once; a world named on the command line is opened as File >
# Open opens it (seen in the start file), here on Qt's offscreen platform given
# as Qt's own option.
#
#   command_line.sh KORVELAN VERSION WORLD
#
# WORLD is a readable 3912-byte world file. Exit status 0 when every check
# holds, 1 otherwise.
set -uo pipefail

program=$(realpath "$1") version=$2 world=$(realpath "$3")
run=$(mktemp -d "${TMPDIR:-/tmp}/korvelan-cli.XXXXXX")
pid=""
failures=0

cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$run"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The program with no display of any kind: Qt would end it with status 134 if it
# tried to open one.
bare() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QT_QPA_PLATFORMTHEME \
        XDG_STATE_HOME="$run/state" XDG_RUNTIME_DIR="$run/runtime" "$@"
}
mkdir -p "$run/runtime"
chmod 700 "$run/runtime"

# --- Answers without a window ----------------------------------------------------

usage_line='Usage: korvelan [OPTION]... [FILE]'
# arguments | status | standard output begins with | standard error holds
cases=(
    "--help|0|$usage_line|"
    "-h|0|$usage_line|"
    "--help --bogus|0|$usage_line|"
    "--version|0|korvelan $version|"
    "--bogus|2||korvelan: unknown option '--bogus'"
    "-x|2||korvelan: unknown option '-x'"
    "a.gwo --bogus|2||korvelan: unknown option '--bogus'"
    "a.gwo b.gwo|2||korvelan: more than one file given"
    "-- a.gwo -b.gwo|2||korvelan: more than one file given"
    "-style|2||korvelan: option '-style' needs a value"
    "-reverse=1|2||korvelan: unknown option '-reverse=1'"
)
for c in "${cases[@]}"; do
    IFS='|' read -r args want_status want_out want_err <<<"$c"
    # shellcheck disable=SC2086  # the arguments split on blanks
    bare timeout 10 "$program" $args >"$run/out" 2>"$run/err"
    status=$?
    out=$(cat "$run/out") err=$(cat "$run/err")
    ((status == want_status)) || fail "korvelan $args: status $status, not $want_status ($err)"
    if [[ -n $want_out ]]; then
        [[ $out == "$want_out"* ]] || fail "korvelan $args: standard output '${out:0:60}'"
        [[ -z $err ]] || fail "korvelan $args: standard error '$err'"
    else
        [[ -z $out ]] || fail "korvelan $args: standard output '${out:0:60}'"
        [[ $err == *"$want_err"* && $err == *"$usage_line"* ]] ||
            fail "korvelan $args: standard error '$err'"
    fi
done

if [[ -w /dev/full ]]; then
    bare "$program" --help >/dev/full 2>/dev/null
    status=$?
    ((status == 1)) || fail "--help into a full disk: status $status, not 1"
fi

# --- A world named on the command line -------------------------------------------

start_file=$run/state/korvelan/Start.twom

# Starts the program in FOLDER with ARGS, waits until the start file holds
# exactly the bytes of EXPECTED, and ends the program.
opens() {
    local folder=$1 expected=$2 deadline
    shift 2
    rm -rf "$run/state"
    (cd "$folder" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        XDG_STATE_HOME="$run/state" XDG_RUNTIME_DIR="$run/runtime" \
        "$program" -platform offscreen "$@") >"$run/log" 2>&1 &
    pid=$!
    deadline=$((SECONDS + 20))
    printf '%s' "$expected" >"$run/expected"
    until cmp -s "$start_file" "$run/expected"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            fail "korvelan $*: ended with status $? before opening: $(cat "$run/log")"
            pid=""
            return
        fi
        if ((SECONDS > deadline)); then
            fail "korvelan $*: the start file holds '$(cat "$start_file" 2>/dev/null)', not '$expected'"
            break
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
}

mkdir -p "$run/worlds/sub"
latin1_name=$'caf\xe9 w.gwo'   # not UTF-8: must reach the file system byte for byte
cp "$world" "$run/worlds/plain.gwo"
cp "$world" "$run/worlds/$latin1_name"
cp "$world" "$run/worlds/-dash.gwo"

opens "$run" "$run/worlds/plain.gwo" "$run/worlds/plain.gwo"
# A relative name is made absolute, as a file dialog would give it, so the next
# start finds the world from any folder.
opens "$run/worlds/sub" "$run/worlds/plain.gwo" ../plain.gwo
opens "$run/worlds" "$run/worlds/$latin1_name" "$latin1_name"
opens "$run/worlds" "$run/worlds/-dash.gwo" -- -dash.gwo

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "PASS"
