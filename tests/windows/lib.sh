# Harness for the Windows-only real-window tests under Wine; each test script sources it:
#
#   . "$(dirname "$0")/lib.sh" PROGRAM.exe SHOW_MESSAGE_BOX.exe GRAB_MAIN_WINDOW PICTURE_DIR
#
# It is the Linux harness with the Wine side (wine.sh) added, as for the Linux scripts that run
# unchanged on the Windows programs.

# shellcheck shell=bash
ZINTRA_DESKTOP_HARNESS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine.sh
# shellcheck source=../desktop/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../desktop/lib.sh" "$@"
