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

# Opens the system menu with Alt+Space, picks an item with KEYS and checks that it opens a
# window titled TITLE, which Escape then ends.
menu_opens() {  # TITLE WHAT KEYS...
    local title=$1 what=$2 menu window
    shift 2
    desk_wait_until 30 desk_is_active "$win" || desk_fail "$what: the main window is not active"
    desk_key alt+space
    menu=$(desk_wait_new_window "$pid" 30 "" "$win") || desk_fail "$what: no system menu"
    desk_key "$@"
    if window=$(desk_wait_new_window "$pid" 30 "^$title\$" "$win" ${menu:+"$menu"}); then
        desk_pass "$what: a window titled '$title'"
        desk_wait_until 30 desk_is_active "$window" || desk_fail "$what: '$title' is not active"
        desk_key Escape
        desk_wait_until 30 desk_window_gone "$window" || desk_fail "$what: Escape did not end '$title'"
    else
        desk_fail "$what ($*): no window titled '$title'"
    fi
}

# The About item (reached from the end of the menu, past Wine's own About item) and the save item
# (by its letter, with an address in the box) open their windows titled in English.
menu_opens 'About zintra' "the About item" Up Up Return
desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active again"
desk_click "$win" 150 99
xdotool type --delay 20 "$good"
menu_opens 'Choose a Folder for the Recording' "the save item's letter V" v

desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active at the end"
desk_check_eq "no window but the main one" "$win" "$(desk_windows_of "$pid")"
desk_check_eq "no open request" 0 "$(desk_open_count)"
desk_check_eq "the program still runs" yes "$(desk_is_running "$pid" && echo yes)"
desk_finish
