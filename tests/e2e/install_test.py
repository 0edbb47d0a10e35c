"""The release folder and the installer: a silent installation of the shipped
32-bit program, a copy elsewhere that leaves its start-with-Windows entry alone,
its start, a second start, an update while it runs (with windows of other
programs posing as it), an update and an uninstallation that meet a file held
open by another program, an update and an uninstallation while Quorvane runs
in another user's session, the installer's reading of the start-with-Windows
entry, the uninstaller, and the installer's and uninstaller's pages, run in
order on one fresh prefix with its 32-bit half.

Wine has no UAC: what the installer starts cannot be shown to run without its
rights. What is shown is the way it is started: by the shell (explorer.exe is
its parent), not by the installer.

Wine has no user sessions either, and does not let a running program's file be
renamed, as Windows does. A Quorvane that runs in another session is played by
a program that keeps its file open and lets others rename and delete it: Wine
then renames the file, and keeps it under its name when it is deleted, until
that program lets go. So the file can be moved aside but not deleted, as a
running program's file on Windows; what the installer has Windows delete at
the next restart is read from the list Windows keeps for it.

The release comes from scripts/release.sh; run_e2e.py --release DIR runs this
class (and only it) on that folder's installer. A signed release (with
--sign-ca, the certificate authority it is signed under) must carry valid
signatures on the installer and on what it installs, the uninstaller included.
"""

import glob
import hashlib
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import zipfile

from program_case import (AUTORUN_VALUE, DEFAULT_SETTINGS, RUN_KEY, SETTINGS_KEY, Config,
                          ProgramCase)
from shared_names import (APP_WINDOW_CLASS as UTILITY_CLASS, SETTINGS_PARENT, SETUP_EXIT_CANCELLED,
                          SETUP_EXIT_DONE, SETUP_EXIT_STOPPED)
from wine_session import IDNO, IDOK, IDYES, WINE, Program, poll
from wizard import (SETUP_TITLE, UNINSTALL_TITLE, child_with_text, page_window, question_box,
                    wait_for_text)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Where a 32-bit installer puts a program for the whole machine on 64-bit
# Windows, and what it registers there.
INSTALL_DIR = r"C:\Program Files (x86)\Quorvane"
INSTALLED_EXE = INSTALL_DIR + r"\Quorvane.exe"
UNINSTALLER = INSTALL_DIR + r"\uninstall.exe"
IDCANCEL = 2
IDRETRY = 4
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane"
# The uninstaller copies itself to a temporary folder under this name and runs
# the copy, which does the work: NSIS's own way when it is started without
# "_?=", and Quorvane's (which waits for the copy) when the entry's commands
# start it.
UNINSTALLER_COPY = "Un.exe"
# Where NSIS writes the uninstaller's copy in its own way, and Quorvane's
# uninstaller its copy.
TEMP_FOLDERS = (r"users\*\Temp", r"users\*\AppData\Local\Temp", r"windows\temp")
# A 64-bit Wine program (the driver) starts a 32-bit one through the Wine
# loader beside its own: the i386 root's (scripts/setup-i386-wine.sh), as
# Explorer does in these tests.
I386_ROOT = os.environ.get("QUORVANE_I386_ROOT") or os.path.join(
    os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "quorvane", "i386-root")
ROOT_WINE64 = os.path.join(I386_ROOT, "usr", "lib", "wine", "wine64")
# Windows' list of files to delete at the next restart.
SESSION_MANAGER = r"HKLM\System\CurrentControlSet\Control\Session Manager"
# A portable copy of the same program elsewhere.
COPY_ELSEWHERE = r"C:\Tools\Quorvane.exe"
# Where Windows keeps a user's own copy of the settings that the program saved
# without administrator rights; the 32-bit program's lie under WOW6432Node.
# Named as in the 64-bit view, which is where the store's keys are.
VIRTUAL_STORE = r"HKCU\Software\Classes\VirtualStore\MACHINE\SOFTWARE"
VIRTUAL_VIEWS = ("", "WOW6432Node\\")
# The file that the test build of the installer waits for before it puts the
# installed program back (TEST_PUT_BACK_GATE in installer/quorvane.nsi).
PUT_BACK_GATE = r"C:\put-back.gate"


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
        self.assertEqual(self.run_windows_program(self.setup, "/S", *args), SETUP_EXIT_DONE,
                         "installer")

    def run_entry_command(self, name, *args, timeout=120):
        """Runs a command of the Add/Remove Programs entry exactly as it is
        written (with `args` put before its "_?=" part), as a deployment tool
        does, and returns its exit code the moment it ends. By then nothing of
        the uninstaller runs any more, and its temporary copy is gone."""
        s = self.session()
        command = self.uninstall_entry()[name][1]
        m = re.fullmatch(r'("[^"]+"(?: /\S+)*)( _\?=.+)', command)
        self.assertIsNotNone(m, f"{name} {command!r}")
        command = " ".join((m.group(1), *args)) + m.group(2)
        began = time.monotonic()
        # Into a file, not a pipe: a Quorvane that the command starts again
        # inherits the output and would keep a pipe open after the command.
        with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
            done = subprocess.run([ROOT_WINE64, s.driver_exe, "run", command], env=s.env,
                                  stdout=out, stderr=err, text=True,
                                  timeout=timeout * s.slowness)
            out.seek(0)
            err.seek(0)
            output, errors = out.read(), err.read()
        self.assertEqual(done.returncode, 0, f"driver run: {output}{errors}")
        code = int(output.split()[-1].removeprefix("exit="))
        s.log(f"    {command}: exit code {code} ({time.monotonic() - began:.1f} s)")
        rc, _ = s.driver("nopid", UNINSTALLER_COPY, check=False)
        self.assertEqual(rc, 0, "the uninstaller's copy still runs after it returned")
        self.assert_no_uninstaller_copy()
        return code

    def uninstall(self, *args, code=SETUP_EXIT_DONE):
        """Runs the quiet uninstall command that Add/Remove Programs holds and
        checks its exit code."""
        self.assertEqual(self.run_entry_command("QuietUninstallString", *args), code,
                         "the uninstaller's exit code")

    def assert_no_uninstaller_copy(self):
        """No copy of the uninstaller is left in a temporary folder, but for
        one that Windows is told to delete at the next restart."""
        drive_c = os.path.join(self.session().prefix, "drive_c")
        scheduled = self.scheduled_deletions()
        for pattern in TEMP_FOLDERS:
            for temp in glob.glob(os.path.join(drive_c, *pattern.split("\\"))):
                for folder, _, files in os.walk(temp):
                    for name in files:
                        if name.lower() not in ("un.exe", "uninstall.exe"):
                            continue
                        path = os.path.join(folder, name)
                        windows = "C:\\" + os.path.relpath(path, drive_c).replace("/", "\\")
                        self.assertIn(windows.lower(), scheduled,
                                      f"the uninstaller's copy {windows} is left")

    def scheduled_deletions(self):
        """The files that Windows deletes at the next restart, in lower case."""
        kind, data = (self.session().reg_values(SESSION_MANAGER, view="/reg:64") or {}).get(
            "PendingFileRenameOperations", (None, ""))
        return [p.removeprefix("\\??\\").lower() for p in data.split("\\0") if p]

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

    def no_program_starts(self, why):
        rc, lines = self.session().driver("pid", "Quorvane.exe", timeout_ms=3000, check=False)
        self.assertNotEqual(rc, 0, f"{why} started Quorvane: process {lines}")

    def watch_start(self):
        """Starts watching for a new Quorvane process now, in the background;
        call the result for its parent's executable name (the parent may end
        at once: the driver remembers every process it saw)."""
        s = self.session()
        timeout_ms = 60000 * s.slowness
        watching = subprocess.Popen([WINE, s.driver_exe, "parent", "Quorvane.exe", "--new",
                                     "--timeout", str(timeout_ms)],
                                    env=s.env, stdout=subprocess.PIPE, text=True)
        self.assertEqual(watching.stdout.readline().strip(), "watching")

        def parent():
            out, _ = watching.communicate(timeout=timeout_ms / 1000 + 30)
            self.assertEqual(watching.returncode, 0, "no new Quorvane process")
            return dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return parent

    def start_decoy(self, *args):
        """Another program's window posing as Quorvane's utility window (its
        class); returns the process and the window's process ID."""
        s = self.session()
        decoy = subprocess.Popen([WINE, s.driver_exe, "decoy", *args], env=s.env,
                                 stdout=subprocess.PIPE, text=True)
        ready = decoy.stdout.readline().split()
        self.assertEqual(ready[:1], ["ready"], "the decoy did not start")
        return decoy, s.info(ready[1])["pid"]

    def stop_decoy(self, decoy):
        """Ends a decoy; returns the requests it received."""
        process, pid = decoy
        s = self.session()
        for w in s.windows(cls=UTILITY_CLASS, pid=pid):
            s.driver("close", w.hwnd)
        out, _ = process.communicate(timeout=30)
        return [line for line in out.splitlines() if line.startswith("request ")]

    def put_virtual_copies(self, neighbour=False):
        """A user's own copy of the settings in both places Windows keeps one;
        with `neighbour`, another product of the same maker beside the
        WOW6432Node one."""
        s = self.session()
        for view in VIRTUAL_VIEWS:
            s.reg_set(rf"{VIRTUAL_STORE}\{view}Korvath\KOLB1008", {"FreeNowSize": 32},
                      view="/reg:64")
        if neighbour:
            s.reg_set(rf"{VIRTUAL_STORE}\WOW6432Node\Korvath\Other", {"Kept": 1},
                      view="/reg:64")

    def virtual_key(self, view, key):
        return self.session().reg_values(rf"{VIRTUAL_STORE}\{view}Korvath{key}", view="/reg:64")

    def assert_users_copies(self, kept, why, key=r"\KOLB1008"):
        """The user's own copies of the settings (or `key` of their maker's
        key) are there, or gone."""
        for view in VIRTUAL_VIEWS:
            found = self.virtual_key(view, key)
            self.assertEqual(found is not None, kept, f"{why}: {view}Korvath{key}")

    def run_wizard(self, exe, title):
        """Starts the installer or uninstaller with its pages; returns the
        process and its window."""
        s = self.session()
        log = open(os.path.join(Config.logs, "InstallTest-setup.log"), "ab")
        process = subprocess.Popen([*s.launcher, exe], env=s.env, stdout=log,
                                   stderr=subprocess.STDOUT)
        s.programs.append(_Finished(process, log))
        return process, page_window(s, title)

    def uninstall_by_hand(self, answer, meanwhile=None):
        """The uninstaller from its pages, answering its question about the
        settings with `answer` (IDYES or IDNO); `meanwhile(page)`, when given,
        is called once the removal has begun."""
        s = self.session()
        _, page = self.run_wizard(UNINSTALLER, UNINSTALL_TITLE)
        s.driver("press", page.hwnd, IDOK)  # Uninstall
        if meanwhile:
            meanwhile(page)
        s.driver("press", question_box(s, page).hwnd, answer)
        wait_for_text(s, page, "Completed", timeout=60)
        s.driver("press", page.hwnd, IDOK)  # Close
        rc, _ = s.driver("nopid", UNINSTALLER_COPY, timeout_ms=20000, check=False)
        self.assertEqual(rc, 0, "the uninstaller still runs")

    @staticmethod
    def without_signature(program):
        """A signed program's bytes with its signature taken out."""
        with tempfile.TemporaryDirectory() as folder:
            signed, plain = (os.path.join(folder, n) for n in ("signed.exe", "plain.exe"))
            with open(signed, "wb") as f:
                f.write(program)
            subprocess.run(["osslsigncode", "remove-signature", "-in", signed, "-out", plain],
                           check=True, capture_output=True)
            with open(plain, "rb") as f:
                return f.read()

    # --- the tests -----------------------------------------------------------

    def test_00_release_folder(self):
        done = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=Config.release,
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(sorted(line.rsplit(": ", 1)[0] for line in done.stdout.splitlines()),
                         sorted([os.path.basename(p) for p in (self.setup, self.zip)]
                                + ["SOURCE"]),
                         "files in SHA256SUMS")
        # What it was made from: a commit and the time written into it.
        with open(os.path.join(Config.release, "SOURCE")) as f:
            source = dict(line.rstrip("\n").split(" ", 1) for line in f if " " in line)
        self.assertRegex(source.get("commit", ""), r"^[0-9a-f]{40}$")
        self.assertRegex(source.get("SOURCE_DATE_EPOCH", ""), r"^[0-9]+$")
        with zipfile.ZipFile(self.zip) as z:
            self.assertEqual(sorted(z.namelist()), ["Quorvane.exe", "README.txt"])
            program = z.read("Quorvane.exe")
            if Config.sign_ca:
                program = self.without_signature(program)
            with open(Config.exe, "rb") as f:
                self.assertEqual(program, f.read(), "the zip's program")
            readme = z.read("README.txt")
        self.assertEqual(readme.count(b"\n"), readme.count(b"\r\n"), "a line end without CR")
        self.assertEqual(readme.count(b"\r"), readme.count(b"\r\n"), "a CR without LF")
        text = readme.decode("ascii")
        self.assertIn(f"Quorvane {self.version}", text)
        self.assertNotIn("@", text, "a placeholder left in README.txt")

    def test_01_silent_install(self):
        s = self.session()
        # A choice the installer does not know stops it before it changes anything.
        self.assertEqual(self.run_windows_program(self.setup, "/S", "/AUTORUN=yes"),
                         SETUP_EXIT_STOPPED)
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
            "UninstallString": ("REG_SZ", f'"{UNINSTALLER}" _?={INSTALL_DIR}'),
            "QuietUninstallString": ("REG_SZ", f'"{UNINSTALLER}" /S _?={INSTALL_DIR}'),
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
        # A silent installation that ended no running copy starts none.
        self.no_program_starts("a silent installation")

        # What NSIS wrote at install time must load on old Windows too. Its stub
        # imports what the installer's does (scripts/release.sh says why).
        check = subprocess.run(
            ["bash", os.path.join(ROOT, "scripts", "check-imports.sh"), "--allow-dll", "ole32",
             "--allow-dll", "comdlg32", "--allow-dll", "comctl32",
             os.path.join(self.install_dir, "uninstall.exe")],
            capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_01a_signatures(self):
        """A signed release: the installer, and the program and the uninstaller
        that it installed, are signed under the certificate authority."""
        if not Config.sign_ca:
            self.skipTest("an unsigned release (no --sign-ca)")
        self.assertEqual(self.installed_files(), ["Quorvane.exe", "uninstall.exe"])
        for path in (self.setup, *(os.path.join(self.install_dir, name)
                                   for name in ("Quorvane.exe", "uninstall.exe"))):
            done = subprocess.run(["osslsigncode", "verify", "-CAfile", Config.sign_ca,
                                   "-in", path], capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, f"{os.path.basename(path)}: the signature does "
                             f"not verify:\n{done.stdout}{done.stderr}")
            self.assertRegex(done.stdout, r"Message digest algorithm *: SHA256",
                             os.path.basename(path))

    def test_02_a_copy_elsewhere_leaves_the_entry_alone(self):
        s = self.session()
        # An administrator tries a portable copy once: the installed copy's
        # start-with-Windows entry stays as it is, at its start and its end.
        tools = os.path.join(s.prefix, "drive_c", "Tools")
        os.makedirs(tools, exist_ok=True)
        shutil.copy(os.path.join(self.install_dir, "Quorvane.exe"), tools)
        self.seed_settings(SUCleanSize=0)
        type(self).program = Program(s, COPY_ELSEWHERE,
                                     os.path.join(Config.logs, "InstallTest-elsewhere.log"))
        self.follow(self.running_copy())
        self.wait_splash_gone()
        self.assertEqual(s.windows(cls="#32770", pid=self.pid), [], "a box at its start")
        self.assertEqual(self.run_entry(), f'"{INSTALLED_EXE}"')
        self.assertEqual(self.log_off(), 0)
        type(self).program = None
        self.assertEqual(self.run_entry(), f'"{INSTALLED_EXE}"')

    def test_03_installed_program_starts(self):
        s = self.session()
        # Settings left by an earlier run: no first-run box, and a size to follow.
        self.seed_settings(FreeNowSize=24, SUCleanSize=0)
        # Its entry as someone else may have typed it: the short name, in
        # other letter case. It starts this copy all the same.
        _, short = s.driver("shortpath", INSTALLED_EXE)
        spelled = f'"{short[0].lower()}"'
        s.reg_set(RUN_KEY, {AUTORUN_VALUE: spelled})
        type(self).program = self.start_installed("InstallTest-first.log")
        self.follow(self.running_copy())
        self.wait_splash_gone()
        self.assertEqual(s.tray_icons(expect=1), 1)
        self.assertEqual(self.size_box_text(), "24")
        # The program found an entry that starts it, so it left it alone.
        self.assertEqual(self.run_entry(), spelled)

    def test_04_second_start_shows_the_running_copy(self):
        s = self.session()
        main = self.main_window()
        self.assertEqual(s.info(main.hwnd)["visible"], "0")
        second = self.start_installed("InstallTest-second.log")
        code = second.wait_exit(timeout=10)
        self.assertEqual(code, 0, "the second start still runs" if code is None else "exit code")
        self.wait_visible(main.hwnd)
        self.assertEqual([w.pid for w in s.windows(cls=UTILITY_CLASS)], [self.pid])
        self.assertEqual(s.tray_icons(), 1)

    def test_05_update_while_running(self):
        s = self.session()
        # A change the running copy holds only in memory until it ends.
        s.driver("settext", self.size_box().hwnd, "40", timeout_ms=3000)
        old = self.program
        # Windows of other programs that take the utility window's class, made
        # after it, so that a search meets them first: one answers the end
        # request and comes back at once, one answers that it did not take it.
        decoys = [self.start_decoy("--answer", "1", "--recreate"),
                  self.start_decoy("--answer", "0")]
        restarted = self.watch_start()
        self.install()  # no /AUTORUN: an update keeps the installed choice
        self.assertEqual(old.wait_exit(timeout=10), 0, "the old copy did not end")
        self.assertEqual(self.settings(), dict(DEFAULT_SETTINGS, FreeNowSize=40, SUCleanSize=0),
                         "the settings were not saved before the update, or not kept")
        self.assertEqual(self.installed_files(), ["Quorvane.exe", "uninstall.exe"])
        self.assertEqual(self.run_entry(), f'"{INSTALLED_EXE}"')
        for decoy in decoys:
            self.assertEqual(self.stop_decoy(decoy), [], "a request reached another program")

        # The installer had the shell start the new copy again.
        self.assertEqual(restarted()["parentname"].lower(), "explorer.exe")
        type(self).program = None
        old_pid = self.pid
        started = poll(lambda: [w for w in s.windows(cls=UTILITY_CLASS) if w.pid != old_pid],
                       20 * s.slowness)
        self.assertTrue(started, "the installer did not start Quorvane again")
        self.follow(started[0])
        self.wait_splash_gone()
        self.assertEqual(s.tray_icons(expect=1), 1)
        self.assertEqual(self.size_box_text(), "40")

    def hold(self, path, *args):
        """Another program (of any user: Program Files is readable by all)
        keeps a file open without sharing its deletion; returns the process,
        which lets go when its input is closed."""
        s = self.session()
        holder = subprocess.Popen([WINE, s.driver_exe, "hold", s.windows_path(path), *args],
                                  env=s.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True)
        self.addCleanup(self.let_go, holder)
        self.assertEqual(holder.stdout.readline().strip(), "holding", f"{path} not held")
        return holder

    def let_go(self, holder):
        if holder.poll() is None:
            holder.stdin.close()
            holder.wait(timeout=30)

    def test_05a_update_that_cannot_swap_the_file_keeps_the_old_one(self):
        s = self.session()
        installed = os.path.join(self.install_dir, "Quorvane.exe")
        old = self.mark_installed()
        entry, run_value = self.uninstall_entry(), self.run_entry()
        # A file of the installer's own name that a program keeps open, letting
        # others write it: the new program can be written there, but not take
        # the installed one's name.
        new = installed + ".new"
        shutil.copy(installed, new)
        holder = self.hold(new, "--share-write")
        utility = self.running_copy()
        restarted = self.watch_start()
        self.assertEqual(self.run_windows_program(self.setup, "/S"), SETUP_EXIT_STOPPED,
                         "the installer")
        self.let_go(holder)
        with open(installed, "rb") as f:
            self.assertEqual(f.read(), old, "the installed program was not kept")
        self.assertEqual(self.installed_files(),
                         ["Quorvane.exe", "Quorvane.exe.new", "uninstall.exe"])
        self.assertEqual(self.uninstall_entry(), entry)
        self.assertEqual(self.run_entry(), run_value)
        # The copy it had ended runs again, started as before.
        self.assertTrue(s.absent(hwnd=utility.hwnd, timeout_ms=10000), "Quorvane was not ended")
        self.assertEqual(restarted()["parentname"].lower(), "explorer.exe")
        self.follow(self.running_copy())
        self.wait_splash_gone()
        self.assertEqual(s.tray_icons(expect=1), 1)

    def test_05b_uninstall_with_a_held_file_removes_nothing(self):
        s = self.session()
        entry, files = self.uninstall_entry(), self.installed_files()
        # Held without sharing its deletion, the file cannot be deleted, nor
        # moved aside to be deleted at the next restart.
        holder = self.hold(INSTALLED_EXE)
        utility = self.running_copy()
        restarted = self.watch_start()
        self.uninstall(code=SETUP_EXIT_STOPPED)
        self.let_go(holder)
        self.assertEqual(self.uninstall_entry(), entry, "the Add/Remove Programs entry")
        self.assertEqual(self.installed_files(), files)
        self.assertTrue(os.path.exists(self.shortcut), "the Start-menu shortcut went")
        # It had ended Quorvane (which saved its settings) before it met the
        # held file, and starts it again, as the shell does, as a failed
        # update does.
        self.assertTrue(s.absent(hwnd=utility.hwnd, timeout_ms=10000), "Quorvane was not ended")
        self.assertEqual(restarted()["parentname"].lower(), "explorer.exe")
        type(self).program = None
        self.follow(self.running_copy())
        self.wait_splash_gone()

    def test_05c_update_while_it_runs_in_another_session(self):
        s = self.session()
        installed = os.path.join(self.install_dir, "Quorvane.exe")
        old = self.mark_installed()
        # What earlier updates left: a file still in use (by a copy that runs
        # on in another session since then), and two that nothing holds.
        for name in ("Quorvane.exe.1.old", "Quorvane.exe.3.old", "Quorvane.exe.old"):
            shutil.copy(installed, os.path.join(self.install_dir, name))
        earlier = self.hold(installed + ".1.old", "--share-delete")
        # Quorvane in another user's session keeps its file in use.
        other_session = self.hold(installed, "--share-delete")
        restarted = self.watch_start()
        self.install()
        with open(installed, "rb") as f, zipfile.ZipFile(self.zip) as z:
            self.assertEqual(f.read(), z.read("Quorvane.exe"), "the new program is not in place")
        # The old file went aside under a name of its own, to be deleted at
        # the next restart; what nothing held is gone.
        self.assertEqual(self.installed_files(), ["Quorvane.exe", "Quorvane.exe.1.old",
                                                  "Quorvane.exe.2.old", "uninstall.exe"])
        with open(installed + ".2.old", "rb") as f:
            self.assertEqual(f.read(), old, "the old program was not moved aside")
        self.assertIn(INSTALLED_EXE.lower() + ".2.old", self.scheduled_deletions())
        self.assertEqual(self.run_entry(), f'"{INSTALLED_EXE}"')
        # This session's copy was ended and the new one started in its place.
        self.assertEqual(restarted()["parentname"].lower(), "explorer.exe")
        self.follow(self.running_copy())
        self.wait_splash_gone()
        self.let_go(other_session)
        self.let_go(earlier)
        self.remove_deleted_files()

    def in_use_box(self, page, ended):
        """Waits for the box that asks to free the held Quorvane.exe and checks
        its text: once this setup program has ended Quorvane (`ended`), what
        holds the file is another program. Returns the box."""
        s = self.session()
        box = question_box(s, page)
        if ended:
            expected = (f"{INSTALLED_EXE} is in use by another program: Quorvane itself has "
                        "been ended. Close the program that holds the file (a virus scanner or "
                        "a backup program may, for a while), then click Retry.")
        else:
            expected = (f"{INSTALLED_EXE} is in use. Exit Quorvane (its menu in the "
                        "notification area, Exit), then click Retry.")
        self.assertEqual("\n".join(s.driver("boxtext", box.hwnd)[1]), expected)
        return box

    def retry(self, box):
        s = self.session()
        s.driver("press", box.hwnd, IDRETRY)
        self.assertTrue(s.absent(hwnd=box.hwnd, timeout_ms=5000), "the box stayed open")

    def test_05d_update_waits_for_a_file_another_program_holds(self):
        # Quorvane runs, and another program (a virus scanner, a backup
        # program) holds its file without sharing its deletion. The update
        # ends Quorvane, cannot move the file aside, and asks; Retry, once
        # that program has let go, finishes the update.
        s = self.session()
        installed = os.path.join(self.install_dir, "Quorvane.exe")
        self.mark_installed()
        holder = self.hold(INSTALLED_EXE)
        utility = self.running_copy()
        restarted = self.watch_start()
        setup, page = self.run_wizard(self.setup, SETUP_TITLE)
        wait_for_text(s, page, "&Update")
        s.driver("press", page.hwnd, IDOK)  # Update
        box = self.in_use_box(page, ended=True)
        self.assertTrue(s.absent(hwnd=utility.hwnd, timeout_ms=1000), "Quorvane was not ended")
        self.screenshot("installer-update-held-file.png", box.hwnd)
        self.let_go(holder)
        self.retry(box)
        wait_for_text(s, page, "&Finish", timeout=120)
        s.driver("press", page.hwnd, IDOK)  # Finish
        self.assertEqual(setup.wait(timeout=60 * s.slowness), SETUP_EXIT_DONE)
        with open(installed, "rb") as f, zipfile.ZipFile(self.zip) as z:
            self.assertEqual(f.read(), z.read("Quorvane.exe"), "the new program is not in place")
        self.assertEqual(self.installed_files(), ["Quorvane.exe", "uninstall.exe"])
        self.assertEqual(restarted()["parentname"].lower(), "explorer.exe")
        self.follow(self.running_copy())
        self.wait_splash_gone()

    def test_05e_removal_waits_for_a_held_file_and_judges_the_entry_as_it_stands(self):
        # The uninstaller meets Quorvane.exe held by another program and asks.
        # While its box is up, an administrator changes the start-with-Windows
        # entry; Retry removes the installation, and the entry is judged as it
        # stands then: another copy's is left as it was set, this copy's goes.
        s = self.session()
        own, elsewhere = f'"{INSTALLED_EXE}"', f'"{COPY_ELSEWHERE}"'
        self.assertTrue(os.path.isfile(os.path.join(s.prefix, "drive_c", "Tools",
                                                    "Quorvane.exe")), "no copy elsewhere")
        rows = [
            # (why, Quorvane runs, the entry as the box comes up, as it is set
            # meanwhile, after the removal)
            ("another copy's, set while the box is up", True, own, elsewhere, elsewhere),
            ("this copy's, set while the box is up", False, elsewhere, own, None),
        ]
        for why, running, before, meanwhile, after in rows:
            with self.subTest(why):
                if not running:
                    self.install("/AUTORUN=0")
                self.set_run_entry("REG_SZ", before)
                self.assertEqual(bool(s.windows(cls=UTILITY_CLASS)), running)
                holder = self.hold(INSTALLED_EXE)

                def at_the_box(page):
                    box = self.in_use_box(page, ended=running)
                    if running:
                        self.screenshot("uninstall-held-file.png", box.hwnd)
                    self.set_run_entry("REG_SZ", meanwhile)
                    self.let_go(holder)
                    self.retry(box)
                self.uninstall_by_hand(IDNO, meanwhile=at_the_box)
                self.assertEqual(s.windows(cls=UTILITY_CLASS), [], "Quorvane runs")
                self.assert_nothing_left(run_entry=after)
        # Installed and running again, for the tests that follow.
        self.install()
        type(self).program = self.start_installed("InstallTest-again.log")
        self.follow(self.running_copy())
        self.wait_splash_gone()

    def mark_installed(self):
        """Tells the installed program apart from the new one by bytes added at
        its end (Windows loads it all the same); returns its new contents. A
        running program keeps the file it started from."""
        installed = os.path.join(self.install_dir, "Quorvane.exe")
        with open(installed, "rb") as f:
            old = f.read() + b"installed before the update"
        with open(installed + ".tmp", "wb") as f:
            f.write(old)
        os.replace(installed + ".tmp", installed)
        return old

    def remove_deleted_files(self):
        """Wine deletes a file that was deleted while a program held it once
        that program lets go (Windows at the next restart, when it is a
        running program's file): waits for that, for the tests that follow."""
        poll(lambda: not glob.glob(os.path.join(self.install_dir, "*.old")), 10)
        for path in glob.glob(os.path.join(self.install_dir, "*.old")):
            os.remove(path)

    def test_06_uninstall_while_running_keeps_the_settings(self):
        s = self.session()
        s.driver("settext", self.size_box().hwnd, "48", timeout_ms=3000)
        self.put_virtual_copies()
        utility = self.running_copy()
        # Quorvane runs in another user's session as well: its file goes aside,
        # and it and the folder go at the next restart.
        other_session = self.hold(INSTALLED_EXE, "--share-delete")
        self.uninstall()
        self.assertTrue(s.absent(hwnd=utility.hwnd, timeout_ms=10000), "Quorvane still runs")
        self.assertEqual(s.tray_icons(expect=0), 0)
        self.assertEqual(self.settings(), dict(DEFAULT_SETTINGS, FreeNowSize=48, SUCleanSize=0),
                         "the settings were not saved first, or not kept")
        self.assert_users_copies(True, "a silent uninstallation removed the user's copy")
        self.assert_nothing_left(in_use=["Quorvane.exe.1.old"])
        self.let_go(other_session)
        self.remove_deleted_files()
        if os.path.isdir(self.install_dir) and not os.listdir(self.install_dir):
            os.rmdir(self.install_dir)

    def set_run_entry(self, kind, data):
        s = self.session()
        s.wine("reg", "add", RUN_KEY, "/v", AUTORUN_VALUE, "/t", kind, "/d", data, "/f",
               *s.reg_view)

    def test_06a_the_installer_reads_the_run_entry(self):
        # The start-with-Windows entry changes only when it provably starts this
        # copy, or provably starts nothing (a file that a fixed drive reports
        # missing). An update without /AUTORUN keeps the entry's state:
        # rewritten as this copy's quoted path when it is this copy's (or
        # stale), else left alone and off; /AUTORUN=0 removes it only when it
        # is this copy's, empty or stale.
        s = self.session()
        own = f'"{INSTALLED_EXE}"'
        drive_c = os.path.join(s.prefix, "drive_c")
        # What Windows would start for the bare path: C:\Program.exe; and for
        # "C:\Elsewhere", C:\Elsewhere.exe.
        for name in ("Program", "Program.exe", "Elsewhere.exe"):
            open(os.path.join(drive_c, name), "w").close()
            self.addCleanup(os.remove, os.path.join(drive_c, name))
        self.install("/AUTORUN=0")
        _, short = s.driver("shortpath", INSTALLED_EXE)
        elsewhere = r'"%SystemDrive%\Tools\Quorvane.exe"'
        too_long = '"C:\\' + "Gone\\" * 60 + 'Quorvane.exe"'  # over MAX_PATH
        rows = [
            # (why, type, entry, installer's switches, entry after it or None)
            ("another copy, spelled as Windows often writes it", "REG_EXPAND_SZ", elsewhere, (),
             ("REG_EXPAND_SZ", elsewhere)),
            ("a share that cannot be reached now", "REG_SZ", r'"\\nohost\share\Quorvane.exe"',
             (), ("REG_SZ", r'"\\nohost\share\Quorvane.exe"')),
            ("a drive that is not there now", "REG_SZ", r'"Q:\Quorvane.exe"', (),
             ("REG_SZ", r'"Q:\Quorvane.exe"')),
            ("a copy since moved", "REG_SZ", r'"C:\Gone\Quorvane.exe"', (), ("REG_SZ", own)),
            ("this copy, spelled with a variable", "REG_EXPAND_SZ",
             '"%SystemDrive%' + INSTALLED_EXE[2:] + '"', (), ("REG_SZ", own)),
            (r"this copy, unquoted, while C:\Program.exe exists", "REG_SZ", INSTALLED_EXE, (),
             ("REG_SZ", own)),
            ("this copy, short and unquoted, with an argument", "REG_SZ",
             short[0].lower() + " /x", ("/AUTORUN=0",), None),
            ("a missing file spelled with a variable, which may differ for each user",
             "REG_EXPAND_SZ", r'"%SystemDrive%\Gone\Quorvane.exe"', ("/AUTORUN=0",),
             ("REG_EXPAND_SZ", r'"%SystemDrive%\Gone\Quorvane.exe"')),
            ("an entry with no text", "REG_SZ", "", ("/AUTORUN=0",), None),
            ("unquoted, not this copy: another's", "REG_SZ", r"C:\Gone\Quorvane.exe",
             ("/AUTORUN=0",), ("REG_SZ", r"C:\Gone\Quorvane.exe")),
            ("another copy, spelled with a variable", "REG_EXPAND_SZ", elsewhere,
             ("/AUTORUN=0",), ("REG_EXPAND_SZ", elsewhere)),
            ("a name too long to look up: not reported missing", "REG_SZ", too_long, ("/AUTORUN=0",),
             ("REG_SZ", too_long)),
            # Windows adds ".exe" to a quoted name without an extension.
            ("another copy, its name without .exe", "REG_SZ", r'"C:\Elsewhere" /x',
             ("/AUTORUN=0",), ("REG_SZ", r'"C:\Elsewhere" /x')),
            ("this copy, its name without .exe", "REG_SZ", f'"{INSTALLED_EXE[:-4]}" /x', (),
             ("REG_SZ", own)),
            ("a name without .exe, neither there", "REG_SZ", r'"C:\Gone\Quorvane" /x',
             ("/AUTORUN=0",), None),
            # Any "%" keeps an entry from stale, in REG_SZ as well.
            ("a variable in REG_SZ, which may differ for each user", "REG_SZ",
             r'"C:\users\%USERNAME%\Quorvane.exe"', ("/AUTORUN=0",),
             ("REG_SZ", r'"C:\users\%USERNAME%\Quorvane.exe"')),
        ]
        for why, kind, entry, switches, after in rows:
            with self.subTest(why):
                self.set_run_entry(kind, entry)
                self.install(*switches)
                found = (s.reg_values(RUN_KEY) or {}).get(AUTORUN_VALUE)
                self.assertEqual(found, after, f"{entry!r} {' '.join(switches)}")
        s.wine("reg", "delete", RUN_KEY, "/v", AUTORUN_VALUE, "/f", *s.reg_view, check=False)

    def gated_setup(self):
        """A test build of the installer (never released) that, when the new
        program cannot take the name, waits before it puts the installed one
        back until PUT_BACK_GATE exists: the put-back follows the move aside at
        once, and only so can a test hold the file aside before it. Built from
        the program under test, once."""
        cls = type(self)
        if getattr(cls, "_gated_setup", None) is None:
            resources = os.path.join(os.path.dirname(Config.exe), "resources")
            out = os.path.join(os.path.dirname(Config.logs), "gated-setup.exe")
            done = subprocess.run(
                ["makensis", "-V2", f"-DVERSION={self.version}", f"-DPROGRAM={Config.exe}",
                 f"-DICON={resources}/mainicon.ico", f"-DWIZARD_BITMAP={resources}/wizard.bmp",
                 f"-DTEST_PUT_BACK_GATE={PUT_BACK_GATE}", f"-DOUTFILE={out}",
                 os.path.join(ROOT, "installer", "quorvane.nsi")],
                capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            cls._gated_setup = out
        return cls._gated_setup

    def hold_aside_at_the_gate(self, setup, *args):
        """Waits until the gated installer (the process `setup`) has moved the
        installed program aside, holds that file with the hold's `args`, and
        lets the installer go on; returns the holder."""
        s = self.session()
        aside = os.path.join(self.install_dir, "Quorvane.exe.1.old")
        poll(lambda: os.path.exists(aside) or setup.poll() is not None, 60 * s.slowness)
        self.assertIsNone(setup.poll(), "the installer ended before it moved the file aside")
        holder = self.hold(aside, *args)
        gate = os.path.join(s.prefix, "drive_c", *PUT_BACK_GATE[3:].split("\\"))
        open(gate, "w").close()
        self.addCleanup(os.remove, gate)
        return holder

    def update_stopped_by_a_box(self, setup_exe, text, screenshot, meanwhile=None):
        """Runs an update with its windows that stops with a box: checks the
        box's text, takes its picture, and ends the installer at its
        "Installation Aborted" page with the exit code of a stopped update.
        `meanwhile(setup)` runs once Update is pressed; returns its result."""
        s = self.session()
        setup, page = self.run_wizard(setup_exe, SETUP_TITLE)
        wait_for_text(s, page, "&Update")
        s.driver("press", page.hwnd, IDOK)  # Update
        done_meanwhile = meanwhile(setup) if meanwhile else None
        box = question_box(s, page)
        self.assertEqual("\n".join(s.driver("boxtext", box.hwnd)[1]), text)
        self.screenshot(screenshot, box.hwnd)
        s.driver("press", box.hwnd, IDOK)
        wait_for_text(s, page, "Installation Aborted")
        s.driver("press", page.hwnd, IDCANCEL)
        self.assertEqual(setup.wait(timeout=30 * s.slowness), SETUP_EXIT_STOPPED)
        return done_meanwhile

    def test_06b_update_that_can_put_back_neither_file(self):
        # The new program cannot take the name (a program holds its file,
        # Quorvane.exe.new, letting others write it), and the installed one,
        # just moved aside, cannot go back under its name either: a program
        # holds that file too. Then a copy of it takes the name; where even
        # that fails, the box says where the installed Quorvane is now, and no
        # update deletes that file until a program has the name again.
        s = self.session()
        installed = os.path.join(self.install_dir, "Quorvane.exe")
        aside = installed + ".1.old"
        old = self.mark_installed()
        gated = self.gated_setup()
        log = os.path.join(Config.logs, "InstallTest-setup.log")

        # The file aside can be read: copied back, it is the installed program.
        shutil.copy(installed, installed + ".new")
        self.hold(installed + ".new", "--share-write")
        with open(log, "ab") as out:
            setup = subprocess.Popen([*s.launcher, gated, "/S"], env=s.env, stdout=out,
                                     stderr=subprocess.STDOUT)
            self.hold_aside_at_the_gate(setup)
            self.assertEqual(setup.wait(timeout=60 * s.slowness), SETUP_EXIT_STOPPED)
        self.doCleanups()  # lets go of both files, and takes the gate away
        self.assertEqual(self.installed_files(), ["Quorvane.exe", "Quorvane.exe.1.old",
                                                  "Quorvane.exe.new", "uninstall.exe"])
        with open(installed, "rb") as f:
            self.assertEqual(f.read(), old, "the installed program was not copied back")
        with open(aside, "rb") as f:
            self.assertEqual(f.read(), old, "the file aside")

        # Not even read: the box says where the installed Quorvane is now.
        new_held = self.hold(installed + ".new", "--share-write")
        aside_held = self.update_stopped_by_a_box(
            gated,
            "Quorvane.exe could not be replaced, and the installed Quorvane could not be put back "
            f"under its name: it is now {INSTALLED_EXE}.1.old. Close the program that holds "
            "these files, then run this setup program again.",
            "installer-put-back-failed.png",
            meanwhile=lambda setup: self.hold_aside_at_the_gate(setup, "--share-nothing"))
        self.let_go(aside_held)
        self.assertEqual(self.installed_files(), ["Quorvane.exe.1.old", "Quorvane.exe.new",
                                                  "uninstall.exe"])
        with open(aside, "rb") as f:
            self.assertEqual(f.read(), old, "the file aside")
        # An update that fails as well leaves the only copy where it is, and
        # says so: there is no Quorvane.exe that it could have kept.
        self.update_stopped_by_a_box(
            self.setup,
            f"Quorvane.exe could not be put in place: the installed Quorvane is still in "
            f"{INSTALL_DIR} under the name an earlier update set it aside to "
            "(Quorvane.exe.<number>.old). Close the program that holds these files, then run "
            "this setup program again.",
            "installer-put-in-place-failed.png")
        self.assertEqual(self.installed_files(), ["Quorvane.exe.1.old", "Quorvane.exe.new",
                                                  "uninstall.exe"])
        self.let_go(new_held)
        # One that nothing stops puts the new program in place, and what was
        # kept aside goes.
        self.install()
        with open(installed, "rb") as f, zipfile.ZipFile(self.zip) as z:
            self.assertEqual(f.read(), z.read("Quorvane.exe"), "the new program is not in place")
        self.assertEqual(self.installed_files(), ["Quorvane.exe", "uninstall.exe"])

    def test_07_uninstall_with_the_settings(self):
        s = self.session()
        # A portable copy elsewhere starts with Windows: not this copy's entry.
        elsewhere = f'"{COPY_ELSEWHERE}"'
        s.reg_set(RUN_KEY, {AUTORUN_VALUE: elsewhere})
        self.install("/AUTORUN=0")
        self.assertEqual(self.run_entry(), elsewhere)
        # A file the installer did not put there is not the uninstaller's to delete.
        with open(os.path.join(self.install_dir, "notes.txt"), "w") as f:
            f.write("mine\n")
        self.put_virtual_copies(neighbour=True)
        # Only the switch itself removes the settings; with anything joined to
        # it the uninstaller stops and removes nothing.
        self.uninstall("/REMOVESETTINGS=0", code=SETUP_EXIT_STOPPED)
        self.assertIsNotNone(self.uninstall_entry(), "the Add/Remove Programs entry went")
        self.assertEqual(self.installed_files(), ["Quorvane.exe", "notes.txt", "uninstall.exe"])
        self.assertIsNotNone(s.reg_values(SETTINGS_PARENT), "the settings went")
        self.uninstall("/REMOVESETTINGS")
        self.assertIsNone(s.reg_values(SETTINGS_PARENT), "the settings are still there")
        # The user's copies go, and their maker's key once it is empty.
        self.assertIsNone(self.virtual_key("", ""), "the user's copy is left")
        self.assertIsNone(self.virtual_key("WOW6432Node\\", r"\KOLB1008"),
                          "the user's copy is left (WOW6432Node)")
        self.assertEqual(self.virtual_key("WOW6432Node\\", r"\Other"),
                         {"Kept": ("REG_DWORD", "0x1")}, "another product's settings went too")
        self.assert_nothing_left(run_entry=elsewhere, files=["notes.txt"])
        os.remove(os.path.join(self.install_dir, "notes.txt"))
        s.wine("reg", "delete", rf"{VIRTUAL_STORE}\WOW6432Node\Korvath", "/f", "/reg:64")

    def test_08_finish_page_has_the_shell_start_quorvane(self):
        s = self.session()
        self.seed_settings(SUCleanSize=0)
        setup, page = self.run_wizard(self.setup, SETUP_TITLE)
        wait_for_text(s, page, "Choose Components")
        _, lines = s.driver("children", page.hwnd)
        required = re.search(r"Space required: ([\d.]+) ?KB", "\n".join(lines))
        self.assertIsNotNone(required, lines)
        s.driver("press", page.hwnd, IDOK)  # Install
        wait_for_text(s, page, "Start Quorvane now", timeout=120)  # ticked
        started = self.watch_start()
        s.driver("press", page.hwnd, IDOK)  # Finish
        self.assertEqual(setup.wait(timeout=30 * s.slowness), SETUP_EXIT_DONE,
                         "the installer's exit code")
        # What the entry says the installation takes, what the page said it
        # would, and what it takes on disk.
        size_kb = int(self.uninstall_entry()["EstimatedSize"][1], 0)
        s.log(f"    Space required {required.group(1)} KB, EstimatedSize {size_kb} KB")
        self.assertEqual(float(required.group(1)), size_kb, "Space required")
        on_disk = sum(os.path.getsize(os.path.join(self.install_dir, n))
                      for n in self.installed_files())
        self.assertEqual(size_kb, -(-on_disk // 1024), "EstimatedSize")
        self.assertEqual(started()["parentname"].lower(), "explorer.exe",
                         "not started by the shell")
        self.follow(self.running_copy())
        self.wait_splash_gone()
        self.assertEqual(s.tray_icons(expect=1), 1)

    def test_08a_update_pages_say_what_happens(self):
        s = self.session()
        # After the test before, Quorvane runs: it is ended and started again.
        was_running = bool(s.windows(cls=UTILITY_CLASS))
        # Quorvane in another user's session keeps its file in use: the update
        # moves it aside, where it stays until the next restart.
        other_session = self.hold(INSTALLED_EXE, "--share-delete")
        setup, page = self.run_wizard(self.setup, SETUP_TITLE)
        wait_for_text(s, page, "Choose Components")

        def shown():
            # The pages' texts run over several lines.
            return "\n".join(s.driver("children", page.hwnd)[1])
        version = release_version()
        self.assertIn(f"Quorvane {version} is installed in {INSTALL_DIR}: it will be updated "
                      f"to {version}. If it is running, it is ended when you click Update, and "
                      "started again once the update is done.", shown())
        self.assertIsNotNone(child_with_text(s, page, "&Update"), "the Install button")
        self.screenshot("installer-update-components.png", page.hwnd)
        s.driver("press", page.hwnd, IDOK)  # Update
        wait_for_text(s, page, "&Finish", timeout=120)
        shown = shown()
        self.screenshot("installer-update-finish.png", page.hwnd)
        self.assertIn(f"Quorvane has been updated to {version}.", shown)
        self.assertIn("A Quorvane that could not be ended (one in another user's session, say) "
                      "runs on from its old file until it ends. These old files are still in "
                      "use, and are deleted when Windows restarts:", shown)
        self.assertIn(f"{INSTALLED_EXE}.1.old", shown)
        start = child_with_text(s, page, "Start Quorvane now")
        self.assertEqual(start is None, was_running, "offered to start what it started again")
        if start:
            s.driver("click", start)  # nothing to start here
        s.driver("press", page.hwnd, IDOK)  # Finish
        self.assertEqual(setup.wait(timeout=60 * s.slowness), SETUP_EXIT_DONE)
        if was_running:
            self.follow(self.running_copy())
            self.wait_splash_gone()
        self.let_go(other_session)
        self.remove_deleted_files()

    def test_09_uninstaller_asked_keeps_the_users_copy_on_no(self):
        s = self.session()
        # Cancelled on its first page, the entry's command ends with 1 and
        # removes nothing.
        outcome = {}

        def run():
            try:
                outcome["code"] = self.run_entry_command("UninstallString")
            except BaseException as error:  # reported by the test's own thread
                outcome["error"] = error
        running = threading.Thread(target=run)
        running.start()
        s.driver("press", page_window(s, UNINSTALL_TITLE).hwnd, IDCANCEL)
        running.join(timeout=150 * s.slowness)
        if "error" in outcome:
            raise outcome["error"]
        self.assertEqual(outcome.get("code"), SETUP_EXIT_CANCELLED,
                         "a cancelled uninstallation's exit code")
        self.assertIsNotNone(self.uninstall_entry(), "the Add/Remove Programs entry went")
        self.assertEqual(self.installed_files(), ["Quorvane.exe", "uninstall.exe"])
        self.put_virtual_copies()
        # Its entry as someone may have typed it: no quotation marks, the
        # short name, other letter case. The uninstaller removes it all the same.
        _, short = s.driver("shortpath", INSTALLED_EXE)
        self.set_run_entry("REG_SZ", short[0].lower())
        utility = self.running_copy()
        self.uninstall_by_hand(IDNO)
        self.assertTrue(s.absent(hwnd=utility.hwnd, timeout_ms=10000), "Quorvane still runs")
        self.assertIsNotNone(self.settings(), "the settings went")
        self.assert_users_copies(True, "the user's copy went")
        self.assert_nothing_left()

    def test_10_uninstaller_asked_removes_the_users_copy_on_yes(self):
        s = self.session()
        self.install()
        self.no_program_starts("a silent installation")
        self.put_virtual_copies()
        self.uninstall_by_hand(IDYES)
        self.assertIsNone(s.reg_values(SETTINGS_PARENT), "the settings are still there")
        self.assert_users_copies(False, "the user's copy, or its maker's key, is left", key="")
        self.assert_nothing_left()

    def assert_nothing_left(self, run_entry=None, files=None, in_use=()):
        """Nothing of the installation is left. The uninstaller moves its own
        file out of the folder as it ends; where Windows refuses that (Windows
        9x, Wine), the file and the folder are deleted at the next restart.
        The files `in_use` are left, to be deleted at the next restart with
        the folder."""
        left = self.installed_files()
        scheduled = self.scheduled_deletions()
        for name in ("uninstall.exe", *in_use):
            if left is not None and name in left:
                self.assertIn(f"{INSTALL_DIR}\\{name}".lower(), scheduled, f"{name} is left")
                self.assertIn(INSTALL_DIR.lower() + "\\", scheduled, "the folder is left")
                left.remove(name)
            else:
                self.assertNotIn(name, in_use, f"{name} is not in use there")
        self.assertEqual(left or None, files, f"in {self.install_dir}")
        self.assertFalse(os.path.exists(self.shortcut), "the Start-menu shortcut is left")
        self.assertIsNone(self.uninstall_entry(), "the Add/Remove Programs entry is left")
        self.assertEqual(self.run_entry(), run_entry, "the start-with-Windows entry")


class _Finished:
    """A wizard process, for the session to end if a test leaves it running."""

    def __init__(self, process, log):
        self.process, self.log = process, log

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=30)
        self.log.close()
