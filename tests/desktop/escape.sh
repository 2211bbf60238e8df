#!/usr/bin/env bash
# Escape and Enter end the program, whether the focus is on the Download button (where it starts)
# or in the address box, and after a message box too (the focus goes back to where it was);
# Enter never runs the Download command, and no message appears. The cases after a box are run
# many times over, as a focus lost to a race would show only now and then.
. "$(dirname "$0")/lib.sh" "$@"

desk_start_desktop
good='http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fvoice7.mp3'

empty_message='빈칸입니다. 주소를 입력해주세요.'

# Download pressed with the box empty (by a click, or by Space on the button, where the focus
# starts), and its warning dismissed with Return: the main window is active again with no box left.
after_a_box() {  # NAME click|space
    local win=$desk_main_window box
    case $2 in
        click) desk_click "$win" 339 100 ;;
        space) desk_key space ;;
    esac
    box=$(desk_wait_new_window "$desk_program_pid" 30 "" "$win") || {
        desk_fail "$1: no warning after Download with an empty box"
        return
    }
    desk_wait_until 30 desk_is_active "$box" || desk_fail "$1: the warning is not active"
    desk_key Return
    desk_wait_until 30 desk_window_gone "$box" || desk_fail "$1: Return did not end the warning"
    desk_wait_until 30 desk_is_active "$win" || desk_fail "$1: the main window is not active again"
    desk_check_eq "$1: no window but the main one" "$win" "$(desk_windows_of "$desk_program_pid")"
}

# case                 focus   text in box  key       times
while read -r name focus text key times; do
  for ((round = 1; round <= times; round++)); do
    [ "$times" -gt 1 ] && name=${name%%#*}#$round
    desk_start_program
    if [ "$focus" = box ]; then
        desk_click "$desk_main_window" 150 99
    fi
    if [ "$text" = good ]; then
        xdotool type --delay 20 "$good"
    fi
    if [ "$text" = box ]; then
        after_a_box "$name" "$(((round % 2)) && echo click || echo space)"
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
  done
done <<'EOF_CASES'
escape-on-button       button  none         Escape    1
escape-in-box          box     none         Escape    1
escape-in-box-typed    box     good         Escape    1
enter-on-button        button  none         Return    1
enter-in-box           box     none         Return    1
enter-in-box-typed     box     good         Return    1
keypad-enter-in-box    box     good         KP_Enter  1
escape-after-a-box     button  box          Escape    20
enter-after-a-box      button  box          Return    5
EOF_CASES

desk_finish
