"""The status line where the user sees it besides the caption: the taskbar
button of the application, which exists while a window of the program shows."""

from program_case import FREE_CAPTION, ProgramCase
from shared_names import APP_WINDOW_CLASS
from wine_session import WM_LBUTTONUP, poll


class StatusLineTest(ProgramCase):
    @classmethod
    def setUpClass(cls):
        cls.seed_settings(DisplayDelay=500)
        cls.start_program()

    def test_1_taskbar_button_shows_the_status_while_the_window_is_shown(self):
        # The button belongs to the application's utility window: visible
        # while the main window is shown, titled with the status line.
        s = self.session()
        main = self.main_window()
        self.wait_splash_gone()
        self.wait_free_caption(main.hwnd)
        s.driver("tray", main.hwnd, WM_LBUTTONUP)
        self.wait_visible(main.hwnd)
        button = s.find(cls=APP_WINDOW_CLASS, pid=self.pid, visible=True)

        def same_title():
            title = self.caption(button.hwnd)
            return FREE_CAPTION.match(title) and title == self.caption(main.hwnd)

        self.assertTrue(poll(same_title, timeout=5),
                        f"button {self.caption(button.hwnd)!r}, "
                        f"window {self.caption(main.hwnd)!r}")

        s.driver("tray", main.hwnd, WM_LBUTTONUP)
        self.wait_visible(main.hwnd, False)
        self.assertTrue(s.absent(cls=APP_WINDOW_CLASS, pid=self.pid, visible=True),
                        "the taskbar button stays with every window hidden")
