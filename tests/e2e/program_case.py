"""The base of the end-to-end test classes: one program per class, started in
the run's shared Wine session, and the look-ups every class needs.

Every test runs on the x86_64 program. The slower run of the shipped 32-bit
program, under QEMU, takes only the tests marked with @also_win32 (a whole
class, or single tests of a class).
"""

import os
import re
import subprocess
import unittest

from shared_names import AUTORUN_VALUE, RUN_KEY, SETTINGS_KEY  # noqa: F401 (for the tests)
from wine_session import WM_LBUTTONUP, WM_RBUTTONUP, Program, poll

# The thirteen settings as the program saves them when nothing was changed.
DEFAULT_SETTINGS = {
    "FreeNowSize": 8, "FreeNowAt": 2, "SplashDelay": 1500, "DisplayDelay": 2000,
    "SUCleanSize": 8, "SUCleanDelay": 2000, "SUCleanRetries": 2, "AutoCleaning": 1,
    "AutoError": 2, "AutoCleanRetries": 2, "AutoCleanMax": 1, "AutoCleanSize": 8,
    "AutoCleanDelay": 5000,
}

FREE_CAPTION = re.compile(r"^\[(\d+) kb free\] -- Quorvane$")
WORKING_CAPTION = "Working (attempt 1)... please wait -- Quorvane"


class Config:
    """Set by the runner before the tests run."""
    session = None
    more_sessions = []  # sessions of single classes, ended with the run's at the latest
    program = "win64"  # which program runs: "win64" or "win32"
    exe = None
    gallery = None  # the toolkit's own test program
    planted_dll = None  # a comctl32.dll to put beside the program
    screenshots = None
    logs = None
    release = None  # the release folder whose installer is tested
    sign_ca = None  # for a signed release: the certificate authority it verifies against


def access_key(caption):
    """The letter after a single "&" of a caption, upper-cased; "" if none."""
    m = re.search(r"&([^&])", caption.replace("&&", ""))
    return m.group(1).upper() if m else ""


def also_win32(test):
    """Marks a test class, or one test method, to run on the 32-bit program
    as well as on the 64-bit one."""
    test.also_win32 = True
    return test


def runs_on(test, program):
    """Whether a loaded test runs on `program` ("win64" or "win32")."""
    if program == "win64":
        return True
    method = getattr(test, test._testMethodName, None)
    return bool(getattr(type(test), "also_win32", False) or getattr(method, "also_win32", False))


class ProgramCase(unittest.TestCase):
    """A test class that drives one running program at a time."""

    program = None
    pid = None
    main = None  # the main window, once found

    @classmethod
    def session(cls):
        return Config.session

    @staticmethod
    def win32():
        """Whether this run is of the 32-bit program."""
        return Config.program == "win32"

    @classmethod
    def log_path(cls):
        """Where the program's output goes (Wine's messages among it)."""
        return os.path.join(Config.logs, cls.__name__ + ".log")

    @classmethod
    def start_program(cls, exe=None, env=None):
        """Starts the program (or `exe`, a copy of it) and waits for its
        process to exist. `env`: variables for it (see Program)."""
        s = cls.session()
        cls.program = Program(s, exe or Config.exe, cls.log_path(), env=env)
        cls.main = None
        _, lines = s.driver("pid", os.path.basename(exe or Config.exe), timeout_ms=20000)
        cls.pid = int(lines[0])

    @classmethod
    def stop_program(cls):
        if cls.program is not None:
            cls.program.stop()
            cls.program = None

    @classmethod
    def tearDownClass(cls):
        cls.stop_program()

    # --- look-ups ------------------------------------------------------------

    def main_window(self, timeout=15):
        """The program's main window: the top-level window that holds the
        "Free up now" box (the application may own other hidden windows with
        the same caption). Found once per program."""
        cls = type(self)
        if cls.main is None:
            s = self.session()

            def probe():
                for w in s.windows(pid=self.pid):
                    if w.caption == "KOLB Main" or w.caption.endswith(" -- Quorvane"):
                        if any(c.text == "&Free up now" for c in s.children(w.hwnd)):
                            return w
                return None

            cls.main = poll(probe, timeout * s.slowness)
            self.assertIsNotNone(cls.main, f"no main window among {s.windows(pid=self.pid)}")
        return cls.main

    def size_box(self):
        """The "Free up now" size box (the first edit box)."""
        boxes = [c for c in self.session().children(self.main_window().hwnd) if c.cls == "Edit"]
        self.assertTrue(boxes, "no size box")
        return boxes[0]

    def size_box_text(self):
        return self.size_box().text

    def show_main_window(self):
        """Shows the main window with a left click on the icon, unless it shows."""
        s = self.session()
        main = self.main_window()
        if s.info(main.hwnd)["visible"] != "1":
            s.driver("tray", main.hwnd, WM_LBUTTONUP)
            self.wait_visible(main.hwnd)
        return main

    def wait_visible(self, hwnd, visible=True, timeout_ms=5000):
        s = self.session()
        if visible:
            s.find(hwnd=hwnd, visible=True, timeout_ms=timeout_ms)
        else:
            self.assertTrue(s.absent(hwnd=hwnd, visible=True, timeout_ms=timeout_ms),
                            f"window {hwnd} stays visible")

    def caption(self, hwnd):
        return self.session().info(hwnd)["caption"]

    def wait_free_caption(self, hwnd, timeout_ms=6000):
        """Waits for the "[N kb free] -- Quorvane" caption; returns N."""
        w = self.session().find(hwnd=hwnd, title=" kb free] -- Quorvane", timeout_ms=timeout_ms)
        caption = self.caption(hwnd)
        m = FREE_CAPTION.match(caption)
        self.assertIsNotNone(m, f"main window caption {caption!r} (found {w})")
        return int(m.group(1))

    def assert_free_kb_plausible(self, shown_kb):
        measured_kb = self.session().memory()["availPhysKb"]
        tolerance = max(measured_kb // 10, 200 * 1024)
        self.assertLessEqual(abs(shown_kb - measured_kb), tolerance,
                             f"shown {shown_kb} kb free, measured {measured_kb} kb")

    def wait_splash_gone(self):
        """Waits until none of the program's windows is visible."""
        s = self.session()
        self.assertTrue(s.absent(pid=self.pid, visible=True, timeout_ms=8000),
                        f"still visible: {s.windows(pid=self.pid, visible=True)}")

    def open_tray_menu(self):
        s = self.session()
        main = self.main_window()
        s.driver("tray", main.hwnd, WM_RBUTTONUP)
        return s.find(cls="#32768", pid=self.pid, visible=True, timeout_ms=5000)

    def press_page_key(self, dialog_hwnd, letter):
        """Alt plus the access key of a page's tab, as often as it takes to
        reach the tab: controls of the page shown that share the key come
        first, one press each (from a focus on none of them)."""
        s = self.session()
        shared = [c for c in s.children(dialog_hwnd)
                  if c.visible and c.cls in ("Button", "Static") and
                  access_key(c.text) == letter.upper()]
        for _ in range(len(shared) + 1):
            s.driver("altchar", dialog_hwnd, letter)

    def choose_from_tray_menu(self, access_key):
        s = self.session()
        menu = self.open_tray_menu()
        s.driver("key", menu.hwnd, access_key)
        self.assertTrue(s.absent(cls="#32768", pid=self.pid, visible=True, timeout_ms=5000),
                        "the menu stayed open")

    def box(self, title, icon=None, timeout_ms=10000):
        """Waits for a message box of the program; returns (window, text). With
        `icon` ("error", "warning", "information", "question") checks that the
        box shows that standard icon. A `title` of None takes any title."""
        s = self.session()
        w = s.find(cls="#32770", title=title, exact=title is not None, pid=self.pid,
                   visible=True, timeout_ms=timeout_ms)
        _, lines = s.driver("boxtext", w.hwnd)
        if icon is not None:
            _, shown = s.driver("boxicon", w.hwnd)
            self.assertEqual(shown, [icon], f"the icon of box {w}")
        return w, "\n".join(lines)

    def answer(self, box, button):
        s = self.session()
        s.driver("press", box.hwnd, button)
        # This box, not any: the program's next box may follow at once.
        self.assertTrue(s.absent(hwnd=box.hwnd, visible=True, timeout_ms=5000),
                        "the box stayed open")

    def log_off(self):
        """Ends the session as Windows does at log-off; returns the exit code."""
        self.session().driver("endsession", "--pid", self.pid)
        code = self.program.wait_exit(timeout=10)
        self.assertIsNotNone(code, "the program still runs after the log-off messages")
        return code

    def settings(self):
        values = self.session().reg_values(SETTINGS_KEY)
        if values is None:
            return None
        return {name: int(data, 0) for name, (kind, data) in values.items()
                if kind == "REG_DWORD"}

    @classmethod
    def seed_settings(cls, **changes):
        """Writes the settings a run leaves behind, with `changes` on top."""
        cls.session().reg_set(SETTINGS_KEY, dict(DEFAULT_SETTINGS, **changes))

    def screenshot(self, name, hwnd=None):
        """The whole display into `name`; with `hwnd` also that window alone,
        cut out of it, into `window-<name>` (the README shows those)."""
        path = os.path.join(Config.screenshots, name)
        s = self.session()
        s.screenshot(path)
        if hwnd is not None:
            left, top, right, bottom = map(int, s.info(hwnd)["rect"].split(","))
            crop = os.path.join(Config.screenshots, "window-" + name)
            subprocess.run(["convert", path, "-crop",
                            f"{right - left}x{bottom - top}+{left}+{top}", "+repage",
                            "-colors", "256", crop], check=True, timeout=30)
        return path

