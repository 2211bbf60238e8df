#!/usr/bin/env bash
# A link dragged for real onto zintra.exe under Wine: the test's own drag source (a window of its
# own under the same Wine, which starts OLE's drag loop with the link when pressed) is dragged with
# the mouse onto the address box; the drop ends as a copy and the box holds the link, as Download
# then shows: it writes click.html from that link and empties the box. A drag let go over the
# source itself fills nothing.
#
#   drop.sh ZINTRA.exe SHOW_MESSAGE_BOX.exe GRAB_MAIN_WINDOW PICTURE_DIR DRAG_SOURCE.exe
. "$(dirname "$0")/lib.sh" "$@"
drag_source=${5:?the drag source program}

desk_start_desktop
desk_start_program
win=$desk_main_window
page=$desk_work/click.html
result=$desk_tmp/drag-result
link='http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdrop%2Fvoice9.mp3'
expected_page='<a href=http://media.example.com/vr/drop/voice9.mp3>Please save it by clicked right mouse button.</a>'

(cd "$desk_work" && exec "${desk_runner[@]}" "$drag_source" "$link" "Z:${result//\//\\}") \
    >>"$desk_tmp/program.log" 2>&1 &
source_pid=$!
desk_pids+=("$source_pid")
source_win=$(desk_wait_new_window "$source_pid" 30 'drag source') ||
    desk_die "no window from the drag source"
# Side by side, apart: the source at the top left, zintra.exe further down.
xdotool windowmove "$source_win" 20 20
xdotool windowmove "$win" 400 400
sleep 0.5

# Presses on the source and moves, button held, in steps to the client point X Y of WINDOW.
drag_to() {  # WINDOW X Y
    rm -f "$result"
    xdotool mousemove --window "$source_win" 100 60
    sleep 0.2
    xdotool mousedown 1
    sleep 0.3
    local i
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --window "$1" $(($2 * i / 8)) $(($3 * i / 8))
        sleep 0.1
    done
    xdotool mousemove --window "$1" "$2" "$3"
    sleep 0.3
    xdotool mouseup 1
    desk_wait_until 10 test -s "$result" || desk_fail "the drag loop never ended"
}

# Let go over the source itself: no target, nothing copied, nothing in the box.
drag_to "$source_win" 120 70
desk_check_eq "a drag let go on the source drops nothing" 0 "$(tr -d '\r' <"$result" 2>/dev/null | awk '{print $2}')"

# Onto the address box.
drag_to "$win" 150 99
desk_check_eq "the drop on the box is a copy" "dropped 1" "$(tr -d '\r\n' <"$result" 2>/dev/null)"
[ -e "$page" ] && desk_fail "the drop wrote the page: it pressed Download"

xdotool windowactivate "$win"
desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active"
desk_click "$win" 339 100
desk_wait_until 30 test -f "$page" || desk_fail "Download wrote no page after the drop"
if [ -f "$page" ] && cmp -s "$page" <(printf '%s' "$expected_page"); then
    desk_pass "the dropped link reached the box: click.html holds its page, byte for byte"
else
    desk_fail "click.html holds '$(head -c 200 "$page" 2>/dev/null)', expected '$expected_page'"
fi
desk_finish
