#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Korvelan as the desktop starts it, on its own X server (no window manager):
#  - installed into a prefix and run from an empty folder, with every other copy
#    of its data out of reach, it finds each of its three help files, also after
#    the installed tree has been moved;
#  - its windows carry the class the desktop entry's StartupWMClass names;
#  - `korvelan FILE` shows the world of a good file, and for a file that cannot
#    be opened shows Open's error box over the window start-up left, without
#    waiting on a fifo.
#
#   desktop.sh KORVELAN BUILD DESKTOP_ENTRY WORLD
#
# KORVELAN is the program of the build tree BUILD, WORLD a sample world file.
# Exit status: 0 when every check holds, 77 when Xvfb, xdotool or ImageMagick is
# missing (skipped), 1 otherwise. Screenshots and logs stay in the run's folder
# after a failure.
set -uo pipefail

for tool in Xvfb xdotool import convert compare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
program=$(realpath "$1") build=$(realpath "$2") entry=$(realpath "$3") world=$(realpath "$4")
# shellcheck source-path=SCRIPTDIR source=x_server.sh
source "$(dirname "$0")/x_server.sh"

run=$(mktemp -d "${TMPDIR:-/tmp}/korvelan-desktop.XXXXXX")
mkdir -p "$run/shots" "$run/runtime" "$run/empty" "$run/nowhere"
chmod 700 "$run/runtime"
xvfb_pid="" pid="" passed=0

cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    if ((passed)); then
        rm -rf "$run"
    else
        echo "The screenshots and logs are in $run" >&2
        [[ -s $run/program.log ]] && cat "$run/program.log" >&2
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits up to SECONDS for COMMAND to succeed.
wait_for() {
    local seconds=$1 deadline
    shift
    deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# --- The X server: it stays up while programs come and go -------------------------

start_x_server "$run"

# --- Starting and reading the program ----------------------------------------------

state=$run/state
start_file=$state/korvelan/Start.twom
main_id=""

# Starts PROGRAM with ARGS from FOLDER, with a fresh state folder and no XDG data
# folder that could hold Korvelan's data; waits for the main window.
start() {
    local folder=$1
    shift
    rm -rf "$state"
    (cd "$folder" && exec env -u QT_SCALE_FACTOR -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
        XDG_STATE_HOME="$state" XDG_RUNTIME_DIR="$run/runtime" \
        XDG_CONFIG_HOME="$run/nowhere" XDG_DATA_HOME="$run/nowhere" XDG_DATA_DIRS="$run/nowhere" \
        "$@") >>"$run/program.log" 2>&1 &
    pid=$!
    wait_for 30 main_window_shown || fail "$*: no window named Korvelan within 30 s"
    # Keys go to the focused window; without a window manager nobody else gives it.
    xdotool mousemove --window "$main_id" 400 100
    timeout 10 xdotool windowfocus --sync "$main_id" || fail "the window took no focus"
}

main_window_shown() {
    kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
    main_id=$(xdotool search --onlyvisible --name '^Korvelan$' 2>/dev/null | head -n 1)
    [[ -n $main_id ]]
}

stop() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
}

# The ids of the program's other visible windows (dialogs), one per line.
other_windows() {
    xdotool search --onlyvisible --class '^Mivoret$' 2>/dev/null | grep -vx "$main_id"
}

dialog_id=""
dialog_shown() {
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    dialog_id=$(other_windows | head -n 1)
    [[ -n $dialog_id ]]
}
dialog_gone() { [[ -z $(other_windows) ]]; }

# A screenshot of window ID's area into $run/shots/NAME.png.
shot() {
    local id=$1 name=$2 k v x=0 y=0 w=0 h=0
    while IFS='=' read -r k v; do
        case $k in X) x=$v ;; Y) y=$v ;; WIDTH) w=$v ;; HEIGHT) h=$v ;; esac
    done < <(xdotool getwindowgeometry --shell "$id")
    import -silent -window root "$run/shots/$name.full.png" 2>>"$run/import.log" ||
        fail "no screenshot"
    convert "$run/shots/$name.full.png" -crop "${w}x$h+$x+$y" +repage "$run/shots/$name.png"
    rm -f "$run/shots/$name.full.png"
}

# How many pixels differ between two screenshots.
differing() {
    compare -metric AE "$run/shots/$1.png" "$run/shots/$2.png" null: 2>&1 | cut -d' ' -f1
}

# How many pure red pixels a screenshot has: the tetra spiral's edges are red,
# a world is drawn without any.
red_pixels() {
    convert "$run/shots/$1.png" -fill black +opaque 'rgb(255,0,0)' -fill white -opaque 'rgb(255,0,0)' \
        -format '%[fx:round(mean*w*h)]' info:
}

# --- The installed program finds its help -----------------------------------------

languages=(en:F1 ru:ctrl+F1 pl:shift+F1)

# Starts the program at BIN, opens each help file with its key and takes a
# screenshot of the help window as NAME-LANGUAGE.
help_shots() {
    local bin=$1 name=$2 language key
    start "$run/empty" "$bin"
    for pair in "${languages[@]}"; do
        language=${pair%%:*} key=${pair#*:}
        timeout 10 xdotool windowfocus --sync "$main_id" || fail "the window took no focus"
        xdotool key --clearmodifiers "$key"
        wait_for 15 dialog_shown || fail "$name: $key opened no help window"
        sleep 0.5
        shot "$dialog_id" "$name-$language"
        timeout 10 xdotool windowfocus --sync "$dialog_id" || fail "the help window took no focus"
        xdotool key Escape
        wait_for 15 dialog_gone || fail "$name: Escape left the help window open"
    done
    stop
}

prefix=$run/prefix
cmake --install "$build" --prefix "$prefix" >"$run/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$run/install.log")"

echo "== the help windows with the help files out of reach"
mv "$prefix/share/korvelan" "$run/hidden"
help_shots "$prefix/bin/korvelan" missing
mv "$run/hidden" "$prefix/share/korvelan"

echo "== the help windows of the installed program"
help_shots "$prefix/bin/korvelan" installed
for pair in "${languages[@]}"; do
    language=${pair%%:*}
    n=$(differing "missing-$language" "installed-$language")
    ((n > 1000)) || fail "$language: the help window looks as if its file were missing ($n pixels differ)"
done

echo "== the help windows of the installed tree moved elsewhere"
mv "$prefix" "$run/moved"
help_shots "$run/moved/bin/korvelan" moved
for pair in "${languages[@]}"; do
    language=${pair%%:*}
    n=$(differing "installed-$language" "moved-$language")
    ((n <= 100)) || fail "$language: the moved program shows other help ($n pixels differ)"
done

# --- The window class ------------------------------------------------------------

echo "== the class the windows carry"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
start "$run/empty" "$program"
xdotool search --class "^$wm_class\$" | grep -qx "$main_id" ||
    fail "the main window's class is not $wm_class (StartupWMClass of $entry)"
shot "$main_id" startup
(($(red_pixels startup) > 0)) || fail "start-up without a start file shows no tetra spiral"
stop

# --- korvelan FILE ---------------------------------------------------------------

echo "== korvelan WORLD shows the world"
cp "$world" "$run/world.gwo"
start "$run/empty" "$program" "$run/world.gwo"
opened() { [[ $(cat "$start_file" 2>/dev/null) == "$run/world.gwo" ]]; }
wait_for 15 opened || fail "the start file does not name $run/world.gwo"
sleep 0.5
shot "$main_id" opened
(($(red_pixels opened) == 0)) || fail "the window still shows the tetra spiral after opening a world"
dialog_gone || fail "opening a good world showed a dialog"
stop

# Each bad file shows Open's error box over the window, and the start file stays
# as start-up left it (empty).
mkdir "$run/folder.gwo"
mkfifo "$run/fifo.gwo"
head -c 100 "$world" >"$run/short.gwo"
bad_files=("$run/missing.gwo" "$run/folder.gwo" "$run/fifo.gwo" "$run/short.gwo" /dev/zero)
if ((EUID != 0)); then  # root reads any file
    cp "$world" "$run/unreadable.gwo"
    chmod 000 "$run/unreadable.gwo"
    bad_files+=("$run/unreadable.gwo")
fi
for file in "${bad_files[@]}"; do
    echo "== korvelan $file"
    start "$run/empty" "$program" "$file"
    wait_for 15 dialog_shown || fail "$file: no error box"
    [[ $(xdotool getwindowname "$dialog_id") == Mivoret ]] ||
        fail "$file: the box is '$(xdotool getwindowname "$dialog_id")', not Mivoret's error box"
    timeout 10 xdotool windowfocus --sync "$dialog_id" || fail "the error box took no focus"
    xdotool key Return
    wait_for 15 dialog_gone || fail "$file: the error box stays after Return"
    [[ -f $start_file && ! -s $start_file ]] || fail "$file: the start file changed"
    kill -0 "$pid" 2>/dev/null || fail "$file: the program ended"
    stop
done

passed=1
echo "PASS"
