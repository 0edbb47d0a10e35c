#!/usr/bin/env python3
"""Quorvane's end-to-end tests: the x86_64 build run under wine64 in a fresh
prefix on a private Xvfb display, driven from outside by the driver program.

    python3 tests/e2e/run_e2e.py [--build build/win64] [-k PATTERN]

The test classes run in a fixed order on one prefix: the first start needs a
prefix where the program never ran, and the later ones build on what it left.
Screenshots go to build/screenshots/, the programs' Wine output to
build/e2e/logs/.
"""

import argparse
import os
import signal
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

from first_run_test import FirstRunTest  # noqa: E402
from free_now_test import FreeNowTest  # noqa: E402
from program_case import Config  # noqa: E402
from second_run_test import SecondRunTest  # noqa: E402
from status_line_test import StatusLineTest  # noqa: E402
from wine_session import Session  # noqa: E402

ORDER = [FirstRunTest, SecondRunTest, FreeNowTest, StatusLineTest]


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "win64"),
                    help="the x86_64 build folder (Quorvane.exe and the driver)")
    ap.add_argument("--work", default=os.path.join(ROOT, "build", "e2e"),
                    help="where the Wine prefix and the logs go")
    ap.add_argument("--screenshots", default=os.path.join(ROOT, "build", "screenshots"))
    ap.add_argument("-k", dest="patterns", action="append", default=[],
                    help="run only tests whose name contains this (repeatable)")
    return ap.parse_args()


def log(text):
    print(text, flush=True)


class TimedResult(unittest.TextTestResult):
    """Prints how long each test took under its result."""

    def startTest(self, test):
        self._began = time.monotonic()
        super().startTest(test)

    def stopTest(self, test):
        super().stopTest(test)
        self.stream.writeln(f"    ({time.monotonic() - self._began:.1f} s)")


def interrupted(signum, frame):
    raise KeyboardInterrupt(f"signal {signum}")


def main():
    args = parse_args()
    for name in ("build", "work", "screenshots"):  # Wine wants absolute paths
        setattr(args, name, os.path.abspath(getattr(args, name)))
    exe = os.path.join(args.build, "Quorvane.exe")
    driver = os.path.join(args.build, "tests", "e2e", "e2e_driver.exe")
    for path in (exe, driver):
        if not os.path.isfile(path):
            log(f"e2e: {path} is missing; build the win64 preset first")
            return 1

    loader = unittest.TestLoader()
    loader.testNamePatterns = [f"*{p}*" for p in args.patterns] or None
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(c) for c in ORDER)

    Config.exe = exe
    Config.screenshots = args.screenshots
    Config.logs = os.path.join(args.work, "logs")
    os.makedirs(Config.logs, exist_ok=True)
    session = Session(args.work, driver, log=log)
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
        session.stop()
    log(f"e2e: {result.testsRun} run, {len(result.failures)} failed, "
        f"{len(result.errors)} errors, {len(result.skipped)} skipped "
        f"in {time.monotonic() - began:.0f} s")
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
