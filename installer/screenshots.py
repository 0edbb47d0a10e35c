#!/usr/bin/env python3
"""Pictures of the installer for the README: runs the release's installer and
uninstaller by hand, as a user would, in a fresh 32-bit Wine prefix on a
private display, and saves their windows into docs/screenshots/:

    installer-components.png  the choices (start with Windows)
    installer-finish.png      the last page, with "Start Quorvane now"
    uninstaller-settings.png  the uninstaller's question about the settings

    python3 installer/screenshots.py [--release build/release] [--out docs/screenshots]
                                     [--dpi 144]

--dpi runs them on a screen of that DPI (the user's display scaling: 120 is
125%, 144 is 150%, 192 is 200%), set in the new prefix as Windows keeps it;
the pictures' names then end in the scale: installer-finish-150.png.

Needs the release (scripts/release.sh), the win64 build (the driver) and the
i386 Wine of scripts/setup-i386-wine.sh. Not part of the test run.
"""

import argparse
import glob
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from wine_session import IDNO, IDOK, Session  # noqa: E402
from wizard import (SETUP_TITLE, UNINSTALL_TITLE, child_with_text, page_window,  # noqa: E402
                    question_box, wait_for_text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--release", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "win64"))
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "screenshots"))
    ap.add_argument("--dpi", type=int, default=96, help="the screen's DPI (default 96)")
    args = ap.parse_args()
    scale = "" if args.dpi == 96 else f"-{args.dpi * 100 // 96}"
    setup, = glob.glob(os.path.join(os.path.abspath(args.release), "Quorvane-*-setup.exe"))
    driver = os.path.join(os.path.abspath(args.build), "tests", "e2e", "e2e_driver.exe")
    work = os.path.join(ROOT, "build", "installer-screenshots")
    session = Session(work, driver, kind="win32", dpi=args.dpi)
    started = []
    try:
        session.start()
        session.driver("list")  # the desktop first, from the driver (see install_test.py)
        run(session, started, setup)
        page = page_window(session, SETUP_TITLE)
        wait_for_text(session, page, "Choose Components")
        save(session, page, os.path.join(args.out, f"installer-components{scale}.png"))
        session.driver("press", page.hwnd, IDOK)  # Install
        # The finish page follows on its own once the files are in place.
        wait_for_text(session, page, "Start Quorvane now", timeout=120)
        save(session, page, os.path.join(args.out, f"installer-finish{scale}.png"))
        # Finish, without starting the program.
        session.driver("click", child_with_text(session, page, "Start Quorvane now"))
        session.driver("press", page.hwnd, IDOK)
        session.absent(hwnd=page.hwnd, timeout_ms=20000)

        run(session, started, r"C:\Program Files (x86)\Quorvane\uninstall.exe")
        page = page_window(session, UNINSTALL_TITLE)
        session.driver("press", page.hwnd, IDOK)  # Uninstall
        box = question_box(session, page)
        save(session, box, os.path.join(args.out, f"uninstaller-settings{scale}.png"))
        session.driver("press", box.hwnd, IDNO)
    finally:
        for process in started:
            if process.poll() is None:
                process.kill()
                process.wait()
        session.stop()


def run(session, started, exe):
    started.append(subprocess.Popen([*session.launcher, exe], env=session.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))


def save(session, w, path):
    """The window alone, cut out of a picture of the whole display."""
    whole = path + ".display.png"
    session.screenshot(whole)
    left, top, right, bottom = map(int, session.info(w.hwnd)["rect"].split(","))
    subprocess.run(["convert", whole, "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
                    "+repage", "-colors", "256", path], check=True, timeout=30)
    os.remove(whole)
    print(f"saved {path}")


if __name__ == "__main__":
    main()
