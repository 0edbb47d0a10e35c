#!/usr/bin/env python3
"""Quorvane's end-to-end tests: a build of the program run under Wine in a
fresh prefix on a private Xvfb display, driven from outside by the driver program.

    python3 tests/e2e/run_e2e.py [--program win64|win32] [--build build/win64] [-k PATTERN]
    python3 tests/e2e/run_e2e.py --program win32 --release build/release [-k PATTERN]
    python3 tests/e2e/run_e2e.py --program win32 --release build/release-signed \
        --sign-ca build/signing-test/ca.pem

--program win64 (the default) runs every test on the x86_64 build under wine64.
--program win32 runs the tests marked @also_win32 on the shipped i686 build,
under QEMU's i386 emulator with the i386 Wine of scripts/setup-i386-wine.sh (set
up on first use), in a prefix with its 32-bit half. The driver is the x86_64 one
of --build in both runs.
--release runs instead the tests of the release folder that scripts/release.sh
wrote: its checksums and zip, and the installer and uninstaller of the 32-bit
program (install_test.py), in a prefix of their own (build/e2e-install).
--sign-ca names the certificate authority of a signed release
(scripts/check-signing.sh makes one): the installer, the installed program and
uninstaller must then carry valid signatures under it.

The test classes run in a fixed order on one prefix: the first start needs a
prefix where the program never ran, and the later ones build on what it left.
Every session copies a booted prefix of its kind, made once per run (or once
for all the runs that name the same --templates folder).
Screenshots go to build/screenshots/ (build/screenshots/win32/ for the 32-bit
run), the programs' Wine output to build/e2e/logs/ (build/e2e-win32/logs/).
"""

import argparse
import os
import shutil
import signal
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

from dialogs_test import DialogsTest, NoSplashTest  # noqa: E402
from first_run_test import FirstRunTest  # noqa: E402
from free_now_test import FreeNowTest  # noqa: E402
from install_test import InstallTest  # noqa: E402
from old_windows_test import (Nt40FirstRunTest, Nt40SingleCopyTest,  # noqa: E402
                              Win98FirstRunTest, Win98SingleCopyTest)
from planted_dll_test import PlantedDllTest  # noqa: E402
from program_case import Config, runs_on  # noqa: E402
from run_entry_test import RunEntryTest  # noqa: E402
from scaling_test import Scaled120Test, Scaled144Test, Scaled192Test  # noqa: E402
from second_run_test import SecondRunTest  # noqa: E402
from single_copy_test import SingleCopyTest  # noqa: E402
from status_line_test import StatusLineTest  # noqa: E402
from summary_layout_test import SummaryLayoutBitmapFaceTest, SummaryLayoutTest  # noqa: E402
from toolkit_test import ToolkitTest  # noqa: E402
from wine_session import Session  # noqa: E402

ORDER = [FirstRunTest, SecondRunTest, RunEntryTest, SingleCopyTest, PlantedDllTest, FreeNowTest,
         SummaryLayoutTest, SummaryLayoutBitmapFaceTest, StatusLineTest, DialogsTest, NoSplashTest,
         ToolkitTest, Scaled144Test, Scaled120Test, Scaled192Test, Nt40FirstRunTest,
         Nt40SingleCopyTest, Win98FirstRunTest, Win98SingleCopyTest]


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", choices=("win64", "win32"), default="win64",
                    help="which build of the program to run (default win64)")
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "win64"),
                    help="the x86_64 build folder (the driver, and the win64 Quorvane.exe)")
    ap.add_argument("--exe", help="the program to run (default: Quorvane.exe of --build, or "
                    "for win32 of the win32 folder beside it)")
    ap.add_argument("--work", help="where the Wine prefix and the logs go "
                    "(default build/e2e, build/e2e-win32, or build/e2e-install)")
    ap.add_argument("--screenshots", help="default build/screenshots, or its win32 or install "
                    "folder")
    ap.add_argument("--release", help="test this release folder's installer (with --program "
                    "win32) instead of the program alone")
    ap.add_argument("--sign-ca", help="the release is signed: the PEM certificate authority "
                    "that its signatures must verify against")
    ap.add_argument("--templates", help="where the booted Wine prefixes that each session "
                    "copies are kept, to share them between runs of one test run (default: "
                    "made anew in the work folder)")
    ap.add_argument("-k", dest="patterns", action="append", default=[],
                    help="run only tests whose name contains this (repeatable)")
    return ap.parse_args()


def log(text):
    print(text, flush=True)


class TimedResult(unittest.TextTestResult):
    """Prints how long each test took under its result, and under a failure
    the emulator's own faults that the programs' output shows meanwhile."""

    def startTest(self, test):
        self._began = time.monotonic()
        self._log_sizes = self._logs()
        super().startTest(test)

    @staticmethod
    def _logs():
        folder = Config.logs or ""
        names = os.listdir(folder) if os.path.isdir(folder) else []
        return {n: os.path.getsize(os.path.join(folder, n)) for n in names}

    def _show_emulator_faults(self):
        """Under QEMU a request to wineserver is now and then cut short and the
        32-bit process ends on the spot ("wine client error:...: partial
        write"): that is the emulator, not the program, and the failure says so."""
        for name in sorted(self._logs()):
            with open(os.path.join(Config.logs, name), "rb") as f:
                f.seek(getattr(self, "_log_sizes", {}).get(name, 0))
                for line in f.read().decode(errors="replace").splitlines():
                    if "wine client error" in line:
                        self.stream.writeln(f"    emulator fault in {name}: {line.strip()}")

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._show_emulator_faults()

    def addError(self, test, err):
        super().addError(test, err)
        self._show_emulator_faults()

    def stopTest(self, test):
        super().stopTest(test)
        self.stream.writeln(f"    ({time.monotonic() - self._began:.1f} s)")


def interrupted(signum, frame):
    raise KeyboardInterrupt(f"signal {signum}")


def main():
    args = parse_args()
    win32 = args.program == "win32"
    if args.release and not win32:
        log("e2e: --release tests the 32-bit installer: it needs --program win32")
        return 2
    tests = "install" if args.release else args.program
    args.build = os.path.abspath(args.build)
    if args.exe is None:
        folder = os.path.join(os.path.dirname(args.build), "win32") if win32 else args.build
        args.exe = os.path.join(folder, "Quorvane.exe")
    if args.work is None:
        args.work = os.path.join(ROOT, "build", {"win64": "e2e", "win32": "e2e-win32",
                                                  "install": "e2e-install"}[tests])
    if args.screenshots is None:
        args.screenshots = os.path.join(ROOT, "build", "screenshots",
                                        *([] if tests == "win64" else [tests]))
    if args.release:
        args.release = os.path.abspath(args.release)
        if not os.path.isfile(os.path.join(args.release, "SHA256SUMS")):
            log(f"e2e: no release in {args.release}; run scripts/release.sh first")
            return 1
    if args.sign_ca and not args.release:
        log("e2e: --sign-ca is for a signed release: it needs --release")
        return 2
    if args.sign_ca:
        args.sign_ca = os.path.abspath(args.sign_ca)
    if args.templates is None:
        args.templates = os.path.join(args.work, "templates")
        shutil.rmtree(args.templates, ignore_errors=True)
    for name in ("exe", "work", "screenshots", "templates"):  # Wine wants absolute paths
        setattr(args, name, os.path.abspath(getattr(args, name)))
    driver = os.path.join(args.build, "tests", "e2e", "e2e_driver.exe")
    gallery = os.path.join(args.build, "tests", "e2e", "gallery", "gallery.exe")
    planted = os.path.join(args.build, "tests", "e2e", "planted", "comctl32.dll")
    for path, preset in ((args.exe, args.program), (driver, "win64"), (gallery, "win64"),
                         (planted, "win64")):
        if not os.path.isfile(path):
            log(f"e2e: {path} is missing; build the {preset} preset first")
            return 1

    loader = unittest.TestLoader()
    loader.testNamePatterns = [f"*{p}*" for p in args.patterns] or None
    # The installer's tests are for the 32-bit program only, and all of them run.
    order = [InstallTest] if args.release else ORDER
    suite = unittest.TestSuite(
        unittest.TestSuite(t for t in loader.loadTestsFromTestCase(c)
                           if args.release or runs_on(t, args.program))
        for c in order)
    log(f"e2e: {args.program} program {args.exe}" +
        (f", installer of {args.release}" if args.release else ""))

    Config.program = args.program
    Config.exe = args.exe
    Config.gallery = gallery
    Config.planted_dll = planted
    Config.screenshots = args.screenshots
    Config.release = args.release
    Config.sign_ca = args.sign_ca
    Config.logs = os.path.join(args.work, "logs")
    os.makedirs(Config.logs, exist_ok=True)
    Session.templates = args.templates
    session = Session(args.work, driver, kind=args.program, log=log)
    Config.session = session
    signal.signal(signal.SIGTERM, interrupted)
    began = time.monotonic()
    try:
        session.start()
        result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2,
                                         resultclass=TimedResult).run(suite)
    except KeyboardInterrupt as stop:
        log(f"e2e: interrupted ({stop}); ending what was started")
        return 130
    finally:
        for more in Config.more_sessions:
            more.stop()
        session.stop()
    log(f"e2e: {tests}: {result.testsRun} run, {len(result.failures)} failed, "
        f"{len(result.errors)} errors, {len(result.skipped)} skipped "
        f"in {time.monotonic() - began:.0f} s")
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
