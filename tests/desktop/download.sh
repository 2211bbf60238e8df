#!/usr/bin/env bash
# The Download button with a real mouse and keyboard: a good address typed or pasted into the box
# writes click.html and asks the desktop once to open it; an opener that fails gets the program's
# not-opened box; an empty or wrong address gets the program's warning box instead. Every press
# leaves the box empty.
. "$(dirname "$0")/lib.sh" "$@"

desk_start_desktop
desk_start_barrier_helper
desk_start_program
win=$desk_main_window
page=$desk_work/click.html
url=file://$desk_work/click.html

empty_message='빈칸입니다. 주소를 입력해주세요.'
wrong_message='주소를 제대로 입력하지 않으셨습니다.'

# The inside of the address box, within its frame.
box_inside() {  # PICTURE
    desk_colours_in "$1" 17 91 272 17
}
box_shot() {
    desk_park_pointer
    desk_window_shot "$win" "$desk_tmp/box.png" || desk_die "the window never settled"
    box_inside "$desk_tmp/box.png"
}
box_is_empty() {
    [ "$(box_shot)" = 61,61,68 ]
}
box_has_text() {
    ! box_is_empty
}

# Puts TEXT into the box: typed key by key, or pasted from the clipboard, or nothing at all.
fill_box() {  # typed|pasted|nothing TEXT
    case $1 in
        typed)
            desk_click "$win" 150 99
            xdotool type --delay 20 "$2"
            ;;
        pasted)
            desk_set_clipboard "$2" || desk_die "cannot put the address on the clipboard"
            desk_click "$win" 150 99
            desk_key ctrl+v
            ;;
        nothing) ;;
    esac
    if [ "$1" != nothing ]; then
        # The text shows in the box before Download is pressed.
        desk_wait_until 10 box_has_text || desk_fail "$1 text never showed in the box"
    fi
}

press_download() {
    desk_click "$win" 339 100
}

# Good addresses: how the text gets into the box, the text, the page it gives.
opens=0
while IFS='|' read -r how address expected_page; do
    fill_box "$how" "$address"
    press_download
    opens=$((opens + 1))
    desk_wait_until 30 desk_open_count_is "$opens" ||
        desk_fail "$how address: expected $opens open request(s), got $(desk_open_count)"
    desk_check_eq "$how address: the open request names the new page" "$url" \
        "$(sed -n "${opens}p" "$desk_open_log")"
    if [ -f "$page" ] && cmp -s "$page" <(printf '%s' "$expected_page"); then
        desk_pass "$how address: click.html holds the link"
    else
        desk_fail "$how address: click.html holds '$(cat "$page" 2>/dev/null)', expected '$expected_page'"
    fi
    desk_wait_until 10 box_is_empty || desk_fail "$how address: box not emptied: $(box_shot | tr '\n' ' ')"
    desk_check_eq "$how address: no window but the main one" "$win" "$(desk_windows_of "$desk_program_pid")"
done <<'EOF_GOOD'
typed|http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fvoice7.mp3|<a href=http://media.example.com/vr/dir1/voice7.mp3>Please save it by clicked right mouse button.</a>
pasted|http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fdir2%2Fx9.mp3&no=3|<a href=http://media.example.com/vr/dir1/dir2/x9.mp3>Please save it by clicked right mouse button.</a>
EOF_GOOD

# An opener that fails (no handler, a broken browser): the page is still written, and the program
# says it could not be opened and where the page is.
desk_set_opener_status 1
fill_box typed 'http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir3%2Fvoice8.mp3'
press_download
opens=$((opens + 1))
desk_expect_warning zintra "$(printf '링크 페이지를 열지 못했습니다. 브라우저에서 직접 열어주세요.\n경로: %s' "$page")" \
    "a failing opener: the page-not-opened message" message-box-opener
desk_check_eq "a failing opener: it was asked once" "$opens" "$(desk_open_count)"
desk_check_eq "a failing opener: click.html holds the new link" \
    '<a href=http://media.example.com/vr/dir3/voice8.mp3>Please save it by clicked right mouse button.</a>' \
    "$(cat "$page" 2>/dev/null)"
desk_wait_until 10 box_is_empty || desk_fail "a failing opener: box not emptied"
desk_set_opener_status 0

# While the opener takes its time (here longer than the program waits for it), the window still
# paints: covered by another window and uncovered again, it shows itself whole, the address
# still in the box, before the press is over.
fill_box typed 'http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir4%2Fvoice9.mp3'
# The picture to hold the waiting window against has the focus where the click will put it, on the
# button: in the box, the caret would blink on its own timer and the two pictures could differ
# by it alone.
desk_key Tab
desk_park_pointer
desk_window_shot "$win" "$desk_tmp/before-slow-open.png" || desk_die "the window never settled"
desk_set_opener_sleep 30
read -r wx wy _ _ <<<"$(desk_geometry "$win")"
press_download
opens=$((opens + 1))
desk_wait_until 10 desk_open_count_is "$opens" || desk_fail "a slow opener: never asked"
xdotool windowraise "$desk_barrier_window" windowmove "$desk_barrier_window" "$wx" "$wy"
desk_wait_until 10 desk_window_origin_is "$desk_barrier_window" "$wx" "$wy"
desk_barrier_move
desk_park_pointer
desk_window_shot "$win" "$desk_tmp/during-slow-open.png" || desk_fail "the window never settled"
if differing=$(desk_same_picture "$desk_tmp/before-slow-open.png" "$desk_tmp/during-slow-open.png"); then
    desk_pass "a slow opener: the window repaints while the program waits for it"
else
    desk_fail "a slow opener: $differing pixels differ after the window was uncovered during the wait"
fi
desk_wait_until 10 box_is_empty || desk_fail "a slow opener: box not emptied after the wait"
desk_check_eq "a slow opener that is still running counts as opened: no window but the main one" \
    "$win" "$(desk_windows_of "$desk_program_pid")"
desk_set_opener_sleep 0

# Addresses that get a warning instead: how, the text, which message.
last_page=$(cat "$page" 2>/dev/null)
n=0
while IFS='|' read -r how address which; do
    n=$((n + 1))
    case $which in
        empty) message=$empty_message ;;
        wrong) message=$wrong_message ;;
    esac
    fill_box "$how" "$address"
    press_download
    desk_expect_warning zintra "$message" "'$address' ($how): the $which-address message" \
        "message-box-$n"
    desk_wait_until 10 box_is_empty || desk_fail "'$address' ($how): box not emptied"
    desk_check_eq "'$address' ($how): no open request" "$opens" "$(desk_open_count)"
    desk_check_eq "'$address' ($how): click.html untouched" "$last_page" "$(cat "$page" 2>/dev/null)"
done <<'EOF_BAD'
nothing||empty
pasted|   |wrong
pasted|HTTP://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fvoice7.mp3|wrong
typed|http://voice.example.com/voicereple/voice_linktag?vr=v|wrong
EOF_BAD

desk_check_eq "the program still runs" yes "$(desk_is_running "$desk_program_pid" && echo yes)"
desk_finish
