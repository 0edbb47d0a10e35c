"""A later start: the stored settings and the start-with-Windows entry are read,
then the main window and the tray menu are driven, ending with Exit."""

from program_case import AUTORUN_VALUE, RUN_KEY, SETTINGS_KEY, Config, ProgramCase
from wine_session import IDNO, IDYES, WM_LBUTTONUP, poll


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
        # not change, so they must read exactly what the driver measures.
        mem = s.memory()
        totals = {str(mem["totalPhysKb"]), str(mem["totalPageFileKb"])}

        def filled():
            texts = {c.text for c in s.children(main.hwnd)}
            return "0000" not in texts and totals <= texts

        self.assertTrue(poll(filled, timeout=5),
                        f"labels {[c.text for c in s.children(main.hwnd)]}, totals {totals}")
        self.screenshot("main-window.png", main.hwnd)

        s.driver("tray", main.hwnd, WM_LBUTTONUP)
        self.wait_visible(main.hwnd, False)

    def test_4_tray_menu_opens_and_escape_closes_it(self):
        s = self.session()
        menu = self.open_tray_menu()
        # The "Free now" item names the stored size (24 mb): menus cannot be
        # read from another process, so this one is checked by eye.
        self.screenshot("tray-menu.png", menu.hwnd)
        s.driver("key", menu.hwnd, "escape")
        self.assertTrue(s.absent(cls="#32768", pid=self.pid, visible=True, timeout_ms=5000))
        self.assertTrue(self.program.running())

    def test_5_exit_answered_no_keeps_running(self):
        s = self.session()
        self.choose_from_tray_menu("E")
        box, text = self.box("Confirm")
        self.assertEqual(text, "Do you really want to unload Quorvane?")
        self.answer(box, IDNO)
        s.driver("ping", self.main_window().hwnd)
        self.assertTrue(self.program.running())
        self.assertEqual(s.tray_icons(), 1)

    def test_6_exit_answered_yes_ends(self):
        s = self.session()
        self.choose_from_tray_menu("E")
        box, _ = self.box("Confirm")
        s.driver("press", box.hwnd, IDYES)
        self.assertIsNotNone(self.program.wait_exit(timeout=10), "still running after Yes")
        self.assertEqual(s.tray_icons(expect=0), 0)
