#!/usr/bin/env python3
"""Writes the portable zip of the Windows build, the same bytes for the same files:
    make-zip.py OUT.zip FILE...
The entries are the files' base names, in the order given, with one fixed time (SOURCE_DATE_EPOCH
when set) and no owner, permission or host time in them."""
import os
import sys
import time
import zipfile

# 2026-01-01 00:00:00 when the build names no time.
DEFAULT_EPOCH = 1767225600


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 64
    out, files = sys.argv[1], sys.argv[2:]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", DEFAULT_EPOCH))
    # Zip times have two-second steps and no zone; the earliest is 1980.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    temporary = out + ".tmp"
    with zipfile.ZipFile(temporary, "w") as archive:
        for path in files:
            entry = zipfile.ZipInfo(os.path.basename(path), date_time=stamp)
            entry.create_system = 0  # made on "MS-DOS": Windows reads no Unix modes
            entry.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE, as Windows' own zips have
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)
    os.replace(temporary, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
