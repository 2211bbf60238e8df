#!/usr/bin/env bash
# The program starts with its one window at its size, centred on the screen, wearing its skin,
# with the keyboard focus on the Download button.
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
# Named, though no caption bar shows it: the taskbar, Alt+Tab and screen readers show the name.
desk_check_eq "the window's name" zintra "$(desk_window_name "$win")"
# The window class is the program's name, which the desktop entry's StartupWMClass names.
desk_check_eq "the window class" 'WM_CLASS(STRING) = "zintra", "zintra"' \
    "$(xprop -id "$win" WM_CLASS 2>/dev/null)"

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

# The keyboard focus starts on the Download button: Space presses it, and with the box empty that
# brings the empty-address warning.
desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active"
desk_key space
if desk_take_message_box "$desk_program_pid" zintra "$desk_tmp/first.png"; then
    desk_reference_message_box zintra '빈칸입니다. 주소를 입력해주세요.' "$desk_tmp/first-reference.png"
    desk_same_message "$desk_tmp/first.png" "$desk_tmp/first-reference.png" >/dev/null ||
        desk_fail "Space at start did not bring the empty-address warning"
fi

# Tab goes from the button to the box and back: what is typed after one Tab lands in the box,
# and Space after the next presses Download with it.
desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active"
desk_key Tab
xdotool type --delay 20 x
desk_key Tab space
if desk_take_message_box "$desk_program_pid" zintra "$desk_tmp/second.png"; then
    desk_reference_message_box zintra '주소를 제대로 입력하지 않으셨습니다.' "$desk_tmp/second-reference.png"
    desk_same_message "$desk_tmp/second.png" "$desk_tmp/second-reference.png" >/dev/null ||
        desk_fail "Tab, x, Tab, Space did not bring the wrong-address warning"
fi
desk_check_eq "no open request" 0 "$(desk_open_count)"

desk_finish
