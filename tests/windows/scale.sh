#!/usr/bin/env bash
# zintra.exe under Wine at a display scale of DPI / 96 (the prefix's LogPixels): the window, its
# frame, the band's zones and the Download button all grow together, to round(393 s) x
# round(127 s), and the button's caption fits inside the button, centred, with room on every side.
# At 192 dpi the skin (the controls' rectangle aside, as in pixels.sh) is the Linux build's window
# at QT_SCALE_FACTOR=2, pixel for pixel. Between 1x and 2x no toolkit paints the same scale to
# hold it against, so landmarks are checked there: the frame's corners and thickness, the ground
# inside it, the button's light and dark edges, the 2x pictures scaled down (not the 1x ones blown
# up), an address typed into the box showing whole, and the close zone, which ends the program.
# The screenshots are kept in the build tree for a look.
#
#   scale.sh ZINTRA SHOW_MESSAGE_BOX GRAB_MAIN_WINDOW PICTURE_DIR DPI
. "$(dirname "$0")/lib.sh" "$@"
dpi=${5:?no DPI}
[ -n "$desk_picture_dir" ] || desk_die "no directory for the pictures"
mkdir -p "$desk_picture_dir"

# A skin pixel in the window's pixels, halves away from zero, as the program rounds.
px() { echo $((($1 * dpi + 48) / 96)); }
line=$(px 1)
[ "$line" -ge 1 ] || line=1

# The prefix's display scale, before any program of the test reads it.
for key in 'HKCU\Control Panel\Desktop' \
    'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >>"$desk_tmp/reg.log" 2>&1 ||
        desk_die "cannot set LogPixels: $(cat "$desk_tmp/reg.log")"
done

desk_start_desktop
desk_start_program
win=$desk_main_window
desk_park_pointer

real=$desk_picture_dir/wine-window-$dpi.png
rm -f "$real"
desk_window_shot "$win" "$real" || desk_die "the window never settled for a screenshot"

w=$(px 393) h=$(px 127)
desk_check_eq "window size at $dpi dpi" "${w}x$h" "$(convert "$real" -format '%wx%h' info:)"

frame=1,122,204 ground=45,45,48 control=61,61,68 highlight=87,87,90 shadow=51,51,58
desk_check_eq "frame, top left" "$frame" "$(desk_pixel "$real" 0 0)"
desk_check_eq "frame, bottom right" "$frame" "$(desk_pixel "$real" $((w - 1)) $((h - 1)))"
desk_check_eq "frame, its last row inward" "$frame" "$(desk_pixel "$real" $((line - 1)) $((h / 2)))"
desk_check_eq "ground, just inside the frame" "$ground" "$(desk_pixel "$real" "$line" $((h / 2)))"

# The button: client (299, 86) to (380, 114) at 96 dpi.
bl=$(px 299) bt=$(px 86) br=$(px 380) bb=$(px 114)
desk_check_eq "button, light top left edge" "$highlight" "$(desk_pixel "$real" "$bl" "$bt")"
desk_check_eq "button, light edge's last row" "$highlight" \
    "$(desk_pixel "$real" $((bl + 3)) $((bt + line - 1)))"
desk_check_eq "button, dark bottom right edge" "$shadow" \
    "$(desk_pixel "$real" $((br - 1)) $((bb - 1)))"
desk_check_eq "button, dark edge's first row" "$shadow" \
    "$(desk_pixel "$real" $((br - 3)) $((bb - line)))"
desk_check_eq "button, its face inside the edges" "$control" \
    "$(desk_pixel "$real" $((bl + line)) $((bt + line)))"

# The caption's ink inside the button's edges: a clipped caption reaches both sides.
iw=$((br - bl - 2 * line)) ih=$((bb - bt - 2 * line))
ink=$(convert "$real" -crop "${iw}x$ih+$((bl + line))+$((bt + line))" +repage -fuzz 4% \
    -fill black -opaque "rgb($control)" -format '%@' info:)
read -r kw kh kx ky <<<"$(echo "$ink" | sed 's/[x+]/ /g')"
left=$kx right=$((iw - kx - kw)) top=$ky bottom=$((ih - ky - kh))
desk_log "caption ink ${kw}x$kh in ${iw}x$ih: margins left $left right $right top $top bottom $bottom"
if [ "$kw" -gt $((iw / 4)) ] && [ "$left" -ge "$(px 4)" ] && [ "$right" -ge "$(px 4)" ] &&
    [ "$top" -ge 1 ] && [ "$bottom" -ge 1 ] && [ $((left - right)) -le 2 ] &&
    [ $((right - left)) -le 2 ]; then
    desk_pass "the caption fits inside the button, centred"
else
    desk_fail "the caption does not fit the button (ink $ink in ${iw}x$ih)"
fi

if [ "$dpi" = 192 ]; then
    if [ -x "$desk_grab_main_window" ]; then
        grab=$desk_picture_dir/linux-window-2x.png
        diff=$desk_picture_dir/wine-difference-2x.png
        rm -f "$grab" "$diff"
        (cd "$desk_work" && QT_SCALE_FACTOR=2 QT_QPA_PLATFORM=offscreen \
            "$desk_grab_main_window" "$grab") >>"$desk_tmp/grab.log" 2>&1 ||
            desk_die "grab_main_window failed: $(cat "$desk_tmp/grab.log")"
        # The controls' rectangle (row 81 down at 1x, inside the frame) left out, as at 1x.
        without_controls() {  # IN.png OUT.png
            convert "$1" -fill black \
                -draw "rectangle 2,162 $((w - 3)),$((h - 3))" "png24:$2"
        }
        without_controls "$real" "$desk_tmp/real.png"
        without_controls "$grab" "$desk_tmp/grab.png"
        if differing=$(desk_same_picture "$desk_tmp/real.png" "$desk_tmp/grab.png" "$diff"); then
            desk_pass "the skin at 200 % is the Linux window's at QT_SCALE_FACTOR=2"
            rm -f "$diff"
        else
            desk_fail "$differing pixels of the skin differ from the Linux window at 2x (see $diff)"
        fi
    else
        desk_log "no Linux grab_main_window at '$desk_grab_main_window': the 2x comparison is left out"
    fi
fi

# Between 1x and 2x the banner and glyphs are the 2x pictures scaled down, not the 1x ones blown
# up: the band (inside the frame, above the controls) is nearer to the 2x pictures scaled to their
# places by ImageMagick than to the 1x ones scaled up the same way. Filters differ from GDI+'s, so
# neither is pixel for pixel; which one is nearer is what tells them apart.
if [ "$dpi" != 96 ] && [ "$dpi" != 192 ]; then
    res=$(cd "$(dirname "$0")/../../res" && pwd)
    band="$((w - 2 * line))x$(($(px 81) - line))+$line+$line"
    expected() {  # SUFFIX DENSITY OUT.png
        local args=() picture name x y bw bh bx by vl vt vr vb d=$2
        for picture in title:5:7 close:370:10 minimize:345:4; do
            IFS=: read -r name x y <<<"$picture"
            # The part with any alpha, in whole 1x pixels, as the program keeps it.
            read -r bw bh bx by <<<"$(convert "$res/$name@2x.png" -alpha extract -format '%@' info: |
                sed 's/[x+]/ /g')"
            vl=$((bx / 2)) vt=$((by / 2)) vr=$(((bx + bw - 1) / 2 + 1)) vb=$(((by + bh - 1) / 2 + 1))
            args+=(\( "$res/$name$1.png" -crop "$(((vr - vl) * d))x$(((vb - vt) * d))+$((vl * d))+$((vt * d))"
                +repage -filter Catrom
                -resize "$(($(px $((x + vr))) - $(px $((x + vl)))))x$(($(px $((y + vb))) - $(px $((y + vt)))))!" \)
                -geometry "+$(px $((x + vl)))+$(px $((y + vt)))" -composite)
        done
        convert -size "${w}x$h" "xc:rgb($ground)" "${args[@]}" -crop "$band" +repage -alpha off \
            "png24:$3"
    }
    expected @2x 2 "$desk_tmp/from-2x.png"
    expected "" 1 "$desk_tmp/from-1x.png"
    convert "$real" -crop "$band" +repage "png24:$desk_tmp/band.png"
    mae() { compare -metric MAE "$1" "$2" null: 2>&1 | sed 's/ .*//; s/\..*//'; }
    to2x=$(mae "$desk_tmp/band.png" "$desk_tmp/from-2x.png")
    to1x=$(mae "$desk_tmp/band.png" "$desk_tmp/from-1x.png")
    desk_log "band's mean difference: $to2x from the 2x pictures scaled down, $to1x from the 1x blown up"
    if [ "$to2x" -lt "$to1x" ] 2>/dev/null; then
        desk_pass "banner and glyphs are the 2x pictures scaled down"
    else
        desk_fail "banner and glyphs look like the 1x pictures blown up ($to2x against $to1x)"
    fi
fi

# An address typed into the box shows whole: the box holds a line of its font, the letters'
# descenders and the caret (as tall as the font, from the top of the box) end above its bottom.
# The box: client (14, 88) to (292, 111) at 96 dpi, inside its one-pixel border.
xl=$(px 14) xt=$(px 88) xr=$(px 292) xb=$(px 111)
desk_check_eq "address box, its face's far corner" "$control" \
    "$(desk_pixel "$real" $((xr - 2)) $((xb - 2)))"
desk_click "$win" $(((xl + xr) / 2)) $(((xt + xb) / 2))
xdotool type --delay 20 'https://jpg.example/gy'
desk_park_pointer
typed=$desk_picture_dir/wine-typed-$dpi.png
desk_window_shot "$win" "$typed" || desk_die "the window never settled after typing"
bw=$((xr - xl - 2)) bh=$((xb - xt - 2))
ink=$(convert "$typed" -crop "${bw}x$bh+$((xl + 1))+$((xt + 1))" +repage -fuzz 4% \
    -fill black -opaque "rgb($control)" -format '%@' info:)
read -r kw kh kx ky <<<"$(echo "$ink" | sed 's/[x+]/ /g')"
top=$ky bottom=$((bh - ky - kh))
desk_log "address ink ${kw}x$kh in ${bw}x$bh: margins top $top bottom $bottom"
if [ "$kh" -ge "$(px 12)" ] && [ "$bottom" -ge 1 ] && [ "$kw" -lt $((bw - 2)) ]; then
    desk_pass "the typed address shows whole in the box"
else
    desk_fail "the typed address is cut by the box (ink $ink in ${bw}x$bh)"
fi

# The About box, from the system menu: its client area grows with the scale too, from 255 x 101.
desk_key alt+space
if menu=$(desk_wait_new_window "$desk_program_pid" 30 "" "$win"); then
    desk_key Up Up Return
    if about=$(desk_wait_new_window "$desk_program_pid" 30 '^zintra 정보$' "$win" "$menu"); then
        read -r _ _ aw ah <<<"$(desk_geometry "$about")"
        desk_check_eq "About box's client size at $dpi dpi" "$(px 255)x$(px 101)" "${aw}x$ah"
        desk_window_shot "$about" "$desk_picture_dir/wine-about-$dpi.png" || true
        desk_key Return
        desk_wait_until 30 desk_window_gone "$about" || desk_fail "the About box stayed open"
    else
        desk_fail "no About box from the system menu"
    fi
else
    desk_fail "no system menu after alt+space"
fi
desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active again"

# A release in the middle of the close zone (360..380 x 0..30 at 96 dpi) ends the program.
desk_click "$win" $((($(px 360) + $(px 380)) / 2)) "$(px 15)"
desk_wait_exit "$desk_program_pid" 30 || desk_fail "a click on the scaled close zone left the program running"
desk_finish
