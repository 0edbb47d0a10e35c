"""A private X display and Wine prefix for the end-to-end tests, the driver
program that looks at and pokes the windows in it, and the program under test.

The program is the x86_64 build run with wine64 ("win64"), or the shipped i686
build ("win32"), which this machine runs only through QEMU's i386 user-mode
emulator and an i386 Wine unpacked into a private folder (scripts/wine32.sh),
in a prefix that has its 32-bit half. The driver is always the x86_64 one, and
reaches the 32-bit program's windows across processes all the same.

Everything started here is ended here by process id: the program, Xvfb, and
the wineserver of the prefix (with `wineserver -k`, which touches only it).
"""

import collections
import os
import re
import shutil
import subprocess
import time

# A child window as the driver lists it.
Child = collections.namedtuple("Child", "hwnd cls id visible text")

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"
SCRIPTS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "scripts")
# How each program is started; the 32-bit one's start and every reaction of it
# are several times slower under the emulator.
PROGRAMS = {
    "win64": dict(launcher=[WINE], slowness=1),
    "win32": dict(launcher=["bash", os.path.join(SCRIPTS, "wine32.sh")], slowness=3),
}

MB = 1 << 20

# Window messages the tests put into the notification-icon callback.
WM_LBUTTONUP = 0x202
WM_RBUTTONUP = 0x205
# Message box buttons.
IDOK, IDYES, IDNO = 1, 6, 7


def poll(probe, timeout, interval=0.05):
    """Calls `probe` until it returns something true or `timeout` s pass;
    returns its last answer."""
    deadline = time.monotonic() + timeout
    while True:
        answer = probe()
        if answer or time.monotonic() >= deadline:
            return answer
        time.sleep(interval)


class DriverError(AssertionError):
    """The driver did not find what it was asked for in time."""


class Session:
    """Xvfb on a free display and a fresh Wine prefix in `work`, for the
    program `kind` ("win64" or "win32")."""

    def __init__(self, work, driver_exe, kind="win64", log=print, dpi=96):
        self.work = work
        # The screen's DPI (the user's display scaling) that the prefix is made with.
        self.dpi = dpi
        self.driver_exe = driver_exe
        self.kind = kind
        self.launcher = PROGRAMS[kind]["launcher"]
        # Time-outs of waits for the program are multiplied by this.
        self.slowness = PROGRAMS[kind]["slowness"]
        # The program's registry view: a 32-bit program's HKLM\Software is
        # HKLM\Software\Wow6432Node, as on 64-bit Windows.
        self.reg_view = ["/reg:32"] if kind == "win32" else []
        self.log = log
        self.prefix = os.path.join(work, "prefix")
        self.xvfb = None
        self.display = None
        self.env = None
        self.programs = []  # every Program started, to end what is left at the close

    # --- start and stop ----------------------------------------------------

    def start(self):
        os.makedirs(self.work, exist_ok=True)
        self._start_xvfb()
        self.env = dict(
            os.environ,
            DISPLAY=self.display,
            WINEPREFIX=self.prefix,
            WINESERVER=WINESERVER,
            # No Mono or Gecko prompts; and no winemenubuilder, which would
            # copy a Start-menu shortcut made in the prefix (the installer's)
            # into this machine's own menus and icons.
            WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
            WINEDEBUG="-all",
        )
        self.env.pop("WINEARCH", None)
        if os.path.exists(self.prefix):
            shutil.rmtree(self.prefix)
        os.makedirs(self.prefix)
        began = time.monotonic()
        self._preset_dpi()
        # One wineserver for the whole run: it would otherwise end a few seconds
        # after each last program and start again, cold, for the next.
        self._boot_prefix()
        install_wine_fonts(self.prefix)
        # No window manager runs on the private display: Wine then draws the
        # frames and caption bars itself, so screenshots show the captions.
        subprocess.run([WINE, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Decorated",
                        "/t", "REG_SZ", "/d", "N", "/f"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        if self.kind == "win32":
            # wine64's wineboot cannot set up the prefix's 32-bit half itself.
            subprocess.run(["bash", os.path.join(SCRIPTS, "setup-i386-wine.sh"), "--prefix",
                            self.prefix], env=self.env, check=True, timeout=900)
        self.log(f"fresh Wine prefix {self.prefix} ({time.monotonic() - began:.1f} s), "
                 f"display {self.display}")

    def _boot_prefix(self):
        """Starts the prefix's wineserver and makes the prefix. Seen once in a
        full run, right after the previous run had ended its own server:
        wineboot ended at once with code 1. Its output goes to a log, which
        this shows; then it tries once more with a fresh server."""
        log_path = os.path.join(self.work, "wineboot.log")
        for attempt in (1, 2):
            subprocess.run([WINESERVER, "-p"], env=self.env, check=True, timeout=30)
            with open(log_path, "w") as log:
                done = subprocess.run([WINE, "wineboot", "-i"], env=self.env, stdout=log,
                                      stderr=subprocess.STDOUT, timeout=180)
            if done.returncode == 0:
                return
            with open(log_path, errors="replace") as log:
                tail = log.read()[-2000:]
            self.log(f"wineboot -i ended with {done.returncode} (attempt {attempt}):\n{tail}")
            for flag in ("-k", "-w"):
                subprocess.run([WINESERVER, flag], env=self.env, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shutil.rmtree(self.prefix)
            os.makedirs(self.prefix)
        raise RuntimeError(f"wineboot -i failed twice; see {log_path}")

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        for program in self.programs:
            program.stop()
        if self.env is not None:
            # -w: the prefix's processes are gone before their display goes.
            for flag in ("-k", "-w"):
                subprocess.run([WINESERVER, flag], env=self.env, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.env = None
        if self.xvfb is not None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
            self.xvfb = None

    def _preset_dpi(self):
        """Gives the new prefix the screen's DPI before anything of it runs
        (Wine's value LogPixels, as the user's display scaling sets it): a
        process reads it when it starts, and the prefix's desktop process,
        with the stand-in notification area, runs from the prefix's first
        start to its end. The server loads the user's registry file when it
        starts, and the prefix's making keeps what is there."""
        if self.dpi == 96:
            return
        with open(os.path.join(self.prefix, "user.reg"), "w", newline="\n") as f:
            f.write("WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
                    "[Control Panel\\\\Desktop]\n"
                    f'"LogPixels"=dword:{self.dpi:08x}\n')

    # --- tools ---------------------------------------------------------------

    def wine(self, *args, timeout=60, check=True):
        """Runs a Wine program to its end; returns its standard output."""
        done = subprocess.run([WINE, *args], env=self.env, capture_output=True, text=True,
                              errors="replace", timeout=timeout)
        if check and done.returncode != 0:
            raise RuntimeError(f"wine {' '.join(args)} -> {done.returncode}: "
                               f"{done.stdout}{done.stderr}")
        return done.stdout

    def driver(self, *args, timeout_ms=0, check=True):
        """Runs one driver command; returns (exit code, output lines)."""
        argv = [WINE, self.driver_exe, *[str(a) for a in args]]
        timeout_ms *= self.slowness
        if timeout_ms:
            argv += ["--timeout", str(timeout_ms)]
        done = subprocess.run(argv, env=self.env, capture_output=True, text=True,
                              errors="replace", timeout=timeout_ms / 1000 + 30)
        for _ in range(2):
            if done.returncode == 0 or done.stdout.strip() or done.stderr.strip():
                break
            # The driver reports every failure of its command on its standard
            # error, so silence means it never reached the command: Wine, on
            # a busy machine, now and then loses a process as it starts.
            self.log(f"    driver {' '.join(map(str, args))} ended with {done.returncode} "
                     "before its command; once more")
            time.sleep(0.5)
            done = subprocess.run(argv, env=self.env, capture_output=True, text=True,
                                  errors="replace", timeout=timeout_ms / 1000 + 30)
        lines = [line for line in done.stdout.splitlines() if line]
        if check and done.returncode != 0:
            raise DriverError(f"driver {' '.join(map(str, args))} -> {done.returncode}: "
                              f"{done.stdout.strip()} {done.stderr.strip()}")
        return done.returncode, lines

    def find_later(self, timeout_ms=5000, **filters):
        """Starts waiting for a top-level window now, in the background, for a
        window that may show only briefly; call the result to get the Window."""
        timeout_ms *= self.slowness
        argv = [WINE, self.driver_exe, "find", *_filters(filters), "--timeout", str(timeout_ms)]
        waiting = subprocess.Popen(argv, env=self.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, errors="replace")

        def result():
            out, err = waiting.communicate(timeout=timeout_ms / 1000 + 30)
            if waiting.returncode != 0:
                raise DriverError(f"driver find {filters} -> {waiting.returncode}: "
                                  f"{out.strip()} {err.strip()}")
            return Window.parse([line for line in out.splitlines() if line][0])
        return result

    def windows_path(self, unix_path):
        return self.wine("winepath", "-w", unix_path).strip()

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["import", "-display", self.display, "-window", "root", path],
                       check=True, timeout=30)
        self.log(f"    screenshot: {path}")

    # --- registry ------------------------------------------------------------

    def reg_values(self, key, view=None):
        """The values under a key, in the program's registry view unless `view`
        ("/reg:32", "/reg:64") says which, as {name: (type, data)}; None when
        there is no key."""
        done = subprocess.run([WINE, "reg", "query", key, *([view] if view else self.reg_view)],
                              env=self.env, capture_output=True, text=True, errors="replace",
                              timeout=60)
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.splitlines():
            m = re.match(r"^ {4}(.+?) {4}(REG_[A-Z_]+)(?: {4}(.*))?$", line.rstrip("\r"))
            if m:
                values[m.group(1)] = (m.group(2), m.group(3) or "")
        return values

    def reg_set(self, key, values, view=None):
        """Writes {name: value} under a key of the program's registry view (or
        of `view`, "/reg:32" or "/reg:64") in one go: ints as REG_DWORD,
        strings as REG_SZ."""
        for short, long in (("HKLM\\", "HKEY_LOCAL_MACHINE\\"), ("HKCU\\", "HKEY_CURRENT_USER\\")):
            if key.startswith(short):
                key = long + key[len(short):]
        lines = ["Windows Registry Editor Version 5.00", "", "[" + key + "]"]
        for name, value in values.items():
            if isinstance(value, int):
                data = f"dword:{value:08x}"
            else:
                data = '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'
            lines.append(f'"{name}"={data}')
        path = os.path.join(self.work, "import.reg")
        with open(path, "w", newline="\r\n") as f:
            f.write("\n".join(lines) + "\n")
        self.wine("reg", "import", path, *([view] if view else self.reg_view))

    # --- windows -------------------------------------------------------------

    def find(self, timeout_ms=5000, **filters):
        """Waits for a top-level window; returns it as a Window."""
        _, lines = self.driver("find", *_filters(filters), timeout_ms=timeout_ms)
        return Window.parse(lines[0])

    def absent(self, timeout_ms=5000, **filters):
        """Waits until no top-level window matches; True when none is left."""
        rc, _ = self.driver("gone", *_filters(filters), timeout_ms=timeout_ms, check=False)
        return rc == 0

    def windows(self, **filters):
        _, lines = self.driver("list", *_filters(filters))
        return [Window.parse(line) for line in lines]

    def info(self, hwnd):
        _, lines = self.driver("info", hwnd)
        return dict(line.split("=", 1) for line in lines)

    def children(self, hwnd):
        """The descendants of a window, as Child records."""
        _, lines = self.driver("children", hwnd)
        out = []
        for line in lines:
            child, cls, ident, visible, text = (line.split("\t", 4) + [""])[:5]
            out.append(Child(child, cls, int(ident), visible == "1", text))
        return out

    def tray_icons(self, expect=None, timeout_ms=5000):
        if expect is None:
            _, lines = self.driver("trayicons")
        else:
            _, lines = self.driver("trayicons", "--expect", expect, timeout_ms=timeout_ms,
                                   check=False)
        return int(lines[0])

    def click_tray_icon(self):
        """A real left click (through X, with xdotool) on the one notification
        icon of Wine's stand-in notification area: unlike a posted callback,
        it takes the activation away from the program's windows, as a click
        on Windows' taskbar does."""
        icons = [c for tray in self.windows(cls="__winex11_standalone_tray", visible=True)
                 for c in self.children(tray.hwnd) if c.cls == "__winex11_tray_icon"]
        if len(icons) != 1:
            raise DriverError(f"wanted one notification icon, found {icons}")
        left, top, right, bottom = map(int, self.info(icons[0].hwnd)["rect"].split(","))
        subprocess.run(["xdotool", "mousemove", "--sync", str((left + right) // 2),
                        str((top + bottom) // 2), "click", "1"],
                       env=self.env, check=True, timeout=30)

    def memory(self):
        _, lines = self.driver("mem")
        return {k: int(v) for k, v in (line.split("=", 1) for line in lines)}


def install_wine_fonts(prefix):
    """Copies Wine's own fonts (MS Sans Serif, Small Fonts, Marlett ...) into
    the prefix's Fonts folder. Debian's Wine does not look for them where the
    fonts-wine package puts them, so without this every face falls back to a
    wider one and the windows do not show as on Windows."""
    source = "/usr/share/wine/fonts"
    target = os.path.join(prefix, "drive_c", "windows", "Fonts")
    if not os.path.isdir(source):
        return
    os.makedirs(target, exist_ok=True)
    for name in os.listdir(source):
        if name.lower().endswith((".fon", ".ttf")):
            shutil.copy2(os.path.join(source, name), os.path.join(target, name))


def _filters(filters):
    args = []
    for name, value in filters.items():
        if value is True:
            args.append("--" + name)
        elif value not in (None, False):
            args += ["--" + ("class" if name == "cls" else name), str(value)]
    return args


class Window:
    """A top-level window as the driver lists it."""

    def __init__(self, hwnd, cls, visible, pid, caption):
        self.hwnd, self.cls, self.visible, self.pid, self.caption = (
            hwnd, cls, visible, pid, caption)

    @staticmethod
    def parse(line):
        hwnd, cls, visible, pid, caption = (line.split("\t", 4) + [""])[:5]
        return Window(hwnd, cls, visible == "1", int(pid), caption)

    def __repr__(self):
        return (f"<{self.hwnd} {self.cls} {'visible' if self.visible else 'hidden'} "
                f"pid {self.pid} {self.caption!r}>")


class Program:
    """The program under test, started in the session's prefix the way its
    kind needs. The process is Wine's loader, or QEMU running it (the launcher
    script replaces itself with it), so its ID is the one to end."""

    def __init__(self, session, exe, log_path, env=None):
        """`env`: variables for this program on top of the session's (Wine's
        debug channels, WINEDEBUG, whose messages go to its log, say)."""
        self.session = session
        self.log_file = open(log_path, "ab")
        self.process = subprocess.Popen([*session.launcher, exe],
                                        env=dict(session.env, **(env or {})),
                                        stdout=self.log_file, stderr=subprocess.STDOUT)
        session.programs.append(self)

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout):
        """The exit code, or None when the program still runs after `timeout` s
        (times the session's slowness)."""
        try:
            return self.process.wait(timeout=timeout * self.session.slowness)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.running():
            self.process.kill()
            self.process.wait(timeout=30)
        if not self.log_file.closed:
            self.log_file.close()
