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
import select
import shutil
import subprocess
import threading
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

# The window manager on each private display. Without one, Wine waits 2 s at
# every window it hides for a manager to mark it withdrawn. This one only keeps
# the windows' state: see its settings file.
WINDOW_MANAGER = ["twm", "-f", os.path.join(os.path.dirname(os.path.abspath(__file__)), "twmrc")]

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

    # Where the booted prefixes that sessions copy are kept (see _template);
    # the runner sets it for the whole run.
    templates = None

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
        self.window_manager = None
        self.display = None
        self.env = None
        self.programs = []  # every Program started, to end what is left at the close
        self.server = None  # the driver that serves this session's commands
        self.server_lock = threading.Lock()
        self.starts = 0  # Wine processes started for the harness (not the programs)
        self.served = 0  # commands answered by a serving driver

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
        self._park_pointer()
        began = time.monotonic()
        template = self._template()
        if os.path.exists(self.prefix):
            shutil.rmtree(self.prefix)
        # A copy of a booted prefix is a fresh prefix: nothing of the session
        # has run in it yet.
        subprocess.run(["cp", "-a", "--reflink=auto", template, self.prefix], check=True,
                       timeout=300)
        # The note of the template's server folder: the copy's server makes its own.
        _remove(os.path.join(self.prefix, "wineserver"))
        self._preset_dpi()
        # One wineserver for the whole run: it would otherwise end a few seconds
        # after each last program and start again, cold, for the next. Then
        # the prefix's own processes (the desktop with the stand-in
        # notification area, the services) start, as after the prefix's making.
        self._boot_prefix(self.prefix, self.env, ["wineboot"])
        self.log(f"fresh Wine prefix {self.prefix} ({time.monotonic() - began:.1f} s), "
                 f"display {self.display}")

    def _template(self):
        """A booted prefix of this session's kind, made the first time a run
        needs one (in `Session.templates`, or the work folder) and copied for
        every session after."""
        root = Session.templates or os.path.join(self.work, "templates")
        path = os.path.join(root, self.kind)
        ready = os.path.join(path, ".quorvane-template")
        if os.path.isfile(ready):
            return path
        if os.path.exists(path):
            shutil.rmtree(path)
        os.makedirs(path)
        began = time.monotonic()
        env = dict(self.env, WINEPREFIX=path)
        self._boot_prefix(path, env)
        install_wine_fonts(path)
        # Wine draws the frames and caption bars itself, not the window
        # manager, so screenshots show the captions as the program has them.
        # The windows stay managed ones: unmanaged, Wine would hand the X
        # input focus to them itself, and a focus-out of a window just hidden
        # that comes in late moves the foreground to the desktop, which closes
        # a menu opened meanwhile (a tray menu right after a Hide).
        self.starts += 1
        subprocess.run([WINE, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Decorated",
                        "/t", "REG_SZ", "/d", "N", "/f"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        if self.kind == "win32":
            # wine64's wineboot cannot set up the prefix's 32-bit half itself.
            subprocess.run(["bash", os.path.join(SCRIPTS, "setup-i386-wine.sh"), "--prefix",
                            path], env=env, check=True, timeout=900)
        # The server writes the registry to its files as it ends.
        for flag in ("-k", "-w"):
            subprocess.run([WINESERVER, flag], env=env, timeout=60,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _remove(os.path.join(path, "wineserver"))
        with open(ready, "w") as f:
            f.write(self.kind + "\n")
        self.log(f"booted the {self.kind} Wine prefix {path} ({time.monotonic() - began:.1f} s)")
        return path

    def _boot_prefix(self, prefix, env, boot=("wineboot", "-i")):
        """Starts the prefix's wineserver and makes the prefix (or with `boot`
        ["wineboot"] starts a made one). Seen once in a full run, right after
        the previous run had ended its own server: wineboot ended at once with
        code 1. Its output goes to a log, which this shows; then it tries once
        more with a fresh server."""
        log_path = os.path.join(self.work, "wineboot.log")
        for attempt in (1, 2):
            subprocess.run([WINESERVER, "-p"], env=env, check=True, timeout=30)
            self.starts += 1
            with open(log_path, "w") as log:
                done = subprocess.run([WINE, *boot], env=env, stdout=log,
                                      stderr=subprocess.STDOUT, timeout=180)
            if done.returncode == 0:
                return
            with open(log_path, errors="replace") as log:
                tail = log.read()[-2000:]
            self.log(f"{' '.join(boot)} ended with {done.returncode} (attempt {attempt}):\n{tail}")
            for flag in ("-k", "-w"):
                subprocess.run([WINESERVER, flag], env=env, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if len(boot) > 1:
                shutil.rmtree(prefix)
                os.makedirs(prefix)
        raise RuntimeError(f"{' '.join(boot)} failed twice; see {log_path}")

    def _start_xvfb(self):
        """Starts a virtual display and its window manager. The window manager
        takes the display's windows over once it holds the redirection of the
        root window's children; a window mapped before that would stay
        unmanaged. Seen on a busy machine: the window manager ended at its
        start with code 1, "unable to open display", twice on the same
        display; so a failed start ends both, and a new display is tried."""
        for attempt in (1, 2, 3):
            failure = self._start_display_and_window_manager()
            if failure is None:
                return
            self.log(f"the display {self.display} or its window manager did not start "
                     f"(attempt {attempt}): {failure}")
            _end(self.window_manager)
            _end(self.xvfb)
            self.window_manager = self.xvfb = None
        raise RuntimeError(f"no virtual display with a window manager; see {self.work}")

    def _start_display_and_window_manager(self):
        """None once both run; else what went wrong, with the end of the logs."""
        read_fd, write_fd = os.pipe()
        xvfb_log_path = os.path.join(self.work, "xvfb.log")
        with open(xvfb_log_path, "w") as xvfb_log:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                 "-nolisten", "tcp"],
                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=xvfb_log)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        self.display = ":" + number if number else None
        if not number or poll(self._display_answers, 30) is not True:
            return f"Xvfb (code {self.xvfb.poll()}): {_tail(xvfb_log_path)}"
        wm_log_path = os.path.join(self.work, "window-manager.log")
        with open(wm_log_path, "w") as wm_log:
            self.window_manager = subprocess.Popen(
                WINDOW_MANAGER, env=dict(os.environ, DISPLAY=self.display),
                stdout=wm_log, stderr=subprocess.STDOUT)
        if poll(self._window_manager_state, 30) == "ready":
            return None
        return (f"window manager (code {self.window_manager.poll()}): {_tail(wm_log_path)}; "
                f"Xvfb (code {self.xvfb.poll()}): {_tail(xvfb_log_path)}")

    def _display_answers(self):
        if self.xvfb.poll() is not None:
            return "ended"
        done = subprocess.run(["xwininfo", "-display", self.display, "-root"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        return done.returncode == 0

    def _window_manager_state(self):
        """"ready" once the window manager holds the display, "ended" if it
        ended, else None."""
        if self.window_manager.poll() is not None:
            return "ended"
        done = subprocess.run(["xwininfo", "-display", self.display, "-root", "-events"],
                              capture_output=True, text=True, timeout=30)
        return "ready" if "SubstructureRedirect" in done.stdout else None

    def _park_pointer(self):
        """Puts the X pointer in the screen's bottom right corner, where no
        window of the tests shows. The window manager gives the X focus to
        the window the pointer enters and takes it back as it leaves (Wine
        takes either for a change of the active window): with the pointer
        away from the windows, it touches the focus only when a test moves
        the pointer itself, as a user would (click_tray_icon)."""
        corner = (1023, 767)
        subprocess.run(["xdotool", "mousemove", *map(str, corner)], env=self.env, check=True,
                       timeout=30)
        if poll(lambda: self._pointer() == corner, 10) is not True:
            raise RuntimeError(f"the pointer did not get to {corner}: {self._pointer()}")

    def stop(self):
        for program in self.programs:
            program.stop()
        with self.server_lock:
            if self.server is not None:
                self.server.close()
                self.server = None
        if self.env is not None:
            self.log(f"session {self.work}: {self.starts} Wine processes started for the harness, "
                     f"{self.served} driver commands served")
            # -w: the prefix's processes are gone before their display goes.
            for flag in ("-k", "-w"):
                subprocess.run([WINESERVER, flag], env=self.env, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.env = None
        # The window manager before the display it manages.
        _end(self.window_manager)
        self.window_manager = None
        _end(self.xvfb)
        self.xvfb = None

    def _preset_dpi(self):
        """Gives the new prefix the screen's DPI before anything of it runs
        (Wine's value LogPixels, as the user's display scaling sets it): a
        process reads it when it starts, and the prefix's desktop process,
        with the stand-in notification area, runs from the prefix's first
        start to its end. The server loads the user's registry file when it
        starts, so the value goes into that file before."""
        if self.dpi == 96:
            return
        set_reg_file_value(os.path.join(self.prefix, "user.reg"), r"Control Panel\Desktop",
                           "LogPixels", f"dword:{self.dpi:08x}")

    # --- tools ---------------------------------------------------------------

    def wine(self, *args, timeout=60, check=True):
        """Runs a Wine program to its end; returns its standard output."""
        self.starts += 1
        done = subprocess.run([WINE, *args], env=self.env, capture_output=True, text=True,
                              errors="replace", timeout=timeout)
        if check and done.returncode != 0:
            raise RuntimeError(f"wine {' '.join(args)} -> {done.returncode}: "
                               f"{done.stdout}{done.stderr}")
        return done.stdout

    def driver(self, *args, timeout_ms=0, check=True):
        """Runs one driver command; returns (exit code, output lines)."""
        words = [str(a) for a in args]
        timeout_ms *= self.slowness
        if timeout_ms:
            words += ["--timeout", str(timeout_ms)]
        rc, out, err = self._run_driver(words, timeout_ms / 1000 + 30)
        for _ in range(2):
            if rc == 0 or out.strip() or err.strip():
                break
            # The driver reports every failure of its command on its standard
            # error, so silence means it never reached the command: Wine, on
            # a busy machine, now and then loses a process as it starts.
            self.log(f"    driver {' '.join(map(str, args))} ended with {rc} "
                     "before its command; once more")
            time.sleep(0.5)
            rc, out, err = self._run_driver(words, timeout_ms / 1000 + 30)
        lines = [line for line in out.splitlines() if line]
        if check and rc != 0:
            raise DriverError(f"driver {' '.join(map(str, args))} -> {rc}: "
                              f"{out.strip()} {err.strip()}")
        return rc, lines

    def _run_driver(self, words, timeout):
        """One command by the session's serving driver, started on first use
        and again after it ended; the commands that hold on to the driver
        (decoy, hold) get a process of their own. Returns (exit code,
        stdout, stderr)."""
        # The serving driver reads its commands' bytes as they come, where
        # Wine would turn a command line's characters into the program's
        # code page: words of more than ASCII go the way of a command line.
        if words[0] in ONE_SHOT_COMMANDS or not all(w.isascii() for w in words):
            self.starts += 1
            done = subprocess.run([WINE, self.driver_exe, *words], env=self.env,
                                  capture_output=True, text=True, errors="replace",
                                  timeout=timeout)
            return done.returncode, done.stdout, done.stderr
        with self.server_lock:
            if self.server is None:
                self.starts += 1
                self.server = DriverServer([WINE, self.driver_exe, "serve"], self.env)
            self.served += 1
            try:
                rc, out, err, ended = self.server.run(words, timeout)
            except subprocess.TimeoutExpired:
                self.server = None
                raise
            if ended:
                self.server = None
            return rc, out, err

    def find_later(self, timeout_ms=5000, **filters):
        """Starts waiting for a top-level window now, in the background, for a
        window that may show only briefly; call the result to get the Window."""
        timeout_ms *= self.slowness
        argv = [WINE, self.driver_exe, "find", *_filters(filters), "--timeout", str(timeout_ms)]
        self.starts += 1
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
        self.starts += 1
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
        x, y = (left + right) // 2, (top + bottom) // 2
        # xdotool's own wait for the move (--sync) waits for a motion event,
        # which never comes when the pointer is there already: move, then
        # wait until the pointer is where it should be.
        if self._pointer() != (x, y):
            subprocess.run(["xdotool", "mousemove", str(x), str(y)], env=self.env, check=True,
                           timeout=30)
            if poll(lambda: self._pointer() == (x, y), 10) is not True:
                raise DriverError(f"the pointer did not get to {x},{y}: {self._pointer()}")
        subprocess.run(["xdotool", "click", "1"], env=self.env, check=True, timeout=30)

    def _pointer(self):
        """Where the X pointer is, as (x, y)."""
        done = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env,
                              capture_output=True, text=True, check=True, timeout=30)
        at = dict(line.split("=", 1) for line in done.stdout.split() if "=" in line)
        return int(at["X"]), int(at["Y"])

    def memory(self):
        _, lines = self.driver("mem")
        return {k: int(v) for k, v in (line.split("=", 1) for line in lines)}


# Commands that keep running or read their standard input: a driver of their own.
ONE_SHOT_COMMANDS = ("decoy", "hold")


class DriverServer:
    """One driver process serving commands one after another (`driver serve`):
    a command is written as a line of tab-separated words, and its answer is
    what the driver writes up to its end lines on stdout (with the exit code)
    and stderr."""

    def __init__(self, argv, env):
        self.process = subprocess.Popen(argv, env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.buffers = {self.process.stdout.fileno(): b"", self.process.stderr.fileno(): b""}

    @staticmethod
    def _escape(word):
        return (word.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
                .replace("\r", "\\r"))

    def run(self, words, timeout):
        """Runs one command; returns (exit code, stdout, stderr, whether the
        driver ended), or raises subprocess.TimeoutExpired (the driver is then
        ended) when the answer is not complete after `timeout` s."""
        out_fd, err_fd = self.process.stdout.fileno(), self.process.stderr.fileno()
        line = "\t".join(self._escape(w) for w in words) + "\n"
        try:
            self.process.stdin.write(line.encode("utf-8", "replace"))
            self.process.stdin.flush()
        except (BrokenPipeError, OSError):
            pass  # it ended: what it wrote is read below
        deadline = time.monotonic() + timeout
        out_end = re.compile(rb"(?:^|\n)\x1e(-?\d+)\r?\n")
        err_end = re.compile(rb"(?:^|\n)\x1e\r?\n")
        rc = None
        answer = {}
        open_fds = [out_fd, err_fd]
        while open_fds:
            for fd, end in ((out_fd, out_end), (err_fd, err_end)):
                if fd in answer:
                    continue
                m = end.search(self.buffers[fd])
                if m:
                    answer[fd] = self.buffers[fd][:m.start() + (1 if m.group(0)[:1] == b"\n"
                                                                 else 0)]
                    self.buffers[fd] = self.buffers[fd][m.end():]
                    if fd == out_fd:
                        rc = int(m.group(1))
            if len(answer) == 2:
                break
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                self.close(kill=True)
                raise subprocess.TimeoutExpired(words, timeout)
            ready, _, _ = select.select([fd for fd in open_fds if fd not in answer], [], [],
                                        remaining)
            for fd in ready:
                chunk = os.read(fd, 65536)
                if chunk:
                    self.buffers[fd] += chunk
                else:
                    open_fds.remove(fd)
        ended = len(answer) < 2
        if ended:
            # It ended before the end of its answer: the answer is all it
            # wrote, and its exit code the command's.
            for fd in (out_fd, err_fd):
                answer.setdefault(fd, self.buffers[fd])
            rc = self.process.wait(timeout=30)
            self.close()
        text = {fd: data.decode(errors="replace").replace("\r\n", "\n")
                for fd, data in answer.items()}
        return rc, text[out_fd], text[err_fd], ended

    def close(self, kill=False):
        """Ends the driver: at the end of its input, or at once with `kill`."""
        if self.process.poll() is None:
            if not kill:
                try:
                    self.process.stdin.close()
                except OSError:
                    pass
                try:
                    self.process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    kill = True
            if kill:
                self.process.kill()
                self.process.wait(timeout=30)
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            try:
                stream.close()
            except OSError:
                pass


def _remove(path):
    if os.path.lexists(path):
        os.remove(path)


def set_reg_file_value(path, key, name, data):
    """Sets a value in one of Wine's registry files (key relative to the
    file's root, data as the file writes it: "dword:00000078") while no
    server has the file loaded."""
    with open(path, newline="") as f:
        lines = f.read().split("\n")
    header = "[" + key.replace("\\", "\\\\") + "]"
    entry = f'"{name}"={data}'
    at = next((i for i, line in enumerate(lines)
               if line == header or line.startswith(header + " ")), None)
    if at is None:
        lines[-1:-1] = ["", header, entry]
    else:
        end = next((i for i in range(at + 1, len(lines)) if lines[i].startswith("[")),
                   len(lines))
        old = next((i for i in range(at + 1, end) if lines[i].startswith(f'"{name}"=')), None)
        if old is None:
            lines.insert(at + 1, entry)
        else:
            lines[old] = entry
    with open(path, "w", newline="") as f:
        f.write("\n".join(lines))


def _tail(log_path, lines=5):
    """The last lines of a log, but the window manager's complaints about
    fonts it lacks, as one line."""
    with open(log_path, errors="replace") as log:
        kept = [line for line in log.read().splitlines() if "is lacking" not in line]
    return " | ".join(kept[-lines:])


def _end(process):
    """Ends a process started here by its id: asked first, killed after 10 s."""
    if process is None:
        return
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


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
