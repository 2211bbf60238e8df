#!/usr/bin/env bash
# Installs the Debian packages that zintra needs, and only those that are missing.
#   scripts/deps.sh run    what building and running the program needs
#   scripts/deps.sh bench  that, plus what the benchmarks need (scripts/bench)
#   scripts/deps.sh test   that, plus what the whole test suite needs (it runs the benchmarks
#                          briefly too, and builds and tests the Windows program under Wine)
#   scripts/deps.sh windows  what scripts/build-windows needs: the cross compiler, the GoogleTest
#                          sources, NSIS and Python for the installer and the zip, and Wine for
#                          its tests
set -euo pipefail

# unicode-data: the build makes the terminal's table of wide characters from it; python3 compiles
# the word catalogue.
run_pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev
          libxcb1-dev libpng-dev fonts-nanum xdg-utils qt6-wayland unicode-data python3)
test_pkgs=(googletest libgtest-dev libgmock-dev clang clang-format libclang-rt-14-dev
           xvfb xauth openbox xdotool xclip x11-utils x11-apps imagemagick util-linux
           qt6-svg-dev
           desktop-file-utils appstream
           dpkg-dev file lintian
           chromium python3 curl iproute2 procps
           dbus dbus-bin at-spi2-core python3-pyatspi
           weston
           libc-l10n qt6-translations-l10n)

# The Windows program, cross-built with mingw-w64 and tested under Wine; its installer (nsis has
# the 64-bit stubs) and its zip (python3).
windows_pkgs=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest
              wine wine64 util-linux nsis python3 unicode-data locales)

bench_pkgs=(libxcb-damage0-dev xvfb xauth openbox x11-utils python3 curl)

want=("${run_pkgs[@]}")
case "${1:-run}" in
    run) ;;
    bench) want+=("${bench_pkgs[@]}") ;;
    test) want+=("${bench_pkgs[@]}" "${test_pkgs[@]}" "${windows_pkgs[@]}") ;;
    windows) want=("${windows_pkgs[@]}") ;;
    *)
        echo "scripts/deps.sh: run, bench, test or windows" >&2
        exit 64
        ;;
esac

missing=()
for p in "${want[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq \
        "${missing[@]}" >/dev/null
fi

# The Windows tests run zintra.exe under Wine in a Korean session. Wine takes Windows' display
# language from the locale and reads names and arguments in its character set, so the locale must
# exist: a Korean one that Wine cannot load would garble every non-ASCII path.
case "${1:-run}" in
    test | windows)
        if ! locale -a 2>/dev/null | grep -qix 'ko_KR\.utf-\?8'; then
            echo "Making the locale ko_KR.UTF-8"
            "${sudo[@]}" localedef -i ko_KR -c -f UTF-8 ko_KR.UTF-8
        fi
        ;;
esac
