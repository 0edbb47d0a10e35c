"""The names and numbers that the tests share with the program and its
installer, read from resources/shared_names.h, where they are written once.

The header holds plain #defines, one a line: `#define NAME 123` or
`#define NAME "text"` whose only escape is a doubled backslash. A #define of
another form with a value fails here at import, so that no test runs with a
name the program does not have.
"""

import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HEADER = os.path.join(ROOT, "resources", "shared_names.h")

_DEFINE = re.compile(r"#\s*define\s+(\w+)(?:\s+(.*?))?\s*$")
_TEXT = re.compile(r'"((?:[^"\\]|\\\\)*)"')


def read(path=HEADER):
    """The header's defines that carry a value: name -> text or number."""
    names = {}
    with open(path, encoding="ascii") as header:
        for number, line in enumerate(header, 1):
            define = _DEFINE.match(line.strip())
            if not define or define[2] is None:
                continue  # not a define, or the include guard
            value = define[2]
            text = _TEXT.fullmatch(value)
            if text:
                names[define[1]] = text[1].replace("\\\\", "\\")
            elif value.isdigit():
                names[define[1]] = int(value)
            else:
                raise ValueError(f"{path}:{number}: neither a number nor a plain text: {value}")
    return names


_NAMES = read()

APP_WINDOW_CLASS = _NAMES["QV_APP_WINDOW_CLASS"]
COMMAND_MESSAGE = _NAMES["QV_COMMAND_MESSAGE"]
COMMAND_SHOW = _NAMES["QV_COMMAND_SHOW"]
COMMAND_END = _NAMES["QV_COMMAND_END"]
SHOW_MESSAGE = _NAMES["QV_SHOW_MESSAGE"]
RUNNING_MUTEX = _NAMES["QV_RUNNING_MUTEX"]
# Registry paths as reg.exe takes them: under HKLM.
SETTINGS_PARENT = "HKLM\\" + _NAMES["QV_SETTINGS_PARENT"]
SETTINGS_KEY = "HKLM\\" + _NAMES["QV_SETTINGS_KEY"]
RUN_KEY = "HKLM\\" + _NAMES["QV_RUN_KEY"]
AUTORUN_VALUE = _NAMES["QV_RUN_VALUE"]
SETUP_EXIT_DONE = _NAMES["QV_SETUP_EXIT_DONE"]
SETUP_EXIT_CANCELLED = _NAMES["QV_SETUP_EXIT_CANCELLED"]
SETUP_EXIT_STOPPED = _NAMES["QV_SETUP_EXIT_STOPPED"]
SETUP_EXIT_NOT_ADMIN = _NAMES["QV_SETUP_EXIT_NOT_ADMIN"]
