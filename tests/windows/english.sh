#!/usr/bin/env bash
# zintra.exe under Wine in an English session (Windows' display language English): the window's
# warnings, its system menu's items, the About box and the folder dialog of the save speak
# English; the window is named zintra as in Korean.
ZINTRA_DESKTOP_LANGUAGE=en
. "$(dirname "$0")/lib.sh" "$@"

desk_start_desktop
desk_start_barrier_helper
desk_start_program
win=$desk_main_window
pid=$desk_program_pid
good='http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fvoice7.mp3'

desk_check_eq "the window's name" zintra "$(desk_window_name "$win")"

press_download() {
    desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active"
    desk_click "$win" 339 100
}

# The warnings of a press, each against a stock English box with the same text.
press_download
desk_expect_warning zintra 'The box is empty. Please enter an address.' \
    "an empty box: the English warning" english-empty
desk_click "$win" 150 99
xdotool type --delay 20 'http://example.com/'
press_download
desk_expect_warning zintra "That isn't the address of a voice-reply link-tag page." \
    "a wrong address: the English warning" english-wrong

# The system menu's About item (reached from the end of the menu, past Wine's own About item)
# opens the About box, titled in English.
desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active"
desk_key alt+space
menu=$(desk_wait_new_window "$pid" 30 "" "$win") || desk_fail "no system menu after Alt+Space"
desk_key Up Up Return
if about=$(desk_wait_new_window "$pid" 30 '^About zintra$' "$win" ${menu:+"$menu"}); then
    desk_pass "the About box is titled 'About zintra'"
    desk_wait_until 30 desk_is_active "$about" || desk_fail "the About box is not active"
    desk_key Escape
    desk_wait_until 30 desk_window_gone "$about" || desk_fail "Escape did not end the About box"
else
    desk_fail "no window titled 'About zintra' (Alt+Space, Up, Up, Return)"
fi

# The save item, by its letter, asks for a folder in English; Escape leaves it.
desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active again"
desk_click "$win" 150 99
xdotool type --delay 20 "$good"
desk_key alt+space
menu=$(desk_wait_new_window "$pid" 30 "" "$win") || desk_fail "no system menu after Alt+Space"
desk_key v
if folders=$(desk_wait_new_window "$pid" 30 '^Choose a Folder for the Recording$' "$win" ${menu:+"$menu"}); then
    desk_pass "V chose the save item: the folder dialog is titled in English"
    desk_wait_until 30 desk_is_active "$folders" || desk_fail "the folder dialog is not active"
    desk_key Escape
    desk_wait_until 30 desk_window_gone "$folders" || desk_fail "Escape did not end the folder dialog"
else
    desk_fail "V in the system menu opened no folder dialog titled 'Choose a Folder for the Recording'"
fi

desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active at the end"
desk_check_eq "no window but the main one" "$win" "$(desk_windows_of "$pid")"
desk_check_eq "no open request" 0 "$(desk_open_count)"
desk_check_eq "the program still runs" yes "$(desk_is_running "$pid" && echo yes)"
desk_finish
