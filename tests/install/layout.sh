#!/usr/bin/env bash
# An install into a scratch prefix: every file where a desktop looks for it, the desktop entry and
# the metainfo clean by their validators, and one application id throughout.
#
#   layout.sh BUILD_DIR APP_ID
. "$(dirname "$0")/lib.sh" "$@"

for tool in cmake desktop-file-validate appstreamcli python3 identify gzip; do
    command -v "$tool" >/dev/null 2>&1 ||
        inst_die "$tool is missing; scripts/deps.sh test installs what these tests need"
done

prefix=$inst_tmp/prefix
cmake --install "$inst_build" --prefix "$prefix" >"$inst_tmp/install.log" 2>&1 ||
    inst_die "the install failed: $(cat "$inst_tmp/install.log")"
inst_check_eq "the installed files" "$(inst_expected_files)" \
    "$(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort)"

# The installed program finds its fetch module where it looks: beside its own folder. The program
# itself does not need the network library; the module does, and offers its one entry point.
inst_check_eq "the program does not need the network library" "" \
    "$(objdump -p "$prefix/bin/zintra" | awk '$1 == "NEEDED" && $2 ~ /Network/')"
module=$prefix/bin/../$ZINTRA_MODULE_DIR/libzintra_fetch.so
inst_check_eq "the fetch module's entry point" zintra_make_http_client \
    "$(nm -D --defined-only "$module" 2>/dev/null | awk '$3 ~ /^zintra_/ { print $3 }')"

entry=$prefix/share/applications/$inst_id.desktop
metainfo=$prefix/share/metainfo/$inst_id.metainfo.xml
[ -f "$entry" ] && [ -f "$metainfo" ] || inst_die "no desktop entry or no metainfo to check"

# --- the validators: not an error, a warning or a hint -------------------------------------------

said=$(desktop-file-validate "$entry" 2>&1)
status=$?
inst_check_eq "desktop-file-validate passes" 0 "$status"
inst_check_eq "desktop-file-validate has nothing to say" "" "$said"

# --no-net: the machines that run the tests reach no web site to check the metainfo's addresses.
said=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)
status=$?
inst_check_eq "appstreamcli validate --pedantic passes" 0 "$status"
# Its one pedantic remark is that reverse-DNS ids with a capital (io.github.zintra.Zintra) are
# discouraged; the id keeps the capital as desktop ids commonly do. Anything else fails.
remarks=$(grep -E '^[EWIP]: ' <<<"$said" | grep -v '^P: [^ ]* cid-contains-uppercase-letter ')
inst_check_eq "appstreamcli has no error, warning, info or other pedantic remark" "" "$remarks"

# --- one id throughout ---------------------------------------------------------------------------

entry_key() {  # KEY
    sed -n "s/^$1=//p" "$entry"
}
metainfo_values() {  # XPATH-ish: tag[@attr='value']
    python3 - "$metainfo" "$1" <<'PY'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for node in root.findall(sys.argv[2]):
    print((node.text or "").strip())
PY
}
inst_check_eq "the metainfo's id" "$inst_id" "$(metainfo_values id)"
inst_check_eq "the metainfo launches the desktop entry" "$inst_id.desktop" \
    "$(metainfo_values "launchable[@type='desktop-id']")"
inst_check_eq "the metainfo's icon" "$inst_id" "$(metainfo_values "icon[@type='stock']")"
inst_check_eq "the desktop entry's icon" "$inst_id" "$(entry_key Icon)"
inst_check_eq "the desktop entry starts the program" zintra "$(entry_key Exec)"
inst_check_eq "the window class the entry expects" zintra "$(entry_key StartupWMClass)"
inst_check_eq "the metainfo's binary" zintra "$(metainfo_values provides/binary)"
inst_check_eq "the project licence" MIT "$(metainfo_values project_license)"
release=$(python3 -c 'import sys, xml.etree.ElementTree as ET
print(ET.parse(sys.argv[1]).getroot().find("releases/release").get("version"))' "$metainfo" 2>&1)
inst_check_eq "the metainfo's newest release is the program's version" \
    "$("$prefix/bin/zintra" --version 2>&1)" "zintra $release"
for field in summary description developer_name "url[@type='homepage']" content_rating \
    "categories/category"; do
    if [ -n "$(metainfo_values "$field")" ] || python3 -c 'import sys, xml.etree.ElementTree as ET
sys.exit(ET.parse(sys.argv[1]).getroot().find(sys.argv[2]) is None)' "$metainfo" "$field"; then
        inst_pass "the metainfo has $field"
    else
        inst_fail "the metainfo has no $field"
    fi
done

# --- the icons -------------------------------------------------------------------------------------

for size in 48 64 128 256; do
    inst_check_eq "the ${size}x${size} icon is that size" "${size}x$size" \
        "$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x$size/apps/$inst_id.png" 2>&1)"
done
svg=$prefix/share/icons/hicolor/scalable/apps/$inst_id.svg
inst_check_eq "the scalable icon is an SVG document" svg \
    "$(python3 -c 'import sys, xml.etree.ElementTree as ET
print(ET.parse(sys.argv[1]).getroot().tag.split("}")[-1])' "$svg" 2>&1)"

inst_finish
