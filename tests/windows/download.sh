#!/usr/bin/env bash
# The Download button of zintra.exe under Wine with a real mouse and keyboard: a good address typed
# or pasted into the box writes click.html with the exact link and asks the desktop once to open
# it (ShellExecuteW hands the page to winebrowser, which asks xdg-open: the recording one); an
# empty or wrong address gets the program's warning box instead; with no program for .html pages
# (the prefix's file type taken away) the page is still written and the program says that it could
# not open it, and where the page is, by its full Windows path. Every press leaves the box empty.
. "$(dirname "$0")/lib.sh" "$@"

desk_start_desktop
desk_start_barrier_helper
desk_start_program
win=$desk_main_window
page=$desk_work/click.html
url=file://$desk_work/click.html
# The working folder as Windows programs under Wine see it: on drive Z:, the host's root.
windows_page="Z:${page//\//\\}"

empty_message='빈칸입니다. 주소를 입력해주세요.'
wrong_message='주소를 제대로 입력하지 않으셨습니다.'

# The inside of the address box, within its frame.
box_shot() {
    desk_park_pointer
    desk_window_shot "$win" "$desk_tmp/box.png" || desk_die "the window never settled"
    desk_colours_in "$desk_tmp/box.png" 17 91 272 17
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
        desk_wait_until 10 box_has_text || desk_fail "$1 text never showed in the box"
    fi
}

press_download() {
    desk_wait_until 30 desk_is_active "$win" || desk_fail "the main window is not active"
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
        desk_pass "$how address: click.html holds the link, byte for byte"
    else
        desk_fail "$how address: click.html holds '$(od -c "$page" 2>/dev/null | head -3)', expected '$expected_page'"
    fi
    desk_wait_until 10 box_is_empty || desk_fail "$how address: box not emptied: $(box_shot | tr '\n' ' ')"
    desk_check_eq "$how address: no window but the main one" "$win" "$(desk_windows_of "$desk_program_pid")"
done <<'EOF_GOOD'
typed|http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fvoice7.mp3|<a href=http://media.example.com/vr/dir1/voice7.mp3>Please save it by clicked right mouse button.</a>
pasted|http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fdir2%2Fx9.mp3&no=3|<a href=http://media.example.com/vr/dir1/dir2/x9.mp3>Please save it by clicked right mouse button.</a>
EOF_GOOD
ls "$desk_work" | grep -v '^click\.html$' | grep . &&
    desk_fail "something beside click.html was left in the working folder"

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
        "wine-message-box-$n"
    desk_wait_until 10 box_is_empty || desk_fail "'$address' ($how): box not emptied"
    desk_check_eq "'$address' ($how): no open request" "$opens" "$(desk_open_count)"
    desk_check_eq "'$address' ($how): click.html untouched" "$last_page" "$(cat "$page" 2>/dev/null)"
done <<'EOF_BAD'
nothing||empty
pasted|   |wrong
pasted|HTTP://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fvoice7.mp3|wrong
typed|http://voice.example.com/voicereple/voice_linktag?vr=v|wrong
EOF_BAD

# No program for .html pages: ShellExecuteW finds no association (a result of 32 or less), the
# page is written all the same and the program says where it is.
wine reg delete 'HKCR\.html' /f >>"$desk_tmp/reg.log" 2>&1 ||
    desk_die "cannot take the .html file type away: $(cat "$desk_tmp/reg.log")"
fill_box typed 'http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir3%2Fvoice8.mp3'
press_download
desk_expect_warning zintra "$(printf '링크 페이지를 열지 못했습니다. 브라우저에서 직접 열어주세요.\n경로: %s' "$windows_page")" \
    "no program for .html: the page-not-opened message with the page's full path" \
    wine-message-box-not-opened
desk_check_eq "no program for .html: nothing more asked of the desktop" "$opens" "$(desk_open_count)"
desk_check_eq "no program for .html: click.html holds the new link" \
    '<a href=http://media.example.com/vr/dir3/voice8.mp3>Please save it by clicked right mouse button.</a>' \
    "$(cat "$page" 2>/dev/null)"
desk_wait_until 10 box_is_empty || desk_fail "no program for .html: box not emptied"

desk_check_eq "the program still runs" yes "$(desk_is_running "$desk_program_pid" && echo yes)"
desk_finish
