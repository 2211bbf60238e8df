#!/usr/bin/env python3
"""Copies a UTF-8 text file as UTF-16 (little-endian, with its mark) and Windows line ends, the
one form in which Windows' own INI calls keep any character they are given:
    utf16.py IN OUT"""
import sys


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 64
    with open(sys.argv[1], encoding="utf-8") as source:
        text = source.read().replace("\r\n", "\n").replace("\n", "\r\n")
    with open(sys.argv[2], "wb") as out:
        out.write(b"\xff\xfe" + text.encode("utf-16-le"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
