#!/usr/bin/env bash
# The page under Wine in folders prepared from the host's side, as a user of Wine's drives meets
# them: POSIX links (which Windows programs under Wine cannot make themselves), a page without
# write permission, a folder named click.html. Each: the page replaces the entry or the earlier
# state stays whole, nothing outside the folder changes, and no temporary file is left.
#   planted_links_win32.sh EMULATOR... WRITE_PAGE.exe
set -euo pipefail

args=("$@")
exe=${args[-1]}
unset 'args[-1]'
emulator=("${args[@]}")

scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $case_name: $1"
    failures=$((failures + 1))
}

# Everything in the case's folder: type, link target, permissions and bytes, by path.
snapshot() {
    (cd "$scratch/$case_name" && find . -mindepth 1 -printf '%p %y %l %m\n' | sort &&
        find . -type f -exec sha1sum {} + | sort)
}

# run NAME: runs the program in $scratch/NAME/work after setup has prepared it.
run() {
    case_name=$1
    (cd "$scratch/$case_name/work" && "${emulator[@]}" "$exe") >"$scratch/$case_name.out" 2>&1 ||
        true
    page=$(sed -n 's/^page //p' "$scratch/$case_name.out")
    result=$(sed -n '2,$p' "$scratch/$case_name.out")
}

# A written page: click.html is a regular file with exactly the page's bytes.
expect_written() {
    [ "$result" = written ] || fail "not written: $result"
    [ -f click.html ] && [ ! -L click.html ] || fail "click.html is not a regular file"
    [ "$(cat click.html)" = "$page" ] || fail "click.html holds: $(cat click.html)"
}

# A refused page: the message names the page with Windows separators and gives a reason.
expect_refused() {
    [[ $result == *"경로: Z:\\"*"\\$case_name\\work\\click.html"* ]] || fail "message: $result"
    [[ $result == *"이유: "?* ]] || fail "no reason: $result"
}

no_temporaries() {
    local left
    left=$(find "$scratch/$case_name" -name '.click.html.*' | head -1)
    [ -z "$left" ] || fail "left behind: $left"
}

setup() {
    case_name=$1
    mkdir -p "$scratch/$1/work" "$scratch/$1/outside"
    printf '%s' "<p>someone else's page</p>" >"$scratch/$1/outside/other.html"
    cd "$scratch/$1/work"
}

setup link-to-a-file
ln -s ../outside/other.html click.html
run link-to-a-file
expect_written
[ "$(cat ../outside/other.html)" = "<p>someone else's page</p>" ] || fail "the link was followed"
no_temporaries

setup dangling-link
ln -s ../outside/missing.html click.html
run dangling-link
expect_written
[ ! -e ../outside/missing.html ] || fail "the link's target was made"
no_temporaries

# Wine opens what a POSIX link to a folder points to, even when asked for the link itself; the
# page is then not written, and neither the link nor its folder is touched.
setup link-to-a-folder
mkdir ../outside/folder
printf 'inside' >../outside/folder/index.html
ln -s ../outside/folder click.html
before=$(snapshot)
run link-to-a-folder
if [ "$result" = written ]; then
    expect_written
    [ "$(cat ../outside/folder/index.html)" = inside ] || fail "the folder was changed"
else
    expect_refused
    [ "$(snapshot)" = "$before" ] || fail "something changed"
fi
no_temporaries

setup read-only-page
printf 'earlier' >click.html
chmod 0444 click.html
before=$(snapshot)
run read-only-page
expect_refused
[ "$(snapshot)" = "$before" ] || fail "something changed"
no_temporaries

setup folder-named-click.html
mkdir click.html
printf 'inside' >click.html/index.html
before=$(snapshot)
run folder-named-click.html
expect_refused
[ "$(snapshot)" = "$before" ] || fail "something changed"
no_temporaries

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "planted links and faults: all as expected"
