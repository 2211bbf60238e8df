# The Wine side of the real-window tests of the Windows build. The Linux harness
# (tests/desktop/lib.sh: the private Xvfb with openbox, the scratch working directory, the
# recording xdg-open first on PATH, the checks, the barrier, the message boxes) sources this file
# at its end when ZINTRA_DESKTOP_HARNESS names it, so that a Linux test script runs unchanged on
# the Windows programs; tests/windows/lib.sh does the same for the Windows-only scripts.
#
# Every program and helper is then run by wine, in a Wine prefix of the test's own. Wine hands a
# page that a program opens to winebrowser, which asks the host's xdg-open: the recording one.
# A prefix made from nothing takes wineboot some ten seconds, so one is made once, under a lock,
# beside the programs (or at $ZINTRA_WINE_TEMPLATE) and each test works on a copy of it in its
# scratch directory, which the test ends with its own wineserver.

# shellcheck shell=bash disable=SC2034  # the variables set here are for the scripts that source it
for tool in wine wineserver wineboot flock; do
    command -v "$tool" >/dev/null 2>&1 ||
        desk_die "$tool is missing; scripts/deps.sh installs what these tests need"
done

# Wine takes Windows' display language from LC_ALL alone: the harness's Korean session (C.UTF-8 with
# LANGUAGE=ko) is given to it that way (scripts/deps.sh makes the ko_KR.UTF-8 locale, without which
# Wine would read every non-ASCII name in the wrong character set).
desk_runner=(wine)
case ${LANGUAGE%%:*} in
    ko*) desk_runner=(env LC_ALL=ko_KR.UTF-8 wine) ;;
esac
# No debug chatter; no .NET installer asked for; no menu entries or file types made on the host.
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree=;winemenubuilder.exe=d'
# openbox binds Alt+Space to its own window menu; on Windows that key opens the program's system
# menu, so this desktop leaves it to the program.
mkdir -p "$XDG_CONFIG_HOME/openbox"
sed '/<keybind key="A-space">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$XDG_CONFIG_HOME/openbox/rc.xml" ||
    desk_die "cannot write openbox's settings"
win_template=${ZINTRA_WINE_TEMPLATE:-$(dirname "$desk_program")/wine-desktop-prefix}
win_prefix=$desk_tmp/prefix

# Makes the shared prefix if it is not there yet. Run with no display, so that wineboot asks
# nothing, and with the test's own home, so that the prefix's user folders point nowhere real;
# they are then made plain folders, so that no test writes outside its scratch directory.
win_make_template() {
    local started
    mkdir -p "$(dirname "$win_template")"
    exec 8>"$win_template.lock"
    flock 8
    if [ ! -f "$win_template/zintra-ready" ]; then
        started=$(date +%s%N)
        rm -rf "$win_template"
        (
            unset DISPLAY
            export WINEPREFIX=$win_template HOME=$desk_tmp
            wineboot -i && wineserver -w
        ) >>"$desk_tmp/wineboot.log" 2>&1 ||
            desk_die "wineboot could not make a prefix at $win_template: $(tail -5 "$desk_tmp/wineboot.log")"
        find "$win_template/drive_c/users" -type l -exec sh -c 'rm "$1" && mkdir "$1"' _ {} \;
        # Windows' Korean interface fonts, which Wine does not ship, from the host's Nanum fonts:
        # with them the message boxes' Korean texts show as letters, not as empty boxes.
        (
            export WINEPREFIX=$win_template HOME=$desk_tmp
            for face in Gulim Dotum Batang 'Malgun Gothic'; do
                wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d NanumGothic /f ||
                    exit 1
            done
            wineserver -w
        ) >>"$desk_tmp/wineboot.log" 2>&1 || desk_die "cannot set the prefix's fonts"
        touch "$win_template/zintra-ready"
        desk_log "made the Wine prefix $win_template in $((($(date +%s%N) - started) / 1000000)) ms"
    fi
    flock -u 8
    exec 8>&-
}

win_make_prefix() {
    local started
    win_make_template
    started=$(date +%s%N)
    cp -a "$win_template" "$win_prefix" || desk_die "cannot copy the Wine prefix"
    rm -f "$win_prefix/zintra-ready"
    export WINEPREFIX=$win_prefix
    # The prefix's server and services up before the first program: the first start in a prefix
    # otherwise starts them too, and its window may then come late. On a busy machine Wine's
    # launcher now and then fails to start wineboot at all ("ShellExecuteEx failed: Internal
    # error"); a second try starts it.
    (unset DISPLAY && wineserver -p && { wine wineboot || { sleep 1 && wine wineboot; }; }) \
        >>"$desk_tmp/wineboot.log" 2>&1 ||
        desk_die "the Wine prefix did not start: $(tail -5 "$desk_tmp/wineboot.log")"
    desk_log "prefix copied and started in $((($(date +%s%N) - started) / 1000000)) ms"
}

# The test's wineserver and every Windows process of its prefix go first, then the desktop.
win_cleanup() {
    if [ -d "$win_prefix" ]; then
        WINEPREFIX=$win_prefix wineserver -k >/dev/null 2>&1
        WINEPREFIX=$win_prefix wineserver -w >/dev/null 2>&1
    fi
    desk_cleanup
}
trap win_cleanup EXIT

win_make_prefix
