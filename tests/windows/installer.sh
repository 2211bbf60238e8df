#!/usr/bin/env bash
# The installer under Wine, for each of its two ways (the user's own, then all users with
# /AllUsers): a silent install puts exactly its files in the folder, the Start menu shortcut and
# the entry in "Apps" with its values, and the installed program runs; a silent uninstall then
# takes exactly those away and leaves the user's recordings and pages, and a file the user put in
# the program's folder (with the folder, only because of that file). A second round, installed
# twice as an update is, with nothing of the user's in the folder leaves no folder.
#
#   installer.sh zintra-VERSION-setup.exe STAGE_DIR VERSION
#
# STAGE_DIR holds the files the installer was made from. Everything happens in a Wine prefix of
# the test's own, in a scratch folder, with no display: a silent installer opens no window.
set -euo pipefail

setup=$1
stage=$2
version=$3

[ -f "$setup" ] || { echo "installer.sh: no $setup; build the windows_installer target" >&2; exit 1; }
for tool in wine wineserver wineboot winepath python3; do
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
# The user folders Wine links to the host's home become plain folders of the prefix.
find "$WINEPREFIX/drive_c/users" -maxdepth 2 -type l -exec sh -c 'rm "$1" && mkdir "$1"' _ {} \;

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
    # returns at once; the prefix's server says when that copy is done.
    status=0
    wine "$dir_win\\Uninstall.exe" /S || status=$?
    wineserver -w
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

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
