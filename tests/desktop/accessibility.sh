#!/usr/bin/env bash
# A screen reader's view: with the session's accessibility bus up (a session D-Bus with the AT-SPI
# bus launcher, as a desktop session has it), the program shows up through AT-SPI with its window
# named "zintra", an editable text named "주소" and a push button named "다운로드"; pressing the
# button's action through AT-SPI with the box empty brings the empty-box warning.
. "$(dirname "$0")/lib.sh" "$@"

launcher=/usr/libexec/at-spi-bus-launcher
pyatspi_python=/usr/bin/python3  # Debian's, which python3-pyatspi is for
for tool in dbus-daemon dbus-send "$launcher" "$pyatspi_python"; do
    command -v "$tool" >/dev/null 2>&1 ||
        desk_die "$tool is missing; scripts/deps.sh test installs what these tests need"
done
"$pyatspi_python" -c 'import pyatspi' 2>/dev/null || desk_die "python3-pyatspi is missing"

desk_start_desktop

# The session bus, and on it the accessibility bus's launcher with accessibility switched on.
dbus-daemon --session --nofork --print-address=3 3>"$desk_tmp/session-bus" \
    >"$desk_tmp/session-bus.log" 2>&1 &
desk_pids+=("$!")
desk_wait_until 30 test -s "$desk_tmp/session-bus" || desk_die "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$desk_tmp/session-bus")
export DBUS_SESSION_BUS_ADDRESS
"$launcher" --launch-immediately --a11y=1 >"$desk_tmp/a11y-launcher.log" 2>&1 &
launcher_pid=$!
desk_pids+=("$launcher_pid")
a11y_address() {
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' '
}
desk_wait_until 30 test -n "$(a11y_address)" || desk_die "the accessibility bus did not start"
a11y_bus=$(a11y_address)
desk_log "accessibility bus at $a11y_bus"
# The bus daemon the launcher started is stopped by pid too, before the launcher.
for child in $(ps -o pid= --ppid "$launcher_pid"); do
    desk_pids+=("$child")
done
# The registry that applications announce themselves to is up and answering before the program
# starts, as in a desktop session: started on demand by the program's own first call instead, it
# could come up too late on a busy machine, and the program was then never seen.
registry_answers() {
    timeout 10 dbus-send --bus="$a11y_bus" --print-reply --dest=org.a11y.atspi.Registry         /org/a11y/atspi/registry org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1
}
desk_wait_until 30 registry_answers || desk_die "the accessibility registry did not start"

desk_start_barrier_helper
# Qt asks the bus whether accessibility is on before it offers its tree; on a busy machine that
# answer could come after Qt had given up, and the program was never seen. The session says it is
# on (the launcher's --a11y=1), so Qt is told so directly.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
desk_start_program

# The registry that the accessibility bus started for the program is stopped with the rest.
registry_pid=$(dbus-send --bus="$a11y_bus" --print-reply=literal --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID \
    string:org.a11y.atspi.Registry 2>/dev/null | awk '{ print $NF }')
[ -n "$registry_pid" ] && desk_pids+=("$registry_pid")

tree=$desk_tmp/tree.txt
if "$pyatspi_python" "$(dirname "$0")/atspi_tree.py" zintra >"$tree" 2>&1; then
    desk_pass "AT-SPI shows the window, the address box and the Download button"
else
    desk_fail "AT-SPI does not show what it should: $(cat "$tree")"
fi
for what in window address download; do
    desk_check_eq "found the $what" "found $what: yes" "$(grep "^found $what:" "$tree")"
done
desk_log "the tree: $(grep -v '^found' "$tree" | tr '\n' '|')"

# The Download button pressed through AT-SPI, with the box empty.
if "$pyatspi_python" "$(dirname "$0")/atspi_tree.py" zintra --press >"$tree" 2>&1; then
    desk_pass "the button's action was done through AT-SPI"
else
    desk_fail "the button could not be pressed through AT-SPI: $(tail -n 3 "$tree")"
fi
desk_expect_warning zintra '빈칸입니다. 주소를 입력해주세요.' \
    "pressed through AT-SPI, the button brings the empty-box warning" atspi-message-box
desk_check_eq "no open request" 0 "$(desk_open_count)"

desk_key Escape
desk_wait_exit "$desk_program_pid" 30 || desk_fail "Escape did not end the program"
desk_check_eq "the program's exit status" 0 "$desk_exit_status"
desk_finish
