#!/usr/bin/env bash
# The About box of zintra.exe under Wine, through the system menu that Alt+Space or a right-click
# on the top band opens: its title, its owner and place, that it blocks the main window, that
# Escape, Return and its close box end it, and that it opens again each time.
. "$(dirname "$0")/lib.sh" "$@"

desk_start_desktop
desk_start_barrier_helper
desk_start_program
win=$desk_main_window
pid=$desk_program_pid
about_title='^zintra 정보$'

# "LEFT RIGHT TOP BOTTOM" of the frame the window manager puts around WINDOW.
frame_extents() {  # WINDOW
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p'
}

# Opens the system menu (OPENER: alt+space or right-click) and picks its About item with KEYS;
# prints the About box's window. It runs in a subshell, $(...), whose failures do not count: the
# caller fails the test when it prints nothing.
open_about() {  # OPENER KEYS...
    local opener=$1 menu about
    shift
    desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active"
    case $opener in
        alt+space) desk_key alt+space ;;
        right-click) desk_click "$win" 100 10 3 ;;
    esac
    menu=$(desk_wait_new_window "$pid" 30 "" "$win") || {
        desk_fail "no system menu after $opener"
        return 1
    }
    desk_key "$@"
    about=$(desk_wait_new_window "$pid" 30 "$about_title" "$win" "$menu") || {
        desk_fail "$opener, then '$*' in the system menu opened no window titled 'zintra 정보'"
        return 1
    }
    desk_wait_until 30 desk_window_gone "$menu" || desk_fail "the system menu stayed open"
    echo "$about"
}

# Checks that the About box is up, owned by the main window, centred on it, and alone.
check_about() {  # ABOUT WHEN
    local about=$1 when=$2 mx my mw mh ax ay aw ah l r t b
    desk_wait_until 30 desk_is_active "$about" || desk_fail "$when: the About box is not active"
    desk_check_eq "$when: the About box's owner" "$win" \
        "$(desk_decimal_id "$(desk_transient_for "$about")")"
    read -r mx my mw mh <<<"$(desk_geometry "$win")"
    read -r ax ay aw ah <<<"$(desk_geometry "$about")"
    read -r l r t b <<<"$(frame_extents "$about")"
    : "${l:=0}" "${r:=0}" "${t:=0}" "${b:=0}"
    # The whole box, its frame with it, is centred on the window; compared in half pixels.
    desk_check_near "$when: About box (with its frame) centred across the main window, x2" \
        $((2 * mx + mw)) $((2 * ax - l + aw + r)) 2
    desk_check_near "$when: About box (with its frame) centred down the main window, x2" \
        $((2 * my + mh)) $((2 * ay - t + ah + b)) 2
}

# The main window is back, unchanged, and the program runs on.
check_main_back() {  # WHEN
    desk_check_eq "$1: main window shown" Normal "$(desk_wm_state "$win")"
    desk_check_eq "$1: no other window" "$win" "$(desk_windows_of "$pid")"
    desk_wait_until 30 desk_is_active "$win" || desk_fail "$1: the main window is not active again"
}

# Wine's system menu has an "About Wine" item of its own before the program's, with the same
# mnemonic A, and Wine takes the first item with a mnemonic: the program's item is reached from the
# end of the menu instead, where it comes before the save item: two Up from the first item, where
# the menu opens.
# 1. Alt+Space; Escape ends it.
if about=$(open_about alt+space Up Up Return); then
    check_about "$about" "first opening"
    # While it is up the main window takes no input: a click on Download brings no warning.
    desk_click "$win" 339 100
    desk_barrier "$about"
    desk_check_eq "main window blocked: no warning box" "" \
        "$(desk_windows_of "$pid" | grep -vx -e "$win" -e "$about")"
    xdotool windowactivate "$about" 2>/dev/null
    desk_wait_until 30 desk_is_active "$about" || desk_fail "the About box is not active again"
    desk_key Escape
    desk_wait_until 30 desk_window_gone "$about" || desk_fail "Escape did not end the About box"
    check_main_back "after Escape"
else
    desk_fail "first opening: no About box (Alt+Space, Up, Up, Return)"
fi

# 2. A right-click on the band; Return (its default button) ends it.
if about=$(open_about right-click Up Up Return); then
    check_about "$about" "second opening"
    desk_key Return
    desk_wait_until 30 desk_window_gone "$about" || desk_fail "Return did not end the About box"
    check_main_back "after Return"
else
    desk_fail "second opening: no About box (right-click on the band, Up, Up, Return)"
fi

# 3. Once more; its close box ends it.
if about=$(open_about alt+space Up Up Return); then
    check_about "$about" "third opening"
    read -r ax ay aw ah <<<"$(desk_geometry "$about")"
    read -r l r t b <<<"$(frame_extents "$about")"
    # openbox's close button sits at the right end of the title bar.
    xdotool mousemove $((ax + aw + r - 10)) $((ay - t / 2)) click 1
    desk_wait_until 30 desk_window_gone "$about" || desk_fail "the close box did not end the About box"
    check_main_back "after the close box"
else
    desk_fail "third opening: no About box (Alt+Space, Up, Up, Return)"
fi

desk_check_eq "the program still runs" yes "$(desk_is_running "$pid" && echo yes)"
desk_check_eq "no open request" 0 "$(desk_open_count)"
desk_finish
