#!/usr/bin/env bash
# The whole journey on the installed program, with real parts: a copy built with its media host
# on a loopback web server of this test's own is installed into a scratch prefix and started from
# its desktop entry's Exec line, in an empty folder, on Xvfb with openbox. An empty box and a
# malformed address each get a warning box and no page. Then a link-tag address goes onto the
# clipboard with xclip, is pasted with Ctrl+V and Download is clicked with the mouse; the desktop's
# opener, a stand-in that hands the page to headless Chromium, is asked to open click.html;
# Chromium's DOM of it holds exactly one link, to the recording; Chromium loads that link, and the
# server answers it with the whole recording.
#
#   journey.sh ZINTRA SHOW_MESSAGE_BOX GRAB_MAIN_WINDOW PICTURE_DIR E2E_BUILD MEDIA_HOST
#
# E2E_BUILD is the build configured with ZINTRA_MEDIA_HOST=MEDIA_HOST (127.0.0.1:PORT), ZINTRA
# its program. The port is fixed when that copy is built; the test runs in a network namespace of
# its own where it is always free (and where nothing outside this machine can be reached), or,
# where none can be made, checks that it is free.

e2e_build=${5:?usage: journey.sh ZINTRA SHOW_MESSAGE_BOX GRAB_MAIN_WINDOW PICTURE_DIR E2E_BUILD MEDIA_HOST}
media_host=${6:?no media host}
port=${media_host##*:}

# The X server's socket goes into a folder of the test's own as well (a mount namespace with a
# fresh /tmp/.X11-unix): an X server picks its display by the abstract socket it can bind, which
# is per network namespace, so in a network of its own it would take the name of another test's
# display in the shared folder, and the two would unlink each other's socket on the way out.
if [ -z "${ZINTRA_JOURNEY_NETNS:-}" ] && command -v unshare >/dev/null 2>&1; then
    netns=(--net --mount)
    if [ "$(id -u)" -ne 0 ]; then
        netns=(--user --map-root-user --net --mount)
    fi
    if unshare "${netns[@]}" true 2>/dev/null; then
        ZINTRA_JOURNEY_NETNS=1 exec unshare "${netns[@]}" bash "$0" "$@"
    fi
fi

. "$(dirname "$0")/lib.sh" "$@"

if [ -n "${ZINTRA_JOURNEY_NETNS:-}" ]; then
    ip link set lo up 2>/dev/null || desk_die "cannot bring up the loopback device of the test's own network"
    mkdir -p /tmp/.X11-unix 2>/dev/null
    mount -t tmpfs -o mode=1777 zintra-x11 /tmp/.X11-unix 2>/dev/null ||
        desk_die "cannot give the test's X server a socket folder of its own"
    desk_log "in a network namespace of its own"
fi
for tool in python3 chromium cmake; do
    command -v "$tool" >/dev/null 2>&1 ||
        desk_die "$tool is missing; scripts/deps.sh test installs what these tests need"
done
python3 -c 'import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))' "$port" 2>/dev/null ||
    desk_die "port $port on 127.0.0.1 is taken; the copy under test was built to fetch from it"

here=$(cd "$(dirname "$0")" && pwd)
prefix=$desk_tmp/prefix
entry=$prefix/share/applications/io.github.zintra.Zintra.desktop
media_path=/vr/dir1/voice7.mp3
media_url=http://$media_host$media_path
address='http://voice.example.com/voicereple/voice_linktag?vr=vr%2Fdir1%2Fvoice7.mp3'
page=$desk_work/click.html

# --- the installed copy ----------------------------------------------------------------------

cmake --install "$e2e_build" --prefix "$prefix" >"$desk_tmp/install.log" 2>&1 ||
    desk_die "install failed: $(cat "$desk_tmp/install.log")"
[ -f "$entry" ] || desk_die "no desktop entry at $entry"
desk_check_eq "the installed copy fetches from the test's server" "$media_url" \
    "$("$prefix/bin/zintra" --print "$address" 2>&1)"

# --- the media host ----------------------------------------------------------------------------

www=$desk_tmp/www
server_log=$desk_tmp/server.log
mkdir -p "$www/vr/dir1"
# Ten silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono): 4170 bytes.
python3 -c 'import sys
frame = bytes([0xFF, 0xFB, 0x90, 0xC0]) + bytes(413)
open(sys.argv[1], "wb").write(frame * 10)' "$www$media_path"
media_size=$(stat -c %s "$www$media_path")
: >"$server_log"
python3 "$here/media_server.py" "$www" "$port" "$server_log" "$desk_tmp/server-ready" \
    >"$desk_tmp/server.out" 2>&1 &
server=$!
desk_pids+=("$server")
desk_wait_until 30 desk_ready_or_gone "$server" test -s "$desk_tmp/server-ready"
[ -s "$desk_tmp/server-ready" ] || desk_die "the web server did not start: $(cat "$desk_tmp/server.out")"

# --- the desktop's opener: writes down what it is asked to open and hands it to Chromium --------

chromium_flags=(--headless --no-sandbox --disable-gpu --disable-quic --no-first-run
    --disable-background-networking --disable-component-update --disable-sync)
# Chromium with a profile of its own, given a time limit, its DOM of URL into OUT.
chromium_dom() {  # URL OUT
    local profile
    profile=$(mktemp -d "$desk_tmp/chromium-profile.XXXXXX")
    timeout -k 5 90 chromium "${chromium_flags[@]}" --user-data-dir="$profile" --dump-dom "$1" \
        >"$2.part" 2>>"$desk_tmp/chromium.log" </dev/null && mv "$2.part" "$2"
}
{
    printf '#!/usr/bin/env bash\n'
    printf 'printf "%%s\\n" "$*" >>%q\n' "$desk_open_log"
    declare -p chromium_flags desk_tmp
    declare -f chromium_dom
    # The real opener returns at once and leaves the browser to it; so does this one.
    printf 'n=$(wc -l <%q)\n' "$desk_open_log"
    printf '(chromium_dom "$1" "$desk_tmp/dom-$n.html"; echo $? >"$desk_tmp/dom-$n.status") ' 
    printf '</dev/null >/dev/null 2>&1 &\n'
    printf 'echo $! >"$desk_tmp/chromium-$n.pid"\n'
} >"$desk_tmp/bin/xdg-open"
chmod +x "$desk_tmp/bin/xdg-open"

# --- the program, from its desktop entry, in an empty folder -----------------------------------

exec_line=$(sed -n 's/^Exec=//p' "$entry")
[[ $exec_line != *%* ]] || desk_fail "the Exec line takes arguments ($exec_line); none is given here"
read -r -a exec_words <<<"$exec_line"
desk_check_eq "the working folder is empty" "" "$(ls -A "$desk_work")"
desk_start_desktop
export PATH=$prefix/bin:$PATH
desk_start_program "${exec_words[@]}"
win=$desk_main_window

# The inside of the address box, within its frame, is the control colour alone when it is empty.
box_is_empty() {
    desk_park_pointer
    desk_window_shot "$win" "$desk_tmp/box.png" || return 1
    [ "$(desk_colours_in "$desk_tmp/box.png" 17 91 272 17)" = 61,61,68 ]
}
box_has_text() { ! box_is_empty; }
paste_address() {  # TEXT
    desk_set_clipboard "$1" || desk_die "cannot put '$1' on the clipboard"
    desk_click "$win" 150 99
    desk_key ctrl+v
    desk_wait_until 10 box_has_text || desk_fail "the pasted text never showed in the box"
}
press_download() {
    desk_click "$win" 339 100
}

# --- an empty box and a malformed address: a warning each, no page ---------------------------

n=0
while IFS='|' read -r what text message; do
    n=$((n + 1))
    [ -n "$text" ] && paste_address "$text"
    press_download
    desk_expect_warning zintra "$message" "$what: a warning box titled zintra says so" \
        "journey-warning-$n"
    desk_wait_until 10 box_is_empty || desk_fail "$what: the box is not empty afterwards"
    desk_check_eq "$what: no page" "" "$(ls -A "$desk_work")"
    desk_check_eq "$what: nothing opened" 0 "$(desk_open_count)"
done <<'EOF_BAD'
an empty box||빈칸입니다. 주소를 입력해주세요.
a malformed address|http://voice.example.com/voicereple/voice_linktag?vr=v|주소를 제대로 입력하지 않으셨습니다.
EOF_BAD

# --- a link-tag address: the page, the browser, the recording ---------------------------------

paste_address "$address"
press_download
desk_wait_until 30 desk_open_count_is 1 || desk_die "the desktop was not asked to open the page"
desk_check_eq "the opener is asked for the new page" "file://$page" "$(head -n1 "$desk_open_log")"
desk_wait_until 10 box_is_empty || desk_fail "the box is not empty after the download"
desk_check_eq "the page is the only file in the folder" click.html "$(ls -A "$desk_work")"

desk_wait_until 120 test -f "$desk_tmp/dom-1.status" || desk_die "Chromium never finished with the page"
desk_check_eq "Chromium read the page" 0 "$(cat "$desk_tmp/dom-1.status")"
# Every link of the DOM, its target, one a line.
links=$(python3 -c 'import html.parser, sys
class Links(html.parser.HTMLParser):
    def handle_starttag(self, tag, attrs):
        if tag == "a":
            print(dict(attrs).get("href", ""))
Links().feed(open(sys.argv[1], encoding="utf-8").read())' "$desk_tmp/dom-1.html")
desk_check_eq "Chromium's DOM of the page has exactly one link, to the recording" "$media_url" "$links"

[ -n "$links" ] && chromium_dom "$(head -n1 <<<"$links")" "$desk_tmp/dom-target.html"
desk_check_eq "Chromium loaded the link's target" 0 "$?"
recording_answers=$(awk -v path="$media_path" '$1 == "GET" && $2 == path { print $3, $4 }' \
    "$server_log" | sort -u)
if grep -qx "200 $media_size" <<<"$recording_answers" &&
    ! grep -qv '^200 ' <<<"$recording_answers"; then
    desk_pass "the server answered the recording 200 with all $media_size bytes"
else
    desk_fail "the server's answers for $media_path: '$(tr '\n' ';' <<<"$recording_answers")'; its log: $(tr '\n' ';' <"$server_log")"
fi
desk_check_eq "nothing but the recording was asked of the server" "" \
    "$(awk -v path="$media_path" '$2 != path' "$server_log")"

# --- the end: everything it started is stopped --------------------------------------------------

desk_key Escape
desk_wait_exit "$desk_program_pid" 30 || desk_fail "Escape did not end the program"
desk_check_eq "the program's exit status" 0 "$desk_exit_status"
kill -TERM "$server" 2>/dev/null
desk_wait_exit "$server" 30 || desk_fail "the web server did not stop"
leftover=$(ps -eo pid=,args= | grep -F -- "$desk_tmp/chromium-profile" | grep -v grep)
desk_check_eq "no Chromium process left running" "" "$leftover"
desk_finish
