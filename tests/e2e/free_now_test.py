"""Freeing memory on request, requests the machine cannot meet, and a typed
size that the size box cannot take."""

import re

from program_case import DEFAULT_SETTINGS, WORKING_CAPTION, ProgramCase, also_win32
from wine_session import IDOK, MB, WM_LBUTTONUP, DriverError, poll

REFUSED_TEXT = ("Quorvane: An error has occured while attempting to free {} bytes. You do not "
                "have enough memory. Please check your settings.")
LARGEST_SIZE_MB = 0xFFFF  # the stored sizes are 16-bit
# Committing and writing a block this large takes the program over half a
# second under Wine: long enough for the driver, polling every 50 ms, to see
# the working status.
FREE_NOW_MB = 256
# The application title a box of the program carries: the product name, or
# the status line that has replaced it.
APP_TITLE = re.compile(r"(\[\d+ kb free\] -- )?Quorvane$")
AUTO_OFF_TEXT = ("Quorvane: \"Auto clean\" option is now disabled. Check options and then you "
                 "may enable it again.")


def kernel_grants_any_commit():
    """With overcommit mode 1 Linux grants every commit, so a huge request
    would be filled page by page instead of being refused."""
    try:
        with open("/proc/sys/vm/overcommit_memory") as f:
            return f.read().strip() == "1"
    except OSError:
        return True


class FreeNowTest(ProgramCase):
    @classmethod
    def setUpClass(cls):
        # No start-up clean: its working status would pass for Free now's.
        cls.start_with(FreeNowSize=FREE_NOW_MB, SUCleanSize=0)

    @classmethod
    def start_with(cls, **changes):
        """(Re)starts the program with the default settings and `changes` stored."""
        if cls.program is not None:
            if cls.program.running():
                cls.session().driver("endsession", "--pid", cls.pid, check=False)
                cls.program.wait_exit(timeout=10)
            cls.stop_program()
        cls.seed_settings(**changes)
        cls.start_program()

    def started(self):
        """The main window, once the splash has gone and the status shows."""
        main = self.main_window()
        self.wait_splash_gone()
        self.wait_free_caption(main.hwnd)
        return main

    def skip_unless_refused(self, megabytes, why=""):
        """Skips unless a request of `megabytes` is certain to be refused."""
        mem = self.session().memory()
        limit_mb = (mem["totalPhys"] + mem["totalPageFile"]) // MB
        if megabytes <= limit_mb:
            self.skipTest(f"{why}{megabytes} MB do not exceed this machine's memory and swap "
                          f"({limit_mb} MB)")
        if kernel_grants_any_commit():
            self.skipTest("vm.overcommit_memory is 1: a huge request would not be refused")

    def answer_refusal(self, megabytes):
        box, text = self.box("Error", icon="error", timeout_ms=20000)
        self.assertEqual(text, REFUSED_TEXT.format(megabytes * MB))
        self.answer(box, IDOK)

    @also_win32
    def test_1_free_now_from_tray_menu(self):
        s = self.session()
        main = self.started()
        # The working status shows only while the block is written: watch for
        # it from before the menu opens.
        working = s.find_later(hwnd=main.hwnd, title=WORKING_CAPTION, exact=True,
                               timeout_ms=15000)
        self.choose_from_tray_menu("F")
        working()
        s.driver("ping", main.hwnd, timeout_ms=20000)
        self.assert_free_kb_plausible(self.wait_free_caption(main.hwnd))
        self.assertEqual(s.windows(cls="#32770", pid=self.pid), [], "a box came up")

    def test_2_free_button_request_larger_than_memory_and_swap(self):
        self.skip_unless_refused(LARGEST_SIZE_MB)
        s = self.session()
        self.start_with(FreeNowSize=LARGEST_SIZE_MB)
        main = self.started()
        # The button asks for what the size box holds, and the box's range may
        # have cut the stored size down.
        requested_mb = int(self.size_box_text())
        if requested_mb != LARGEST_SIZE_MB:
            self.skip_unless_refused(requested_mb, f"the size box holds {requested_mb} of the "
                                     f"stored {LARGEST_SIZE_MB} MB (the end of its range); ")

        s.driver("tray", main.hwnd, WM_LBUTTONUP)
        self.wait_visible(main.hwnd)
        free = [c.hwnd for c in s.children(main.hwnd) if c.cls == "Button" and c.text == "&Free"]
        self.assertTrue(free, "no Free button")
        s.driver("click", free[0])
        self.answer_refusal(requested_mb)
        s.driver("ping", main.hwnd)
        self.wait_free_caption(main.hwnd)
        self.assertTrue(self.program.running())

    @also_win32
    def test_3_background_clean_larger_than_memory_and_swap(self):
        # Background cleaning asks for the stored size unchanged, so this is the
        # refusal any machine can show: clean 64 GB whenever less than 64 GB is free.
        self.skip_unless_refused(LARGEST_SIZE_MB)
        s = self.session()
        self.start_with(AutoCleanMax=LARGEST_SIZE_MB, AutoCleanSize=LARGEST_SIZE_MB,
                        AutoCleanDelay=1000)
        main = self.main_window()
        self.answer_refusal(LARGEST_SIZE_MB)
        # Then background cleaning switches itself off and says so.
        box, text = self.box("Information", icon="information")
        self.assertEqual(text, AUTO_OFF_TEXT)
        self.answer(box, IDOK)
        s.driver("ping", main.hwnd)
        self.wait_free_caption(main.hwnd)
        self.assertTrue(self.program.running())
        self.log_off()
        self.assertEqual(self.settings(),
                         dict(DEFAULT_SETTINGS, AutoCleaning=0, AutoCleanMax=LARGEST_SIZE_MB,
                              AutoCleanSize=LARGEST_SIZE_MB, AutoCleanDelay=1000))

    @also_win32
    def test_4_a_size_the_box_cannot_take_frees_nothing(self):
        s = self.session()
        self.start_with(FreeNowSize=FREE_NOW_MB, SUCleanSize=0)
        main = self.started()
        self.show_main_window()
        size = self.size_box()
        s.driver("settext", size.hwnd, "600")
        # Free would take a while over the stored 256 MB: its working status
        # must not show at all.
        working = s.find_later(hwnd=main.hwnd, title=WORKING_CAPTION, exact=True,
                               timeout_ms=3000)
        s.driver("key", main.hwnd, "f9")
        box, text = self.box(None, icon="error")
        self.assertEqual(text, "Enter a whole number from 1 to 512.")
        self.assertRegex(s.info(box.hwnd)["caption"], APP_TITLE)
        self.screenshot("free-refused-size.png")
        self.answer(box, IDOK)
        # The size box has the focus with its text selected, as typed.
        seen = []

        def focused():
            _, lines = s.driver("active", main.hwnd)
            info = dict(line.split("=", 1) for line in lines)
            seen[:] = [info]
            return int(info["focus"], 16) == int(size.hwnd, 16) and info["selection"] == "0,3"
        self.assertTrue(poll(focused, 8 * s.slowness), f"focus and selection: {seen}")
        self.assertEqual(self.size_box_text(), "600")
        with self.assertRaises(DriverError, msg="it freed memory"):
            working()
        menu = self.open_tray_menu()
        s.driver("ping", menu.hwnd)
        self.screenshot("tray-menu-refused-size.png")
        s.driver("key", menu.hwnd, "escape")
        self.assertTrue(s.absent(cls="#32768", pid=self.pid, visible=True, timeout_ms=5000))
        # The tray menu names no size Free would refuse. Under the open
        # options dialog the refused box could not be shown: its Free now is
        # greyed, choosing it does nothing, and the dialog keeps the keys.
        self.choose_from_tray_menu("O")
        options = s.find(pid=self.pid, title="Options", exact=True, cls="QuorvaneForm",
                         visible=True, timeout_ms=8000)
        menu = self.open_tray_menu()
        s.driver("ping", menu.hwnd)
        self.screenshot("tray-menu-refused-size-under-options.png")
        s.driver("key", menu.hwnd, "f")
        # Wine closes the menu on a greyed item's key; Windows keeps it open.
        s.driver("key", menu.hwnd, "escape", check=False)
        self.assertTrue(s.absent(cls="#32768", pid=self.pid, visible=True, timeout_ms=5000),
                        "the menu stayed open")
        s.driver("ping", options.hwnd)
        self.assertEqual(s.windows(cls="#32770", pid=self.pid), [], "a box came up")

        def options_active():
            _, lines = s.driver("active", options.hwnd)
            seen[:] = [dict(line.split("=", 1) for line in lines)]
            return int(seen[0]["active"], 16) == int(options.hwnd, 16)
        self.assertTrue(poll(options_active, 8 * s.slowness), f"active: {seen}")
        s.driver("key", options.hwnd, "escape")
        self.assertTrue(s.absent(hwnd=options.hwnd, timeout_ms=5000))
        # Nothing was stored: the box's last valid size is what is saved.
        self.log_off()
        self.assertEqual(self.settings()["FreeNowSize"], FREE_NOW_MB)

    @also_win32
    def test_5_free_writes_every_page_of_the_block(self):
        # Only a page that is written becomes resident and pushes other pages
        # out: Free with 64 MB raises the peak resident memory of the Unix
        # process that runs the program (Wine, or QEMU running it) by that much.
        free_mb = 64
        self.start_with(FreeNowSize=free_mb, FreeNowAt=1, SUCleanSize=0)
        main = self.started()
        proc = f"/proc/{self.program.process.pid}"

        def peak_kb():
            with open(f"{proc}/status") as f:
                return next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))
        # 5: the peak back to what is resident now.
        with open(f"{proc}/clear_refs", "w") as f:
            f.write("5")
        before = peak_kb()
        self.choose_from_tray_menu("F")
        self.session().driver("ping", main.hwnd, timeout_ms=20000)
        self.wait_free_caption(main.hwnd)
        risen = peak_kb() - before
        self.session().log(f"    peak resident memory rose by {risen} KB for {free_mb} MB")
        # The rest of the process may give back a few pages meanwhile (65,504
        # KB rose once for 64 MB), so one page in 16 may be missing; a fill
        # that skips more of the block falls short of that.
        self.assertGreaterEqual(risen, free_mb * 1024 * 15 // 16)
