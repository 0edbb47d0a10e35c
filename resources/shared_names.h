/* The names and numbers that the program, its installer and its tests share,
   written once: the program's sources include this; the installer script
   takes each with !searchparse (as it takes the version from version.h); the
   end-to-end tests read it with tests/e2e/shared_names.py. Keep to plain
   #defines, one a line, of a number or of one string literal whose only
   escape is a doubled backslash. */
#ifndef QUORVANE_SHARED_NAMES_H
#define QUORVANE_SHARED_NAMES_H

/* The running copy: the class of its hidden utility window, which a later
   start and the installer look for, and the registered window message that
   carries their requests to it, with each request's number (the wParam). */
#define QV_APP_WINDOW_CLASS "QuorvaneApp"
#define QV_COMMAND_MESSAGE "Quorvane.Command"
#define QV_COMMAND_SHOW 1
#define QV_COMMAND_END 2
/* The registered message that only asks the running copy to show its main
   window: the one message let through to a copy with higher rights. */
#define QV_SHOW_MESSAGE "Quorvane.Show"

/* The named mutex that the session's one copy holds (with "Local\" before
   it where the system keeps a namespace per session). */
#define QV_RUNNING_MUTEX "Quorvane.Running"

/* The settings' key under HKEY_LOCAL_MACHINE, and the maker's key above it. */
#define QV_SETTINGS_PARENT "Software\\Korvath"
#define QV_SETTINGS_KEY "Software\\Korvath\\KOLB1008"

/* The start-with-Windows entry: the machine-wide Run key and the one value
   of it that is Quorvane's. */
#define QV_RUN_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\Run"
#define QV_RUN_VALUE "KOLB autorun command"

/* The installer's and the uninstaller's exit codes. */
#define QV_SETUP_EXIT_DONE 0
#define QV_SETUP_EXIT_CANCELLED 1
/* Stopped before anything changed: a switch with a value it does not take,
   or Quorvane.exe in use (the installed copy is kept). */
#define QV_SETUP_EXIT_STOPPED 2
/* Not an administrator (ERROR_ELEVATION_REQUIRED). */
#define QV_SETUP_EXIT_NOT_ADMIN 740

#endif
