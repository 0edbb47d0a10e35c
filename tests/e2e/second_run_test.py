"""A later start: the stored settings and the start-with-Windows entry are read,
then the main window and the tray menu are driven, ending with Exit."""

from program_case import (AUTORUN_VALUE, FREE_CAPTION, RUN_KEY, SETTINGS_KEY, Config,
                          ProgramCase, also_win32)
from wine_session import IDNO, IDOK, IDYES, WM_LBUTTONUP, poll

# Texts the size box cannot take, as typed or pasted over its number, and what
# the application's error box then says.
BAD_SIZE_TEXTS = [
    ("abc", "'abc' is not a valid integer value."),
    ("", "'' is not a valid integer value."),
]


@also_win32
class SecondRunTest(ProgramCase):
    """Runs in order on one program started in a prefix where it ran before."""

    @classmethod
    def setUpClass(cls):
        s = cls.session()
        if s.reg_values(SETTINGS_KEY) is None:  # this class runs alone
            cls.seed_settings()
        s.reg_set(SETTINGS_KEY, {"FreeNowSize": 24})
        s.reg_set(RUN_KEY, {AUTORUN_VALUE: r'"C:\Program Files\Elsewhere\old.exe"'})
        cls.start_program()

    def test_1_no_first_run_box_and_stored_settings_in_force(self):
        s = self.session()
        self.main_window()  # the first-run box would come before it
        self.wait_splash_gone()
        self.assertEqual(s.windows(cls="#32770", pid=self.pid), [])
        # The box gets the stored size as the main window is set up, a moment
        # after the window (with the box's design text) is there.
        poll(lambda: self.size_box_text() == "24", 5 * s.slowness)
        self.assertEqual(self.size_box_text(), "24", "FreeNowSize from the registry")

    def test_2_autorun_entry_rewritten_with_own_path(self):
        s = self.session()
        expected = '"' + s.windows_path(Config.exe) + '"'
        self.assertEqual(s.reg_values(RUN_KEY).get(AUTORUN_VALUE), ("REG_SZ", expected))

    def test_3_left_clicks_show_and_hide_main_window(self):
        s = self.session()
        main = self.main_window()
        s.driver("tray", main.hwnd, WM_LBUTTONUP)
        self.wait_visible(main.hwnd)

        # The summary labels fill in when the window is painted. The totals do
        # not change, so they must read exactly what the driver measures. But
        # a 32-bit process under Wine 8 is told a total physical memory cut to
        # 32 bits on a machine over 4 GB (Windows does not do that): there
        # only the swap total is compared.
        mem = s.memory()
        totals = {str(mem["totalPageFileKb"])}
        if not self.win32():
            totals.add(str(mem["totalPhysKb"]))

        def filled():
            texts = {c.text for c in s.children(main.hwnd)}
            return "0000" not in texts and totals <= texts

        self.assertTrue(poll(filled, timeout=5),
                        f"labels {[c.text for c in s.children(main.hwnd)]}, totals {totals}")
        self.screenshot("main-window.png", main.hwnd)

        s.driver("tray", main.hwnd, WM_LBUTTONUP)
        self.wait_visible(main.hwnd, False)

    def test_4_bad_size_text_reaches_application_error_box(self):
        # The size box's change handler raises for a text that is not a whole
        # number; the exception reaches the application-wide error box, titled
        # with the application title (the status line), and the program goes on.
        s = self.session()
        main = self.show_main_window()
        size_box = self.size_box().hwnd
        for text, message in BAD_SIZE_TEXTS:
            with self.subTest(text=text):
                # The box keeps the handler from finishing: no need to wait long.
                s.driver("settext", size_box, text, timeout_ms=300)
                box, shown = self.box(None, icon="error")
                self.assertEqual(shown, message)
                self.assertRegex(box.caption, FREE_CAPTION)
                self.answer(box, IDOK)
                s.driver("ping", main.hwnd)
                self.assertTrue(self.program.running())
                self.assertEqual(self.size_box_text(), text)
        _, done = s.driver("settext", size_box, "24", timeout_ms=3000)
        self.assertEqual(done, ["done"], "the handler did not finish for 24")
        self.assertEqual(s.windows(cls="#32770", pid=self.pid), [], "a box came up for 24")
        self.wait_free_caption(main.hwnd)

    def test_5_main_window_menu_hides_it(self):
        s = self.session()
        main = self.show_main_window()
        s.driver("contextmenu", main.hwnd)
        menu = s.find(cls="#32768", pid=self.pid, visible=True, timeout_ms=5000)
        # Its items, shortcut keys and the "Free now (24 mb)" caption are
        # checked by eye: menus cannot be read from another process.
        self.screenshot("main-window-menu.png")
        s.driver("key", menu.hwnd, "H")
        self.assertTrue(s.absent(cls="#32768", pid=self.pid, visible=True, timeout_ms=5000),
                        "the menu stayed open")
        self.wait_visible(main.hwnd, False)

    def test_6_tray_menu_opens_and_escape_closes_it(self):
        s = self.session()
        menu = self.open_tray_menu()
        # The "Free now" item names the stored size (24 mb): menus cannot be
        # read from another process, so this one is checked by eye.
        self.screenshot("tray-menu.png", menu.hwnd)
        s.driver("key", menu.hwnd, "escape")
        self.assertTrue(s.absent(cls="#32768", pid=self.pid, visible=True, timeout_ms=5000))
        self.assertTrue(self.program.running())

    def test_7_exit_answered_no_keeps_running(self):
        s = self.session()
        self.choose_from_tray_menu("E")
        box, text = self.box("Confirm", icon="question")
        self.assertEqual(text, "Do you really want to unload Quorvane?")
        self.answer(box, IDNO)
        s.driver("ping", self.main_window().hwnd)
        self.assertTrue(self.program.running())
        self.assertEqual(s.tray_icons(), 1)

    def test_8_exit_answered_yes_ends(self):
        s = self.session()
        self.choose_from_tray_menu("E")
        box, _ = self.box("Confirm")
        s.driver("press", box.hwnd, IDYES)
        self.assertIsNotNone(self.program.wait_exit(timeout=10), "still running after Yes")
        self.assertEqual(s.tray_icons(expect=0), 0)
