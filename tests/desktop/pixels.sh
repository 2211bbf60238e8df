#!/usr/bin/env bash
# The real window on the desktop shows exactly the pixels of the window painted off screen, at
# rest and with the Download button held down. Only the address box is left out: its text cursor
# and the desktop's focus decide how it looks there. Both pictures, and where they differ, are
# kept in the build tree for a look.
. "$(dirname "$0")/lib.sh" "$@"

[ -x "$desk_grab_main_window" ] || desk_die "no grab_main_window tool at '$desk_grab_main_window'"
[ -n "$desk_picture_dir" ] || desk_die "no directory for the pictures"
mkdir -p "$desk_picture_dir"

desk_start_desktop
desk_start_program
win=$desk_main_window

# Paints the address box's rectangle (client 14..291 x 88..110) black.
without_box() {  # IN.png OUT.png
    convert "$1" -fill black -draw 'rectangle 14,88 291,110' "png24:$2"
}

# Where two pictures of one size differ: WIDTHxHEIGHT+X+Y of the smallest rectangle around it.
difference_box() {  # A.png B.png
    compare -compose src -highlight-color white -lowlight-color black "$1" "$2" \
        "png24:$desk_tmp/where.png" 2>/dev/null
    convert "$desk_tmp/where.png" -format '%@' info:
}

# Takes a new screenshot of the window into OUT.png; succeeds if it differs from BEFORE.png.
shows_change() {  # OUT.png BEFORE.png
    desk_window_shot "$win" "$1" && ! desk_same_picture "$1" "$2" >/dev/null
}

# state    grab flag
while read -r state flag; do
    real=$desk_picture_dir/real-window-$state.png
    grab=$desk_picture_dir/offscreen-window-$state.png
    diff=$desk_picture_dir/difference-$state.png
    rm -f "$real" "$grab" "$diff"

    desk_park_pointer
    if [ "$state" = held ]; then
        xdotool mousemove --window "$win" 339 100 mousedown 1
    fi
    desk_window_shot "$win" "$real" || desk_die "$state: the window never settled for a screenshot"
    if [ "$state" = held ]; then
        # The press may reach the program after the first quiet screenshot; wait till it shows.
        desk_wait_until 10 shows_change "$real" "$desk_picture_dir/real-window-rest.png" ||
            desk_fail "held: the button held down looks just as it does at rest"
    fi
    if [ "$state" = held ]; then
        # Off the button before letting go, so that the press does not become a click.
        xdotool mousemove 0 0 mouseup 1
    fi
    (cd "$desk_work" && QT_QPA_PLATFORM=offscreen "$desk_grab_main_window" $flag "$grab") \
        >>"$desk_tmp/grab.log" 2>&1 || desk_die "grab_main_window failed: $(cat "$desk_tmp/grab.log")"

    without_box "$real" "$desk_tmp/real.png"
    without_box "$grab" "$desk_tmp/grab.png"
    if differing=$(desk_same_picture "$desk_tmp/real.png" "$desk_tmp/grab.png" "$diff"); then
        desk_pass "$state: the real window matches the off-screen one, the address box aside"
        rm -f "$diff"
    else
        desk_fail "$state: $differing pixels differ, within $(difference_box "$desk_tmp/real.png" "$desk_tmp/grab.png") (see $diff)"
    fi
done <<'EOF_STATES'
rest
held      --held
EOF_STATES

desk_check_eq "no window but the main one" "$win" "$(desk_windows_of "$desk_program_pid")"
desk_check_eq "no open request" 0 "$(desk_open_count)"
desk_finish
