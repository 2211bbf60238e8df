#!/usr/bin/env bash
# The About box through the system menu that a right-click on the top band opens, or Shift+F10 or
# the Menu key wherever the focus is: its title, its owner and place, that it blocks the main
# window, that Escape, Return and its close box end it, and that it opens again each time.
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

# Opens the system menu with a right-click on the band and picks its About item with KEYS;
# prints the About box's window.
# Sets `about` to the box, in this shell: a failure inside a command substitution would be
# counted in a subshell and lost.
open_about() {  # KEYS...
    local menu
    desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active"
    desk_click "$win" 100 10 3
    menu=$(desk_wait_new_window "$pid" 30 "" "$win") || {
        desk_fail "no system menu after a right-click on the band"
        return 1
    }
    desk_key "$@"
    about=$(desk_wait_new_window "$pid" 30 "$about_title" "$win" "$menu") || {
        desk_fail "'$*' in the system menu opened no window titled 'zintra 정보'"
        return 1
    }
    desk_wait_until 30 desk_window_gone "$menu" || desk_fail "the system menu stayed open"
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
    # The window manager's frame belongs to the box: the whole of it is centred on the window.
    # Compared in half pixels, as twice the centre, so that odd sizes need no rounding.
    # KNOWN FAILURE (reported to the lead): the box lands with its frame half a title bar low,
    # because it is centred before the window manager has said how big its frame is.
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

# 1. By the item's mnemonic; Escape ends it.
if open_about a; then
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
fi

# 2. By the arrow keys; Return (its default button) ends it.
if open_about Down Down Down Return; then
    check_about "$about" "second opening"
    desk_key Return
    desk_wait_until 30 desk_window_gone "$about" || desk_fail "Return did not end the About box"
    check_main_back "after Return"
fi

# 3. Once more; its close box ends it.
if open_about a; then
    check_about "$about" "third opening"
    read -r ax ay aw ah <<<"$(desk_geometry "$about")"
    read -r l r t b <<<"$(frame_extents "$about")"
    # openbox's close button sits at the right end of the title bar.
    xdotool mousemove $((ax + aw + r - 10)) $((ay - t / 2)) click 1
    desk_wait_until 30 desk_window_gone "$about" || desk_fail "the close box did not end the About box"
    check_main_back "after the close box"
fi

# 4. From the keyboard, wherever the focus is: Shift+F10 and the Menu key open the menu at the
# window's top-left corner, in the address box as on the Download button.
desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active"
desk_click "$win" 150 99   # the focus into the address box
read -r mx my _ _ <<<"$(desk_geometry "$win")"
while read -r focus keys; do
    if [ "$focus" = button ]; then
        desk_key Tab
    fi
    desk_key $keys
    if menu=$(desk_wait_new_window "$pid" 30 "" "$win"); then
        read -r x y _ _ <<<"$(desk_geometry "$menu")"
        desk_check_eq "$keys ($focus): the menu at the window's top-left corner" "$mx,$my" "$x,$y"
        desk_key a
        if about=$(desk_wait_new_window "$pid" 30 "$about_title" "$win" "$menu"); then
            desk_pass "$keys ($focus): the About item opens the About box"
            desk_wait_until 30 desk_is_active "$about" || desk_fail "$keys: the About box is not active"
            desk_key Escape
            desk_wait_until 30 desk_window_gone "$about" || desk_fail "Escape did not end the About box"
            check_main_back "after $keys ($focus)"
        else
            desk_fail "$keys ($focus): no About box"
        fi
    else
        desk_fail "$keys ($focus): no menu"
    fi
    if [ "$focus" = button ]; then
        desk_key shift+Tab   # back into the box
    fi
done <<'EOF_KEYS'
box shift+F10
box Menu
button shift+F10
button Menu
EOF_KEYS

desk_check_eq "the program still runs" yes "$(desk_is_running "$pid" && echo yes)"
desk_check_eq "no open request" 0 "$(desk_open_count)"
desk_finish
