#!/usr/bin/env python3
"""The portable zip of the Windows build: exactly its four entries, each the staged file, the
texts with Windows line ends, README.txt with the UTF-8 mark (without it older Notepads read its
Hangul in the system's code page), zintra.ini (which makes the copy keep its settings beside it)
in UTF-16 with its mark and holding no setting, the program stripped, and the same bytes when
made again.
    check-zip.py ZIP STAGE_DIR LICENSE MAKE_ZIP VERSION"""
import os
import subprocess
import sys
import tempfile
import zipfile

failures = []


def check(ok: bool, what: str) -> None:
    if not ok:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def is_crlf_only(data: bytes) -> bool:
    return b"\r\n" in data and data.replace(b"\r\n", b"").count(b"\n") == 0 and \
        data.replace(b"\r\n", b"").count(b"\r") == 0


def main() -> int:
    zip_path, stage, license_path, make_zip, version = sys.argv[1:6]
    names = ["zintra.exe", "LICENSE.txt", "README.txt", "zintra.ini"]
    with zipfile.ZipFile(zip_path) as archive:
        entries = archive.infolist()
        check([e.filename for e in entries] == names,
              f"the entries are {[e.filename for e in entries]}, not {names}")
        check(archive.testzip() is None, "an entry's CRC is wrong")
        for entry in entries:
            data = archive.read(entry)
            with open(os.path.join(stage, entry.filename), "rb") as staged:
                check(data == staged.read(), f"{entry.filename} differs from the staged one")
            check(entry.create_system == 0 and entry.external_attr == 0x20,
                  f"{entry.filename} carries host attributes")
            check(entry.date_time == entries[0].date_time, f"{entry.filename} has a time of its own")
        contents = {e.filename: archive.read(e) for e in entries}

    license_text = contents.get("LICENSE.txt", b"")
    with open(license_path, "rb") as source:
        check(license_text == source.read().replace(b"\n", b"\r\n"),
              "LICENSE.txt is not LICENSE with CRLF line ends")
    readme = contents.get("README.txt", b"")
    check(readme.startswith(b"\xef\xbb\xbf") and not readme.startswith(b"\xef\xbb\xbf" * 2),
          "README.txt does not start with one UTF-8 mark")
    try:
        readme.decode("utf-8")
    except UnicodeDecodeError:
        check(False, "README.txt is not UTF-8")
    check(is_crlf_only(readme), "README.txt has line ends other than CRLF")
    check(b"@VERSION@" not in readme and f"zintra {version}".encode() in readme,
          "README.txt does not name the version")
    for needed in (b"HKEY_CURRENT_USER\\Software\\zintra", b"Uninstall.exe", b"zintra.ini"):
        check(needed in readme, f"README.txt does not speak of {needed.decode()}")

    ini = contents.get("zintra.ini", b"")
    check(ini.startswith(b"\xff\xfe"), "zintra.ini does not start with the UTF-16 mark")
    try:
        ini_text = ini[2:].decode("utf-16-le")
    except UnicodeDecodeError:
        ini_text = ""
        check(False, "zintra.ini is not UTF-16")
    check(is_crlf_only(ini_text.encode("utf-8")), "zintra.ini has line ends other than CRLF")
    # Notes for the user only: the program's settings are its own to write.
    check(ini_text != "" and all(line.startswith(";") for line in ini_text.splitlines() if line),
          "zintra.ini holds more than comments")

    program = contents.get("zintra.exe", b"")
    check(program[:2] == b"MZ", "zintra.exe is not a Windows program")
    check(b".debug_info" not in program, "zintra.exe is not stripped")

    # Made again from the same files, it is the same zip.
    with tempfile.TemporaryDirectory() as scratch:
        again = os.path.join(scratch, "again.zip")
        subprocess.run([sys.executable, make_zip, again] +
                       [os.path.join(stage, name) for name in names], check=True)
        with open(again, "rb") as a, open(zip_path, "rb") as b:
            check(a.read() == b.read(), "the zip made again differs")

    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
