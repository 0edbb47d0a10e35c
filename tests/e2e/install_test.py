"""The release folder and the installer: a silent installation of the shipped
32-bit program, its start, a second start, an update while it runs and the
uninstaller, run in order on one fresh prefix with its 32-bit half.

The release comes from scripts/release.sh; run_e2e.py --release DIR runs this
class (and only it) on that folder's installer.
"""

import glob
import hashlib
import os
import re
import subprocess
import time
import zipfile

from program_case import (AUTORUN_VALUE, DEFAULT_SETTINGS, RUN_KEY, SETTINGS_KEY, Config,
                          ProgramCase)
from wine_session import Program, poll

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Where a 32-bit installer puts a program for the whole machine on 64-bit
# Windows, and what it registers there.
INSTALL_DIR = r"C:\Program Files (x86)\Quorvane"
INSTALLED_EXE = INSTALL_DIR + r"\Quorvane.exe"
UNINSTALLER = INSTALL_DIR + r"\uninstall.exe"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane"
SETTINGS_PARENT = r"HKLM\Software\Korvath"
# The uninstaller copies itself to a temporary folder under this name, starts
# the copy, which does the work, and ends.
UNINSTALLER_COPY = "Un.exe"
UTILITY_CLASS = "QuorvaneApp"


def release_version():
    with open(os.path.join(ROOT, "resources", "version.h")) as f:
        return re.search(r'^#define QV_VERSION_TEXT "([^"]+)"$', f.read(), re.M).group(1)


class InstallTest(ProgramCase):
    """Runs in order on one prefix."""

    @classmethod
    def setUpClass(cls):
        s = cls.session()
        cls.version = release_version()
        cls.setup = os.path.join(Config.release, f"Quorvane-{cls.version}-setup.exe")
        cls.zip = os.path.join(Config.release, f"Quorvane-{cls.version}.zip")
        drive_c = os.path.join(s.prefix, "drive_c")
        cls.install_dir = os.path.join(drive_c, "Program Files (x86)", "Quorvane")
        cls.shortcut = os.path.join(drive_c, "ProgramData", "Microsoft", "Windows", "Start Menu",
                                    "Programs", "Quorvane.lnk")
        # The first program with windows in a prefix starts its desktop. When a
        # 32-bit one does that under the emulator, the driver's first look at
        # the windows can wait for minutes; the driver starts it quickly.
        s.driver("list")

    # --- helpers -------------------------------------------------------------

    def run_windows_program(self, exe, *args, timeout=120):
        """Runs a 32-bit program of the prefix to its end; returns its exit code."""
        s = self.session()
        began = time.monotonic()
        with open(os.path.join(Config.logs, "InstallTest-setup.log"), "ab") as log:
            code = subprocess.run([*s.launcher, exe, *args], env=s.env, stdout=log,
                                  stderr=subprocess.STDOUT, timeout=timeout).returncode
        s.log(f"    {os.path.basename(exe)} {' '.join(args)}: exit code {code} "
              f"({time.monotonic() - began:.1f} s)")
        return code

    def install(self, *args):
        self.assertEqual(self.run_windows_program(self.setup, "/S", *args), 0, "installer")

    def uninstall(self, *args):
        """Runs the quiet uninstall command that Add/Remove Programs holds, and
        waits for the copy of itself that the uninstaller works in to end."""
        s = self.session()
        command = self.uninstall_entry()["QuietUninstallString"][1]
        m = re.fullmatch(r'"([^"]+)"((?: \S+)*)', command)
        self.assertIsNotNone(m, f"quiet uninstall command {command!r}")
        self.assertEqual(self.run_windows_program(m.group(1), *m.group(2).split(), *args), 0,
                         "uninstaller")
        rc, _ = s.driver("nopid", UNINSTALLER_COPY, timeout_ms=20000, check=False)
        self.assertEqual(rc, 0, "the uninstaller still runs")

    def uninstall_entry(self, view=None):
        return self.session().reg_values(UNINSTALL_KEY, view=view)

    def run_entry(self, view=None):
        """The start-with-Windows entry's data, or None."""
        kind, data = (self.session().reg_values(RUN_KEY, view=view) or {}).get(AUTORUN_VALUE,
                                                                                 (None, None))
        return data

    def installed_files(self):
        if not os.path.isdir(self.install_dir):
            return None
        return sorted(os.listdir(self.install_dir))

    def start_installed(self, log_name):
        """Starts the installed program as the Start menu would; returns it."""
        return Program(self.session(), INSTALLED_EXE, os.path.join(Config.logs, log_name))

    def running_copy(self, timeout=20):
        """The running program's utility window (the only one of its class), waited for."""
        s = self.session()
        return s.find(cls=UTILITY_CLASS, timeout_ms=timeout * 1000)

    def follow(self, window):
        """Makes the program that owns `window` the one the look-ups work on."""
        cls = type(self)
        cls.pid = window.pid
        cls.main = None

    # --- the tests -----------------------------------------------------------

    def test_0_release_folder(self):
        done = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=Config.release,
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(sorted(line.rsplit(": ", 1)[0] for line in done.stdout.splitlines()),
                         sorted(os.path.basename(p) for p in (self.setup, self.zip)),
                         "files in SHA256SUMS")
        with zipfile.ZipFile(self.zip) as z:
            self.assertEqual(sorted(z.namelist()), ["Quorvane.exe", "README.txt"])
            with open(Config.exe, "rb") as f:
                self.assertEqual(z.read("Quorvane.exe"), f.read(), "the zip's program")
            readme = z.read("README.txt")
        self.assertEqual(readme.count(b"\n"), readme.count(b"\r\n"), "a line end without CR")
        self.assertEqual(readme.count(b"\r"), readme.count(b"\r\n"), "a CR without LF")
        text = readme.decode("ascii")
        self.assertIn(f"Quorvane {self.version}", text)
        self.assertNotIn("@", text, "a placeholder left in README.txt")

    def test_1_silent_install(self):
        s = self.session()
        # A choice the installer does not know stops it before it changes anything.
        self.assertEqual(self.run_windows_program(self.setup, "/S", "/AUTORUN=yes"), 2)
        self.assertIsNone(self.installed_files())

        self.install("/AUTORUN=1")
        self.assertEqual(self.installed_files(), ["Quorvane.exe", "uninstall.exe"])
        with zipfile.ZipFile(self.zip) as z, \
                open(os.path.join(self.install_dir, "Quorvane.exe"), "rb") as f:
            self.assertEqual(hashlib.sha256(f.read()).digest(),
                             hashlib.sha256(z.read("Quorvane.exe")).digest(),
                             "the installed program is not the released one")
        with open(self.shortcut, "rb") as f:
            self.assertIn(b"Quorvane\\Quorvane.exe", f.read(), "the shortcut's target")

        # Everything in the 32-bit view (Wow6432Node), nothing in the other.
        quoted = f'"{INSTALLED_EXE}"'
        entry = self.uninstall_entry()
        self.assertIsNotNone(entry, "no Add/Remove Programs entry")
        size_kb = int(entry.pop("EstimatedSize")[1], 0)
        self.assertEqual(entry, {
            "DisplayName": ("REG_SZ", "Quorvane"),
            "DisplayVersion": ("REG_SZ", self.version),
            "Publisher": ("REG_SZ", "The Quorvane developers"),
            "DisplayIcon": ("REG_SZ", INSTALLED_EXE + ",0"),
            "InstallLocation": ("REG_SZ", INSTALL_DIR),
            "UninstallString": ("REG_SZ", f'"{UNINSTALLER}"'),
            "QuietUninstallString": ("REG_SZ", f'"{UNINSTALLER}" /S'),
            "NoModify": ("REG_DWORD", "0x1"),
            "NoRepair": ("REG_DWORD", "0x1"),
        })
        on_disk = sum(os.path.getsize(os.path.join(self.install_dir, n))
                      for n in self.installed_files())
        self.assertAlmostEqual(size_kb, on_disk / 1024, delta=4)
        self.assertEqual(self.run_entry(), quoted)
        self.assertIsNone(self.uninstall_entry(view="/reg:64"), "entry in the 64-bit view")
        self.assertIsNone(self.run_entry(view="/reg:64"), "Run value in the 64-bit view")
        # The settings are the program's: an installation never writes them.
        self.assertIsNone(s.reg_values(SETTINGS_PARENT), "the installer wrote settings")

        # What NSIS wrote at install time must load on old Windows too.
        check = subprocess.run(
            ["bash", os.path.join(ROOT, "scripts", "check-imports.sh"), "--allow-dll", "ole32",
             "--allow-dll", "comdlg32", os.path.join(self.install_dir, "uninstall.exe")],
            capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_2_installed_program_starts(self):
        s = self.session()
        # Settings left by an earlier run: no first-run box, and a size to follow.
        self.seed_settings(FreeNowSize=24, SUCleanSize=0)
        type(self).program = self.start_installed("InstallTest-first.log")
        self.follow(self.running_copy())
        self.wait_splash_gone()
        self.assertEqual(s.tray_icons(expect=1), 1)
        self.assertEqual(self.size_box_text(), "24")
        # The program found the entry it would write itself, so it left it alone.
        self.assertEqual(self.run_entry(), f'"{INSTALLED_EXE}"')

    def test_3_second_start_shows_the_running_copy(self):
        s = self.session()
        main = self.main_window()
        self.assertEqual(s.info(main.hwnd)["visible"], "0")
        second = self.start_installed("InstallTest-second.log")
        code = second.wait_exit(timeout=10)
        self.assertEqual(code, 0, "the second start still runs" if code is None else "exit code")
        self.wait_visible(main.hwnd)
        self.assertEqual([w.pid for w in s.windows(cls=UTILITY_CLASS)], [self.pid])
        self.assertEqual(s.tray_icons(), 1)

    def test_4_update_while_running(self):
        s = self.session()
        # A change the running copy holds only in memory until it ends.
        s.driver("settext", self.size_box().hwnd, "40", timeout_ms=3000)
        old = self.program
        self.install()  # no /AUTORUN: an update keeps the installed choice
        self.assertEqual(old.wait_exit(timeout=10), 0, "the old copy did not end")
        self.assertEqual(self.settings(), dict(DEFAULT_SETTINGS, FreeNowSize=40, SUCleanSize=0),
                         "the settings were not saved before the update, or not kept")
        self.assertEqual(self.installed_files(), ["Quorvane.exe", "uninstall.exe"])
        self.assertEqual(self.run_entry(), f'"{INSTALLED_EXE}"')

        # The installer started the new copy again.
        type(self).program = None
        old_pid = self.pid
        started = poll(lambda: [w for w in s.windows(cls=UTILITY_CLASS) if w.pid != old_pid],
                       20 * s.slowness)
        self.assertTrue(started, "the installer did not start Quorvane again")
        self.follow(started[0])
        self.wait_splash_gone()
        self.assertEqual(s.tray_icons(expect=1), 1)
        self.assertEqual(self.size_box_text(), "40")

    def test_5_uninstall_while_running_keeps_the_settings(self):
        s = self.session()
        s.driver("settext", self.size_box().hwnd, "48", timeout_ms=3000)
        utility = self.running_copy()
        self.uninstall()
        self.assertTrue(s.absent(hwnd=utility.hwnd, timeout_ms=10000), "Quorvane still runs")
        self.assertEqual(s.tray_icons(expect=0), 0)
        self.assertEqual(self.settings(), dict(DEFAULT_SETTINGS, FreeNowSize=48, SUCleanSize=0),
                         "the settings were not saved first, or not kept")
        self.assert_nothing_left()

    def test_6_uninstall_with_the_settings(self):
        s = self.session()
        # A portable copy elsewhere starts with Windows: not this copy's entry.
        elsewhere = r'"C:\Tools\Quorvane.exe"'
        s.reg_set(RUN_KEY, {AUTORUN_VALUE: elsewhere})
        self.install("/AUTORUN=0")
        self.assertEqual(self.run_entry(), elsewhere)
        # A file the installer did not put there is not the uninstaller's to delete.
        with open(os.path.join(self.install_dir, "notes.txt"), "w") as f:
            f.write("mine\n")
        self.uninstall("/REMOVESETTINGS")
        self.assertIsNone(s.reg_values(SETTINGS_PARENT), "the settings are still there")
        self.assert_nothing_left(run_entry=elsewhere, files=["notes.txt"])

    def assert_nothing_left(self, run_entry=None, files=None):
        self.assertEqual(self.installed_files(), files, f"in {self.install_dir}")
        self.assertFalse(os.path.exists(self.shortcut), "the Start-menu shortcut is left")
        self.assertIsNone(self.uninstall_entry(), "the Add/Remove Programs entry is left")
        self.assertEqual(self.run_entry(), run_entry, "the start-with-Windows entry")
