# Shared by the install and package tests: the files zintra installs, and the checks' reporting.
#
#   . "$(dirname "$0")/lib.sh" BUILD_DIR APP_ID

# shellcheck shell=bash disable=SC2034  # the variables set here are for the scripts that source it
set -uo pipefail

inst_build=${1:?usage: TEST BUILD_DIR APP_ID}
inst_id=${2:?usage: TEST BUILD_DIR APP_ID}
inst_test_name=$(basename "$0" .sh)
inst_failures=0

inst_fail() {
    inst_failures=$((inst_failures + 1))
    printf '%s: FAIL: %s\n' "$inst_test_name" "$*" >&2
}
inst_pass() { printf '%s: ok: %s\n' "$inst_test_name" "$*" >&2; }
inst_die() {
    printf '%s: FAIL (giving up): %s\n' "$inst_test_name" "$*" >&2
    exit 1
}
inst_check_eq() {  # WHAT EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then
        inst_pass "$1"
    else
        inst_fail "$1: expected '$2', got '$3'"
    fi
}
inst_finish() {
    if [ "$inst_failures" -ne 0 ]; then
        printf '%s: %d check(s) failed\n' "$inst_test_name" "$inst_failures" >&2
        exit 1
    fi
    printf '%s: all checks passed\n' "$inst_test_name" >&2
    exit 0
}

inst_tmp=$(mktemp -d "${TMPDIR:-/tmp}/zintra-install.XXXXXX") || inst_die "no scratch directory"
trap 'rm -rf "$inst_tmp"' EXIT

# Every file of an install, relative to its prefix, sorted.
inst_expected_files() {
    printf '%s\n' \
        bin/zintra \
        "${ZINTRA_MODULE_DIR:?no module folder given}/libzintra_fetch.so" \
        "share/applications/$inst_id.desktop" \
        share/bash-completion/completions/zintra \
        share/doc/zintra/changelog.gz \
        share/doc/zintra/copyright \
        "share/icons/hicolor/128x128/apps/$inst_id.png" \
        "share/icons/hicolor/256x256/apps/$inst_id.png" \
        "share/icons/hicolor/48x48/apps/$inst_id.png" \
        "share/icons/hicolor/64x64/apps/$inst_id.png" \
        "share/icons/hicolor/scalable/apps/$inst_id.svg" \
        share/man/man1/zintra.1.gz \
        "share/metainfo/$inst_id.metainfo.xml" \
        share/zsh/vendor-completions/_zintra | LC_ALL=C sort
}
