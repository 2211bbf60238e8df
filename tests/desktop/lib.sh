# Harness for zintra's real-window tests; each test script sources it:
#
#   . "$(dirname "$0")/lib.sh" ZINTRA SHOW_MESSAGE_BOX GRAB_MAIN_WINDOW PICTURE_DIR
#
# It starts a private X server (Xvfb, 1280x1024) with the openbox window manager, makes a scratch
# working directory, puts a recording xdg-open first on PATH, and runs the program there with the
# xcb platform. Whatever way the test ends, everything it started is stopped and the scratch
# directory removed. Nothing here needs a display of its own, nor python.

# shellcheck shell=bash disable=SC2034  # the variables set here are for the scripts that source it
set -uo pipefail

desk_program=${1:?usage: TEST ZINTRA SHOW_MESSAGE_BOX GRAB_MAIN_WINDOW PICTURE_DIR}
desk_show_message_box=${2:-}
desk_grab_main_window=${3:-}
desk_picture_dir=${4:-}

desk_test_name=$(basename "$0" .sh)
desk_failures=0
desk_pids=()           # everything started, in order; stopped in reverse order
desk_program_pid=      # the program most recently started
desk_main_window=      # its main window
desk_runner=()         # what runs the programs and helpers: nothing here, wine for Windows ones

desk_log() { printf '%s: %s\n' "$desk_test_name" "$*" >&2; }

# A failed check: recorded, and the test goes on, so that one run shows every difference.
desk_fail() {
    desk_failures=$((desk_failures + 1))
    printf '%s: FAIL: %s\n' "$desk_test_name" "$*" >&2
}

# A failure after which nothing else can be checked.
desk_die() {
    printf '%s: FAIL (giving up): %s\n' "$desk_test_name" "$*" >&2
    desk_failures=$((desk_failures + 1))
    exit 1
}

desk_pass() { printf '%s: ok: %s\n' "$desk_test_name" "$*" >&2; }

desk_check_eq() {  # WHAT EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then
        desk_pass "$1"
    else
        desk_fail "$1: expected '$2', got '$3'"
    fi
}

desk_check_near() {  # WHAT EXPECTED ACTUAL TOLERANCE
    local diff=$(($3 - $2))
    if [ "${diff#-}" -le "$4" ]; then
        desk_pass "$1 ($3)"
    else
        desk_fail "$1: expected $2 (±$4), got $3"
    fi
}

desk_finish() {
    if [ "$desk_failures" -ne 0 ]; then
        if [ -s "$desk_tmp/program.log" ]; then
            desk_log "what the program wrote (last 60 lines):"
            tail -n 60 "$desk_tmp/program.log" >&2
        fi
        desk_log "$desk_failures check(s) failed"
        exit 1
    fi
    desk_log "all checks passed"
    exit 0
}

for tool in Xvfb openbox xdotool xclip xprop xwininfo xwd convert compare; do
    command -v "$tool" >/dev/null 2>&1 ||
        desk_die "$tool is missing; scripts/deps.sh test installs what these tests need"
done
[ -x "$desk_program" ] || desk_die "no program at $desk_program"

desk_tmp=$(mktemp -d "${TMPDIR:-/tmp}/zintra-desktop.XXXXXX") || desk_die "no scratch directory"
desk_work=$desk_tmp/work      # the program's working directory
desk_open_log=$desk_tmp/open.log
mkdir -p "$desk_work" "$desk_tmp/bin" "$desk_tmp/config" "$desk_tmp/cache" "$desk_tmp/data" \
    "$desk_tmp/runtime"
chmod 700 "$desk_tmp/runtime"
: >"$desk_open_log"

# The desktop's opener, replaced by one that writes down what it was asked to open. It ends with
# the status in opener-exit (0 when there is none), as a broken opener or one with no handler
# would.
cat >"$desk_tmp/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>'$desk_open_log'
echo \$\$ >>'$desk_tmp/opener-pids'
[ -f '$desk_tmp/opener-sleep' ] && sleep "\$(cat '$desk_tmp/opener-sleep')"
exit "\$(cat '$desk_tmp/opener-exit' 2>/dev/null || echo 0)"
EOF
chmod +x "$desk_tmp/bin/xdg-open"

# Nothing from the caller's session may leak in: no other display, bus, portal or settings.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER XDG_SESSION_TYPE \
    XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
    QT_FONT_DPI QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING
export XDG_CONFIG_HOME=$desk_tmp/config XDG_CACHE_HOME=$desk_tmp/cache \
    XDG_DATA_HOME=$desk_tmp/data XDG_RUNTIME_DIR=$desk_tmp/runtime
# A Korean desktop session, whatever the machine's own locale (or the language a script asks for
# in ZINTRA_DESKTOP_LANGUAGE): LANGUAGE picks the language on top of C.UTF-8, which every system
# has.
export LC_ALL=C.UTF-8 LANGUAGE=${ZINTRA_DESKTOP_LANGUAGE:-ko}
unset LC_MESSAGES LANG
export PATH=$desk_tmp/bin:$PATH
# In a sanitized build, leaks of the system's own libraries are not the program's; that they were
# left out is no news either.
desk_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$desk_here/lsan.supp:print_suppressions=0"
# ... and so that each of those leaks names its library, a sanitized program keeps every module it
# loaded to the end (ZINTRA_KEEP_MODULES, from the build; see keep_modules.cpp). The sanitizer's
# runtime stays first among the preloaded libraries, as it must.
if [ -n "${ZINTRA_KEEP_MODULES:-}" ]; then
    desk_asan_runtime=$(ldd "$desk_program" | awk '$1 ~ /^libasan\.so/ { print $3 }')
    [ -n "$desk_asan_runtime" ] ||
        desk_die "ZINTRA_KEEP_MODULES is set but $desk_program has no sanitizer runtime"
    desk_runner=(env "LD_PRELOAD=$desk_asan_runtime:$ZINTRA_KEEP_MODULES")
fi

desk_cleanup() {
    local i pid n
    # Openers that were told to take their time.
    if [ -f "$desk_tmp/opener-pids" ]; then
        while read -r pid; do
            kill -KILL "$pid" 2>/dev/null
        done <"$desk_tmp/opener-pids"
    fi
    for ((i = ${#desk_pids[@]} - 1; i >= 0; i--)); do
        pid=${desk_pids[i]}
        kill -0 "$pid" 2>/dev/null || continue
        kill -TERM "$pid" 2>/dev/null
        for ((n = 0; n < 50; n++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$desk_tmp"
}
trap desk_cleanup EXIT
trap 'exit 1' INT TERM HUP

# Runs COMMAND... every tenth of a second until it succeeds; fails after SECONDS.
desk_wait_until() {  # SECONDS COMMAND...
    local tries=$(($1 * 10))
    shift
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# --- the desktop -----------------------------------------------------------------------------

desk_wm_is_up() {
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]
}

# Starts Xvfb and openbox; false, with both stopped again, when the window manager cannot reach
# the display (seen on busy machines when another test's display went away at the same moment).
desk_try_desktop() {
    local fd_file=$desk_tmp/display xvfb wm
    : >"$fd_file"
    # No backing store: a window that is uncovered must paint itself again, as without a
    # compositor, so that a window that stops painting shows.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -bs 3>"$fd_file" \
        >"$desk_tmp/xvfb.log" 2>&1 &
    xvfb=$!
    desk_pids+=("$xvfb")
    desk_wait_until 30 desk_ready_or_gone "$xvfb" test -s "$fd_file"
    if ! [ -s "$fd_file" ]; then
        desk_log "Xvfb did not start ($(desk_alive "$xvfb")): $(cat "$desk_tmp/xvfb.log")"
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
        return 1
    fi
    DISPLAY=:$(head -n1 "$fd_file")
    export DISPLAY
    openbox --sm-disable >"$desk_tmp/openbox.log" 2>&1 &
    wm=$!
    desk_pids+=("$wm")
    desk_wait_until 30 desk_ready_or_gone "$wm" desk_wm_is_up
    if ! desk_wm_is_up; then
        desk_log "openbox did not start on DISPLAY=$DISPLAY (openbox $(desk_alive "$wm"), Xvfb $(desk_alive "$xvfb")): $(cat "$desk_tmp/openbox.log") $(cat "$desk_tmp/xvfb.log")"
        kill "$wm" "$xvfb" 2>/dev/null
        wait "$wm" "$xvfb" 2>/dev/null
        return 1
    fi
}

desk_start_desktop() {
    local attempt
    for attempt in 1 2 3; do
        if desk_try_desktop; then
            desk_log "desktop on DISPLAY=$DISPLAY"
            return 0
        fi
    done
    desk_die "no desktop after three tries"
}

# --- barriers ------------------------------------------------------------------------------
#
# A check that something did NOT happen (no move, no minimize, no box) cannot wait for it; it
# waits instead until everything sent so far has been handled: by the program, which stamps its
# window's _NET_WM_USER_TIME when it takes a key, and by the window manager, which handles
# requests in the order they come and moves a helper window of ours when asked.

desk_barrier_window=   # the helper, a stock message box parked in a corner
desk_barrier_spot=0

# Starts the helper; call it before the program, so that the program's window gets the focus.
desk_start_barrier_helper() {
    local pid
    [ -x "$desk_show_message_box" ] || desk_die "no show_message_box tool at '$desk_show_message_box'"
    (cd "$desk_tmp" && QT_QPA_PLATFORM=xcb exec "${desk_runner[@]}" "$desk_show_message_box" barrier barrier) \
        >>"$desk_tmp/barrier.log" 2>&1 &
    pid=$!
    desk_pids+=("$pid")
    desk_barrier_window=$(desk_wait_new_window "$pid" 30) || desk_die "the barrier helper did not show"
    desk_barrier_move
}

desk_window_origin_is() {  # WINDOW X Y
    local x y
    read -r x y _ _ <<<"$(desk_geometry "$1")"
    [ "$x $y" = "$2 $3" ]
}

# Whether WINDOW has reached X,Y in a drag whose mouse is at POINTER-X,POINTER-Y. A window manager
# may take up a move only after the mouse's first steps; a nudge at the end point lets it catch
# up.
desk_window_reaches() {  # WINDOW X Y POINTER-X POINTER-Y
    desk_window_origin_is "$1" "$2" "$3" && return 0
    xdotool mousemove $(($4 + 1)) "$5" mousemove "$4" "$5"
    return 1
}

# A drag whose first step comes with the press, as a quick hand gives: the mouse goes down at X,Y
# on the screen and travels DX,DY in ten steps. Returns with the button still down, once WINDOW
# has gone as far as the mouse, or has had five seconds to.
desk_quick_drag() {  # WINDOW X Y DX DY
    local win=$1 x=$2 y=$3 dx=$4 dy=$5 wx wy i
    read -r wx wy _ _ <<<"$(desk_geometry "$win")"
    xdotool mousemove "$x" "$y" mousedown 1 mousemove $((x + dx / 10)) $((y + dy / 10))
    for i in 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x + dx * i / 10)) $((y + dy * i / 10))
        sleep 0.05
    done
    desk_wait_until 5 desk_window_reaches "$win" $((wx + dx)) $((wy + dy)) $((x + dx)) $((y + dy))
}

# Moves the helper between two spots in the screen's far corner and waits until it has moved.
desk_barrier_move() {
    local x=$((1000 + 20 * desk_barrier_spot)) y=900
    desk_barrier_spot=$((1 - desk_barrier_spot))
    xdotool windowmove "$desk_barrier_window" "$x" "$y"
    desk_wait_until 30 desk_window_origin_is "$desk_barrier_window" "$x" "$y"
}

# A client may keep the stamp on a helper window that it names in _NET_WM_USER_TIME_WINDOW (Wine
# does).
desk_user_time() {  # WINDOW
    local holder
    holder=$(xprop -id "$1" _NET_WM_USER_TIME_WINDOW 2>/dev/null | awk '/window id/ { print $NF }')
    xprop -id "${holder:-$1}" _NET_WM_USER_TIME 2>/dev/null | awk '{ print $NF }'
}

desk_user_time_changed() {  # WINDOW BEFORE
    [ "$(desk_user_time "$1")" != "$2" ]
}

# Returns once the program has handled everything sent to it so far (WINDOW, the program's window
# with the keyboard focus, takes a Shift, which no window of the program acts on) and the window
# manager has handled everything the program asked of it before. Fails the test if either never
# answers.
desk_barrier() {  # WINDOW
    local before
    [ -n "$desk_barrier_window" ] || desk_die "desk_barrier needs desk_start_barrier_helper first"
    before=$(desk_user_time "$1")
    xdotool key shift
    desk_wait_until 30 desk_user_time_changed "$1" "$before" ||
        desk_fail "barrier: the program's window $1 took no key (it is not focused)"
    desk_barrier_move || desk_fail "barrier: the window manager did not move the helper"
}

# Succeeds once COMMAND does, or once PID has ended and nothing more can come of the wait.
desk_ready_or_gone() {  # PID COMMAND...
    local pid=$1
    shift
    "$@" || ! kill -0 "$pid" 2>/dev/null
}

desk_alive() {  # PID
    if kill -0 "$1" 2>/dev/null; then echo running; else echo ended; fi
}

# --- programs and windows --------------------------------------------------------------------

# Starts EXECUTABLE (default: the program) in the scratch working directory and waits for its main
# window; sets desk_program_pid and desk_main_window.
desk_start_program() {  # [EXECUTABLE [ARGS...]]
    local exe=${1:-$desk_program}
    [ $# -gt 0 ] && shift
    (cd "$desk_work" && QT_QPA_PLATFORM=xcb exec "${desk_runner[@]}" "$exe" "$@") >>"$desk_tmp/program.log" 2>&1 &
    desk_program_pid=$!
    desk_pids+=("$!")
    desk_main_window=$(desk_wait_new_window "$desk_program_pid" 30) ||
        desk_die "no window from $exe: $(cat "$desk_tmp/program.log")"
    # A test types and clicks only once the window manager has given the window the focus.
    desk_wait_until 30 desk_is_active "$desk_main_window" ||
        desk_die "the main window never became active"
}

# Visible windows of PID, one a line.
desk_windows_of() {  # PID [NAME-REGEX]
    if [ $# -gt 1 ]; then
        xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null
    else
        xdotool search --onlyvisible --pid "$1" 2>/dev/null
    fi
}

# Prints the first visible window of PID (whose name matches NAME-REGEX, if given) that is not one
# of the EXCLUDED windows, once there is one; fails after SECONDS.
desk_wait_new_window() {  # PID SECONDS [NAME-REGEX [EXCLUDED...]]
    local pid=$1 tries=$(($2 * 10)) name=${3:-} w x found
    shift 3 2>/dev/null || shift $#
    while ((tries-- > 0)); do
        for w in $(if [ -n "$name" ]; then desk_windows_of "$pid" "$name"; else desk_windows_of "$pid"; fi); do
            found=$w
            for x in "$@"; do
                [ "$w" = "$x" ] && found=
            done
            if [ -n "$found" ]; then
                echo "$found"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

desk_is_active() {  # WINDOW
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

desk_is_running() {  # PID
    kill -0 "$1" 2>/dev/null
}

desk_has_ended() {  # PID
    ! kill -0 "$1" 2>/dev/null
}

# Waits for PID (a process this test started) to end and sets desk_exit_status to its exit
# status; fails if it is still running after SECONDS. Not for a subshell: only the shell that
# started a process learns its status.
desk_wait_exit() {  # PID SECONDS
    desk_exit_status=
    desk_wait_until "$2" desk_has_ended "$1" || return 1
    desk_exit_status=0
    wait "$1" 2>/dev/null || desk_exit_status=$?
}

# --- window state and geometry ---------------------------------------------------------------

# "X Y WIDTH HEIGHT" of WINDOW's client area, X and Y on the screen.
desk_geometry() {  # WINDOW
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { if (w != "") print x, y, w, h; else exit 1 }'
}

# Normal, Iconic or Withdrawn, from the window manager's WM_STATE.
desk_wm_state() {  # WINDOW
    xprop -id "$1" WM_STATE 2>/dev/null | awk '/window state:/ { print $NF; found = 1 }
        END { if (!found) print "none" }'
}

desk_window_name() {  # WINDOW
    xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME([^)]*) = "\(.*\)"$/\1/p'
}

desk_transient_for() {  # WINDOW
    xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | awk '/window id/ { print $NF }'
}

# X window ids in decimal, as xdotool prints them.
desk_decimal_id() { printf '%d\n' "$1"; }

# --- mouse and keyboard ----------------------------------------------------------------------

desk_click() {  # WINDOW X Y [BUTTON]   (client coordinates)
    xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
}

desk_key() {  # KEY...
    xdotool key --delay 50 "$@"
}

# Keeps the pointer from hovering over anything that would change how it looks.
desk_park_pointer() {
    xdotool mousemove 0 0
}

# --- the screen ------------------------------------------------------------------------------

desk_screenshot() {  # OUT.png
    xwd -root -silent | convert xwd:- -alpha off "png24:$1"
}

# A screenshot of WINDOW's client area alone, taken once two in a row agree, so that no paint
# is still under way.
desk_window_shot() {  # WINDOW OUT.png
    local tries=50 prev=$desk_tmp/shot-prev.xwd cur=$desk_tmp/shot-cur.xwd
    rm -f "$prev"
    while ((tries-- > 0)); do
        xwd -id "$1" -silent >"$cur" 2>/dev/null || return 1
        if [ -f "$prev" ] && cmp -s "$prev" "$cur"; then
            convert "xwd:$cur" -alpha off "png24:$2"
            return
        fi
        mv "$cur" "$prev"
        sleep 0.05
    done
    return 1
}

# "R,G,B" of the pixel at X,Y of PICTURE.
desk_pixel() {  # PICTURE X Y
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
        sed -n 's/.*#\([0-9A-Fa-f]\{2\}\)\([0-9A-Fa-f]\{2\}\)\([0-9A-Fa-f]\{2\}\).*/\1 \2 \3/p' |
        { read -r r g b && printf '%d,%d,%d\n' "0x$r" "0x$g" "0x$b"; }
}

# The distinct colours in a rectangle of PICTURE, "R,G,B" one a line.
desk_colours_in() {  # PICTURE X Y WIDTH HEIGHT
    convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 -unique-colors txt:- |
        sed -n 's/.*#\([0-9A-Fa-f]\{2\}\)\([0-9A-Fa-f]\{2\}\)\([0-9A-Fa-f]\{2\}\).*/\1 \2 \3/p' |
        while read -r r g b; do printf '%d,%d,%d\n' "0x$r" "0x$g" "0x$b"; done
}

# --- the opener's record and the clipboard ---------------------------------------------------

desk_open_count() {
    wc -l <"$desk_open_log" | tr -d ' '
}

# From now on the opener ends with STATUS.
desk_set_opener_status() {  # STATUS
    printf '%s\n' "$1" >"$desk_tmp/opener-exit"
}

# From now on the opener sleeps SECONDS before it ends; 0 for none.
desk_set_opener_sleep() {  # SECONDS
    if [ "$1" = 0 ]; then
        rm -f "$desk_tmp/opener-sleep"
    else
        printf '%s\n' "$1" >"$desk_tmp/opener-sleep"
    fi
}

desk_open_count_is() {  # N
    [ "$(desk_open_count)" = "$1" ]
}

# Puts TEXT on the clipboard, served by an xclip of ours until someone else takes it over.
desk_set_clipboard() {  # TEXT
    printf '%s' "$1" >"$desk_tmp/clip"
    xclip -quiet -selection clipboard -i "$desk_tmp/clip" >/dev/null 2>&1 &
    desk_pids+=("$!")
    desk_wait_until 10 desk_clipboard_is "$1"
}

desk_clipboard_is() {  # TEXT
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}

# --- message boxes ---------------------------------------------------------------------------

# Waits for a message box of PID titled TITLE over the main window, takes a picture of it into
# OUT.png, checks that the main window owns it, and dismisses it with Return.
desk_take_message_box() {  # PID TITLE OUT.png
    local box
    box=$(desk_wait_new_window "$1" 30 "^$2\$" "$desk_main_window") || {
        desk_fail "no message box titled '$2'"
        return 1
    }
    desk_pass "a message box titled '$2'"
    desk_check_eq "the message box's owner" "$desk_main_window" \
        "$(desk_decimal_id "$(desk_transient_for "$box")")"
    desk_wait_until 30 desk_is_active "$box" || desk_fail "the message box never became active"
    desk_park_pointer
    desk_window_shot "$box" "$3" || desk_fail "the message box never settled for a screenshot"
    desk_key Return
    desk_wait_until 30 desk_window_gone "$box" || desk_fail "Return did not dismiss the message box"
}

# Waits for the program's warning box titled TITLE, dismisses it, and checks that it says TEXT
# (against a stock box with the same title and text). LABEL names the check; on a mismatch both
# pictures are kept in the pictures folder, named after STEM.
desk_expect_warning() {  # TITLE TEXT LABEL STEM
    local shot="$desk_tmp/$4.png" reference="$desk_tmp/$4-expected.png" differing
    desk_take_message_box "$desk_program_pid" "$1" "$shot" || return 1
    desk_reference_message_box "$1" "$2" "$reference"
    if differing=$(desk_same_message "$shot" "$reference"); then
        desk_pass "$3"
        return 0
    fi
    desk_fail "$3: the box differs in $differing pixels from a warning saying '$2'"
    if [ -n "$desk_picture_dir" ]; then
        mkdir -p "$desk_picture_dir"
        cp "$shot" "$reference" "$desk_picture_dir/"
    fi
    return 1
}

desk_window_gone() {  # WINDOW
    [ "$(xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ { print $NF }')" != IsViewable ]
}

# A picture of a stock warning box with TITLE and TEXT, as the reference for the program's own
# boxes.
desk_reference_message_box() {  # TITLE TEXT OUT.png
    [ -x "$desk_show_message_box" ] || desk_die "no show_message_box tool at '$desk_show_message_box'"
    local pid box
    (cd "$desk_work" && QT_QPA_PLATFORM=xcb exec "${desk_runner[@]}" "$desk_show_message_box" "$1" "$2") \
        >>"$desk_tmp/reference.log" 2>&1 &
    pid=$!
    desk_pids+=("$pid")
    box=$(desk_wait_new_window "$pid" 30) || desk_die "the reference message box did not show"
    desk_wait_until 30 desk_is_active "$box" || desk_die "the reference box never became active"
    desk_park_pointer
    desk_window_shot "$box" "$3" || desk_die "the reference box never settled for a screenshot"
    desk_key Return
    desk_wait_exit "$pid" 30 || desk_die "the reference box did not close"
}

# Succeeds when the two pictures have the same size and the same pixels; prints how many differ.
desk_same_picture() {  # A.png B.png [DIFF.png]
    local count
    count=$(compare -metric AE "$1" "$2" "${3:-null:}" 2>&1 >/dev/null)
    echo "$count"
    [ "$count" = 0 ]
}

# Succeeds when two message boxes show the same icon and text: the pictures have the same size
# and agree above the row of buttons (the bottom 40 rows), whose wording and look are the
# program's own choice. Prints how many pixels differ.
desk_same_message() {  # A.png B.png
    local size_a size_b w h
    size_a=$(convert "$1" -format '%w %h' info:) size_b=$(convert "$2" -format '%w %h' info:)
    if [ "$size_a" != "$size_b" ]; then
        echo "all (sizes $size_a and $size_b)"
        return 1
    fi
    read -r w h <<<"$size_a"
    convert "$1" -crop "${w}x$((h - 40))+0+0" +repage "png24:$desk_tmp/message-a.png"
    convert "$2" -crop "${w}x$((h - 40))+0+0" +repage "png24:$desk_tmp/message-b.png"
    desk_same_picture "$desk_tmp/message-a.png" "$desk_tmp/message-b.png"
}

# The same tests on another platform's programs: its harness adds itself (tests/windows/wine.sh).
if [ -n "${ZINTRA_DESKTOP_HARNESS:-}" ]; then
    # shellcheck source=/dev/null
    . "$ZINTRA_DESKTOP_HARNESS"
fi
