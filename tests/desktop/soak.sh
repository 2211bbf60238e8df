#!/usr/bin/env bash
# The real window under load: 500 presses of Download with the mouse, taking turns with a good
# address (pasted), an empty box and a malformed address (typed), every warning box answered with
# Return, the opener a stand-in that writes down what it is asked. Every good press writes the
# exact page and asks once to open it, every other press gets its box and asks nothing, no
# temporary file is left, and the program's resident memory after all of them is within 2 MB of
# what it was after the first 50.
#
#   soak.sh ZINTRA SHOW_MESSAGE_BOX GRAB_MAIN_WINDOW PICTURE_DIR [PRESSES]
. "$(dirname "$0")/lib.sh" "$@"

presses=${5:-500}
settle=50

desk_start_desktop
desk_start_program
win=$desk_main_window
page=$desk_work/click.html
good='http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fvoice7.mp3'
good_page='<a href=http://media.example.com/vr/dir1/voice7.mp3>Please save it by clicked right mouse button.</a>'
desk_set_clipboard "$good" || desk_die "cannot put the address on the clipboard"

resident_kb() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$desk_program_pid/status"
}

# Waits for the program's box, answers it with Return and waits until it has gone.
answer_box() {  # WHAT
    local box
    box=$(desk_wait_new_window "$desk_program_pid" 30 '^zintra$' "$win") || {
        desk_fail "press $n ($1): no message box"
        return 1
    }
    desk_wait_until 30 desk_is_active "$box" || desk_fail "press $n ($1): the box never took the focus"
    xdotool key Return
    desk_wait_until 30 desk_window_gone "$box" || desk_fail "press $n ($1): Return left the box open"
}

opens=0
for ((n = 1; n <= presses; n++)); do
    case $((n % 3)) in
        1)  # a good address, pasted: the paste is handled before the click, in the order sent
            xdotool mousemove --window "$win" 150 99 click 1 key ctrl+v \
                mousemove --window "$win" 339 100 click 1
            opens=$((opens + 1))
            desk_wait_until 30 desk_open_count_is "$opens" ||
                desk_fail "press $n (good): expected $opens open requests, got $(desk_open_count)"
            [ "$(cat "$page" 2>/dev/null)" = "$good_page" ] ||
                desk_fail "press $n (good): click.html holds '$(cat "$page" 2>/dev/null)'"
            ;;
        2)  # nothing in the box
            xdotool mousemove --window "$win" 339 100 click 1
            answer_box empty
            ;;
        0)  # not a link-tag address
            xdotool mousemove --window "$win" 150 99 click 1 type 'x'
            xdotool mousemove --window "$win" 339 100 click 1
            answer_box malformed
            ;;
    esac
    desk_is_running "$desk_program_pid" || desk_die "press $n: the program has ended"
    # One fault tends to bring a flood of others; the first ones say what went wrong.
    if ((desk_failures > 3)); then
        desk_die "press $n: giving up after repeated failures"
    fi
    if ((n == settle)); then
        resident_after_settle=$(resident_kb)
    fi
done

desk_check_eq "every good press asked once to open the page" "$opens" "$(desk_open_count)"
desk_check_eq "the page is exact after the last good press" "$good_page" "$(cat "$page" 2>/dev/null)"
desk_check_eq "nothing but the page in the working folder" click.html "$(ls -A "$desk_work")"
desk_check_eq "no window but the main one" "$win" "$(desk_windows_of "$desk_program_pid")"
resident_at_end=$(resident_kb)
desk_log "resident memory: $resident_after_settle kB after $settle presses, $resident_at_end kB after $presses"
growth=$((resident_at_end - resident_after_settle))
if ((growth <= 2048)); then
    desk_pass "resident memory grew by $growth kB from press $settle to press $presses (at most 2048)"
else
    desk_fail "resident memory grew by $growth kB from press $settle to press $presses (more than 2048)"
fi
desk_finish
