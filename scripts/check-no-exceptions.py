#!/usr/bin/env python3
"""Keeps C++ exceptions out of the program's sources.

    python3 scripts/check-no-exceptions.py [ROOT]

The program is built without exceptions (-fno-exceptions): an error is a
value (platform/status.h) returned up to the one place that shows it. A
`throw` would not compile there, but a `try` or `catch` would, and the host
build, which keeps exceptions for its test framework, would accept all three.
So every build runs this check first, and it fails on any of the three words
used as code in the program's folders; comments, texts and names that merely
contain them (TryEnter, retry) do not count.
Prints each use as file:line and exits non-zero when there is one.
"""

import os
import re
import sys

FOLDERS = ("app", "ui", "memory", "settings", "platform", "resources")
KEYWORDS = re.compile(r"\b(throw|try|catch)\b")
# Comments, then string and character literals (raw strings are not used).
NOT_CODE = re.compile(
    r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'", re.DOTALL)


def code_only(text):
    """The text with comments and literals blanked, line breaks kept."""
    return NOT_CODE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def uses(path):
    """[(line number, line)] where the file uses one of the keywords."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    original = text.splitlines()
    for number, line in enumerate(code_only(text).splitlines(), 1):
        if KEYWORDS.search(line):
            found.append((number, original[number - 1].strip()))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    breaches = 0
    for folder in FOLDERS:
        for dirpath, _, names in sorted(os.walk(os.path.join(root, folder))):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                for number, line in uses(path):
                    print(f"check-no-exceptions: {os.path.relpath(path, root)}:{number}: {line}")
                    breaches += 1
    if breaches:
        print(f"check-no-exceptions: {breaches} use(s) of throw, try or catch; "
              "return a plat::Status instead")
        return 1
    print("check-no-exceptions: no throw, try or catch in the program's sources")
    return 0


if __name__ == "__main__":
    sys.exit(main())
