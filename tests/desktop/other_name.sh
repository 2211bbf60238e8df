#!/usr/bin/env bash
# The program takes its name from its executable's file name: a copy named "other" titles its
# warning boxes "other"; started under an empty name, the program calls itself "zintra".
. "$(dirname "$0")/lib.sh" "$@"

desk_start_desktop
mkdir -p "$desk_tmp/renamed"
cp "$desk_program" "$desk_tmp/renamed/other"
desk_start_program "$desk_tmp/renamed/other"

desk_click "$desk_main_window" 339 100   # Download, with the box empty
desk_expect_warning other '빈칸입니다. 주소를 입력해주세요.' "the box says the address is empty" \
    other-name-message-box
desk_check_eq "no window is titled zintra" "" \
    "$(desk_windows_of "$desk_program_pid" '^zintra')"
desk_check_eq "the window is named after the copy" other "$(desk_window_name "$desk_main_window")"
desk_check_eq "no open request" 0 "$(desk_open_count)"

desk_key Escape
desk_wait_exit "$desk_program_pid" 30 || desk_fail "Escape did not end the renamed program"
desk_check_eq "exit status" 0 "$desk_exit_status"

# bash's exec -a replaces bash with the program, under the name given, in the same process.
desk_start_program bash -c 'exec -a "" "$0"' "$desk_tmp/renamed/other"
desk_check_eq "started under an empty name, the window is named zintra" zintra \
    "$(desk_window_name "$desk_main_window")"
desk_click "$desk_main_window" 339 100
desk_expect_warning zintra '빈칸입니다. 주소를 입력해주세요.' \
    "started under an empty name, the box is titled zintra" empty-name-message-box
desk_key Escape
desk_wait_exit "$desk_program_pid" 30 || desk_fail "Escape did not end the program without a name"
desk_check_eq "exit status without a name" 0 "$desk_exit_status"
desk_finish
