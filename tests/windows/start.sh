#!/usr/bin/env bash
# zintra.exe under Wine starts with its one window at its size, centred on the screen, wearing
# its skin, with the keyboard focus on the Download button.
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
# No caption of the system's: the window manager puts no frame around the window.
desk_check_eq "no frame around the window" "0, 0, 0, 0" \
    "$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')"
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
address-box-inside      150  99   61,61,68
EOF_PIXELS

# The keyboard focus starts on the Download button: Space presses it, and with the box empty that
# brings the empty-address warning.
desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active"
desk_key space
desk_expect_warning zintra '빈칸입니다. 주소를 입력해주세요.' \
    "Space at start brings the empty-address warning" start-space

# Tab goes from the button to the box and back: what is typed after one Tab lands in the box,
# and Space after the next presses Download with it.
desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active"
desk_key Tab
xdotool type --delay 20 x
desk_key Tab space
desk_expect_warning zintra '주소를 제대로 입력하지 않으셨습니다.' \
    "Tab, x, Tab, Space bring the wrong-address warning" start-tab
desk_check_eq "no open request" 0 "$(desk_open_count)"
desk_check_eq "the program still runs" yes "$(desk_is_running "$desk_program_pid" && echo yes)"

desk_finish
