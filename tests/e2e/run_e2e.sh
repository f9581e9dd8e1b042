#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Korvelan as a user meets it: the real program on its own X server (no window
# manager), driven by keys and clicks through xdotool, judged by the pixels of
# screenshots.
#
#   run_e2e.sh [KORVELAN]    the program; default build/app/korvelan of this tree
#
# Exit status: 0 when every check holds, 77 when Xvfb, xdotool or ImageMagick is
# missing (the test is skipped), 1 otherwise. The screenshots, their colour maps
# and the program's output stay in the run's folder after a failure, and after
# a pass too when KORVELAN_E2E_KEEP is set.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=x_server.sh
source "$here/x_server.sh"
program=${1:-$here/../../build/app/korvelan}

for tool in Xvfb xdotool import convert awk; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
if [[ ! -x $program ]]; then
    echo "FAIL: no program at $program" >&2
    exit 1
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

run=$(mktemp -d "${TMPDIR:-/tmp}/korvelan-e2e.XXXXXX")
shots=$run/shots
state=$run/state
mkdir -p "$shots" "$state" "$run/runtime" "$run/config"
chmod 700 "$run/runtime"
start_file=$state/korvelan/Start.twom

xvfb_pid=""
program_pid=""
passed=0

cleanup() {
    [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    if ((passed)) && [[ -z ${KORVELAN_E2E_KEEP:-} ]]; then
        rm -rf "$run"
    else
        echo "The screenshots and logs are in $run" >&2
        if [[ -s $run/program.log ]]; then
            echo "--- program output ---" >&2
            cat "$run/program.log" >&2
        fi
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
t0=$(now_ms)

step() { echo "== $* ($(($(now_ms) - t0)) ms)"; }

# --- The X server ------------------------------------------------------------

start_x_server "$run"

# --- Screenshots as colour maps --------------------------------------------------

# One character per pixel, one line per row of the window: the colours the
# program draws with, and "." for anything else.
# shellcheck disable=SC2016  # awk's own $i
classify='
BEGIN {
    name["0 0 0"] = "K"; name["255 255 255"] = "W"; name["255 0 0"] = "R"
    name["0 255 0"] = "L"; name["0 128 0"] = "G"; name["128 0 0"] = "M"
}
{
    for (i = 1; i <= NF; i++) {
        if (header < 4) { if (header == 1) width = $i; header++; continue }
        c[k++] = $i
        if (k < 3) continue
        k = 0
        key = c[0] " " c[1] " " c[2]
        line = line ((key in name) ? name[key] : ".")
        if (++column == width) { print line; line = ""; column = 0 }
    }
}'

win_id="" win_x=0 win_y=0 win_w=0 win_h=0
ROWS=()
shot_no=0

# Takes a screenshot of the whole screen into $shots/NN-LABEL.png and loads the
# window's part of it into ROWS.
shoot() {
    local base=$shots/$1
    import -silent -window root "$base.png" 2>>"$run/import.log" || return 1
    convert "$base.png" -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage \
        -compress none ppm:- | awk "$classify" >"$base.map" || return 1
    mapfile -t ROWS <"$base.map"
    ((${#ROWS[@]} == win_h))
}

why=""

# Screenshots until CHECK holds or TIMEOUT seconds pass; the last picture stays.
wait_screen() {
    local label timeout=$2 check=$3 deadline
    shot_no=$((shot_no + 1))
    label=$(printf '%02d-%s' "$shot_no" "$1")
    deadline=$(($(now_ms) + timeout * 1000))
    while :; do
        why="no screenshot"
        if shoot "$label" && "$check"; then
            return 0
        fi
        kill -0 "$program_pid" 2>/dev/null || fail "$label: the program ended unexpectedly"
        (($(now_ms) < deadline)) || fail "$label: $why (picture: $shots/$label.png)"
        sleep 0.2
    done
}

# --- Reading the client area ---------------------------------------------------

# Client coordinates: the view area's top-left corner is (0, 0). Its place in the
# window (below the menu bar) is measured from the first screenshot.
org_x=0 org_y=0 view_w=0 view_t=0 cx=0 cy=0

# How many pixels of the colours SET lie in the rectangle X0..X1 x Y0..Y1.
count() {
    local set=$1 x0=$2 y0=$3 x1=$4 y1=$5 y n=0 s
    for ((y = y0; y <= y1; y++)); do
        s=${ROWS[org_y + y]:org_x + x0:x1 - x0 + 1}
        s=${s//[^$set]/}
        n=$((n + ${#s}))
    done
    echo "$n"
}

# Fails with a reason unless count(SET, rect) OP VALUE.
expect() {
    local what=$1 set=$2 x0=$3 y0=$4 x1=$5 y1=$6 op=$7 value=$8 n
    n=$(count "$set" "$x0" "$y0" "$x1" "$y1")
    local holds=0
    case $op in
        '==') ((n == value)) && holds=1 ;;
        '<=') ((n <= value)) && holds=1 ;;
        '>=') ((n >= value)) && holds=1 ;;
        '>') ((n > value)) && holds=1 ;;
    esac
    if ((!holds)); then
        why="$what: $n pixels of [$set] in ($x0,$y0)-($x1,$y1), expected $op $value"
        return 1
    fi
}

# Rounds N/2 to the nearest integer, halves to even.
half() {
    local n=$1 q=$(($1 / 2))
    ((n % 2 == 1 && q % 2 == 1)) && q=$((q + 1))
    echo "$q"
}

# The view area is the black rectangle at the top of the client area. Its
# right-most column is clear of the controls that lie over the view, so it shows
# where the view begins and ends; its last row shows its width.
measure_view() {
    local col=$((win_w - 1)) y=0 x
    while ((y < win_h)) && [[ ${ROWS[y]:col:1} != K ]]; do y=$((y + 1)); done
    ((y < win_h)) || { why="no black view area on the screen yet"; return 1; }
    org_y=$y
    while ((y < win_h)) && [[ ${ROWS[y]:col:1} == K ]]; do y=$((y + 1)); done
    view_t=$((y - org_y))
    local last=${ROWS[org_y + view_t - 1]}
    x=0
    while ((x < win_w)) && [[ ${last:x:1} != K ]]; do x=$((x + 1)); done
    org_x=$x
    while ((x < win_w)) && [[ ${last:x:1} == K ]]; do x=$((x + 1)); done
    view_w=$((x - org_x))
    # The view is as wide as the window; its centre is half the window's width
    # and half the top of the bottom panel.
    cx=$(half "$win_w")
    cy=$(half "$view_t")
}

# Rows of the view below the controls that lie over its top edge.
open_top=58

# --- Expected pictures -----------------------------------------------------------

# The tetra spiral at the default view: P1 (0,0,0) at the centre, P2 (1,0,0) 60
# pixels to its right, P3 (0.5,0,0.866) at (cx+30, cy+52), the lowest point.
spiral_shown() {
    measure_view || return 1
    if ((view_t != 195 || view_w != win_w)); then
        why="view area ${view_w}x${view_t} at ($org_x,$org_y), expected ${win_w}x195"
        return 1
    fi
    # White edge P1-P2 along the centre row, one pixel thick (red edges cross it
    # here and there); P1, P2 and P3 are where edges meet, drawn in some colour.
    expect "P1" WR "$cx" "$cy" "$cx" "$cy" '==' 1 &&
        expect "left of P1" K $((cx - 2)) "$cy" $((cx - 1)) "$cy" '==' 2 &&
        expect "P2" WR $((cx + 60)) "$cy" $((cx + 60)) "$cy" '==' 1 &&
        expect "edge P1-P2" W $((cx + 1)) "$cy" $((cx + 59)) "$cy" '>=' 50 &&
        expect "row above P1-P2" W $((cx + 5)) $((cy - 1)) $((cx + 55)) $((cy - 1)) '<=' 3 &&
        expect "row below P1-P2" W $((cx + 5)) $((cy + 1)) $((cx + 55)) $((cy + 1)) '<=' 3 &&
        expect "P3" R $((cx + 30)) $((cy + 52)) $((cx + 30)) $((cy + 52)) '==' 1 &&
        expect "red edge P3-P1" R $((cx + 14)) $((cy + 25)) $((cx + 16)) $((cy + 27)) '>=' 1 &&
        expect "red edge P2-P3" R $((cx + 44)) $((cy + 25)) $((cx + 46)) $((cy + 27)) '>=' 1 &&
        expect "below P3, the lowest point" K 0 $((cy + 53)) $((view_w - 1)) $((view_t - 1)) '==' \
            $((view_w * (view_t - cy - 53))) &&
        expect "left of P1" K 0 "$open_top" $((cx - 1)) $((view_t - 1)) '==' \
            $((cx * (view_t - open_top))) &&
        expect "lime in the picture" L 0 "$open_top" $((view_w - 1)) $((view_t - 1)) '==' 0
}

# The easy square: slots at (+-0.212, 0.212, +-0.212) project 13 pixels (12.72
# rounded) from the centre, each a 2x2 lime square; DX is the pan offset.
corners() {
    local dx=$1
    echo "$((cx + 13 + dx)) $((cy - 13))" "$((cx + 13 + dx)) $((cy + 13))" \
        "$((cx - 13 + dx)) $((cy + 13))" "$((cx - 13 + dx)) $((cy - 13))"
}

squares_at() {
    local dx=$1 x y
    # shellcheck disable=SC2046  # pairs of numbers
    set -- $(corners "$dx")
    while (($#)); do
        x=$1 y=$2
        shift 2
        expect "square at ($x,$y)" L "$x" "$y" $((x + 1)) $((y + 1)) '==' 4 &&
            expect "around the square at ($x,$y)" L $((x - 1)) $((y - 1)) $((x + 2)) $((y - 1)) '==' 0 &&
            expect "around the square at ($x,$y)" L $((x - 1)) "$y" $((x - 1)) $((y + 1)) '==' 0 &&
            expect "around the square at ($x,$y)" L $((x + 2)) "$y" $((x + 2)) $((y + 1)) '==' 0 &&
            expect "around the square at ($x,$y)" L $((x - 1)) $((y + 2)) $((x + 1)) $((y + 2)) '==' 0 ||
            return 1
    done
}

# Some lime text to the lower right of each square.
labels_at() {
    local dx=$1 x y
    # shellcheck disable=SC2046
    set -- $(corners "$dx")
    while (($#)); do
        x=$1 y=$2
        shift 2
        expect "number beside the square at ($x,$y)" L $((x + 2)) $((y + 2)) $((x + 14)) $((y + 17)) '>=' 3 ||
            return 1
    done
}

square_shown() {
    squares_at 0 &&
        expect "lime in the view" L 0 "$open_top" $((view_w - 1)) $((view_t - 1)) '==' 16 &&
        expect "white or red in the view" WR 0 "$open_top" $((view_w - 1)) $((view_t - 1)) '==' 0
}

numbers_shown() {
    squares_at 0 && labels_at 0 &&
        expect "lime in the view" L 0 "$open_top" $((view_w - 1)) $((view_t - 1)) '>' 16
}

saved_rows=()

# The whole open part of the view moved PAN pixels to the right, nothing else.
moved_right() {
    local pan=5 y before after
    squares_at "$pan" && labels_at "$pan" || return 1
    for ((y = open_top; y < view_t; y++)); do
        before=${saved_rows[org_y + y]:org_x:view_w - pan}
        after=${ROWS[org_y + y]:org_x + pan:view_w - pan}
        if [[ $before != "$after" ]]; then
            why="row $y is not the earlier row moved $pan pixels to the right"
            return 1
        fi
    done
    expect "left edge after the pan" K 0 "$open_top" $((pan - 1)) $((view_t - 1)) '==' \
        $((pan * (view_t - open_top)))
}

# The two lamps sit in the middle of the bottom-right panel, above Go.
lamps() {
    local x0=$((view_w - 243 + 140)) y0=$((view_t + 111))
    local x1=$((x0 + 65)) y1=$((y0 + 40))
    expect "lamp $1" "$1" "$x0" "$y0" "$x1" "$y1" '>=' 30 &&
        expect "lamp $2" "$2" "$x0" "$y0" "$x1" "$y1" '>=' 30 &&
        expect "lamp colour $3" "$3" "$x0" "$y0" "$x1" "$y1" '==' 0 &&
        expect "lamp colour $4" "$4" "$x0" "$y0" "$x1" "$y1" '==' 0
}
stopped_lamps() { lamps L M G R; }   # lime and maroon
running_lamps() { lamps G R L M; }   # green and red

running() { running_lamps && squares_at 5; }

# Go, in the bottom-right panel: (131, 148), 86 x 29 inside it.
click_go() {
    local x=$((win_x + org_x + view_w - 243 + 131 + 43))
    local y=$((win_y + org_y + view_t + 148 + 14))
    pointer_to "$x" "$y"
    xdotool click 1
}

# "mousemove --sync" waits for the pointer to leave where it was, so it would wait
# in vain when the pointer is there already.
pointer_to() {
    local k v px=-1 py=-1
    while IFS='=' read -r k v; do
        case $k in
            X) px=$v ;;
            Y) py=$v ;;
        esac
    done < <(xdotool getmouselocation --shell)
    ((px == $1 && py == $2)) || xdotool mousemove --sync "$1" "$2"
}

key() { xdotool key --clearmodifiers "$@"; }

# Waits until a visible window whose name matches the pattern exists; its id in
# found_id.
found_id=""
wait_window() {
    local pattern=$1 timeout=$2 deadline
    deadline=$(($(now_ms) + timeout * 1000))
    until found_id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) &&
        [[ -n $found_id ]]; do
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for '$pattern'"
        (($(now_ms) < deadline)) || fail "no window named '$pattern' within $timeout s"
        sleep 0.1
    done
}

# Waits until no visible window's name matches the pattern.
wait_window_gone() {
    local pattern=$1 timeout=$2 deadline
    deadline=$(($(now_ms) + timeout * 1000))
    while [[ -n $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null) ]]; do
        (($(now_ms) < deadline)) || fail "the window named '$pattern' is still open after $timeout s"
        sleep 0.1
    done
}

# The bytes of a file from OFFSET, COUNT of them, as hexadecimal pairs.
bytes_at() {
    od -An -tx1 -j "$2" -N "$3" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

# --- The session -----------------------------------------------------------------

[[ ! -e $start_file ]] || fail "the state folder is not fresh"

step "start without a start file"
env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_FONT_DPI -u WAYLAND_DISPLAY \
    QT_QPA_PLATFORM=xcb XDG_STATE_HOME="$state" XDG_RUNTIME_DIR="$run/runtime" \
    XDG_CONFIG_HOME="$run/config" "$program" >"$run/program.log" 2>&1 &
program_pid=$!

deadline=$(($(now_ms) + 30000))
until win_id=$(xdotool search --onlyvisible --name '^Korvelan$' 2>/dev/null | head -n 1) &&
    [[ -n $win_id ]]; do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing its window"
    (($(now_ms) < deadline)) || fail "no window named Korvelan within 30 s"
    sleep 0.1
done
while IFS='=' read -r k v; do
    case $k in
        X) win_x=$v ;;
        Y) win_y=$v ;;
        WIDTH) win_w=$v ;;
        HEIGHT) win_h=$v ;;
    esac
done < <(xdotool getwindowgeometry --shell "$win_id")
echo "window $win_id: ${win_w}x${win_h} at ($win_x,$win_y)"

wait_screen spiral 30 spiral_shown
echo "view area ${view_w}x${view_t} at ($org_x,$org_y) in the window, centre ($cx,$cy)"
wait_screen stopped-at-start 15 stopped_lamps
[[ -f $start_file && ! -s $start_file ]] || fail "no empty start file at $start_file"

# Keys go to the focused window; there is no window manager to give the focus.
pointer_to $((win_x + org_x + cx)) $((win_y + org_y + view_t - 20))
timeout 10 xdotool windowfocus --sync "$win_id" || fail "the window did not take the keyboard focus"

step "F5: the easy square"
key F5
wait_screen easy-square 15 square_shown

step "F7: slot numbers"
key F7
wait_screen numbers 15 numbers_shown
saved_rows=("${ROWS[@]}")

step "Ctrl+Right: the view moves 5 pixels right"
key ctrl+Right
wait_screen pan-right 15 moved_right

step "Go: running"
click_go
wait_screen running 15 running

step "Stop: stopped, the program goes on"
click_go
wait_screen stopped 15 stopped_lamps
squares_at 5 || fail "after Stop: $why"
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after Stop"
# The run loop steps on every usable core: one worker beside the program's own
# thread for each further core, and once stopped they all sleep.
cores=$(env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc)
workers=0
for task in /proc/"$program_pid"/task/*; do
    [[ $(cat "$task/comm" 2>/dev/null) == korvelan-step ]] || continue
    workers=$((workers + 1))
    task_state=$(awk '{ print $3 }' "$task/stat")
    [[ $task_state == S ]] || fail "a step worker is in state $task_state after Stop, not asleep"
done
((workers == cores - 1)) || fail "$workers step workers for $cores usable cores"

step "Ctrl+0: Reset View takes the pan back"
key ctrl+0
wait_screen reset-view 15 numbers_shown

# The time label beside "Time:", in the bottom-right panel at (168, 8), 75 x 16.
time_label() {
    local x=$((org_x + view_w - 243 + 168)) y=$((org_y + view_t + 8)) row
    for ((row = y; row < y + 16; row++)); do echo "${ROWS[row]:x:75}"; done
}
label_before=""
label_changed() {
    if [[ $(time_label) == "$label_before" ]]; then
        why="the time label did not change"
        return 1
    fi
}

step "F10: a single pass, its count shown in the time label"
# A double click on the label shows the count from the next pass on.
pointer_to $((win_x + org_x + view_w - 243 + 172)) $((win_y + org_y + view_t + 15))
xdotool click --repeat 2 --delay 80 1
sleep 0.5
shot_no=$((shot_no + 1))
shoot "$(printf '%02d' "$shot_no")-time-label" || fail "no screenshot"
label_before=$(time_label)
key F10
wait_screen single-pass 15 label_changed
stopped_lamps || fail "after F10: $why"

step "F2: the editor; A of slot 1 := 7 with Alt+Y, then Enter saves through the real file dialog"
editor_name="^ Editing of gravon's values\$"
key F2
wait_window "$editor_name" 15
editor_id=$found_id
timeout 10 xdotool windowfocus --sync "$editor_id" || fail "the editor did not take the keyboard focus"
# The first showing starts on OK; three tabs reach the A field, whose text Tab selects.
key Tab Tab Tab
xdotool type --delay 20 7
key alt+y
sleep 0.5
key Return
wait_window '^Save As$' 15
timeout 10 xdotool windowfocus --sync "$found_id" || fail "the save dialog did not take the keyboard focus"
# Typed without its extension: the dialog adds gwo.
xdotool type --delay 20 "$run/saved"
key Return
wait_window_gone "$editor_name" 15
saved=$run/saved.gwo
# A search that meets a window being destroyed can come back empty before the
# editor has closed, so the file gets a moment of its own.
deadline=$(($(now_ms) + 10000))
until [[ -f $saved ]] || (($(now_ms) >= deadline)); do sleep 0.1; done
[[ -f $saved ]] || fail "OK wrote no world file at $saved"
[[ $(stat -c %s "$saved") == 3912 ]] || fail "$saved is $(stat -c %s "$saved") bytes, not 3912"
# A[1] = 7 at offset 24 (Extended80), slot 1 present (byte 3864).
[[ $(bytes_at "$saved" 24 10) == "00 00 00 00 00 00 00 e0 01 40" ]] ||
    fail "A[1] in $saved is $(bytes_at "$saved" 24 10), not 7"
[[ $(bytes_at "$saved" 3864 1) != "00" ]] || fail "slot 1 is not present in $saved"
[[ $(cat "$start_file") == "$saved" ]] || fail "the start file names '$(cat "$start_file")', not $saved"
timeout 10 xdotool windowfocus --sync "$win_id" || fail "the main window did not take the focus back"

step "Alt+X: the program ends"
key alt+x
deadline=$(($(now_ms) + 10000))
while kill -0 "$program_pid" 2>/dev/null; do
    (($(now_ms) < deadline)) || fail "the program still runs 10 s after Alt+X"
    sleep 0.1
done
wait "$program_pid"
status=$?
program_pid=""
((status == 0)) || fail "the program ended with status $status"
[[ $(cat "$start_file") == "$saved" ]] || fail "the start file changed at exit"

passed=1
echo "PASS"
