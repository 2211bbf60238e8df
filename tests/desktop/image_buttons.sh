#!/usr/bin/env bash
# The image_buttons example on a real desktop, read from screenshots of its window: the gradient
# behind the buttons; button (a) at (16, 24) brightened under the pointer and shifted one pixel
# while held; button (c) at (208, 24) showing its other picture after a click; button (d) at
# (304, 24) grey whatever the pointer and presses do; the tool tip of (b) at (112, 24) two
# seconds after the pointer comes to rest; Escape closing the window.
#
#   image_buttons.sh IMAGE_BUTTONS SHOW_MESSAGE_BOX - PICTURE_DIR ART_DIR
. "$(dirname "$0")/lib.sh" "$@"

art=${5:-}
[ -d "$art" ] || desk_die "no directory of the example's pictures at '$art'"

desk_start_desktop
desk_start_barrier_helper
desk_start_program
win=$desk_main_window
shots=$desk_tmp/shots
mkdir -p "$shots"

# --- helpers -------------------------------------------------------------------------------

# The gradient's colour at column X: RGB(40, 40, 120) at 0 to RGB(200, 120, 40) at 399.
gradient_at() {  # X
    awk -v x="$1" 'function r(v) { return int(v + 0.5) }
        BEGIN { printf "%d,%d,%d\n", r(40 + 160 * x / 399), r(40 + 80 * x / 399), r(120 - 80 * x / 399) }'
}

# 1.05 × c + 0.05 on the 0 to 1 scale, for each of "R,G,B".
brightened() {  # R,G,B
    awk -v c="$1" 'BEGIN { n = split(c, v, ","); for (i = 1; i <= n; i++) {
        b = 1.05 * v[i] + 12.75; if (b > 255) b = 255; printf "%s%d", (i > 1 ? "," : ""), int(b + 0.5) }
        print "" }'
}

# Succeeds when two "R,G,B" differ by at most TOLERANCE in each channel.
rgb_near() {  # A B TOLERANCE
    awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { split(a, x, ","); split(b, y, ",");
        for (i = 1; i <= 3; i++) { d = x[i] - y[i]; if (d < -t || d > t) exit 1 } }'
}

check_near() {  # WHAT EXPECTED ACTUAL
    if rgb_near "$2" "$3" 1; then
        desk_pass "$1 ($3)"
    else
        desk_fail "$1: expected $2 (±1), got $3"
    fi
}

# The colour of pixel (X, Y) of the example's picture NAME, which must be opaque there.
art_colour() {  # NAME X Y
    local alpha
    alpha=$(convert "$art/$1" -crop "1x1+$2+$3" +repage -format '%[fx:int(255*a+0.5)]' info:)
    [ "$alpha" = 255 ] || desk_die "$1 is not opaque at $2,$3 (alpha $alpha); the spots here need new places"
    desk_pixel "$art/$1" "$2" "$3"
}

shot() {  # NAME
    desk_window_shot "$win" "$shots/$1.png" || desk_die "the window never settled for the '$1' picture"
}

# Takes screenshots until pixel (X, Y) is within TOLERANCE of EXPECTED in each channel; the last
# is NAME. A state the program passes through on the way (a press before its release) does not
# end the wait.
shot_until_near() {  # NAME X Y EXPECTED TOLERANCE
    local tries=50
    while ((tries-- > 0)); do
        shot "$1"
        rgb_near "$(desk_pixel "$shots/$1.png" "$2" "$3")" "$4" "$5" && return 0
        sleep 0.1
    done
    return 1
}

# The 64 x 64 square of a button in a screenshot.
button_square() {  # IN.png LEFT OUT.png
    convert "$1" -crop "64x64+$2+24" +repage "png24:$3"
}

# Holds still until the program has handled all that was sent and had time for the hover that
# comes a millisecond later, and for the paint that follows it.
settle() {
    desk_barrier "$win"
    desk_barrier "$win"
}

# --- the window ----------------------------------------------------------------------------

read -r _ _ width height <<<"$(desk_geometry "$win")"
desk_check_eq "client size" "400x112" "${width}x$height"
desk_check_eq "title" "image buttons" "$(desk_window_name "$win")"
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
if [[ $hints == *"minimum size: 400 by 112"* && $hints == *"maximum size: 400 by 112"* ]]; then
    desk_pass "not resizable"
else
    desk_fail "the window manager may resize it: $hints"
fi

desk_park_pointer
shot rest
for x in 0 16 200 399; do
    for y in 2 100; do
        desk_check_eq "gradient at $x,$y" "$(gradient_at "$x")" "$(desk_pixel "$shots/rest.png" "$x" "$y")"
    done
done

# --- (a): the picture alone, brightened under the pointer, shifted while held --------------

a_x=16 a_y=24
# Spots of plain.png: the tile's left edge, its body, the play sign, its lower right.
a_spots=("0 32" "8 20" "30 32" "50 50")
for spot in "${a_spots[@]}"; do
    read -r px py <<<"$spot"
    desk_check_eq "(a) at rest at $px,$py" "$(art_colour plain.png "$px" "$py")" \
        "$(desk_pixel "$shots/rest.png" $((a_x + px)) $((a_y + py)))"
done
desk_check_eq "(a) leaves the gradient in its clear corner" "$(gradient_at "$a_x")" \
    "$(desk_pixel "$shots/rest.png" "$a_x" "$a_y")"

xdotool mousemove --window "$win" $((a_x + 32)) $((a_y + 40))
shot_until_near a-hot $((a_x + 8)) $((a_y + 20)) "$(brightened "$(art_colour plain.png 8 20)")" 1 ||
    desk_fail "(a) did not brighten under the pointer"
for spot in "${a_spots[@]}"; do
    read -r px py <<<"$spot"
    check_near "(a) brightened at $px,$py" "$(brightened "$(art_colour plain.png "$px" "$py")")" \
        "$(desk_pixel "$shots/a-hot.png" $((a_x + px)) $((a_y + py)))"
done

xdotool mousedown 1
shot_until_near a-held $((a_x + 9)) $((a_y + 21)) "$(art_colour plain.png 8 20)" 0 ||
    desk_fail "(a) did not shift when held"
for spot in "${a_spots[@]}"; do
    read -r px py <<<"$spot"
    desk_check_eq "(a) held: the picture's $px,$py one pixel right and down" \
        "$(art_colour plain.png "$px" "$py")" \
        "$(desk_pixel "$shots/a-held.png" $((a_x + px + 1)) $((a_y + py + 1)))"
done
desk_check_eq "(a) held: the gradient in the first column" "$(gradient_at "$a_x")" \
    "$(desk_pixel "$shots/a-held.png" "$a_x" $((a_y + 32)))"
desk_check_eq "(a) held: the gradient in the first row" "$(gradient_at $((a_x + 32)))" \
    "$(desk_pixel "$shots/a-held.png" $((a_x + 32)) "$a_y")"
xdotool mouseup 1
desk_park_pointer

# --- (c): a click shows the other picture --------------------------------------------------

c_x=208 c_y=24
# Spot (10, 28): the slate disc of toggle.png, the yellow disc of toggle_on.png.
off=$(art_colour toggle.png 10 28)
on=$(art_colour toggle_on.png 10 28)
shot c-rest
desk_check_eq "(c) at rest shows its first picture" "$off" \
    "$(desk_pixel "$shots/c-rest.png" $((c_x + 10)) $((c_y + 28)))"
xdotool mousemove --window "$win" $((c_x + 30)) $((c_y + 30))
shot_until_near c-hot $((c_x + 10)) $((c_y + 28)) "$(brightened "$off")" 1 ||
    desk_fail "(c) did not brighten under the pointer"
xdotool click 1
if shot_until_near c-clicked $((c_x + 10)) $((c_y + 28)) "$(brightened "$on")" 1; then
    desk_pass "(c) after a click: the other picture, brightened under the pointer"
else
    desk_fail "(c) after a click: not the other picture brightened, but $(desk_pixel "$shots/c-clicked.png" $((c_x + 10)) $((c_y + 28)))"
fi
desk_park_pointer
shot_until_near c-on $((c_x + 10)) $((c_y + 28)) "$on" 0 ||
    desk_fail "(c) did not settle on the other picture when the pointer left"
desk_check_eq "(c) after a click, pointer away: the other picture" "$on" \
    "$(desk_pixel "$shots/c-on.png" $((c_x + 10)) $((c_y + 28)))"
desk_check_eq "(c) the other picture is smaller: the gradient beyond it" \
    "$(gradient_at $((c_x + 60)))" "$(desk_pixel "$shots/c-on.png" $((c_x + 60)) $((c_y + 60)))"

xdotool mousemove --window "$win" $((c_x + 30)) $((c_y + 30))
settle
xdotool click 1
settle
desk_park_pointer
settle
shot c-off
desk_check_eq "(c) a second click: the first picture again" "$off" \
    "$(desk_pixel "$shots/c-off.png" $((c_x + 10)) $((c_y + 28)))"

# --- (d): grey under the pointer and presses ------------------------------------------------

d_x=304
button_square "$shots/rest.png" "$d_x" "$desk_tmp/d-rest.png"
for spot in "20 40" "44 40" "32 50" "45 10"; do
    read -r px py <<<"$spot"
    art_colour disabled.png "$px" "$py" >/dev/null
    IFS=, read -r r g b <<<"$(desk_pixel "$shots/rest.png" $((d_x + px)) $((24 + py)))"
    if [ "$r" = "$g" ] && [ "$g" = "$b" ]; then
        desk_pass "(d) grey at $px,$py ($r,$g,$b)"
    else
        desk_fail "(d) not grey at $px,$py: $r,$g,$b"
    fi
done
xdotool mousemove --window "$win" $((d_x + 32)) 64
settle
shot d-hover
button_square "$shots/d-hover.png" "$d_x" "$desk_tmp/d-hover.png"
if differing=$(desk_same_picture "$desk_tmp/d-hover.png" "$desk_tmp/d-rest.png"); then
    desk_pass "(d) the same under the pointer"
else
    desk_fail "(d) changed under the pointer in $differing pixels"
fi
xdotool mousedown 1
settle
shot d-held
button_square "$shots/d-held.png" "$d_x" "$desk_tmp/d-held.png"
if differing=$(desk_same_picture "$desk_tmp/d-held.png" "$desk_tmp/d-rest.png"); then
    desk_pass "(d) the same while held"
else
    desk_fail "(d) changed while held in $differing pixels"
fi
xdotool mouseup 1
desk_park_pointer

# --- (b): the tool tip ---------------------------------------------------------------------

settle
started=$(date +%s%N)
xdotool mousemove --window "$win" $((112 + 32)) 56
if tip=$(desk_wait_new_window "$desk_program_pid" 15 "" "$win"); then
    waited=$((($(date +%s%N) - started) / 1000000))
    if [ "$waited" -ge 2000 ]; then
        desk_pass "(b) a tool tip after ${waited} ms at rest"
    else
        desk_fail "(b) the tool tip came after ${waited} ms, before two seconds"
    fi
    desk_park_pointer
    desk_wait_until 10 desk_window_gone "$tip" || desk_fail "(b) the tool tip stayed after the pointer left"
else
    desk_fail "(b) no tool tip"
fi

# --- the end -------------------------------------------------------------------------------

desk_key Escape
if desk_wait_exit "$desk_program_pid" 30; then
    desk_check_eq "Escape ends the program with status 0" 0 "$desk_exit_status"
else
    desk_fail "Escape did not close the window"
fi

if [ "$desk_failures" -ne 0 ] && [ -n "$desk_picture_dir" ]; then
    mkdir -p "$desk_picture_dir/image_buttons"
    cp "$shots"/*.png "$desk_picture_dir/image_buttons/"
    desk_log "screenshots kept in $desk_picture_dir/image_buttons"
fi
desk_finish
