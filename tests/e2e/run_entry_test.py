"""The start-with-Windows entry as copies elsewhere find it: it changes only
when it is provably this copy's or provably stale. Each row puts an entry in
place, starts a copy from a folder of its own, and reads the entry once the
copy has started (it judges the entry before its first window) and again
after its log-off, whose save leaves the entry as it stands unless the user
changed the option in this run."""

import os
import shutil

from program_case import AUTORUN_VALUE, RUN_KEY, Config, ProgramCase, also_win32

EXE = "Quorvane.exe"


@also_win32
class RunEntryTest(ProgramCase):

    @classmethod
    def setUpClass(cls):
        cls.seed_settings(SUCleanSize=0)

    def put_file(self, windows_path, source=None):
        """A file at a path of drive C: (a copy of the program, or empty)."""
        path = os.path.join(self.session().prefix, "drive_c",
                            *windows_path[3:].split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if source:
            shutil.copy(source, path)
        else:
            open(path, "wb").close()
        return path

    def set_entry(self, kind, data):
        s = self.session()
        s.wine("reg", "add", RUN_KEY, "/v", AUTORUN_VALUE, "/t", kind, "/d", data, "/f",
               *s.reg_view)

    def test_entry_changes_only_when_provably_this_copys_or_stale(self):
        s = self.session()
        tools, my = r"C:\Tools" + "\\" + EXE, r"C:\Data\My Tools" + "\\" + EXE
        rows = [
            # Another copy named through a variable, as Windows writes paths:
            # expanded, it exists. Kept with its type and text.
            ("REG_EXPAND_SZ naming an existing copy elsewhere", tools,
             ("REG_EXPAND_SZ", r'"%SystemDrive%\Apps' + "\\" + EXE + '"'),
             [r"C:\Apps" + "\\" + EXE], None),
            # A share that cannot be reached now cannot be told gone.
            ("a share that cannot be reached", tools,
             ("REG_SZ", r'"\\nohost\share' + "\\" + EXE + '"'), [], None),
            # This copy without quotation marks, where Windows would start
            # C:\Data\My.exe: put into quotes.
            ("this copy unquoted beside My and My.exe", my, ("REG_SZ", my),
             [r"C:\Data\My", r"C:\Data\My.exe"], ("REG_SZ", '"' + my + '"')),
            # Windows adds ".exe" to a name without an extension: another copy.
            ("a quoted name without .exe, that copy present", tools,
             ("REG_SZ", r'"C:\Apps\Quorvane" /x'), [r"C:\Apps" + "\\" + EXE], None),
            # A REG_SZ value is not expanded at logon, and a variable may name
            # another folder for each user: never judged gone.
            ("a variable in REG_SZ", tools,
             ("REG_SZ", r'"C:\users\%USERNAME%\Quorvane' + "\\" + EXE + '"'), [], None),
        ]
        for what, exe, entry, files, after in rows:
            with self.subTest(what):
                for path in files:
                    self.put_file(path, Config.exe if path.endswith(".exe") else None)
                self.set_entry(*entry)
                self.start_program(exe=self.put_file(exe, Config.exe))
                self.main_window()
                self.assertEqual(s.reg_values(RUN_KEY).get(AUTORUN_VALUE), after or entry,
                                 "at start-up")
                self.assertEqual(self.log_off(), 0)
                self.stop_program()
                self.assertEqual(s.reg_values(RUN_KEY).get(AUTORUN_VALUE), after or entry,
                                 "after the save at log-off")

    def test_saves_leave_an_entry_changed_while_the_copy_runs(self):
        """An administrator or the installer changes the entry while the copy
        runs. An OK that leaves the option alone, and the save at log-off,
        leave the entry as they find it; the option shows whether that entry
        starts this copy (ticked, clearing it removes the entry)."""
        s = self.session()
        tools = r"C:\Tools" + "\\" + EXE
        apps = r"C:\Apps" + "\\" + EXE
        this, other = ("REG_SZ", '"' + tools + '"'), ("REG_SZ", '"' + apps + '"')
        self.put_file(apps, Config.exe)
        rows = [
            ("this copy's, changed to another copy's", this, other, False, other),
            ("this copy's, removed", this, None, False, None),
            ("none, another copy's written", None, other, False, other),
            ("none, this copy's written; the option cleared", None, this, True, None),
        ]
        for what, at_start, changed_to, clear, after in rows:
            with self.subTest(what):
                s.wine("reg", "delete", RUN_KEY, "/v", AUTORUN_VALUE, "/f", *s.reg_view,
                       check=False)
                if at_start:
                    self.set_entry(*at_start)
                self.start_program(exe=self.put_file(tools, Config.exe))
                self.main_window()
                self.assertEqual(s.reg_values(RUN_KEY).get(AUTORUN_VALUE), at_start)
                s.wine("reg", "delete", RUN_KEY, "/v", AUTORUN_VALUE, "/f", *s.reg_view,
                       check=False)
                if changed_to:
                    self.set_entry(*changed_to)
                dialog = self.open_options()
                self.ok(dialog)
                self.assertEqual(s.reg_values(RUN_KEY).get(AUTORUN_VALUE), changed_to,
                                 "after an OK")
                if clear:
                    dialog = self.open_options()
                    self.screenshot("run-entry-written-while-running.png", dialog.hwnd)
                    box = [c for c in s.children(dialog.hwnd)
                           if c.text == "Start automatically with &Windows"]
                    s.driver("click", box[0].hwnd)
                    self.ok(dialog)
                self.assertEqual(self.log_off(), 0)
                self.stop_program()
                self.assertEqual(s.reg_values(RUN_KEY).get(AUTORUN_VALUE), after,
                                 "after the save at log-off")

    def open_options(self):
        self.choose_from_tray_menu("O")
        return self.session().find(timeout_ms=8000, pid=self.pid, title="Options", exact=True,
                                   visible=True)

    def ok(self, dialog):
        s = self.session()
        ok = [c for c in s.children(dialog.hwnd) if c.text == "OK"]
        s.driver("click", ok[0].hwnd)
        self.assertTrue(s.absent(hwnd=dialog.hwnd, timeout_ms=5000), "OK left it open")
