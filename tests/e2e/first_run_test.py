"""The first start in a prefix where the program never ran, and the log-off
that ends it."""

from program_case import DEFAULT_SETTINGS, SETTINGS_KEY, ProgramCase, also_win32
from wine_session import IDOK

FIRST_RUN_TEXT = ("You are running this program for the first time on this system. Use taskbar "
                  "icon to access program properties and set it up.")


@also_win32
class FirstRunTest(ProgramCase):
    """Runs in order on one program in the fresh prefix."""

    @classmethod
    def setUpClass(cls):
        if cls.session().reg_values(SETTINGS_KEY) is not None:
            raise AssertionError("the prefix is not fresh: the settings key exists")
        cls.start_program()

    def test_1_first_run_box_comes_before_any_window(self):
        s = self.session()
        box, text = self.box("Information", icon="information", timeout_ms=30000)
        self.assertEqual(text, FIRST_RUN_TEXT)
        visible = s.windows(pid=self.pid, visible=True)
        self.assertEqual([w.hwnd for w in visible], [box.hwnd], f"visible: {visible}")
        forms = [w for w in s.windows(pid=self.pid) if w.caption in ("KOLB Main", "Splash")]
        self.assertEqual(forms, [], "a form exists before the box was answered")
        self.assertEqual(s.tray_icons(), 0)
        # The splash shows for 1.5 s and the main window's first caption lasts
        # 2 s: start looking for both before the program can go on, so that a
        # slow start of the driver cannot miss them.
        type(self).later = dict(
            splash=s.find_later(pid=self.pid, title="Splash", exact=True, visible=True,
                                timeout_ms=10000),
            main=s.find_later(pid=self.pid, title="KOLB Main", exact=True, timeout_ms=10000))
        self.answer(box, IDOK)

    def test_2_splash_then_hidden_main_window_and_icon(self):
        s = self.session()
        splash = self.later["splash"]()
        # The main window exists, hidden, from the start; its caption changes
        # with the first status display.
        type(self).main = self.later["main"]()
        self.assertFalse(self.main.visible)
        info = s.info(splash.hwnd)
        self.assertEqual(info["topmost"], "1")
        left, top, right, bottom = map(int, info["rect"].split(","))
        self.assertEqual(f"{right - left},{bottom - top}", info["client"], "splash has a border")

        self.wait_splash_gone()
        self.assertEqual(s.tray_icons(expect=1), 1)
        self.assertEqual(s.info(self.main.hwnd)["visible"], "0")

    def test_3_caption_shows_free_memory(self):
        shown = self.wait_free_caption(self.main.hwnd)
        self.assert_free_kb_plausible(shown)
        self.assertEqual(self.session().info(self.main.hwnd)["visible"], "0")

    def test_4_log_off_ends_and_saves(self):
        s = self.session()
        self.log_off()
        self.assertEqual(s.tray_icons(expect=0), 0, "the icon outlived the program")
        self.assertEqual(self.settings(), DEFAULT_SETTINGS)
        if self.win32():
            # As on 64-bit Windows, a 32-bit program's HKLM\Software is the
            # 32-bit view (HKLM\Software\Wow6432Node); nothing lands in the other.
            self.assertIsNone(s.reg_values(SETTINGS_KEY, view="/reg:64"),
                              "settings in the 64-bit view")
