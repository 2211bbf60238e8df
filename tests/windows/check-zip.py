#!/usr/bin/env python3
"""The portable zip of the Windows build: exactly its three entries, each the staged file, the
texts with Windows line ends, the program stripped, and the same bytes when made again.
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
    names = ["zintra.exe", "LICENSE.txt", "README.txt"]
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
    check(is_crlf_only(readme), "README.txt has line ends other than CRLF")
    check(b"@VERSION@" not in readme and f"zintra {version}".encode() in readme,
          "README.txt does not name the version")
    for needed in (b"HKEY_CURRENT_USER\\Software\\zintra", b"Uninstall.exe"):
        check(needed in readme, f"README.txt does not speak of {needed.decode()}")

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
