"""The options dialog and the about box in the real program: opened from the
tray menu by their access keys, one of each at a time, a value changed on
every page and saved, Cancel and Esc changing nothing, the about box's keys
and its link, and the splash screen."""

import os
import stat
import time

from program_case import (AUTORUN_VALUE, DEFAULT_SETTINGS, RUN_KEY, SETTINGS_KEY, Config,
                          ProgramCase, also_win32)
from wine_session import WM_RBUTTONUP, poll

FORM_CLASS = "QuorvaneForm"
MENU_CLASS = "#32768"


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
        s = self.session()
        s.driver("altchar", dialog.hwnd, letter)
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
        about = self.open_from_tray("b", "About...")
        link = self.control(about, "http://example.org/")
        s.driver("lclick", link.hwnd)

        def opened():
            if not os.path.exists(self.opened_log):
                return None
            with open(self.opened_log) as f:
                return f.read().split()
        self.assertTrue(poll(lambda: opened(), 15), "the shell opened nothing")
        self.assertEqual(opened(), ["http://example.org/"])
        self.close_with(about, "escape")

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
