#!/usr/bin/env bash
# The Debian package from the same build: it builds, holds the installed files under /usr, owned
# by root with the usual modes, depends on what the program needs, carries the licence as its
# copyright file and its changelog as Debian's policy wants, and lintian finds no error in it.
#
#   package.sh BUILD_DIR APP_ID SOURCE_DIR
. "$(dirname "$0")/lib.sh" "$@"
source_dir=${3:?usage: package.sh BUILD_DIR APP_ID SOURCE_DIR}

for tool in cpack dpkg-deb dpkg-shlibdeps lintian gzip; do
    command -v "$tool" >/dev/null 2>&1 ||
        inst_die "$tool is missing; scripts/deps.sh test installs what these tests need"
done

(cd "$inst_tmp" && cpack -G DEB --config "$inst_build/CPackConfig.cmake" -B "$inst_tmp/out") \
    >"$inst_tmp/cpack.log" 2>&1 || inst_die "cpack failed: $(cat "$inst_tmp/cpack.log")"
debs=("$inst_tmp"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || inst_die "not one package: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
inst_check_eq "the package's file name" "zintra_${version}_$(dpkg --print-architecture).deb" \
    "$(basename "$deb")"
inst_check_eq "the package's name" zintra "$(dpkg-deb -f "$deb" Package)"

# --- what it holds ---------------------------------------------------------------------------------

contents=$(dpkg-deb --contents "$deb") || inst_die "dpkg-deb cannot list the package"
inst_check_eq "the package's files" "$(inst_expected_files | sed 's|^|/usr/|')" \
    "$(awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' <<<"$contents" | LC_ALL=C sort)"
inst_check_eq "everything owned by root" "" "$(awk '$2 != "root/root"' <<<"$contents")"
inst_check_eq "the program is executable, the rest is not" "" \
    "$(awk '$1 !~ /^d/ && !(($6 == "./usr/bin/zintra" && $1 == "-rwxr-xr-x") ||
        ($6 != "./usr/bin/zintra" && $1 == "-rw-r--r--"))' <<<"$contents")"

# --- what it depends on --------------------------------------------------------------------------

depends=$(dpkg-deb -f "$deb" Depends)
# From the binary (dpkg-shlibdeps), and what it loads or runs by name.
for need in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 qt6-qpa-plugins fonts-nanum \
    xdg-utils; do
    if grep -Eq "(^|, )$need( |,|$)" <<<"$depends"; then
        inst_pass "depends on $need"
    else
        inst_fail "does not depend on $need: $depends"
    fi
done

# --- copyright and changelog ---------------------------------------------------------------------

root=$inst_tmp/unpacked
dpkg-deb -x "$deb" "$root" || inst_die "dpkg-deb cannot unpack the package"
copyright=$root/usr/share/doc/zintra/copyright
inst_check_eq "the copyright file is in the machine-readable format" \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "$(head -n1 "$copyright")"
inst_check_eq "the copyright file names the licence" "License: MIT" \
    "$(grep '^License:' "$copyright")"
inst_check_eq "the copyright file names the holder of LICENSE" \
    "$(sed -n 's/^Copyright (c) /Copyright: /p' "$source_dir/LICENSE")" \
    "$(grep '^Copyright:' "$copyright")"
# The licence's text, word for word: the copyright file's continuation lines, with " ." for the
# blank lines between paragraphs.
inst_check_eq "the copyright file holds LICENSE's text" \
    "$(sed '1,/^Copyright (c)/d' "$source_dir/LICENSE" | sed '/./,$!d')" \
    "$(sed -n '/^License: MIT$/,$p' "$copyright" | sed '1d; s/^ //; s/^\.$//')"
inst_check_eq "the changelog is the native package's, compressed" \
    "$(cat "$source_dir/packaging/debian/changelog")" \
    "$(gzip -dc "$root/usr/share/doc/zintra/changelog.gz")"
inst_check_eq "the changelog's version is the package's" "zintra ($version)" \
    "$(head -n1 "$source_dir/packaging/debian/changelog" | cut -d' ' -f1-2)"

# --- lintian -------------------------------------------------------------------------------------

lintian --fail-on error --no-tag-display-limit "$deb" >"$inst_tmp/lintian.log" 2>&1
status=$?
inst_check_eq "lintian passes the package" 0 "$status"
inst_check_eq "lintian reports no error" "" "$(grep '^E: ' "$inst_tmp/lintian.log")"
inst_check_eq "lintian reports no warning" "" "$(grep '^W: ' "$inst_tmp/lintian.log")"

inst_finish
