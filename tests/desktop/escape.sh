#!/usr/bin/env bash
# Escape and Enter end the program, whether the focus is on the Download button (where it starts)
# or in the address box; Enter never runs the Download command, and no message appears.
. "$(dirname "$0")/lib.sh" "$@"

desk_start_desktop
good='http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fvoice7.mp3'

# case                 focus   text in box  key
while read -r name focus text key; do
    desk_start_program
    if [ "$focus" = box ]; then
        desk_click "$desk_main_window" 150 99
    fi
    if [ "$text" = good ]; then
        xdotool type --delay 20 "$good"
    fi
    desk_key "$key"
    if desk_wait_exit "$desk_program_pid" 30; then
        desk_check_eq "$name: exit status" 0 "$desk_exit_status"
    else
        desk_fail "$name: the program is still running"
        desk_log "$name: its windows: $(for w in $(desk_windows_of "$desk_program_pid"); do
            printf '%s ' "$(desk_window_name "$w")"; done)"
        kill "$desk_program_pid" 2>/dev/null
    fi
    desk_check_eq "$name: no page written" no "$([ -e "$desk_work/click.html" ] && echo yes || echo no)"
    desk_check_eq "$name: no open request" 0 "$(desk_open_count)"
done <<'EOF_CASES'
escape-on-button       button  none         Escape
escape-in-box          box     none         Escape
escape-in-box-typed    box     good         Escape
enter-on-button        button  none         Return
enter-in-box           box     none         Return
enter-in-box-typed     box     good         Return
keypad-enter-in-box    box     good         KP_Enter
EOF_CASES

desk_finish
