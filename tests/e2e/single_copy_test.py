"""One copy per session: a second start hands over to the copy that runs and
ends, and the running copy takes the show request as the "Quorvane.Show"
message, the only one it lets through the message filter, and the requests
by number of the "Quorvane.Command" message (the one an installer sends to
end it)."""

import os
import re
import subprocess
import time

from program_case import Config, ProgramCase, also_win32
from shared_names import APP_WINDOW_CLASS as UTILITY_CLASS, COMMAND_END as END, COMMAND_MESSAGE
from shared_names import COMMAND_SHOW as SHOW, SHOW_MESSAGE
from wine_session import WINE, Program, WM_LBUTTONUP, poll

# Wine's note of a call of the per-window message filter: window, message, action.
FILTER_CALL = re.compile(r"ChangeWindowMessageFilterEx ([0-9a-fA-F]+) ([0-9a-fA-F]+) (\d+)")


@also_win32
class SingleCopyTest(ProgramCase):
    """Runs in order: the second start and the requests on one program, then
    the end request with a box open on another."""

    @classmethod
    def setUpClass(cls):
        # No start-up clean: nothing busy while the requests arrive.
        cls.seed_settings(SUCleanSize=0)
        # Wine's note of the message filter call (it has the call, and no
        # integrity levels to filter by) goes to the program's log, which
        # earlier runs' programs wrote to before.
        log = cls.log_path()
        cls.log_start = os.path.getsize(log) if os.path.exists(log) else 0
        cls.start_program(env={"WINEDEBUG": "fixme+msg"})

    def utility_window(self):
        """The program's utility window: the only window of its class."""
        s = self.session()
        w = s.find(cls=UTILITY_CLASS, pid=self.pid, timeout_ms=15000)
        return w.hwnd

    def command(self, number, hwnd=None):
        """Sends the request; returns the window's answer as text."""
        _, lines = self.session().driver("command", hwnd or self.utility_window(), number,
                                         timeout_ms=5000)
        return lines[0]

    def wait_active(self, hwnd):
        s = self.session()

        def active():
            _, lines = s.driver("active", hwnd, check=False)
            return dict(line.split("=", 1) for line in lines).get("active") == hwnd

        self.assertTrue(poll(active, 5 * s.slowness),
                        f"{hwnd} is not the active window: {s.driver('active', hwnd)[1]}")

    def test_0_only_the_show_request_passes_the_message_filter(self):
        # A copy with administrator rights must take a later start's show
        # request: the program looks the per-window filter up and lets the
        # show message through to its utility window. The requests by number
        # (2 ends the program) stay with processes of its own level or higher.
        s = self.session()
        hwnd = int(self.utility_window(), 16)
        show = int(s.driver("message", SHOW_MESSAGE)[1][0])

        def log():
            with open(self.log_path(), "rb") as f:
                f.seek(self.log_start)
                return f.read().decode(errors="replace")

        def calls():
            found = FILTER_CALL.findall(log())
            return [(int(w, 16), int(m, 16), int(a)) for w, m, a in found]

        # Every call: the show message alone (MSGFLT_ALLOW), never
        # "Quorvane.Command", and no process-wide filter besides.
        self.assertEqual(poll(calls, 5 * s.slowness) or [], [(hwnd, show, 1)])
        self.assertNotIn("ChangeWindowMessageFilter ", log())

    def test_1_second_start_shows_the_running_copy_and_ends(self):
        s = self.session()
        main = self.main_window()
        self.wait_splash_gone()
        self.assertEqual(s.tray_icons(expect=1), 1)
        self.assertEqual(s.info(main.hwnd)["visible"], "0")

        began = time.monotonic()
        second = Program(s, Config.exe, os.path.join(Config.logs, "SingleCopyTest-second.log"))
        code = second.wait_exit(timeout=10)
        self.assertEqual(code, 0, "the second start still runs" if code is None else "exit code")
        self.log_time("second start ended", began)

        self.wait_visible(main.hwnd)
        self.wait_active(main.hwnd)
        utility = s.windows(cls=UTILITY_CLASS)
        self.assertEqual([w.pid for w in utility], [self.pid], f"utility windows {utility}")
        self.assertEqual(s.tray_icons(), 1)
        self.assertTrue(self.program.running())

    def test_2_requests_answer_whether_they_were_taken(self):
        s = self.session()
        main = self.show_main_window()
        # A shown window stays shown: the request is not a click on the icon.
        self.assertEqual(self.command(SHOW), "1")
        s.driver("ping", main.hwnd)
        self.assertEqual(s.info(main.hwnd)["visible"], "1")
        for number in (0, 3, 258):
            with self.subTest(number=number):
                self.assertEqual(self.command(number), "0")
        s.driver("tray", main.hwnd, WM_LBUTTONUP)
        self.wait_visible(main.hwnd, False)
        # The show message of its own shows the hidden window as request 1 does.
        _, lines = s.driver("show", self.utility_window(), timeout_ms=5000)
        self.assertEqual(lines[0], "1")
        self.wait_visible(main.hwnd)
        s.driver("tray", main.hwnd, WM_LBUTTONUP)
        self.wait_visible(main.hwnd, False)

    def test_3_end_request_saves_without_a_question(self):
        s = self.session()
        utility = self.utility_window()
        s.driver("settext", self.size_box().hwnd, "40", timeout_ms=3000)
        self.assertEqual(self.command(END, hwnd=utility), "1")
        # An installer waits for the window to go: the settings are saved by then.
        self.assertTrue(s.absent(hwnd=utility, timeout_ms=10000), "the utility window stays")
        self.assertEqual(self.settings().get("FreeNowSize"), 40)
        # A question would keep the program running.
        self.assertEqual(self.program.wait_exit(timeout=10), 0)
        self.assertEqual(s.tray_icons(expect=0), 0)

    def test_4_end_request_with_a_box_open(self):
        s = self.session()
        self.stop_program()
        self.seed_settings(SUCleanSize=0)
        self.start_program()
        self.main_window()
        self.wait_splash_gone()
        # The box gets the stored size as the main window is set up, a moment
        # after the window is there: the user's typing comes after that.
        poll(lambda: self.size_box_text() == "8", 5 * s.slowness)
        s.driver("settext", self.size_box().hwnd, "56", timeout_ms=3000)
        self.choose_from_tray_menu("E")
        self.box("Confirm")  # "Do you really want to unload Quorvane?"
        self.assertEqual(self.command(END), "1")
        self.assertEqual(self.program.wait_exit(timeout=10), 0)
        self.assertEqual(self.settings().get("FreeNowSize"), 56)
        self.assertEqual(s.tray_icons(expect=0), 0)

    def test_5_second_start_reaches_an_older_copy_by_number(self):
        # A copy of an older version knows only "Quorvane.Command": the show
        # message goes to the system (0), and the start asks again by number.
        # A copy that takes the show message is not asked again.
        s = self.session()
        self.stop_program()
        for old, heard in ((True, ["show", "request 1"]), (False, ["show"])):
            with self.subTest(older=old):
                decoy = subprocess.Popen(
                    [WINE, s.driver_exe, "decoy", "--claim", *(["--old"] if old else [])],
                    env=s.env, stdout=subprocess.PIPE, text=True)
                try:
                    ready = decoy.stdout.readline().split()
                    self.assertEqual(ready[:1], ["ready"], "the decoy did not start")
                    second = Program(s, Config.exe,
                                     os.path.join(Config.logs, "SingleCopyTest-older.log"))
                    code = second.wait_exit(timeout=15)
                    self.assertEqual(code, 0, "it still runs" if code is None else "exit code")
                finally:
                    s.driver("close", ready[1], check=False)
                    out, _ = decoy.communicate(timeout=30)
                self.assertEqual([line for line in out.splitlines()
                                  if line == "show" or line.startswith("request ")], heard)

    def log_time(self, what, began):
        self.session().log(f"    {what} after {time.monotonic() - began:.1f} s")
