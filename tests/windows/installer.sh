#!/usr/bin/env bash
# The installer under Wine, for each of its two ways (the user's own, then all users with
# /AllUsers): a silent install puts exactly its files in the folder, the Start menu shortcut and
# the entry in "Apps" with its values, and the installed program runs; a silent uninstall then
# takes exactly those away and leaves the user's recordings and pages, and a file the user put in
# the program's folder (with the folder, only because of that file). A second round, installed
# twice as an update is, with nothing of the user's in the folder leaves no folder.
# Then, with the installed zintra.exe running (it holds its mutex, Local\ and Global\), a silent
# install and a silent uninstall change nothing, the install saying so with exit status 32 and
# the uninstaller too when run where it is (_?=); an update goes into the earlier install's
# folder, and one given another folder moves the install there, the user's settings and files
# kept; a file that cannot be written (a folder in its place) fails the install with status 29
# and leaves the earlier install as it was.
#
# Run by a user with zintra running, the installer asks to close it (Retry or Cancel), and Cancel
# changes nothing. Last, an interactive install gone through page by page, for each of the two
# ways, ends on a finish page whose ticked box starts zintra.
#
#   installer.sh zintra-VERSION-setup.exe STAGE_DIR VERSION MUTEX_PROBE.exe INSTALLER_PAGES.exe
#
# STAGE_DIR holds the files the installer was made from; MUTEX_PROBE.exe says whether a named
# mutex exists; INSTALLER_PAGES.exe presses Next on each page of an installer. Everything happens in a Wine prefix of the test's own, in a scratch folder, with no
# display: a silent installer opens no window, and the program's window goes to Wine's null
# display driver, where it runs as on a screen and shows nothing.
set -euo pipefail

setup=$1
stage=$2
version=$3
probe=$4
pages=$5

[ -f "$setup" ] || { echo "installer.sh: no $setup; build the windows_installer target" >&2; exit 1; }
[ -f "$probe" ] || { echo "installer.sh: no $probe; build the mutex_probe target" >&2; exit 1; }
[ -f "$pages" ] || { echo "installer.sh: no $pages; build the installer_pages target" >&2; exit 1; }
for tool in wine wineserver wineboot winepath python3 iconv; do
    command -v "$tool" >/dev/null || { echo "installer.sh: $tool is missing (scripts/deps.sh windows)" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zintra-installer.XXXXXX")
export HOME=$scratch/home WINEPREFIX=$scratch/prefix WINEARCH=win64 WINEDEBUG=-all
# No .NET or Gecko offer, and no menu entries or file types made on the host for the shortcut.
export WINEDLLOVERRIDES='mscoree=;mshtml=;winemenubuilder.exe=d'
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT
# A test that times out is ended with TERM: its server and scratch folder go too.
trap 'exit 1' INT TERM

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_equal() { # WHAT ACTUAL EXPECTED
    if [ "$2" != "$3" ]; then
        fail "$1: got [$2], expected [$3]"
    fi
}

if ! { wineboot -i && wineserver -w; } >"$scratch/wineboot.log" 2>&1; then
    echo "installer.sh: wineboot failed: $(tail -5 "$scratch/wineboot.log")" >&2
    exit 1
fi
# One server for the whole test: a program started just as the server ends after the last one
# fails to start, with a status of its own.
wineserver -p
# The user folders Wine links to the host's home become plain folders of the prefix.
find "$WINEPREFIX/drive_c/users" -maxdepth 2 -type l -exec sh -c 'rm "$1" && mkdir "$1"' _ {} \;
# Windows go to the null display driver: the program runs its window with no display.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1

# A folder of the system's, as Windows names it and as a path here.
windows_folder() {
    wine cmd /c echo "%$1%" | tr -d '\r\n'
}
unix_path() {
    winepath -u "$1" | tr -d '\r\n'
}
# One value of a registry key, as `reg query` shows it (a DWORD as 0x...); nothing if absent.
reg_value() { # KEY NAME
    wine reg query "$1" /v "$2" /reg:64 2>/dev/null | tr -d '\r' |
        sed -n "s/^    $2    REG_[A-Z_]*    //p"
}
reg_has_key() {
    wine reg query "$1" /reg:64 >/dev/null 2>&1
}
# Whether a shortcut file holds a text (Windows keeps its strings in UTF-16).
lnk_holds() { # FILE TEXT
    python3 -c 'import sys; sys.exit(sys.argv[2].encode("utf-16-le") not in open(sys.argv[1], "rb").read())' "$1" "$2"
}
listing() {
    (cd "$1" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
}

# A 64-bit program (Debian's Wine runs no other), whose version block names the version and the
# publisher.
pe_check() { # FILE TEXT...
    python3 - "$@" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
header = struct.unpack_from("<I", data, 0x3C)[0]
ok = data[header:header + 4] == b"PE\0\0" and struct.unpack_from("<H", data, header + 4)[0] == 0x8664
missing = [text for text in sys.argv[2:] if text.encode("utf-16-le") not in data]
if not ok or missing:
    print("not an x64 program" if not ok else "", "missing: " + ", ".join(missing) if missing else "")
    sys.exit(1)
PY
}
pe_check "$setup" ProductVersion "$version" "zintra developers" "zintra $version 설치" ||
    fail "the installer is not the 64-bit one of zintra $version"

profile_win=$(windows_folder USERPROFILE)
profile=$(unix_path "$profile_win")
local_win=$(windows_folder LOCALAPPDATA)
appdata_win=$(windows_folder APPDATA)
programdata_win=$(windows_folder ProgramData)
programfiles_win=$(windows_folder ProgramW6432)
if [ ! -d "$profile" ] || [ -z "$local_win" ] || [ -z "$programfiles_win" ]; then
    echo "installer.sh: the prefix has no user folders" >&2
    exit 1
fi
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\zintra'
start_menu='Microsoft\Windows\Start Menu\Programs'

# The user's own files, which no uninstall may touch: a saved recording and a link page where the
# shortcut starts the program.
mkdir -p "$profile/Documents"
printf 'ID3 a recording' >"$profile/Documents/recording.mp3"
printf '<a href="https://media.example.org/a.mp3">a.mp3</a>' >"$profile/click.html"
user_files_sum=$(cd "$profile" && md5sum Documents/recording.mp3 click.html)

# The uninstaller's copy in %TEMP% has ended (the server, kept for the whole test, cannot say, and
# a running zintra would keep it anyway). A list without its heading is no list.
wait_uninstaller_copy() {
    local i list
    for i in $(seq 1 240); do
        list=$(wine wmic process get name 2>/dev/null | iconv -f UTF-16 -t UTF-8 | tr -d '\r ')
        if grep -qx Name <<<"$list" && ! grep -qE '^(Un(_[A-Z])?|Au_)\.exe$' <<<"$list"; then
            return 0
        fi
        sleep 0.25
    done
    fail "the uninstaller's copy never ended"
}

# One install and uninstall: MODE is user or all; STRAY names a file of the user's put in the
# program's folder between the two, or is empty.
round() { # MODE STRAY
    local mode=$1 stray=$2 args=(/S) dir_win lnk_win root other_root
    if [ "$mode" = all ]; then
        args+=(/AllUsers)
        dir_win="$programfiles_win\\zintra"
        lnk_win="$programdata_win\\$start_menu\\zintra.lnk"
        root=HKLM other_root=HKCU
    else
        dir_win="$local_win\\Programs\\zintra"
        lnk_win="$appdata_win\\$start_menu\\zintra.lnk"
        root=HKCU other_root=HKLM
    fi
    local dir lnk key="$root\\$uninstall_key" status=0
    dir=$(unix_path "$dir_win")
    lnk=$(unix_path "$lnk_win")
    echo "== $mode: install ${args[*]} into $dir_win"

    wine "$setup" "${args[@]}" || status=$?
    expect_equal "$mode: the installer's exit status" "$status" 0
    if [ -z "$stray" ]; then
        # Installed again over itself, as an update is: the same files, one entry.
        status=0
        wine "$setup" "${args[@]}" || status=$?
        expect_equal "$mode: the installer's exit status over an install" "$status" 0
    fi

    expect_equal "$mode: the install folder" "$(listing "$dir")" \
        "LICENSE.txt README.txt Uninstall.exe zintra.exe "
    for file in zintra.exe LICENSE.txt README.txt; do
        cmp -s "$dir/$file" "$stage/$file" || fail "$mode: $file differs from the staged one"
    done
    # Notepad before Windows 10 1903 reads a text without the mark in the system's code page.
    expect_equal "$mode: README.txt's first bytes" "$(head -c 3 "$dir/README.txt" | od -An -tx1 | tr -d ' ')" efbbbf
    pe_check "$dir/Uninstall.exe" || fail "$mode: Uninstall.exe is not a 64-bit program"
    [ -f "$lnk" ] || fail "$mode: no shortcut at $lnk_win"
    if [ -f "$lnk" ]; then
        lnk_holds "$lnk" "$dir_win\\zintra.exe" || fail "$mode: the shortcut does not start $dir_win\\zintra.exe"
        lnk_holds "$lnk" "%USERPROFILE%" || fail "$mode: the shortcut does not start in %USERPROFILE%"
    fi

    local size=0 bytes
    for file in zintra.exe LICENSE.txt README.txt Uninstall.exe; do
        bytes=$(stat -c %s "$dir/$file" 2>/dev/null || echo 0)
        size=$((size + (bytes + 1023) / 1024))
    done
    [ "$size" -gt 100 ] || fail "$mode: the installed files are only $size KB"
    local expected
    while IFS='|' read -r name expected; do
        expect_equal "$mode: $key $name" "$(reg_value "$key" "$name")" "$expected"
    done <<EOF
DisplayName|zintra
DisplayVersion|$version
Publisher|zintra developers
DisplayIcon|$dir_win\\zintra.exe,0
InstallLocation|$dir_win
UninstallString|"$dir_win\\Uninstall.exe"
QuietUninstallString|"$dir_win\\Uninstall.exe" /S
EstimatedSize|$(printf '0x%x' "$size")
NoModify|0x1
NoRepair|0x1
EOF
    ! reg_has_key "$other_root\\$uninstall_key" || fail "$mode: an entry under $other_root too"
    ! reg_has_key "HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\zintra" ||
        fail "$mode: an entry in the 32-bit registry"

    # The installed program runs; to a pipe it writes UTF-8 bytes.
    expect_equal "$mode: zintra.exe --version" "$(wine "$dir_win\\zintra.exe" --version | cat)" \
        "zintra $version"

    if [ -n "$stray" ]; then
        printf 'mine' >"$dir/$stray"
    fi
    echo "== $mode: uninstall"
    # The uninstaller runs a copy of itself from %TEMP% (so that it can remove its own file) and
    # returns at once; the copy is waited for.
    status=0
    wine "$dir_win\\Uninstall.exe" /S || status=$?
    wait_uninstaller_copy
    expect_equal "$mode: the uninstaller's exit status" "$status" 0
    if [ -n "$stray" ]; then
        expect_equal "$mode: the folder after the uninstall" "$(listing "$dir" 2>&1)" "$stray "
        expect_equal "$mode: the user's file in the folder" "$(cat "$dir/$stray" 2>&1)" mine
    else
        [ ! -e "$dir" ] || fail "$mode: the folder stays: $(listing "$dir")"
    fi
    [ ! -e "$lnk" ] || fail "$mode: the shortcut stays"
    ! reg_has_key "$key" || fail "$mode: the entry in Apps stays"
    expect_equal "$mode: the user's recording and page" \
        "$(cd "$profile" && md5sum Documents/recording.mp3 click.html 2>&1)" "$user_files_sum"
    if [ -n "$stray" ]; then
        rm -f "$dir/$stray"
        rmdir "$dir"
    fi
}

for mode in user all; do
    round "$mode" notes.txt
    round "$mode" ""
done

# --- With zintra running, and from one folder to another ---

running_names=('Local\zintra-running' 'Global\zintra-running')
holds() { # MUTEX
    wine "$probe" "$1" >/dev/null 2>&1
}
zintra_pid=
# Starts an installed zintra.exe, its window on the null display, and waits until it holds both
# of its mutexes (or ends, or never holds them).
start_zintra() { # WINDOWS_PATH
    wine "$1" >/dev/null 2>&1 &
    zintra_pid=$!
    wait_for_zintra "$1"
}
wait_for_zintra() { # WHAT
    local i name
    for i in $(seq 1 240); do
        if holds "${running_names[0]}"; then
            for name in "${running_names[@]}"; do
                holds "$name" || fail "zintra runs without holding $name"
            done
            return 0
        fi
        if [ -n "$zintra_pid" ] && ! kill -0 "$zintra_pid" 2>/dev/null; then
            break
        fi
        sleep 0.25
    done
    fail "zintra ($1) does not run, or runs without holding ${running_names[0]}"
    return 1
}
stop_zintra() {
    kill "$zintra_pid" 2>/dev/null || true
    wait "$zintra_pid" 2>/dev/null || true
    local i
    for i in $(seq 1 240); do
        holds "${running_names[0]}" || return 0
        sleep 0.25
    done
    fail "${running_names[0]} stays after zintra ended"
}
# The uninstaller run where it is, which waits for its work and gives its exit status. _?= is read
# only unquoted, and Wine quotes an argument with a space in it: a batch file passes the line as is.
uninstall_in_place() { # DIR
    printf '@"%s\\Uninstall.exe" /S _?=%s\r\n@exit /b %%errorlevel%%\r\n' "$1" "$1" >"$scratch/in-place.cmd"
    wine cmd /c "$(winepath -w "$scratch/in-place.cmd" | tr -d '\r\n')"
}
# Everything an install is: its folder's files and their bytes, its shortcut, its entry in Apps
# (under ROOT), and the user's setting.
settings_key='HKCU\Software\zintra\zintra\SaveRecording'
state() { # DIR LNK ROOT
    (cd "$1" 2>/dev/null && find . -type f -exec md5sum {} + | LC_ALL=C sort)
    md5sum "$2" 2>&1 | cut -d' ' -f1
    wine reg query "$3\\$uninstall_key" /s /reg:64 2>&1 | tr -d '\r'
    reg_value "$settings_key" LastFolder
}

wine reg add "$settings_key" /v LastFolder /d 'C:\my recordings' /f >/dev/null 2>&1
for mode in user all; do
    args=(/S)
    if [ "$mode" = all ]; then
        args+=(/AllUsers)
        dir_win="$programfiles_win\\zintra"
        lnk=$(unix_path "$programdata_win\\$start_menu\\zintra.lnk")
        root=HKLM
    else
        dir_win="$local_win\\Programs\\zintra"
        lnk=$(unix_path "$appdata_win\\$start_menu\\zintra.lnk")
        root=HKCU
    fi
    dir=$(unix_path "$dir_win")
    echo "== $mode: install and uninstall with zintra running"
    status=0
    wine "$setup" "${args[@]}" || status=$?
    expect_equal "$mode: the installer's exit status" "$status" 0
    # As an earlier version's: a file the installer replaced, or an entry it rewrote, would show.
    printf 'the earlier version' >"$dir/LICENSE.txt"
    wine reg add "$root\\$uninstall_key" /v DisplayVersion /d 0.9 /f /reg:64 >/dev/null 2>&1
    start_zintra "$dir_win\\zintra.exe" || true
    before=$(state "$dir" "$lnk" "$root")

    status=0
    wine "$setup" "${args[@]}" || status=$?
    expect_equal "$mode: the installer's exit status with zintra running" "$status" 32
    expect_equal "$mode: what an install with zintra running changed" "$(state "$dir" "$lnk" "$root")" "$before"

    # Run as Apps runs it, it returns at once (it hands over to a copy of itself in %TEMP%); the
    # copy changes nothing. Run where it is, it says why with its exit status.
    wine "$dir_win\\Uninstall.exe" /S || true
    wait_uninstaller_copy
    expect_equal "$mode: what an uninstall with zintra running changed" "$(state "$dir" "$lnk" "$root")" "$before"
    status=0
    uninstall_in_place "$dir_win" || status=$?
    expect_equal "$mode: the uninstaller's exit status with zintra running" "$status" 32
    expect_equal "$mode: what an uninstall in place with zintra running changed" "$(state "$dir" "$lnk" "$root")" "$before"

    # Run by a user, it asks them to close zintra, Retry or Cancel; Cancel changes nothing.
    interactive=("${args[@]:1}")
    status=0
    said=$(wine "$pages" "$(winepath -w "$setup" | tr -d '\r\n')" "${interactive[@]}") || status=$?
    expect_equal "$mode: the interactive installer with zintra running (3: it asked)" "$status" 3
    expect_equal "$mode: what it said" "$(tr -d '\r' <<<"$said")" \
        "asked: zintra is running. Close it, then press Retry.
the installer's exit status: 32"
    expect_equal "$mode: what an interactive install with zintra running changed" "$(state "$dir" "$lnk" "$root")" "$before"

    stop_zintra
    status=0
    wine "$setup" "${args[@]}" || status=$?
    expect_equal "$mode: the installer's exit status once zintra ended" "$status" 0
    cmp -s "$dir/LICENSE.txt" "$stage/LICENSE.txt" || fail "$mode: LICENSE.txt is not replaced once zintra ended"
    expect_equal "$mode: the version in Apps" "$(reg_value "$root\\$uninstall_key" DisplayVersion)" "$version"
    wine "$dir_win\\Uninstall.exe" /S
    wait_uninstaller_copy
    [ ! -e "$dir" ] || fail "$mode: the folder stays after the uninstall: $(listing "$dir")"
done
expect_equal "the user's setting after all that" "$(reg_value "$settings_key" LastFolder)" 'C:\my recordings'

echo "== an update goes where the earlier install is; another folder moves it"
a_win='C:\zintra-a' b_win='C:\zintra-b' c_win='C:\zintra-c'
a=$(unix_path "$a_win") b=$(unix_path "$b_win") c=$(unix_path "$c_win")
default_dir=$(unix_path "$local_win\\Programs\\zintra")
user_lnk=$(unix_path "$appdata_win\\$start_menu\\zintra.lnk")
key="HKCU\\$uninstall_key"
status=0
wine "$setup" /S "/D=$a_win" || status=$?
expect_equal "into A: the installer's exit status" "$status" 0
printf 'the earlier version' >"$a/LICENSE.txt"
printf 'mine' >"$a/notes.txt"
status=0
wine "$setup" /S || status=$?
expect_equal "update: the installer's exit status" "$status" 0
expect_equal "update: the folder A" "$(listing "$a")" "LICENSE.txt README.txt Uninstall.exe notes.txt zintra.exe "
cmp -s "$a/LICENSE.txt" "$stage/LICENSE.txt" || fail "update: LICENSE.txt in A is not replaced"
[ ! -e "$default_dir" ] || fail "update: installed into the default folder too"
expect_equal "update: InstallLocation" "$(reg_value "$key" InstallLocation)" "$a_win"

status=0
wine "$setup" /S "/D=$b_win" || status=$?
expect_equal "into B: the installer's exit status" "$status" 0
expect_equal "into B: the folder B" "$(listing "$b")" "LICENSE.txt README.txt Uninstall.exe zintra.exe "
expect_equal "into B: what is left in A" "$(listing "$a" 2>&1)" "notes.txt "
expect_equal "into B: the user's file in A" "$(cat "$a/notes.txt" 2>&1)" mine
expect_equal "into B: InstallLocation" "$(reg_value "$key" InstallLocation)" "$b_win"
expect_equal "into B: UninstallString" "$(reg_value "$key" UninstallString)" "\"$b_win\\Uninstall.exe\""
lnk_holds "$user_lnk" "$b_win\\zintra.exe" || fail "into B: the shortcut does not start B's zintra.exe"
expect_equal "into B: the user's setting" "$(reg_value "$settings_key" LastFolder)" 'C:\my recordings'

echo "== a file that cannot be written fails the install"
# A folder where README.txt goes stops Windows and root alike; it holds a file of its own, so
# that it cannot be removed on the way either.
mkdir -p "$c/README.txt/in the way"
before=$(state "$b" "$user_lnk" HKCU)
status=0
wine "$setup" /S "/D=$c_win" || status=$?
expect_equal "into C: the installer's exit status" "$status" 29
expect_equal "into C: the earlier install in B" "$(state "$b" "$user_lnk" HKCU)" "$before"
[ ! -e "$c/Uninstall.exe" ] || fail "into C: an uninstaller was written"
# And over the install itself: the one in B stays whole, its version in Apps too.
rm "$b/README.txt"
mkdir -p "$b/README.txt/in the way"
wine reg add "$key" /v DisplayVersion /d 0.9 /f >/dev/null 2>&1
status=0
wine "$setup" /S || status=$?
expect_equal "over B: the installer's exit status" "$status" 29
expect_equal "over B: the version in Apps" "$(reg_value "$key" DisplayVersion)" 0.9
rm -r "$b/README.txt"

# Its pages on Wine's null display, gone through by a program as a user would with Enter. The
# user's own install starts zintra itself; one for all users has the shell open the shortcut.
for args in "" /AllUsers; do
    echo "== the finish page offers to start zintra, and starts it: ${args:-user}"
    status=0
    # shellcheck disable=SC2086  # no argument, or one
    # Into a file: the zintra it starts keeps the streams it was handed, and a pipe would not end.
    wine "$pages" "$(winepath -w "$setup" | tr -d '\r\n')" $args >"$scratch/said" || status=$?
    said=$(cat "$scratch/said")
    expect_equal "${args:-user}: the finish page (0: a ticked box, then done)" "$status" 0
    expect_equal "${args:-user}: what it showed" "$(tr -d '\r' <<<"$said")" "&Run zintra $version: ticked
the installer's exit status: 0"
    zintra_pid=
    wait_for_zintra "the finish page's" || true
    wine taskkill /f /im zintra.exe >/dev/null 2>&1 || true
    stop_zintra
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
