#!/usr/bin/env bash
# zintra.exe's window under Wine shows the Linux build's pixels wherever the skin paints: the
# frame, the background, the title banner and the two glyphs, held against the main window that
# the Linux build's grab_main_window paints off screen. The two controls are the system's own on
# each side (their font and caret are the platform's), so the rectangle that holds them, inside
# the frame below the banner, is left out. Both pictures, and where they differ, are kept in the
# build tree for a look. Without a Linux build to paint the reference, the test is skipped (77).
. "$(dirname "$0")/lib.sh" "$@"

if [ ! -x "$desk_grab_main_window" ]; then
    desk_log "SKIP: no Linux grab_main_window at '$desk_grab_main_window' to paint the reference"
    exit 77
fi
[ -n "$desk_picture_dir" ] || desk_die "no directory for the pictures"
mkdir -p "$desk_picture_dir"

real=$desk_picture_dir/wine-window.png
grab=$desk_picture_dir/wine-reference.png
diff=$desk_picture_dir/wine-difference.png
rm -f "$real" "$grab" "$diff"

(cd "$desk_work" && QT_QPA_PLATFORM=offscreen "$desk_grab_main_window" "$grab") \
    >>"$desk_tmp/grab.log" 2>&1 || desk_die "grab_main_window failed: $(cat "$desk_tmp/grab.log")"

desk_start_desktop
desk_start_program
win=$desk_main_window
desk_park_pointer
desk_window_shot "$win" "$real" || desk_die "the window never settled for a screenshot"

size_real=$(convert "$real" -format '%wx%h' info:)
size_grab=$(convert "$grab" -format '%wx%h' info:)
desk_check_eq "the window's size is the Linux window's" "$size_grab" "$size_real"

# Paints the controls' rectangle (inside the frame, from row 81 down) black.
without_controls() {  # IN.png OUT.png
    local w h
    read -r w h <<<"$(convert "$1" -format '%w %h' info:)"
    convert "$1" -fill black -draw "rectangle 1,81 $((w - 2)),$((h - 2))" "png24:$2"
}

if [ "$size_real" = "$size_grab" ]; then
    without_controls "$real" "$desk_tmp/real.png"
    without_controls "$grab" "$desk_tmp/grab.png"
    if differing=$(desk_same_picture "$desk_tmp/real.png" "$desk_tmp/grab.png" "$diff"); then
        desk_pass "the skin's pixels are the Linux render's"
        rm -f "$diff"
    else
        where=$(compare -compose src -highlight-color white -lowlight-color black \
            "$desk_tmp/real.png" "$desk_tmp/grab.png" "png24:$desk_tmp/where.png" 2>/dev/null
            convert "$desk_tmp/where.png" -format '%@' info:)
        desk_fail "$differing pixels of the skin differ from the Linux render, within $where (see $diff)"
    fi
fi

desk_check_eq "no window but the main one" "$win" "$(desk_windows_of "$desk_program_pid")"
desk_finish
