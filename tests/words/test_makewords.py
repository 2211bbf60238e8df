"""The catalogue's compiler on small catalogues: what goes into the tables, what is left out with a
warning, and what stops the build."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

MAKEWORDS = sys.argv.pop(1) if len(sys.argv) > 1 else "tools/makewords/makewords.py"

SOURCE = r'''msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

#. {1}: a path
msgctxt "Saved"
msgid ""
"저장했습니다.\n"
"파일: {1}"
msgstr ""

msgctxt "Quoted"
msgid "\"따옴표\" \\ 끝"
msgstr ""

msgctxt "Missing"
msgid "없음"
msgstr ""

msgctxt "Fuzzy"
msgid "흐림"
msgstr ""

msgctxt "Moved"
msgid "새 원문"
msgstr ""

msgctxt "Placeholders"
msgid "{1}와 {2}"
msgstr ""
'''

ENGLISH = r'''msgid ""
msgstr "Language: en\n"

msgctxt "Saved"
msgid ""
"저장했습니다.\n"
"파일: {1}"
msgstr "Saved.\nFile: {1}"

msgctxt "Quoted"
msgid "\"따옴표\" \\ 끝"
msgstr "\"quotes\" \\ end"

#, fuzzy
msgctxt "Fuzzy"
msgid "흐림"
msgstr "Blurred"

msgctxt "Moved"
msgid "옛 원문"
msgstr "Old source"

msgctxt "Placeholders"
msgid "{1}와 {2}"
msgstr "{1} and {3}"

msgctxt "Gone"
msgid "사라짐"
msgstr "Gone"

#~ msgctxt "Obsolete"
#~ msgid "옛것"
#~ msgstr "Old"
'''


class MakeWords(unittest.TestCase):
    def run_makewords(self, source, english):
        self.dir = tempfile.TemporaryDirectory()
        d = self.dir.name
        for name, text in (("zintra.pot", source), ("en.po", english)):
            with open(os.path.join(d, name), "w", encoding="utf-8") as f:
                f.write(text)
        result = subprocess.run(
            [sys.executable, MAKEWORDS, "--source", os.path.join(d, "zintra.pot"),
             "--header", os.path.join(d, "Word.h"), "--table-header",
             os.path.join(d, "WordTable.h"), "--table", os.path.join(d, "WordTable.cpp"),
             "--language", "en=" + os.path.join(d, "en.po")],
            capture_output=True, text=True)
        return result

    def read(self, name):
        with open(os.path.join(self.dir.name, name), encoding="utf-8") as f:
            return f.read()

    def english_rows(self):
        table = self.read("WordTable.cpp")
        block = table[table.index("kLanguage_en[] = {"):]
        return re.findall(r"^    (.*),$", block[:block.index("};")], re.M)

    def test_what_a_translation_lacks_is_left_out_with_a_warning(self):
        result = self.run_makewords(SOURCE, ENGLISH)
        self.assertEqual(result.returncode, 0, result.stderr)
        header = self.read("Word.h")
        self.assertEqual(re.findall(r"^    k(\w+),$", header, re.M),
                         ["Saved", "Quoted", "Missing", "Fuzzy", "Moved", "Placeholders"])
        self.assertIn("// {1}: a path", header)
        rows = self.english_rows()
        self.assertEqual(rows[0], '"Saved.\\nFile: {1}"')
        self.assertEqual(rows[1], '"\\"quotes\\" \\\\ end"')
        self.assertEqual(rows[2:], ["nullptr"] * 4)
        for name, why in (("Missing", "has no translation"), ("Fuzzy", "is marked fuzzy"),
                          ("Moved", "another source text"),
                          ("Placeholders", "other placeholders"),
                          ("Gone", "not in the source")):
            self.assertRegex(result.stderr, f"warning: {name} .*{why}")
        self.assertNotIn("Obsolete", result.stderr + self.read("WordTable.cpp"))

    def test_korean_goes_in_as_utf8_bytes(self):
        result = self.run_makewords(SOURCE, ENGLISH)
        self.assertEqual(result.returncode, 0, result.stderr)
        table = self.read("WordTable.cpp")
        source = table[table.index("kSource[] = {"):]
        first = re.findall(r"^    (.*),$", source, re.M)[0]
        # 저 is EC A0 80: octal escapes, which no following character can extend.
        self.assertTrue(first.startswith('"\\354\\240\\200'), first)
        self.assertIn('{"ko", kSource}', table)
        self.assertIn('{"en", kLanguage_en}', table)

    def test_a_source_the_program_cannot_name_stops_the_build(self):
        for broken in (SOURCE.replace('msgctxt "Quoted"\n', ""),
                       SOURCE.replace('"Missing"', '"Saved"'),
                       SOURCE.replace('"Missing"', '"not-a-name"'),
                       SOURCE.replace('msgid "없음"', 'msgid "없음\\q"')):
            result = self.run_makewords(broken, ENGLISH)
            self.assertNotEqual(result.returncode, 0, broken)


if __name__ == "__main__":
    unittest.main()
