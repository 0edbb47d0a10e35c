"""The options dialog and the about box in the real program: opened from the
tray menu by their access keys, one of each at a time, a value changed on
every page and saved, Cancel and Esc changing nothing, the about box's keys
and its link, the keyboard staying with the open dialog, values the dialog
refuses, and the splash screen."""

import os
import re
import stat
import time

from program_case import (AUTORUN_VALUE, DEFAULT_SETTINGS, RUN_KEY, SETTINGS_KEY, Config,
                          ProgramCase, also_win32)
from wine_session import WM_LBUTTONUP, WM_RBUTTONUP, poll

FORM_CLASS = "QuorvaneForm"
MENU_CLASS = "#32768"
# The application title a box of the program carries: the product name, or
# the status line that has replaced it.
APP_TITLE = re.compile(r"(\[\d+ kb free\] -- )?Quorvane$")


class DialogsTest(ProgramCase):
    """Runs in order on one program started with the default settings."""

    @classmethod
    def setUpClass(cls):
        s = cls.session()
        cls.seed_settings(SplashDelay=4000)
        # Not set to start with Windows: the Startup page's box starts unticked.
        s.wine("reg", "delete", RUN_KEY, "/v", AUTORUN_VALUE, "/f", *s.reg_view, check=False)
        # The shell hands web addresses to Wine's browser launcher: point it
        # at a script that writes down what it was asked to open.
        cls.opened_log = os.path.join(Config.logs, "browser-opened.txt")
        if os.path.exists(cls.opened_log):
            os.remove(cls.opened_log)
        script = os.path.join(Config.logs, "record-browser.sh")
        with open(script, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{cls.opened_log}"\n')
        os.chmod(script, os.stat(script).st_mode | stat.S_IXUSR)
        s.wine("reg", "add", r"HKCU\Software\Wine\WineBrowser", "/v", "Browsers", "/d", script,
               "/f")
        cls.start_program()

    # --- helpers ---------------------------------------------------------------

    def dialogs(self, title):
        return self.session().windows(pid=self.pid, title=title, exact=True, cls=FORM_CLASS,
                                      visible=True)

    def open_from_tray(self, access_key, title):
        self.choose_from_tray_menu(access_key)
        return self.session().find(timeout_ms=8000, pid=self.pid, title=title, exact=True,
                                   cls=FORM_CLASS, visible=True)

    def controls(self, dialog):
        return self.session().children(dialog.hwnd)

    def control(self, dialog, text, cls=None):
        for c in self.controls(dialog):
            if c.text == text and (cls is None or c.cls == cls):
                return c
        self.fail(f"no control {text!r} in {[c.text for c in self.controls(dialog)]}")

    def visible_edits(self, dialog):
        return [c for c in self.controls(dialog) if c.cls == "Edit" and c.visible]

    def edit(self, dialog, text):
        """The visible edit box that shows this text."""
        found = [e for e in self.visible_edits(dialog) if e.text == text]
        self.assertEqual(len(found), 1, f"{text!r} in {[e.text for e in self.visible_edits(dialog)]}")
        return found[0]

    def turn_to_page(self, dialog, letter, first_edit_text):
        self.press_page_key(dialog.hwnd, letter)
        self.assertTrue(poll(lambda: any(e.text == first_edit_text
                                         for e in self.visible_edits(dialog)), 5),
                        f"page {letter}: {[e.text for e in self.visible_edits(dialog)]}")

    def close_with(self, dialog, how):
        s = self.session()
        if how == "cancel":
            s.driver("click", self.control(dialog, "Cancel").hwnd)
        elif how == "ok":
            s.driver("click", self.control(dialog, "OK").hwnd)
        else:
            s.driver("key", dialog.hwnd, how)
        self.assertTrue(s.absent(hwnd=dialog.hwnd, timeout_ms=5000), f"{how} left it open")

    def active(self, hwnd):
        """The program thread's active window, the window with the keyboard
        focus (both as numbers) and the focused edit box's selection."""
        _, lines = self.session().driver("active", hwnd)
        info = dict(line.split("=", 1) for line in lines)
        start, end = map(int, info["selection"].split(","))
        return int(info["active"], 16), int(info["focus"], 16), (start, end)

    def wait_active(self, window, focus=None, focused=False):
        """Waits until `window` is the active window and, given a handle in
        `focus`, that window has the focus (with `focused`, until one of its
        windows has it: a dialog that just became active sets its focus a
        moment after): Wine passes the activation on a moment after a window
        hides, not at once as Windows does. Returns the focused window."""
        want = int(window.hwnd, 16)
        seen = []

        def probe():
            seen[:] = [self.active(window.hwnd)]
            active, has_focus, _ = seen[0]
            return active == want and (focus is None or has_focus == int(focus, 16)) and \
                (not focused or has_focus != 0)
        self.assertTrue(poll(probe, 8 * self.session().slowness),
                        f"wanted {window} active with focus {focus}; (active, focus, selection) "
                        f"{[(hex(a), hex(f), sel) for a, f, sel in seen]}")
        return hex(seen[0][1])

    def page_edits(self, dialog, letter, count):
        """Turns to a page by its access key; its edit boxes in Tab order."""
        self.press_page_key(dialog.hwnd, letter)
        edits = []

        def shown():
            edits[:] = self.visible_edits(dialog)
            return len(edits) == count
        self.assertTrue(poll(shown, 5), f"page {letter}: {edits}")
        return edits

    def refusal(self, dialog):
        """Presses OK and answers the error box it brings; returns its text."""
        s = self.session()
        s.driver("click", self.control(dialog, "OK").hwnd)
        box, text = self.box(None, icon="error")
        self.assertRegex(s.info(box.hwnd)["caption"], APP_TITLE)
        return box, text

    # --- tests -----------------------------------------------------------------

    def test_1_splash_shows_our_picture_then_goes(self):
        s = self.session()
        splash = s.find(timeout_ms=20000, pid=self.pid, title="Splash", exact=True, visible=True)
        self.screenshot("splash.png", splash.hwnd)
        self.assertTrue(s.absent(hwnd=splash.hwnd, visible=True, timeout_ms=10000))
        self.wait_free_caption(self.main_window().hwnd)

    @also_win32
    def test_2_options_from_the_tray_menu_on_its_first_page(self):
        dialog = self.open_from_tray("O", "Options")
        texts = [e.text for e in self.visible_edits(dialog)]
        self.assertEqual(texts, ["4,000", "8", "2", "2,000"])
        self.screenshot("options-startup.png", dialog.hwnd)
        self.turn_to_page(dialog, "B", "5,000")
        self.assertEqual([e.text for e in self.visible_edits(dialog)], ["8", "2", "5,000", "1"])
        self.screenshot("options-background.png", dialog.hwnd)
        self.turn_to_page(dialog, "D", "2,000")
        self.screenshot("options-display.png", dialog.hwnd)
        self.close_with(dialog, "cancel")

    def test_3_one_dialog_and_the_tray_menu_works_while_it_is_open(self):
        s = self.session()
        dialog = self.open_from_tray("O", "Options")
        s.driver("settext", self.edit(dialog, "4,000").hwnd, "2600")
        self.choose_from_tray_menu("O")  # ShowOptions again: raises the open one
        time.sleep(0.5)
        self.assertEqual([d.hwnd for d in self.dialogs("Options")], [dialog.hwnd])
        self.assertEqual(self.visible_edits(dialog)[0].text, "2600", "typed text kept")
        # The tray menu opens and closes while the dialog is open.
        s.driver("tray", self.main_window().hwnd, WM_RBUTTONUP)
        menu = s.find(cls=MENU_CLASS, pid=self.pid, visible=True, timeout_ms=5000)
        self.screenshot("tray-menu-over-options.png")
        s.driver("key", menu.hwnd, "escape")
        self.assertTrue(s.absent(cls=MENU_CLASS, pid=self.pid, visible=True, timeout_ms=5000))
        self.close_with(dialog, "escape")

    def test_4_cancel_and_escape_change_nothing(self):
        s = self.session()
        before = self.settings()
        for how in ("cancel", "escape"):
            dialog = self.open_from_tray("O", "Options")
            s.driver("settext", self.edit(dialog, "4,000").hwnd, "9000")
            self.turn_to_page(dialog, "B", "5,000")
            s.driver("settext", self.edit(dialog, "5,000").hwnd, "20000")
            self.close_with(dialog, how)
            self.assertEqual(self.settings(), before, how)

    @also_win32
    def test_5_ok_saves_a_value_of_every_page_and_they_are_in_force(self):
        s = self.session()
        dialog = self.open_from_tray("O", "Options")
        s.driver("click", self.control(dialog, "Start automatically with &Windows").hwnd)
        s.driver("settext", self.edit(dialog, "4,000").hwnd, "2500")
        self.turn_to_page(dialog, "B", "5,000")
        s.driver("settext", self.edit(dialog, "5,000").hwnd, "3000")
        s.driver("click", self.control(dialog, "&Nothing (NOT RECOMMENDED)").hwnd)
        self.turn_to_page(dialog, "D", "2,000")
        s.driver("settext", self.edit(dialog, "2,000").hwnd, "700")
        self.close_with(dialog, "ok")
        saved = self.settings()
        expected = dict(DEFAULT_SETTINGS, SplashDelay=2500, AutoCleanDelay=3000, DisplayDelay=700,
                        AutoError=0, FreeNowSize=saved["FreeNowSize"])
        self.assertEqual(saved, expected)
        self.assertIn(AUTORUN_VALUE, s.reg_values(RUN_KEY) or {})
        # A fresh dialog shows what is now in force.
        dialog = self.open_from_tray("O", "Options")
        self.edit(dialog, "2,500")
        self.turn_to_page(dialog, "D", "700")
        self.close_with(dialog, "cancel")

    @also_win32
    def test_6_about_box_shows_the_product_and_closes_with_enter_and_escape(self):
        for key in ("return", "escape"):
            about = self.open_from_tray("b", "About...")
            texts = [c.text for c in self.controls(about)]
            self.assertIn("Quorvane", texts)
            self.assertIn("Version 1.1 - day 8", texts)
            if key == "return":
                self.screenshot("about.png", about.hwnd)
            self.close_with(about, key)

    def test_7_the_link_opens_exactly_the_address_shown(self):
        s = self.session()
        # The click lands where the mouse would: not while the splash, which
        # stays on top, may still cover the box.
        splash = s.find(pid=self.pid, title="Splash", exact=True, cls=FORM_CLASS)
        self.assertTrue(s.absent(hwnd=splash.hwnd, visible=True, timeout_ms=10000), "the splash")
        about = self.open_from_tray("b", "About...")
        link = self.control(about, "http://example.org/")
        # The link answers over its whole box in the design (left, top,
        # right, bottom in the about box's client area: the panel lies at
        # 8, 8), not only over its right-aligned text: a click at the box's
        # left edge, left of the text, opens it too.
        box = (8 + 306, 8 + 200, 8 + 306 + 113, 8 + 200 + 16)
        _, lines = s.driver("layout", about.hwnd)
        placed = [tuple(int(v) for v in line.split("\t")[3:7]) for line in lines
                  if line.split("\t")[0] == link.hwnd]
        self.assertEqual(placed, [box])
        _, hit = s.driver("clickat", about.hwnd, box[0] + 1, (box[1] + box[3]) // 2)
        self.assertEqual(hit[0].split("\t")[0], link.hwnd, f"the click hit {hit}")

        def opened():
            if not os.path.exists(self.opened_log):
                return None
            with open(self.opened_log) as f:
                return f.read().split()
        self.assertTrue(poll(lambda: opened(), 15), "the shell opened nothing")
        self.assertEqual(opened(), ["http://example.org/"])
        # From the keyboard: the box starts at OK, Tab reaches the link with
        # its focus mark, and Enter or Space there opens it.
        ok = self.control(about, "OK")
        self.wait_active(about, ok.hwnd)
        s.driver("key", about.hwnd, "tab")
        self.wait_active(about, link.hwnd)
        self.screenshot("about-link-focused.png", about.hwnd)
        for key, times in (("return", 2), ("space", 3)):
            s.driver("key", about.hwnd, key)
            self.assertTrue(poll(lambda: len(opened()) == times, 15), f"{key}: {opened()}")
            self.assertEqual(opened(), ["http://example.org/"] * times)
        self.assertEqual(s.info(about.hwnd)["visible"], "1", "the box closed")
        s.driver("key", about.hwnd, "tab")
        self.wait_active(about, ok.hwnd)
        self.close_with(about, "return")

    def test_8_about_box_over_the_open_options_dialog(self):
        s = self.session()
        options = self.open_from_tray("O", "Options")
        about = self.open_from_tray("b", "About...")
        self.assertEqual(len(self.dialogs("Options")), 1)
        self.screenshot("about-over-options.png")
        self.close_with(about, "escape")
        self.assertEqual(s.info(options.hwnd)["visible"], "1")
        self.close_with(options, "escape")
        self.assertTrue(self.program.running())

    def test_9a_the_dialog_keeps_the_keys_when_the_main_window_is_shown(self):
        s = self.session()
        main = self.main_window()
        self.assertEqual(s.info(main.hwnd)["visible"], "0")
        dialog = self.open_from_tray("O", "Options")
        self.page_edits(dialog, "B", 4)  # the focus goes to the page tabs
        focus = self.wait_active(dialog)
        # A click on the icon, then the tray menu's Hide and Show.
        s.driver("tray", main.hwnd, WM_LBUTTONUP)
        self.wait_visible(main.hwnd)
        self.wait_active(dialog, focus)
        self.screenshot("options-over-main-window.png")
        self.choose_from_tray_menu("H")
        self.wait_visible(main.hwnd, visible=False)
        self.choose_from_tray_menu("S")
        self.wait_visible(main.hwnd)
        self.wait_active(dialog, focus)
        # The keys reach the dialog: Esc closes it, and the main window,
        # shown meanwhile, takes the keys.
        s.driver("key", dialog.hwnd, "escape")
        self.assertTrue(s.absent(hwnd=dialog.hwnd, timeout_ms=5000))
        self.wait_active(main)
        self.choose_from_tray_menu("H")
        self.wait_visible(main.hwnd, visible=False)

    def test_9b_the_outer_dialog_gets_the_keys_back_in_either_nesting(self):
        s = self.session()
        for outer_key, outer_title, inner_key, inner_title in (
                ("O", "Options", "b", "About..."), ("b", "About...", "O", "Options")):
            outer = self.open_from_tray(outer_key, outer_title)
            if outer_title == "Options":
                self.page_edits(outer, "D", 1)
            focus = self.wait_active(outer, focused=True)
            inner = self.open_from_tray(inner_key, inner_title)
            self.wait_active(inner)
            # Asking for the covered one again leaves the inner one in front.
            self.choose_from_tray_menu(outer_key)
            s.driver("ping", inner.hwnd)
            self.wait_active(inner)
            s.driver("key", inner.hwnd, "escape")
            self.assertTrue(s.absent(hwnd=inner.hwnd, timeout_ms=5000), inner_title)
            self.wait_active(outer, focus)
            s.driver("key", outer.hwnd, "escape")
            self.assertTrue(s.absent(hwnd=outer.hwnd, timeout_ms=5000), outer_title)

    @also_win32
    def test_9c_a_value_out_of_range_is_refused_naming_its_range(self):
        s = self.session()
        before = self.settings()
        dialog = self.open_from_tray("O", "Options")
        check_every = self.page_edits(dialog, "B", 4)[2]
        s.driver("settext", check_every.hwnd, "99999")
        self.page_edits(dialog, "S", 4)
        box, text = self.refusal(dialog)
        self.assertEqual(text, "Enter a whole number from 2,000 to 30,000.")
        self.screenshot("options-refused-value.png")
        self.screenshot("refused-value-box.png", box.hwnd)
        # The tray menu's Options while the box covers the dialog: the box
        # stays in front with the keys.
        self.choose_from_tray_menu("O")
        s.driver("ping", box.hwnd)
        self.wait_active(box)
        self.answer(box, 1)
        # Still open, on the page of that box, which has the focus with its
        # text selected; nothing stored.
        self.assertEqual(s.info(dialog.hwnd)["visible"], "1")
        self.assertIn("99999", [e.text for e in self.visible_edits(dialog)])
        self.wait_active(dialog, check_every.hwnd)
        self.assertEqual(self.active(dialog.hwnd)[2], (0, 5))
        self.assertEqual(self.settings(), before)
        # A corrected value is taken.
        s.driver("settext", check_every.hwnd, "12,000")
        self.close_with(dialog, "ok")
        self.assertEqual(self.settings(), dict(before, AutoCleanDelay=12000))

    def test_9d_the_stored_threshold_is_never_above_the_size(self):
        s = self.session()
        dialog = self.open_from_tray("O", "Options")
        size, _, _, threshold = self.page_edits(dialog, "B", 4)
        s.driver("settext", threshold.hwnd, "400")
        self.assertTrue(poll(lambda: self.visible_edits(dialog)[0].text == "400", 5),
                        "the size follows the threshold")
        s.driver("settext", size.hwnd, "4000")
        box, text = self.refusal(dialog)
        self.assertEqual(text, "Enter a whole number from 1 to 512.")
        self.answer(box, 1)
        self.wait_active(dialog, size.hwnd)
        s.driver("settext", size.hwnd, "500")
        self.close_with(dialog, "ok")
        saved = self.settings()
        self.assertEqual((saved["AutoCleanSize"], saved["AutoCleanMax"]), (500, 400))

    @also_win32
    def test_9e_the_dialog_keeps_the_keys_when_the_main_window_hides_beneath_it(self):
        # Real clicks on the icon: they take the activation away, as a click
        # on the taskbar does, so nothing but the program gives it back.
        s = self.session()
        main = self.main_window()
        self.assertEqual(s.info(main.hwnd)["visible"], "0")
        s.click_tray_icon()
        self.wait_visible(main.hwnd)
        self.wait_active(main)
        s.driver("key", main.hwnd, "f2")
        dialog = s.find(timeout_ms=8000, pid=self.pid, title="Options", exact=True,
                        cls=FORM_CLASS, visible=True)
        self.page_edits(dialog, "B", 4)
        focus = self.wait_active(dialog)
        s.click_tray_icon()
        self.wait_visible(main.hwnd, visible=False)
        self.wait_active(dialog, focus)
        s.driver("key", dialog.hwnd, "escape")
        self.assertTrue(s.absent(hwnd=dialog.hwnd, timeout_ms=5000))

    @also_win32
    def test_9f_typing_a_size_leaves_the_threshold_the_user_did_not_touch(self):
        s = self.session()
        dialog = self.open_from_tray("O", "Options")
        size, _, _, threshold = self.page_edits(dialog, "B", 4)

        def boxes(want):
            seen = []

            def probe():
                edits = self.visible_edits(dialog)
                seen[:] = [(edits[0].text, edits[3].text)]
                return seen[0] == want
            self.assertTrue(poll(probe, 5), f"wanted (size, threshold) {want}, saw {seen}")
        s.driver("settext", threshold.hwnd, "8")
        s.driver("settext", size.hwnd, "8")
        boxes(("8", "8"))
        # "16" typed over the selected size: the first key makes it 1.
        s.driver("settext", size.hwnd, "1")
        boxes(("1", "1"))
        s.driver("settext", size.hwnd, "16")
        boxes(("16", "8"))
        self.close_with(dialog, "ok")
        saved = self.settings()
        self.assertEqual((saved["AutoCleanSize"], saved["AutoCleanMax"]), (16, 8))


    @also_win32
    def test_9g_a_shared_access_key_moves_the_focus_in_turn_and_chooses_nothing(self):
        s = self.session()
        before = self.settings()
        dialog = self.open_from_tray("O", "Options")
        self.page_edits(dialog, "B", 4)
        items = ["&Nothing (NOT RECOMMENDED)", "&Disable without warning", "&Show message"]
        chosen = self.control(dialog, items[min(before["AutoError"], 2)], "Button")
        disable = self.control(dialog, items[1], "Button")
        enable = self.control(dialog, "&Enable Auto clean:", "Button")
        if chosen.hwnd == disable.hwnd:
            self.skipTest("the stored settings choose Disable without warning already")
        # Alt+D: "&Disable without warning" first, focused but not chosen ...
        s.driver("altchar", dialog.hwnd, "d")
        self.wait_active(dialog, disable.hwnd)
        self.screenshot("options-shared-key.png", dialog.hwnd)
        # ... then the "&Display" tab, which turns its page.
        s.driver("altchar", dialog.hwnd, "d")
        self.assertTrue(poll(lambda: len(self.visible_edits(dialog)) == 1, 5),
                        f"on the Display page: {self.visible_edits(dialog)}")
        tabs = self.control(dialog, "", "SysTabControl32")
        self.wait_active(dialog, tabs.hwnd)
        # Alt+E: "&Enable Auto clean:", not turned over, then "On &errors",
        # which is entered at its chosen item.
        self.page_edits(dialog, "B", 4)
        s.driver("altchar", dialog.hwnd, "e")
        self.wait_active(dialog, enable.hwnd)
        s.driver("altchar", dialog.hwnd, "e")
        self.wait_active(dialog, chosen.hwnd)
        s.driver("altchar", dialog.hwnd, "e")
        self.wait_active(dialog, enable.hwnd)
        # Nothing was chosen or ticked: OK stores the settings as they were.
        self.close_with(dialog, "ok")
        self.assertEqual(self.settings(), before)

class NoSplashTest(ProgramCase):
    """A stored splash time of 0 (only an edited registry has one)."""

    @classmethod
    def setUpClass(cls):
        cls.seed_settings(SplashDelay=0)
        cls.start_program()

    @also_win32
    def test_a_splash_time_of_0_shows_no_splash(self):
        s = self.session()
        main = self.main_window()
        self.wait_free_caption(main.hwnd)  # the message loop has run a while
        self.assertEqual(s.windows(pid=self.pid, title="Splash", exact=True, visible=True), [])
        self.assertEqual(s.windows(pid=self.pid, visible=True), [])
        self.assertEqual(self.log_off(), 0)
