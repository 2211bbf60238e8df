#!/usr/bin/env bash
# The program on a Wayland compositor (weston, headless) through Qt's wayland platform: it shows
# its window there, with the application id of its desktop entry and the pixels of the window
# painted off screen, writes no warning, and ends cleanly when it is sent SIGTERM. The harness's
# X11 desktop is not started; only its bookkeeping and checks are used.
. "$(dirname "$0")/lib.sh" "$@"

for tool in weston weston-screenshooter; do
    command -v "$tool" >/dev/null 2>&1 ||
        desk_die "$tool is missing; scripts/deps.sh test installs what these tests need"
done
[ -x "$desk_grab_main_window" ] || desk_die "no grab_main_window tool at '$desk_grab_main_window'"

# Pixman renders on the headless output, so that a screenshot holds the clients' pixels; --debug
# lets the screenshooter in. The shell shows no panel: a window that weston places before the
# shell's panel is up (a busy machine) may go under it, and its top would be hidden.
socket=zintra-wayland
printf '[shell]\npanel-position=none\n' >"$desk_tmp/weston.ini"
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --use-pixman --debug \
    --config="$desk_tmp/weston.ini" --width=1024 --height=768 >"$desk_tmp/weston.log" 2>&1 &
compositor=$!
desk_pids+=("$compositor")
desk_wait_until 30 desk_ready_or_gone "$compositor" test -S "$XDG_RUNTIME_DIR/$socket"
[ -S "$XDG_RUNTIME_DIR/$socket" ] || desk_die "weston did not start: $(cat "$desk_tmp/weston.log")"
export WAYLAND_DISPLAY=$socket

# The client's side of the protocol goes to its standard error too (WAYLAND_DEBUG), each of those
# lines stamped "[time]"; whatever else it writes there is a warning.
(cd "$desk_work" && WAYLAND_DEBUG=client QT_QPA_PLATFORM=wayland exec "${desk_runner[@]}" "$desk_program") \
    >"$desk_tmp/program.out" 2>"$desk_tmp/program.err" &
desk_program_pid=$!
desk_pids+=("$desk_program_pid")
said() {  # what the program wrote that is not the protocol
    grep -Ev '^\[ *[0-9]+\.[0-9]+\] ' "$desk_tmp/program.err"
    cat "$desk_tmp/program.out"
}
committed_buffer() {
    grep -Eq 'wl_surface@[0-9]+\.attach\(wl_buffer@[0-9]+' "$desk_tmp/program.err" &&
        grep -q 'xdg_toplevel@' "$desk_tmp/program.err"
}
desk_wait_until 30 desk_ready_or_gone "$desk_program_pid" committed_buffer ||
    desk_die "the program never showed a window on Wayland: $(said)"
desk_is_running "$desk_program_pid" || desk_die "the program ended: $(said)"
desk_pass "the program showed a top-level window through the wayland platform"
desk_check_eq "the window's application id is the desktop entry's" 1 \
    "$(grep -c 'xdg_toplevel@[0-9]*\.set_app_id("io\.github\.zintra\.Zintra")' "$desk_tmp/program.err")"

# What the compositor shows: the program's window, found by its frame, holds the pixels of the
# window painted off screen (the address box aside, whose cursor and focus are the desktop's).
shots=$desk_tmp/shots
mkdir -p "$shots"
find_window() {
    rm -f "$shots"/*.png
    (cd "$shots" && timeout 30 weston-screenshooter) >>"$desk_tmp/shooter.log" 2>&1 || return 1
    shot=$(ls "$shots"/*.png 2>/dev/null | head -n1)
    [ -n "$shot" ] || return 1
    # The bounding box of the frame's colour: the window's outline.
    where=$(convert "$shot" -fill black +opaque 'rgb(1,122,204)' -trim -format '%w %h %X %Y' info: \
        2>/dev/null)
    read -r fw fh fx fy <<<"$where"
    [ "$fw $fh" = "393 127" ]
}
if desk_wait_until 30 find_window; then
    desk_pass "the compositor shows a 393 x 127 window framed in the skin's blue"
    convert "$shot" -crop "393x127${fx}${fy}" +repage -alpha off "png24:$desk_tmp/real.png"
    (cd "$desk_work" && QT_QPA_PLATFORM=offscreen WAYLAND_DISPLAY='' "$desk_grab_main_window" \
        "$desk_tmp/grab.png") >>"$desk_tmp/grab.log" 2>&1 ||
        desk_die "grab_main_window failed: $(cat "$desk_tmp/grab.log")"
    for f in real grab; do
        convert "$desk_tmp/$f.png" -fill black -draw 'rectangle 14,88 291,110' \
            "png24:$desk_tmp/$f-nobox.png"
    done
    if differing=$(desk_same_picture "$desk_tmp/real-nobox.png" "$desk_tmp/grab-nobox.png"); then
        desk_pass "the window on Wayland matches the off-screen one, the address box aside"
    else
        desk_fail "the window on Wayland differs from the off-screen one in $differing pixels"
        [ -n "$desk_picture_dir" ] && mkdir -p "$desk_picture_dir" &&
            cp "$desk_tmp/real.png" "$desk_picture_dir/wayland-window.png"
    fi
else
    desk_fail "no window of the program on the compositor's screen (the frame's colour at: ${where:-none}; $(cat "$desk_tmp/shooter.log"))"
    [ -n "$desk_picture_dir" ] && [ -f "${shot:-}" ] && mkdir -p "$desk_picture_dir" &&
        cp "$shot" "$desk_picture_dir/wayland-screen.png"
fi

kill -TERM "$desk_program_pid"
desk_wait_exit "$desk_program_pid" 30 || desk_fail "SIGTERM did not end the program"
desk_check_eq "ended by SIGTERM, the exit status" 0 "$desk_exit_status"
desk_check_eq "the program wrote no warning" "" "$(said)"
desk_check_eq "the compositor is still up" yes "$(desk_is_running "$compositor" && echo yes)"
desk_finish
