#!/usr/bin/env python3
"""Compiles zintra's word catalogue into C++ at build time.

The source catalogue (a .pot file) holds every text the program shows or prints, in Korean, the
program's own language; each entry's msgctxt is its name in the code. Each translation is a .po
file beside it, as translators' tools read and write them. The output is a header with one
enumerator per entry and a source file with a table per language, so the program carries every
language inside it and needs nothing installed beside it.

A translation entry that is missing, empty, fuzzy, made for another source text, or whose
placeholders ({1}, {2}, ...) differ from the source's is left out of the table (the program shows
the Korean text there) and the build prints a warning naming it.

    makewords.py --source zintra.pot --header Word.h --table-header WordTable.h \
                 --table WordTable.cpp [--source-language ko] [--language en=en.po ...]
"""

import argparse
import re
import sys

PLACEHOLDER = re.compile(r"\{[1-9]\}")
NAME = re.compile(r"^[A-Z][A-Za-z0-9]*$")
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r", "a": "\a", "b": "\b",
           "f": "\f", "v": "\v"}


class Entry:
    def __init__(self):
        self.context = None
        self.source = None
        self.translation = None
        self.fuzzy = False
        self.comments = []
        self.line = 0


def unquote(text, where):
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise SystemExit(f"{where}: a string in double quotes was expected")
    body, out, i = text[1:-1], [], 0
    while i < len(body):
        c = body[i]
        if c == "\\":
            i += 1
            if i >= len(body) or body[i] not in ESCAPES:
                raise SystemExit(f"{where}: an escape that .po files do not have")
            out.append(ESCAPES[body[i]])
        elif c == '"':
            raise SystemExit(f"{where}: a double quote inside a string must be escaped")
        else:
            out.append(c)
        i += 1
    return "".join(out)


def read_po(path):
    """The entries of a .po or .pot file, in order; obsolete (#~) entries are left out."""
    entries, entry, field = [], Entry(), None

    def finish():
        nonlocal entry, field
        if entry.source is not None:
            entries.append(entry)
        elif entry.context is not None:
            raise SystemExit(f"{path}:{entry.line}: an entry without msgid")
        entry, field = Entry(), None

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            where = f"{path}:{number}"
            if not line:
                finish()
                continue
            if line.startswith("#~"):
                continue
            if line.startswith("#"):
                if field is not None and field != "comment":
                    finish()
                field = "comment"
                if not entry.line:
                    entry.line = number
                if line.startswith("#,"):
                    entry.fuzzy |= "fuzzy" in [flag.strip() for flag in line[2:].split(",")]
                elif line.startswith("#."):
                    entry.comments.append(line[2:].strip())
                continue
            keyword, _, rest = line.partition(" ")
            if keyword in ("msgctxt", "msgid", "msgstr"):
                if keyword == "msgctxt" and field in ("msgid", "msgstr"):
                    finish()
                if not entry.line:
                    entry.line = number
                field = keyword
                value = unquote(rest.strip(), where)
                if keyword == "msgctxt":
                    entry.context = value
                elif keyword == "msgid":
                    entry.source = value
                else:
                    entry.translation = value
            elif line.startswith('"') and field in ("msgctxt", "msgid", "msgstr"):
                value = unquote(line, where)
                if field == "msgctxt":
                    entry.context += value
                elif field == "msgid":
                    entry.source += value
                else:
                    entry.translation += value
            else:
                raise SystemExit(f"{where}: not a line of a .po file: {line}")
    finish()
    return [e for e in entries if e.source != ""]  # the header entry


def literal(text):
    """A C++ string literal of TEXT's UTF-8 bytes (octal escapes, which cannot run into what
    follows them)."""
    out = []
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c == "\\" or c == '"':
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F and c != "?":
            out.append(c)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--header", required=True)
    parser.add_argument("--table-header", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("--source-language", default="ko")
    parser.add_argument("--language", action="append", default=[])
    args = parser.parse_args()

    source = read_po(args.source)
    names = {}
    for e in source:
        where = f"{args.source}:{e.line}"
        if e.context is None or not NAME.match(e.context):
            raise SystemExit(f"{where}: every entry is named by a msgctxt in CamelCase")
        if e.context in names:
            raise SystemExit(f"{where}: {e.context} is named twice")
        names[e.context] = e

    languages = []
    for given in args.language:
        code, _, path = given.partition("=")
        by_name = {}
        for t in read_po(path):
            if t.context in by_name:
                raise SystemExit(f"{path}:{t.line}: {t.context} is translated twice")
            by_name[t.context] = t
        table = []
        for e in source:
            t = by_name.get(e.context)
            why = None
            if t is None or not t.translation:
                why = "has no translation"
            elif t.fuzzy:
                why = "is marked fuzzy"
            elif t.source != e.source:
                why = "was translated from another source text"
            elif sorted(PLACEHOLDER.findall(t.translation)) != sorted(
                    PLACEHOLDER.findall(e.source)):
                why = "has other placeholders than the source"
            if why:
                print(f"{path}: warning: {e.context} {why}; the Korean text is shown in its place",
                      file=sys.stderr)
                table.append(None)
            else:
                table.append(t.translation)
        for name in by_name:
            if name not in names:
                print(f"{path}: warning: {name} is not in the source and is left out",
                      file=sys.stderr)
        languages.append((code, table))

    header = [
        "// Made by tools/makewords from ui/catalogue: the name of every text of the program.",
        "#pragma once", "", "#include <cstddef>", "#include <cstdint>", "", "namespace zintra {", "",
        "enum class Word : std::uint16_t {"]
    for e in source:
        for comment in e.comments:
            header.append(f"    // {comment}")
        header.append(f"    k{e.context},")
    header += ["};", "", f"inline constexpr std::size_t kWordCount = {len(source)};", "",
               "}  // namespace zintra", ""]

    codes = [args.source_language] + [code for code, _ in languages]
    table_header = [
        "// Made by tools/makewords from ui/catalogue: the texts of every language.", "#pragma once",
        "", "#include <cstddef>", "#include <string_view>", "", "namespace zintra::catalogue {", "",
        "struct LanguageTable {",
        "    std::string_view code;",
        "    const char* const* entries;  // by Word; nullptr where the language has none",
        "};", "",
        f"inline constexpr std::size_t kLanguageCount = {len(codes)};",
        "extern const LanguageTable kLanguages[kLanguageCount];", "",
        "}  // namespace zintra::catalogue", ""]

    table = ["// Made by tools/makewords from ui/catalogue.", '#include "ui/WordTable.h"', "",
             "namespace zintra::catalogue {", "", "namespace {", "",
             "const char* const kSource[] = {"]
    table += [f"    {literal(e.source)}," for e in source]
    table.append("};")
    for code, entries in languages:
        table += ["", f"const char* const kLanguage_{code}[] = {{"]
        table += [f"    {literal(t) if t is not None else 'nullptr'}," for t in entries]
        table.append("};")
    table += ["", "}  // namespace", "", "const LanguageTable kLanguages[kLanguageCount] = {",
              f'    {{"{args.source_language}", kSource}},']
    table += [f'    {{"{code}", kLanguage_{code}}},' for code, _ in languages]
    table += ["};", "", "}  // namespace zintra::catalogue", ""]

    for path, lines in ((args.header, header), (args.table_header, table_header),
                        (args.table, table)):
        text = "\n".join(lines)
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except FileNotFoundError:
            pass
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
