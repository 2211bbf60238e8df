#!/usr/bin/env bash
# The program starts with its one window at its size, centred on the screen, wearing its skin.
. "$(dirname "$0")/lib.sh" "$@"

desk_start_desktop
desk_start_program
win=$desk_main_window

read -r x y w h <<<"$(desk_geometry "$win")"
desk_check_eq "window width" 393 "$w"
desk_check_eq "window height" 127 "$h"
# openbox keeps no panel, so the work area is the whole 1280 x 1024 screen.
desk_check_near "window centred across" $(((1280 - 393) / 2)) "$x" 1
desk_check_near "window centred down" $(((1024 - 127) / 2)) "$y" 1
desk_check_eq "window state" Normal "$(desk_wm_state "$win")"
desk_check_eq "only the main window is shown" "$win" "$(desk_windows_of "$desk_program_pid")"

# The window's icon reaches the desktop at the artwork's 64 x 64 size.
icons=$(xprop -id "$win" _NET_WM_ICON 2>/dev/null | grep "Icon (")
if [[ $icons == *"Icon (64 x 64)"* ]]; then
    desk_pass "the window carries a 64 x 64 icon"
else
    desk_fail "no 64 x 64 icon in _NET_WM_ICON"
fi

desk_park_pointer
shot=$desk_tmp/start.png
desk_window_shot "$win" "$shot" || desk_die "the window never settled for a screenshot"

frame=1,122,204
back=45,45,48
# what                    x    y    colour
while read -r what px py colour; do
    desk_check_eq "pixel $what ($px,$py)" "$colour" "$(desk_pixel "$shot" "$px" "$py")"
done <<EOF_PIXELS
top-left-corner         0    0    $frame
top-right-corner        392  0    $frame
bottom-left-corner      0    126  $frame
bottom-right-corner     392  126  $frame
top-edge                200  0    $frame
left-edge               0    60   $frame
right-edge              392  60   $frame
bottom-edge             200  126  $frame
background-top          200  4    $back
background-right        386  50   $back
background-above-box    150  84   $back
background-below-box    150  118  $back
background-inside-frame 1    1    $back
close-glyph-middle      376  15   255,255,255
minimize-bar            355  18   255,255,255
EOF_PIXELS

desk_finish
