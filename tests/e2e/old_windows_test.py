"""The program told that it runs on Windows NT 4 or Windows 98: the first
start to its log-off (first_run_test.py) and one copy at a time
(single_copy_test.py), each in Wine's version mode for Quorvane.exe
(HKCU\\Software\\Wine\\AppDefaults\\Quorvane.exe, value Version: "nt40",
"win98"), in a prefix of its own for each version.

A version mode changes what GetVersion answers, as a compatibility mode of
Windows does, not which functions the system has. So the program takes its
mutex by the name without the session prefix "Local\\", which NT 4 refuses
and Windows 9x does not know (both copies must agree on it for the second
start to find the first); but the message filter and the DPI functions, which
it looks up by name, are still found and called here, as they must be under a
compatibility mode of a Windows that has them. Where they are missing (a real
Windows before Vista) the program calls nothing instead; Wine cannot show that.
"""

import os

from first_run_test import FirstRunTest
from program_case import Config
from single_copy_test import SingleCopyTest
from wine_session import Session, poll

APP_DEFAULTS_KEY = r"HKCU\Software\Wine\AppDefaults\Quorvane.exe"
# What Wine notes of each version as a program starts (trace+ver): the version
# number, and the platform (1 Windows 9x, 2 NT).
VERSIONS = {"nt40": "got 4.0 platform 2 ", "win98": "got 4.10 platform 1 "}


class OldWindows:
    """Mixed in before a test class: its cases on the program in Wine's
    version mode `version`. The classes of one version share a prefix, made
    fresh for the first of them; the one with `last` ends it."""

    version = None
    last = False
    sessions = {}

    @classmethod
    def session(cls):
        return OldWindows.sessions[cls.version]

    @classmethod
    def setUpClass(cls):
        if cls.version not in OldWindows.sessions:
            main = Config.session
            s = Session(os.path.join(main.work, cls.version), main.driver_exe, kind=main.kind,
                        log=main.log)
            Config.more_sessions.append(s)
            s.start()
            # Quorvane.exe alone: the driver and Wine's own programs stay as they are.
            s.reg_set(APP_DEFAULTS_KEY, {"Version": cls.version}, view="/reg:64")
            OldWindows.sessions[cls.version] = s
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        if cls.last:
            OldWindows.sessions.pop(cls.version).stop()

    @classmethod
    def start_program(cls, exe=None, env=None):
        """Starts the program with Wine's note of the version it tells it,
        and checks that note."""
        env = dict(env or {})
        env["WINEDEBUG"] = ",".join(filter(None, [env.get("WINEDEBUG"), "trace+ver"]))
        with open(cls.log_path(), "ab") as log:
            start = log.tell()
        super().start_program(exe, env)
        wanted = VERSIONS[cls.version]

        def told():
            with open(cls.log_path(), "rb") as log:
                log.seek(start)
                return wanted.encode() in log.read()

        if not poll(told, 10 * cls.session().slowness):
            raise AssertionError(f"the program's log has no {wanted!r}: not in {cls.version} mode")


class Nt40FirstRunTest(OldWindows, FirstRunTest):
    version = "nt40"


class Nt40SingleCopyTest(OldWindows, SingleCopyTest):
    version = "nt40"
    last = True


class Win98FirstRunTest(OldWindows, FirstRunTest):
    version = "win98"


class Win98SingleCopyTest(OldWindows, SingleCopyTest):
    version = "win98"
    last = True
