"""The window toolkit under Wine, on the gallery program's settings dialog:
Tab order, pages, radio buttons, the dialog keys, the modal state, and the
notification-icon menu while the dialog is open."""

import os

from program_case import Config, ProgramCase
from wine_session import IDOK, WM_RBUTTONUP, Program, poll

MENU_CLASS = "#32768"


class ToolkitTest(ProgramCase):

    focused = None  # the focused window as last seen

    @classmethod
    def setUpClass(cls):
        s = cls.session()
        log = os.path.join(Config.logs, cls.__name__ + ".log")
        cls.program = Program(s, Config.gallery, log)
        _, lines = s.driver("pid", os.path.basename(Config.gallery), timeout_ms=20000)
        cls.pid = int(lines[0])
        cls.main = s.find(timeout_ms=15000, pid=cls.pid, title="Gallery", cls="QuorvaneForm",
                          visible=True)

    # --- helpers ---------------------------------------------------------------

    def child(self, hwnd, text):
        for c in self.session().children(hwnd):
            if c.text == text:
                return c
        self.fail(f"no control {text!r} in {hwnd}")

    def label(self, prefix):
        found = [c.text for c in self.session().children(self.main.hwnd)
                 if c.text.startswith(prefix)]
        return found[0] if found else None

    def focus(self):
        """The focused window as (handle, class, ID, visible, text), or None."""
        rc, lines = self.session().driver("focus", self.main.hwnd, check=False)
        if rc != 0 or not lines:
            return None
        type(self).focused = (lines[0].split("\t") + [""])[:5]
        return type(self).focused

    def wait_focus(self, text, timeout=5):
        got = poll(lambda: (self.focus() or [""] * 5)[4] == text, timeout)
        self.assertTrue(got, f"the focus is on {self.focus()!r}, not on {text!r}")

    def tab_to(self, text, key="tab"):
        """Presses a key where the focus was last seen and waits for the focus
        to reach the control with this text."""
        self.session().driver("key", type(self).focused[0], key)
        self.wait_focus(text)

    def enabled(self, hwnd):
        return self.session().info(hwnd)["enabled"] == "1"

    def open_settings(self):
        s = self.session()
        s.driver("click", self.child(self.main.hwnd, "&Settings...").hwnd)
        dialog = s.find(timeout_ms=5000, pid=self.pid, title="Settings", cls="QuorvaneForm",
                        visible=True)
        self.wait_focus("OK")  # the first in Tab order
        return dialog

    def settings_windows(self):
        return self.session().windows(pid=self.pid, title="Settings", cls="QuorvaneForm")

    # --- tests -----------------------------------------------------------------

    def test_1_tab_order_on_the_first_page_and_the_modal_state(self):
        s = self.session()
        self.open_settings()
        self.assertFalse(self.enabled(self.main.hwnd), "the main window takes no input")
        for stop in ["", "Start automatically with &Windows", "1,500", "8", "Cancel", "OK"]:
            self.tab_to(stop)  # the tab control has no text
        self.assertEqual(self.focused[1], "Button")
        s.screenshot(os.path.join(Config.screenshots, "toolkit-startup-page.png"))

    def test_2_pages_spin_text_radio_buttons(self):
        s = self.session()
        dialog = s.find(pid=self.pid, title="Settings", cls="QuorvaneForm", visible=True)
        self.tab_to("")
        self.assertEqual(self.focused[1], "SysTabControl32")
        # The arrow key turns the page; the other page's controls are hidden.
        s.driver("key", self.focused[0], "right")
        self.assertTrue(poll(lambda: self.child(dialog.hwnd, "&Enable Auto clean:").visible, 5))
        self.assertFalse(self.child(dialog.hwnd, "Start automatically with &Windows").visible)
        # "Check every" (2,000) comes before the threshold above it in Tab order;
        # the radio group is entered at its chosen item, the last one.
        for stop in ["&Enable Auto clean:", "8", "2", "2,000", "1", "&Show message"]:
            self.tab_to(stop)
        self.tab_to("&Disable without warning", key="up")
        s.screenshot(os.path.join(Config.screenshots, "toolkit-background-page.png"))
        # Alt and a page's access key turn to that page.
        s.driver("altchar", self.focused[0], "d")
        self.assertTrue(poll(lambda: self.child(dialog.hwnd, "Update memory information every")
                             .visible, 5))
        self.assertEqual(self.focus()[1], "SysTabControl32")

    def test_3_timers_and_tray_menu_work_while_the_dialog_is_open(self):
        s = self.session()
        ticks = self.label("ticks:")
        self.assertTrue(poll(lambda: self.label("ticks:") != ticks, 5), "the timer ticks")
        s.driver("tray", self.main.hwnd, WM_RBUTTONUP)
        menu = s.find(timeout_ms=5000, pid=self.pid, cls=MENU_CLASS, visible=True)
        s.driver("key", menu.hwnd, "h")  # "Say &hello"
        self.assertTrue(poll(lambda: self.label("menu:") == "menu: hello 1", 5))
        # Asked for again while open, the dialog is only raised.
        s.driver("tray", self.main.hwnd, WM_RBUTTONUP)
        menu = s.find(timeout_ms=5000, pid=self.pid, cls=MENU_CLASS, visible=True)
        s.driver("key", menu.hwnd, "s")  # "&Settings"
        self.assertTrue(s.absent(pid=self.pid, cls=MENU_CLASS, visible=True))
        self.assertEqual(len(self.settings_windows()), 1)
        self.assertFalse(self.enabled(self.main.hwnd))

    def test_4_escape_cancels_and_the_dialog_is_freed(self):
        s = self.session()
        dialog = s.find(pid=self.pid, title="Settings", cls="QuorvaneForm", visible=True)
        controls = {int(c.hwnd, 16) for c in s.children(dialog.hwnd)}
        seen = []

        def dialog_has_the_keys():
            # The menu's item raises the dialog once the menu has closed, and
            # Wine passes the activation and then the focus on a moment later:
            # until then a key would go to the window the menu left active.
            _, lines = s.driver("active", dialog.hwnd)
            seen[:] = [dict(line.split("=", 1) for line in lines)]
            return (int(seen[0]["active"], 16) == int(dialog.hwnd, 16)
                    and int(seen[0]["focus"], 16) in controls)
        self.assertTrue(poll(dialog_has_the_keys, 5 * s.slowness),
                        f"the dialog has the focus back after the menu: {seen}")
        self.focus()
        s.driver("key", self.focused[0], "escape")
        self.assertTrue(poll(lambda: not self.settings_windows(), 5), "the dialog is destroyed")
        self.assertEqual(self.label("closed:"), "closed: Cancel")
        self.assertTrue(self.enabled(self.main.hwnd))

    def test_5_enter_in_an_edit_box_presses_the_default_button(self):
        s = self.session()
        self.open_settings()
        for stop in ["", "Start automatically with &Windows", "1,500"]:
            self.tab_to(stop)
        s.driver("key", self.focused[0], "return")
        self.assertTrue(poll(lambda: not self.settings_windows(), 5))
        self.assertEqual(self.label("closed:"), "closed: OK")

    def test_6_a_runtime_library_error_ends_the_program_with_its_box(self):
        s = self.session()
        chosen = self.label("menu:")
        s.driver("tray", self.main.hwnd, WM_RBUTTONUP)
        menu = s.find(timeout_ms=5000, pid=self.pid, cls=MENU_CLASS, visible=True)
        s.driver("key", menu.hwnd, "f")  # "&Fault": substr past the end of a string
        box = s.find(cls="#32770", title="Gallery", exact=True, pid=self.pid, visible=True,
                     timeout_ms=10000)
        _, text = s.driver("boxtext", box.hwnd)
        # The library's message as it stands: it ends in ")", which takes no
        # full stop.
        self.assertRegex("\n".join(text),
                         r"^basic_string::substr: __pos \(which is 9\d\) > "
                         r"this->size\(\) \(which is 7\)$")
        self.assertEqual(s.driver("boxicon", box.hwnd)[1], ["error"])
        self.assertEqual(self.label("menu:"), chosen, "the handler stopped at the error")
        s.screenshot(os.path.join(Config.screenshots, "toolkit-runtime-error.png"))
        s.driver("press", box.hwnd, IDOK)
        self.assertEqual(self.program.wait_exit(timeout=10), 3, "the program ends after the box")
