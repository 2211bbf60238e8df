#!/usr/bin/env bash
# scripts/check-layers on scratch copies of the layered folders: the tree as it is passes, and
# each planted include that breaks the order (or names a project header in angle brackets, or
# brings the toolkit into toolkit-free code, or reaches into a backend of the platform) is refused,
# by its file and line. Compile commands that give ui/ or app/ a Qt include folder are refused too,
# and the build's own, when given, pass.
#   check_layers_test.sh SOURCE_DIR [COMPILE_COMMANDS]
set -euo pipefail
src=$(cd "$1" && pwd)
build_commands=${2:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fresh_copy() {
    rm -rf "$scratch/tree"
    mkdir -p "$scratch/tree/scripts" "$scratch/tree/cmake"
    cp "$src/scripts/check-layers" "$scratch/tree/scripts/"
    cp "$src/cmake/layers.txt" "$scratch/tree/cmake/"
    local folder
    for folder in app ui save link draw platform res; do
        if [ -d "$src/$folder" ]; then
            cp -r "$src/$folder" "$scratch/tree/"
        fi
    done
}

failures=0
fresh_copy
if ! out=$("$scratch/tree/scripts/check-layers" 2>&1); then
    echo "FAIL: the clean tree is refused:"
    echo "$out"
    failures=$((failures + 1))
fi

# FILE|INCLUDE LINE|what the refusal says
cases=(
    'link/LinkPageFile.cpp|#include "ui/ZintraDlg.h"|link/ may not include "ui/ZintraDlg.h"'
    'platform/posix/AtomicFile.cpp|#include "link/TextOps.h"|platform/ may not include "link/TextOps.h"'
    'ui/ZintraDlg.cpp|#include "draw/MemDC.h"|ui/ may not include "draw/MemDC.h"'
    'draw/MemDC.cpp|#include "link/TextOps.h"|draw/ may not include "link/TextOps.h"'
    'link/Utf8.cpp|#include "res/resource.h"|link/ may not include "res/resource.h"'
    'ui/AboutDlg.cpp|#include <platform/Dialog.h>|a header of the project in angle brackets: <platform/Dialog.h>'
    'link/Utf8.cpp|#include <link/TextOps.h>|a header of the project in angle brackets: <link/TextOps.h>'
    'link/Utf8.cpp|#include <QString>|must stay free of the toolkit: <QString>'
    'link/LinkPageFile.h|#include <QtCore/QUrl>|must stay free of the toolkit: <QtCore/QUrl>'
    'link/SafeFileName.cpp|#include <windows.h>|must stay free of the toolkit: <windows.h>'
    'link/SafeFileName.cpp|#include <gdiplus.h>|must stay free of the toolkit: <gdiplus.h>'
    'link/AddressConversion.cpp|#include "../platform/AtomicFile.h"|include by a relative path'
    'link/AddressConversion.cpp|#include "TextOps.h"|include "TextOps.h" by its path from the root'
    'ui/ZintraDlg.cpp|#include "platform/qt/QtTypes.h"|may not include "platform/qt/QtTypes.h": a backend'
    'app/main.cpp|#include "platform/win32/WindowsApi.h"|may not include "platform/win32/WindowsApi.h": a backend'
    'save/SaveQueue.cpp|#include "platform/posix/FileCalls.h"|may not include "platform/posix/FileCalls.h": a backend'
    'link/Utf8.h|#include "platform/posix/FileCalls.h"|may not include "platform/posix/FileCalls.h": a backend'
    'draw/MemDC.cpp|#include "platform/win32/DCWin.h"|may not include "platform/win32/DCWin.h": a backend'
    'platform/Dialog.h|#include "platform/qt/QtTypes.h"|may not include "platform/qt/QtTypes.h": a backend'
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file include expected <<<"$entry"
    fresh_copy
    sed -i "1a $include" "$scratch/tree/$file"
    if out=$("$scratch/tree/scripts/check-layers" 2>&1); then
        echo "FAIL: $file with $include passes"
        failures=$((failures + 1))
    elif [[ $out != *"$file:2: "*"$expected"* ]]; then
        echo "FAIL: $file with $include: refused, but not for the reason expected:"
        echo "$out"
        failures=$((failures + 1))
    fi
done

# The toolkit rule covers every folder above the backends, and the platform's own headers; the
# backend itself is where the toolkit belongs.
fresh_copy
sed -i '1a #include <QWidget>' "$scratch/tree/draw/MemDC.cpp"
if out=$("$scratch/tree/scripts/check-layers" 2>&1) || [[ $out != *"draw/MemDC.cpp:2: "* ]]; then
    echo "FAIL: Qt in draw/ is not refused"
    failures=$((failures + 1))
fi
fresh_copy
sed -i '1a #include <QWidget>' "$scratch/tree/platform/qt/QtTypes.h"
if ! "$scratch/tree/scripts/check-layers" >/dev/null 2>&1; then
    echo "FAIL: Qt in the Qt backend is refused"
    failures=$((failures + 1))
fi
# The platform's own sources may reach its backends; one backend may reach the POSIX calls.
for entry in 'platform/AppObject.cpp|#include "platform/qt/QtTypes.h"' \
    'platform/qt/Dialog.cpp|#include "platform/posix/FileCalls.h"'; do
    IFS='|' read -r file include <<<"$entry"
    fresh_copy
    sed -i "1a $include" "$scratch/tree/$file"
    if ! out=$("$scratch/tree/scripts/check-layers" 2>&1); then
        echo "FAIL: $file with $include is refused:"
        echo "$out"
        failures=$((failures + 1))
    fi
done

# Compile commands: one entry for each FILE, its command carrying FLAGS.
commands_of() {  # FILE FLAGS ...
    local first=1
    echo "["
    while [ $# -gt 0 ]; do
        [ $first -eq 1 ] || echo ","
        first=0
        printf '{"directory": "%s/build", "command": "/usr/bin/c++ -I%s/build/include-roots/ui %s -o x.o -c %s/%s", "file": "%s/%s"}\n' \
            "$scratch/tree" "$scratch/tree" "$2" "$scratch/tree" "$1" "$scratch/tree" "$1"
        shift 2
    done
    echo "]"
}
commands_case=0
# FILE|FLAGS|refused or passes
command_cases=(
    'ui/ZintraDlg.cpp|-isystem /usr/include/x86_64-linux-gnu/qt6/QtCore|refused'
    'ui/ZintraDlg.cpp|-isystem /usr/include/x86_64-linux-gnu/qt6|refused'
    'app/main.cpp|-I/opt/Qt/6.5.0/gcc_64/include/QtWidgets|refused'
    'app/ZintraApp.cpp|-iquote /usr/lib/qt6/include|refused'
    'link/Utf8.cpp|-I /usr/include/qt5/QtCore|refused'
    'ui/ZintraDlg.cpp|-I/work/quotes/include -DQT_NO_DEBUG|passes'
    'platform/qt/Dialog.cpp|-isystem /usr/include/x86_64-linux-gnu/qt6/QtWidgets|passes'
)
for entry in "${command_cases[@]}"; do
    IFS='|' read -r file flags expected <<<"$entry"
    fresh_copy
    commands_case=$((commands_case + 1))
    commands_of "$file" "$flags" ui/Words.cpp "" >"$scratch/commands.json"
    if out=$("$scratch/tree/scripts/check-layers" --compile-commands "$scratch/commands.json" 2>&1); then
        if [ "$expected" = refused ]; then
            echo "FAIL: $file compiled with $flags passes"
            failures=$((failures + 1))
        fi
    elif [ "$expected" = passes ]; then
        echo "FAIL: $file compiled with $flags is refused:"
        echo "$out"
        failures=$((failures + 1))
    elif [[ $out != *"$file: compiled with Qt's include folder"* || $out == *"ui/Words.cpp:"* ]]; then
        echo "FAIL: $file compiled with $flags: refused, but not for the reason expected:"
        echo "$out"
        failures=$((failures + 1))
    fi
done
# The build's own compile commands, when given: ui/ and app/ get no Qt include folder.
if [ -n "$build_commands" ]; then
    commands_case=$((commands_case + 1))
    if ! out=$("$src/scripts/check-layers" --compile-commands "$build_commands" 2>&1) &&
        [[ $out == *"compiled with Qt's include folder"* ]]; then
        echo "FAIL: the build's compile commands give Qt's include folders above the platform:"
        grep "compiled with Qt's include folder" <<<"$out"
        failures=$((failures + 1))
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "check_layers_test: $failures failure(s)"
    exit 1
fi
echo "check_layers_test: ${#cases[@]} planted includes refused, $commands_case sets of compile" \
    "commands judged, the clean tree passes"
