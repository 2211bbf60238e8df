#!/usr/bin/env bash
# zintra.exe speaks the language of Windows' display language: Korean for a Korean one, English
# for English and for any language it does not speak.
#   language.sh WINE_RUN PREFIX ZINTRA_EXE
set -uo pipefail
run=$1 prefix=$2 exe=$3
failed=0

# check NAME EXPECTED_STDERR ENV... -- ARGS...
check() {
    local name=$1 want=$2
    shift 2
    local settings=()
    while [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    shift
    local got status=0
    got=$(env -u LANGUAGE -u LC_MESSAGES -u LANG "${settings[@]}" "$run" "$prefix" "$exe" "$@" \
        2>&1 >/dev/null) || status=$?
    if [ "$got" != "$want" ] || [ "$status" != 2 ]; then
        echo "FAIL $name: expected status 2 and '$want', got $status and '$got'"
        failed=1
    else
        echo "ok $name"
    fi
}

check "Korean" "zintra: 빈칸입니다. 주소를 입력해주세요." LC_ALL=C.UTF-8 LANGUAGE=ko -- ""
check "English" "zintra: The box is empty. Please enter an address." LC_ALL=C.UTF-8 LANGUAGE=en -- ""
check "French, which zintra does not speak" \
    "zintra: That isn't the address of a voice-reply link-tag page." ZINTRA_WINE_LOCALE=fr_FR.UTF-8 -- \
    --print nonsense
check "Korean, for --print" "zintra: 주소를 제대로 입력하지 않으셨습니다." LC_ALL=C.UTF-8 LANGUAGE=ko -- \
    --print nonsense
exit $failed
