#!/usr/bin/env bash
# scripts/check-layers on scratch copies of the layered folders: the tree as it is passes, and
# each planted include that breaks the order (or names a project header in angle brackets, or
# brings the toolkit into toolkit-free code) is refused, by its file and line.
#   check_layers_test.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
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

if [ "$failures" -ne 0 ]; then
    echo "check_layers_test: $failures failure(s)"
    exit 1
fi
echo "check_layers_test: ${#cases[@]} planted includes refused, the clean tree passes"
