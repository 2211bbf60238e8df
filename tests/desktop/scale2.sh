#!/usr/bin/env bash
# At QT_SCALE_FACTOR=2 the real window is the same layout at twice the size: 786 x 254, showing
# exactly the pixels of the window painted off screen at that scale (the address box aside, whose
# text cursor and focus the desktop decides), and its banner and glyphs are the pictures drawn for
# twice the density, laid down pixel for pixel: every edge as sharp as at 1x, nothing blown up or
# smoothed. The pictures are kept in the build tree for a look.
#
#   scale2.sh ZINTRA SHOW_MESSAGE_BOX GRAB_MAIN_WINDOW PICTURE_DIR RES_DIR
. "$(dirname "$0")/lib.sh" "$@"
res=${5:?no directory of the pictures}

[ -x "$desk_grab_main_window" ] || desk_die "no grab_main_window tool at '$desk_grab_main_window'"
[ -n "$desk_picture_dir" ] || desk_die "no directory for the pictures"
mkdir -p "$desk_picture_dir"

export QT_SCALE_FACTOR=2
desk_start_desktop
desk_start_program
win=$desk_main_window

read -r _ _ w h <<<"$(desk_geometry "$win")"
desk_check_eq "window width" 786 "$w"
desk_check_eq "window height" 254 "$h"

real=$desk_picture_dir/real-window-2x.png
grab=$desk_picture_dir/offscreen-window-2x.png
diff=$desk_picture_dir/difference-2x.png
rm -f "$real" "$grab" "$diff"
desk_park_pointer
desk_window_shot "$win" "$real" || desk_die "the window never settled for a screenshot"
(cd "$desk_work" && QT_QPA_PLATFORM=offscreen "$desk_grab_main_window" "$grab") \
    >>"$desk_tmp/grab.log" 2>&1 || desk_die "grab_main_window failed: $(cat "$desk_tmp/grab.log")"
desk_check_eq "the off-screen painting at that scale" "786x254" \
    "$(convert "$grab" -format '%wx%h' info:)"

# The address box (client 14..291 x 88..110 at 1x) painted black in both.
without_box() {  # IN.png OUT.png
    convert "$1" -fill black -draw 'rectangle 28,176 583,221' "png24:$2"
}
without_box "$real" "$desk_tmp/real.png"
without_box "$grab" "$desk_tmp/grab.png"
if differing=$(desk_same_picture "$desk_tmp/real.png" "$desk_tmp/grab.png" "$diff"); then
    desk_pass "the real window matches the off-screen one, the address box aside"
    rm -f "$diff"
else
    desk_fail "$differing pixels differ from the off-screen painting (see $diff)"
fi

# The top of the window inside its two-pixel frame, above the controls, as the 2x pictures laid
# over the ground at twice their 1x places give it. Blending rounds a little differently here and
# in Qt, by one level at most; a picture blown up from 1x or smoothed differs by far more along
# every edge.
expected=$desk_picture_dir/expected-top-2x.png
convert -size 786x254 'xc:rgb(45,45,48)' \
    "$res/title@2x.png" -geometry +10+14 -composite \
    "$res/close@2x.png" -geometry +740+20 -composite \
    "$res/minimize@2x.png" -geometry +690+8 -composite \
    -crop 782x168+2+2 +repage -alpha off "png24:$expected"
convert "$real" -crop 782x168+2+2 +repage "png24:$desk_tmp/real-top.png"
count=$(compare -metric AE -fuzz 0.5% "$desk_tmp/real-top.png" "$expected" null: 2>&1)
desk_check_eq "banner and glyphs are the 2x pictures pixel for pixel" 0 "$count"
# The same comparison against the 1x pictures blown up must fail, or it proves nothing.
convert -size 786x254 'xc:rgb(45,45,48)' \
    \( "$res/title.png" -scale 200% \) -geometry +10+14 -composite \
    -crop 782x168+2+2 +repage -alpha off "png24:$desk_tmp/blown-up.png"
count=$(compare -metric AE -fuzz 0.5% "$desk_tmp/real-top.png" "$desk_tmp/blown-up.png" null: 2>&1)
if [ "$count" -gt 500 ] 2>/dev/null; then
    desk_pass "unlike the 1x banner blown up ($count pixels differ)"
else
    desk_fail "the window looks like the 1x banner blown up ($count pixels differ)"
fi

# A drag on the band at this scale: the window manager counts in the screen's pixels, so the
# press must reach it in those, the first step that comes with it counted too.
sx=200 sy=300
xdotool windowmove "$win" "$sx" "$sy"
desk_wait_until 30 desk_window_origin_is "$win" "$sx" "$sy" ||
    desk_die "cannot put the window at $sx,$sy"
desk_quick_drag "$win" $((sx + 200)) $((sy + 20)) 60 60   # pressed at 100,10 of the window at 1x
read -r x y _ _ <<<"$(desk_geometry "$win")"
xdotool mouseup 1
desk_check_eq "a drag on the band: window position" $((sx + 60)),$((sy + 60)) "$x,$y"

desk_check_eq "no window but the main one" "$win" "$(desk_windows_of "$desk_program_pid")"
desk_finish
