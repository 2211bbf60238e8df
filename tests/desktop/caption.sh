#!/usr/bin/env bash
# The top band with a real mouse and window manager: a press there moves the window with the
# mouse, and nothing more follows the move wherever it ends; a press below the band or over the
# window buttons moves nothing; a click on the minimize zone minimizes and one on the close zone
# ends the program.
. "$(dirname "$0")/lib.sh" "$@"

desk_start_desktop
desk_start_barrier_helper
desk_start_program
win=$desk_main_window
pid=$desk_program_pid

window_at() {  # X Y
    local x y
    read -r x y _ _ <<<"$(desk_geometry "$win")"
    [ "$x $y" = "$1 $2" ]
}

place_window() {  # X Y
    xdotool windowmove "$win" "$1" "$2"
    desk_wait_until 30 window_at "$1" "$2" || desk_die "cannot put the window at $1,$2"
}

window_reaches() {  # X Y POINTER-X POINTER-Y
    desk_window_reaches "$win" "$@"
}

state_is() {  # Normal|Iconic
    [ "$(desk_wm_state "$win")" = "$1" ]
}

position() {
    local x y
    read -r x y _ _ <<<"$(desk_geometry "$win")"
    echo "$x,$y"
}

sx=200 sy=300   # where each drag starts from
# case                          press at   travel     the window
while read -r name px py dx dy expect; do
    place_window "$sx" "$sy"
    ax=$((sx + px)) ay=$((sy + py))
    xdotool mousemove "$ax" "$ay" mousedown 1
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((ax + dx * i / 10)) $((ay + dy * i / 10))
        sleep 0.05
    done
    if [ "$expect" = moves ]; then
        desk_wait_until 30 window_reaches $((sx + dx)) $((sy + dy)) $((ax + dx)) $((ay + dy)) ||
            desk_fail "$name: the window did not follow the mouse"
        want=$((sx + dx)),$((sy + dy))
    else
        desk_barrier "$win"   # a move, had one begun, has shown by now
        want=$sx,$sy
    fi
    xdotool mouseup 1
    desk_barrier "$win"   # a posted minimize or a sent close has happened by now
    desk_check_eq "$name: window position" "$want" "$(position)"
    desk_check_eq "$name: window state" Normal "$(desk_wm_state "$win")"
    desk_check_eq "$name: program running" yes "$(desk_is_running "$pid" && echo yes)"
done <<'EOF_DRAGS'
band-left                       100 10     150 80     moves
band-left-ends-on-close-zone    100 10     270 5      moves
band-left-ends-on-minimize-zone 100 10     250 5      moves
band-column-340                 340 5      60 60      moves
band-column-380                 380 5      -60 60     moves
band-right-end                  385 10     -150 100   moves
below-band-row-30               100 30     150 80     stays
minimize-zone                   350 15     -150 100   stays
zone-gap-column-360             360 5      -150 100   stays
close-zone                      370 15     -150 100   stays
EOF_DRAGS

# A drag whose first step comes with the press, as a quick hand gives: the window keeps the
# place under the mouse that the press had, the first step counted too. The program reads that
# step before the press reaches the window most times, not every time, hence the rounds.
quick_drag() {  # ROUND
    place_window "$sx" "$sy"
    desk_quick_drag "$win" $((sx + 100)) $((sy + 10)) 60 60
    xdotool mouseup 1
    desk_barrier "$win"
    desk_check_eq "drag moving at the press, round $1: window position" \
        $((sx + 60)),$((sy + 60)) "$(position)"
}
for round in 1 2 3 4 5; do
    quick_drag "$round"
done

# A quick click on the band, as a touchpad tap gives, moves nothing, and the window does not go
# on following the mouse afterwards.
place_window "$sx" "$sy"
xdotool mousemove $((sx + 100)) $((sy + 10)) click 1
sleep 0.5
for i in 1 2 3 4 5; do
    xdotool mousemove $((sx + 100 + 30 * i)) $((sy + 10 + 20 * i))
    sleep 0.1
done
desk_barrier "$win"
desk_check_eq "quick click at 100,10: window position" "$sx,$sy" "$(position)"

# A fast drag whose release lands outside the window: the window follows the drag, and once the
# button is up nothing more follows the mouse.
place_window "$sx" "$sy"
xdotool mousemove $((sx + 100)) $((sy + 10)) mousedown 1 mousemove $((sx + 700)) $((sy + 500)) \
    mouseup 1
desk_barrier "$win"
moved_to=$(position)
for i in 1 2 3 4 5; do
    xdotool mousemove $((sx + 700 - 40 * i)) $((sy + 500 - 30 * i))
    sleep 0.1
done
desk_barrier "$win"
desk_check_eq "fast drag released outside: nothing follows the mouse afterwards" "$moved_to" \
    "$(position)"
# On the window below the band, wherever the drag left it: a click on the desktop instead would
# take the focus away from the window, and the barrier with it.
desk_click "$win" 100 60
desk_barrier "$win"
desk_check_eq "fast drag released outside: a later click moves nothing" "$moved_to" "$(position)"

place_window "$sx" "$sy"
desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active"

# A click between the two zones does nothing.
desk_click "$win" 360 15
desk_barrier "$win"
desk_check_eq "click at 360,15: window state" Normal "$(desk_wm_state "$win")"
desk_check_eq "click at 360,15: program running" yes "$(desk_is_running "$pid" && echo yes)"

# A click on the minimize zone minimizes the window.
desk_click "$win" 350 15
desk_wait_until 30 state_is Iconic ||
    desk_fail "click at 350,15: window state $(desk_wm_state "$win"), expected Iconic"
desk_check_eq "click at 350,15: program running" yes "$(desk_is_running "$pid" && echo yes)"

# Back from the taskbar, a click on the close zone ends the program.
xdotool windowactivate "$win" 2>/dev/null
desk_wait_until 30 state_is Normal || desk_die "the window did not come back"
desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active"
desk_click "$win" 370 15
if desk_wait_exit "$pid" 30; then
    desk_check_eq "click at 370,15: exit status" 0 "$desk_exit_status"
else
    desk_fail "click at 370,15: the program still runs"
fi

# The release alone decides: a press below the band and a release on the close zone close too.
desk_start_program
win=$desk_main_window
pid=$desk_program_pid
read -r wx wy _ _ <<<"$(desk_geometry "$win")"
xdotool mousemove $((wx + 200)) $((wy + 40)) mousedown 1
for i in 1 2 3 4 5; do
    xdotool mousemove $((wx + 200 + 170 * i / 5)) $((wy + 40 - 30 * i / 5))
    sleep 0.05
done
xdotool mouseup 1
if desk_wait_exit "$pid" 30; then
    desk_check_eq "press at 200,40, release at 370,10: exit status" 0 "$desk_exit_status"
else
    desk_fail "press at 200,40, release at 370,10: the program still runs"
fi

desk_check_eq "no open request" 0 "$(desk_open_count)"
desk_finish
