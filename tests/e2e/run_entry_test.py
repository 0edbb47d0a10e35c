"""The start-with-Windows entry as copies elsewhere find it: it changes only
when it is provably this copy's or provably stale. Each row puts an entry in
place, starts a copy from a folder of its own, and reads the entry once the
copy has started (it judges the entry before its first window) and again
after its log-off, whose save would remove this copy's entry or a stale one
(AutoRun off) and write this copy's (AutoRun on)."""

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
