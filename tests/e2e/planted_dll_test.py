"""A copy in Downloads with a DLL put beside it. Windows looks for a DLL that
is not one of its known DLLs first in the program's folder, so a comctl32.dll
there would be loaded and run if the program imported comctl32. The program
loads the system's comctl32 by its full path instead.

Wine prefers its builtin comctl32 wherever a file of that name lies. Told to
prefer a native one (WINEDLLOVERRIDES comctl32=n,b), it looks in the
program's folder first, as Windows does: a program that imports comctl32 then
loads the planted one."""

import os
import shutil

from program_case import Config, ProgramCase

PLANTED = "comctl32.dll"


class PlantedDllTest(ProgramCase):

    @classmethod
    def setUpClass(cls):
        s = cls.session()
        cls.folder = os.path.join(s.prefix, "drive_c", "Downloads")
        os.makedirs(cls.folder, exist_ok=True)
        shutil.copy(Config.exe, cls.folder)
        shutil.copy(Config.planted_dll, cls.folder)
        cls.seed_settings(SUCleanSize=0)
        cls.start_program(exe=os.path.join(cls.folder, os.path.basename(Config.exe)),
                          env={"WINEDLLOVERRIDES": s.env["WINEDLLOVERRIDES"] + ";comctl32=n,b"})

    def test_the_dll_beside_it_is_not_loaded(self):
        s = self.session()
        main = self.show_main_window()
        # The marker takes the DLL's name as the loader gives it, in any case.
        self.assertNotIn(PLANTED + ".loaded", [n.lower() for n in os.listdir(self.folder)],
                         "the comctl32.dll beside the program was loaded")
        # Its spin controls, of the system's comctl32, are there.
        self.assertIn("msctls_updown32", {c.cls for c in s.children(main.hwnd)})
        self.assertEqual(self.log_off(), 0)
