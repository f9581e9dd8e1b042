# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The end-to-end tests' own X server, for the scripts that source this file;
# they define fail (report and exit) before calling it.
#
#   start_x_server FOLDER [XVFB OPTION]...   (the server is started with -noreset)
#
# Starts Xvfb on a display it picks itself (its number comes through
# descriptor 3 into FOLDER/display, the server's messages go to
# FOLDER/xvfb.log), sets xvfb_pid, exports DISPLAY and returns once the server
# answers; after 15 s without an answer the script fails.
start_x_server() {
    local folder=$1 deadline
    shift
    # -noreset: without it the server resets when its last client leaves, and
    # the answer check below is such a client, so the program's own connection
    # could meet a server in the middle of its reset.
    Xvfb -displayfd 3 -noreset "$@" -screen 0 1024x768x24 -dpi 96 -nolisten tcp -s 0 \
        3>"$folder/display" 2>"$folder/xvfb.log" &
    xvfb_pid=$!
    deadline=$((SECONDS + 15))
    until [[ $(cat "$folder/display" 2>/dev/null) == *[0-9]* ]]; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$folder/xvfb.log")"
        ((SECONDS < deadline)) || fail "Xvfb gave no display number within 15 s"
        sleep 0.1
    done
    DISPLAY=:$(tr -dc '0-9' <"$folder/display")
    export DISPLAY
    # The number comes as the server starts listening; wait until it answers too.
    until xdotool getdisplaygeometry >/dev/null 2>&1; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$folder/xvfb.log")"
        ((SECONDS < deadline)) || fail "Xvfb on $DISPLAY does not answer within 15 s"
        sleep 0.1
    done
}
