#!/usr/bin/env python3
"""What it costs Quorvane to stay resident, measured under Wine beside a floor.

    python3 bench/resident_bench.py [--build build/win64] [--exe Quorvane.exe]
        [--other-exe OLD/Quorvane.exe] [--quick] [--only startup,cpu,driven,soak,calls]
        [--program win32 --exe build/win32/Quorvane.exe --only startup]
        [--delays 100,2000] [--cpu-rounds N] [--slow-refreshes N]

Runs the x86_64 build (Quorvane.exe, bench/refresh_floor.exe, bench/resident_probe.exe
and the end-to-end driver) in a fresh Wine prefix on a private Xvfb display, with the
end-to-end tests' session code (tests/e2e/wine_session.py). The parts:

startup  The time from starting the program to its notification icon in the
       notification area, and what the process holds once it has settled: the
       counters of soak (below). The program starts as a later start does (its
       settings stored), and again each round; with --other-exe the two builds
       take turns. The figures are medians over the rounds (--rounds). With
       --program win32 it measures the shipped 32-bit program, under QEMU
       (the one part that can: the others need the x86_64 helpers).
cpu    The CPU time of the resident program over a fixed number of refreshes, at
       DisplayDelay 100 ms and 2000 ms, with the main window hidden and shown (shown
       through the notification icon's callback message, WM_LBUTTONUP), and the same
       for refresh_floor.exe, which makes only the calls a refresh needs. The program
       runs as set up by default, so its background check (one memory query every
       AutoCleanDelay ms, with nothing to free) runs too, and the floor makes the same
       check. The two run one after the other in the same session, each alone, and take
       turns over several rounds (--cpu-rounds); the figures are medians. CPU time is the sum over
       the process's threads of /proc/<pid>/task/*/schedstat (nanoseconds; the Unix
       process that Wine runs the program in); utime+stime from /proc/<pid>/stat is
       shown beside it (10 ms ticks). The wineserver, the Wine desktop process that
       holds the notification area (explorer.exe) and the X server work for both
       programs: their CPU time over the same interval is reported separately, and
       "all" adds them up. The ratio program/floor is given for the process alone and
       for "all"; the target is 1.1 or less.
driven The CPU time of one refresh, with refreshes driven one after the other (see
       soak for how) so that nothing but refreshes is measured: the program, the
       floor, and the floor with the work of the program's refresh that shows nothing
       new added ("icon": the unchanged picture handed to the notification icon again;
       "title": the same text set as a hidden window's title, as the program's
       application title is). The programs run side by side, idle but for the
       refreshes sent to them, and take turns over several rounds; the figures are
       medians. --other-exe adds a second build of the program for an A/B comparison.
soak   10,000 refreshes and 1,000 free-ups of 8 MB, with the process's counters before
       and after. Waiting for 10,000 timer periods would take 17 minutes at the
       fastest setting, so the refreshes are driven instead: resident_probe sends the
       program's display timer message (WM_TIMER with the display timer's identifier,
       to the window that owns the timers) 10,000 times, each send waiting until the
       refresh has run, which is the code path of a real tick. The free-ups are the
       Free button's command (WM_COMMAND, BN_CLICKED) sent to the shown main window
       with 8 MB and one attempt set. The same 10,000 refreshes are sent to the floor
       for reference. Counters: what Windows reports through GetProcessMemoryInfo,
       GetProcessHandleCount and GetGuiResources (Wine 8 reports some of them as 0,
       shown as n/a), the Unix process's resident anonymous memory (RssAnon), and the
       number of windows the process owns.
calls  The Win32 calls one refresh makes, hidden and shown, counted with Wine's relay
       trace over driven refreshes, for the program and for the floor.

Everything started here is ended here by process id. Prints figures; the exit code
is 0 unless something could not be run. The parts can be chosen with --only.
"""

import argparse
import collections
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from program_case import DEFAULT_SETTINGS, SETTINGS_KEY  # noqa: E402
from shared_names import APP_WINDOW_CLASS  # noqa: E402
from wine_session import WINE, WM_LBUTTONUP, Program, Session, poll  # noqa: E402

WM_CLOSE = 0x0010
WM_COMMAND = 0x0111
WM_TIMER = 0x0113
BN_CLICKED = 0
FLOOR_TIMER_ID = 1  # refresh_floor.exe's one timer
FREE_CAPTION = re.compile(r"^\[\d+ kb free\] -- Quorvane$")
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
TARGET_RATIO = 1.1

# Settings for every run: the splash and the start-up clean out of the way
# quickly; everything else as a first run leaves it.
QUICK_START = dict(SplashDelay=200, SUCleanDelay=200)
# For driven refreshes: no tick of the display or start-up timer of its own.
NO_TICKS = dict(DisplayDelay=3600000, SUCleanDelay=3600000, SplashDelay=100)

# The calls counted in the relay trace (the rest of each DLL is left out, and
# ntdll and win32u entirely, so that the trace stays small).
RELAY_EXCLUDE = ("ntdll;win32u;KERNEL32.GetLastError;KERNEL32.SetLastError;"
                 "kernelbase.GetLastError;kernelbase.SetLastError;KERNEL32.TlsGetValue")


def log(text=""):
    print(text, flush=True)


# --- Unix processes ---------------------------------------------------------------


def cpu_ns(pid):
    """CPU time of a process so far: the sum of its threads' schedstat, in ns."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass  # a thread that just ended
    except OSError:
        return None
    return total


def stat_ticks(pid):
    """utime + stime of a process (all its threads, ended ones included)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except (OSError, ValueError, IndexError):
        return None


def status_kb(pid, name):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(name + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def prefix_processes(prefix):
    """{role: [pid]} of the Unix processes serving the Wine prefix: the
    wineserver, explorer.exe (the desktop and notification area) and the
    other Wine processes."""
    found = collections.defaultdict(list)
    want = ("WINEPREFIX=" + prefix).encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if want not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        command = b" ".join(argv).decode(errors="replace").lower()
        if os.path.basename(argv[0].decode(errors="replace")).startswith("wineserver"):
            found["wineserver"].append(int(entry))
        elif "explorer.exe" in command:
            found["explorer"].append(int(entry))
        else:
            found["other wine"].append(int(entry))
    return found


class CpuSample:
    """CPU times of the measured process and the shared ones at one moment."""

    def __init__(self, session, pid):
        self.pid = pid
        self.process = cpu_ns(pid)
        self.ticks = stat_ticks(pid)
        self.shared = {}
        groups = prefix_processes(session.prefix)
        groups["Xvfb"] = [session.xvfb.pid]
        for role in ("wineserver", "explorer", "Xvfb"):
            self.shared[role] = {p: cpu_ns(p) for p in groups.get(role, [])}
        self.time = time.monotonic()

    def since(self, earlier):
        """{figure: ms} from `earlier` to this sample."""
        out = {"process": (self.process - earlier.process) / 1e6,
               "utime+stime": (self.ticks - earlier.ticks) * 1000 / TICKS_PER_SECOND}
        for role, pids in self.shared.items():
            out[role] = sum((now - earlier.shared[role].get(p, now)) / 1e6
                            for p, now in pids.items()
                            if now is not None and earlier.shared[role].get(p) is not None)
        out["all"] = out["process"] + sum(out[r] for r in self.shared)
        out["seconds"] = self.time - earlier.time
        return out


# --- the two programs ------------------------------------------------------------


class Bench:
    def __init__(self, args):
        build = os.path.abspath(args.build)
        self.exe = os.path.abspath(args.exe or os.path.join(build, "Quorvane.exe"))
        self.floor_exe = os.path.join(build, "bench", "refresh_floor.exe")
        self.probe_exe = os.path.join(build, "bench", "resident_probe.exe")
        driver = os.path.join(build, "tests", "e2e", "e2e_driver.exe")
        for path in (self.exe, self.floor_exe, self.probe_exe, driver):
            if not os.path.isfile(path):
                sys.exit(f"resident_bench: {path} is missing; build the win64 preset first")
        self.work = os.path.abspath(args.work)
        self.logs = os.path.join(self.work, "logs")
        os.makedirs(self.logs, exist_ok=True)
        self.session = Session(self.work, driver, kind=args.program, log=log)
        # A second build to compare with, under a name of its own so that the
        # two can run side by side and be told apart.
        self.other_exe = None
        if args.other_exe:
            self.other_exe = os.path.join(self.work, "QuorvaneOther.exe")
            shutil.copyfile(args.other_exe, self.other_exe)

    def probe(self, *args, check=True):
        out = self.session.wine(self.probe_exe, *map(str, args), check=check, timeout=3600)
        return dict(line.split("=", 1) for line in out.splitlines() if "=" in line)

    def start(self, name, argv, log_name, env=None):
        """Starts a program; returns (Program, Windows pid)."""
        program = Launched(self.session, argv, os.path.join(self.logs, log_name), env)
        _, lines = self.session.driver("pid", name, timeout_ms=30000)
        return program, int(lines[0])

    def start_quorvane(self, settings, shown, env=None, log_name="quorvane.log", exe=None):
        """Starts the program with these settings stored; returns a Running."""
        s = self.session
        s.reg_set(SETTINGS_KEY, dict(DEFAULT_SETTINGS, **settings))
        exe = exe or self.exe
        program, pid = self.start(os.path.basename(exe), [exe], log_name, env)
        run = Running(program, pid)

        def windows():
            found = {w.cls: w for w in s.windows(pid=pid) if w.caption != "Splash"}
            return found if {"QuorvaneForm", APP_WINDOW_CLASS} <= found.keys() else None

        found = poll(windows, 30)
        if not found:
            raise RuntimeError(f"no main window: {s.windows(pid=pid)}")
        run.main, run.timers = found["QuorvaneForm"].hwnd, found[APP_WINDOW_CLASS].hwnd
        if settings.get("DisplayDelay", 2000) < 60000:
            s.find(hwnd=run.main, title=" kb free] -- Quorvane", timeout_ms=30000)
        if shown:
            s.driver("tray", run.main, WM_LBUTTONUP)
            s.find(hwnd=run.main, visible=True, timeout_ms=10000)
        return run

    def stop_quorvane(self, run):
        self.session.driver("endsession", "--pid", run.pid, check=False)
        if run.program.wait_exit(timeout=15) is None:
            run.program.stop()

    def start_floor(self, interval, shown, env=None, log_name="floor.log", extra=()):
        exe = self.floor_exe
        if extra:  # under a name of its own, to run beside the plain floor
            exe = os.path.join(self.work, "refresh_floor_" + "_".join(extra) + ".exe")
            shutil.copyfile(self.floor_exe, exe)
        argv = [exe, str(interval)] + (["shown"] if shown else []) + list(extra)
        program, pid = self.start(os.path.basename(exe), argv, log_name, env)
        run = Running(program, pid)
        window = self.session.find(cls="QuorvaneRefreshFloor", pid=pid, timeout_ms=30000)
        run.main = run.timers = window.hwnd
        if shown:
            self.session.find(hwnd=run.main, visible=True, timeout_ms=10000)
        return run

    def stop_floor(self, run):
        self.probe("send", run.main, WM_CLOSE, 0, 0, 1, check=False)
        if run.program.wait_exit(timeout=15) is None:
            run.program.stop()

    def display_timer_id(self, run):
        """The identifier of the program's display timer. Timers are numbered
        in the order the program makes them: the splash screen's first, then
        the main window's display timer. (The program no longer hands an
        unchanged caption to its window, so a caption set from outside cannot
        show which timer refreshes it.)"""
        return 2

    def counters(self, run):
        out = self.probe("counters", run.pid)
        upid = run.program.process.pid
        out["rss_anon_kb"] = status_kb(upid, "RssAnon")
        out["vm_data_kb"] = status_kb(upid, "VmData")
        windows = self.session.windows(pid=run.pid)
        out["windows"] = len(windows) + sum(len(self.session.children(w.hwnd)) for w in windows)
        return out


class Running:
    def __init__(self, program, pid):
        self.program, self.pid = program, pid
        self.main = self.timers = None


class Launched(Program):
    """A program started in the session, with command-line arguments and
    environment variables of its own."""

    def __init__(self, session, argv, log_path, env=None,  # pylint: disable=super-init-not-called
                 launcher=(WINE,)):
        self.session = session
        self.log_file = open(log_path, "ab")
        self.process = subprocess.Popen([*launcher, *argv], env=dict(session.env, **(env or {})),
                                        stdout=self.log_file, stderr=subprocess.STDOUT)
        session.programs.append(self)


# --- the parts ----------------------------------------------------------------


def settle(seconds):
    time.sleep(seconds)


def measure(bench, run, seconds):
    before = CpuSample(bench.session, run.program.process.pid)
    time.sleep(seconds)
    return CpuSample(bench.session, run.program.process.pid).since(before)


def cpu_part(bench, args):
    check = DEFAULT_SETTINGS["AutoCleanDelay"]
    log(f"== CPU over a fixed number of refreshes (timer-driven, DisplayDelay as set), "
        f"{args.cpu_rounds} rounds taking turns, medians")
    log(f"   Quorvane keeps its background check on (every {check} ms, nothing to free); "
        f"the floor makes the same check (check={check}).")
    cases = [(delay, refreshes) for delay, refreshes in
             ((100, args.fast_refreshes), (2000, args.slow_refreshes))
             if str(delay) in args.delays.split(",")]
    rows = []
    for delay, refreshes in cases:
        for shown in (False, True):
            seconds = delay * refreshes / 1000
            samples = {"Quorvane": [], "floor": []}
            for r in range(args.cpu_rounds):
                order = ("Quorvane", "floor") if r % 2 == 0 else ("floor", "Quorvane")
                for who in order:
                    if who == "Quorvane":
                        run = bench.start_quorvane(dict(QUICK_START, DisplayDelay=delay), shown)
                    else:
                        run = bench.start_floor(delay, shown, extra=(f"check={check}",))
                    settle(args.settle)
                    samples[who].append(measure(bench, run, seconds))
                    (bench.stop_quorvane if who == "Quorvane" else bench.stop_floor)(run)
            figures = {who: {key: statistics.median(sample[key] for sample in taken)
                             for key in taken[0]}
                       for who, taken in samples.items()}
            rounds = [q["process"] / f["process"] if f["process"] else float("inf")
                      for q, f in zip(samples["Quorvane"], samples["floor"])]
            rows.append((delay, "shown" if shown else "hidden", refreshes, figures, rounds))
            q, f = figures["Quorvane"], figures["floor"]
            log(f"  {delay:5} ms {rows[-1][1]:6} {refreshes:4} refreshes: "
                f"Quorvane {q['process']:8.1f} ms, floor {f['process']:8.1f} ms "
                f"(all: {q['all']:8.1f} / {f['all']:8.1f} ms); ratio by round "
                + " ".join(f"{ratio:.2f}" for ratio in rounds))
    log()
    cols = ("process", "utime+stime", "wineserver", "explorer", "Xvfb", "all")
    log("CPU milliseconds per refresh (medians over the whole interval, divided by its "
        "refreshes):")
    log(f"  {'case':22} {'program':9}" + "".join(f" {c:>11}" for c in cols))
    for delay, view, refreshes, figures, _ in rows:
        for who in ("Quorvane", "floor"):
            fig = figures[who]
            log(f"  {f'{delay} ms {view}':22} {who:9}" +
                "".join(f" {fig[c] / refreshes:11.3f}" for c in cols))
    log()
    log(f"Ratio Quorvane / floor of the medians (target <= {TARGET_RATIO}):")
    log(f"  {'case':22} {'process':>9} {'all':>9}")
    for delay, view, refreshes, figures, _ in rows:
        q, f = figures["Quorvane"], figures["floor"]
        ratio = q["process"] / f["process"] if f["process"] else float("inf")
        ratio_all = q["all"] / f["all"] if f["all"] else float("inf")
        log(f"  {f'{delay} ms {view}':22} {ratio:9.2f} {ratio_all:9.2f}")
    log()


def driven_cpu(bench, run, timer, refreshes):
    """CPU milliseconds per refresh over `refreshes` driven refreshes."""
    bench.probe("send", run.timers, WM_TIMER, timer, 0, 50)  # first-use work out of the way
    before = CpuSample(bench.session, run.program.process.pid)
    bench.probe("send", run.timers, WM_TIMER, timer, 0, refreshes)
    figures = CpuSample(bench.session, run.program.process.pid).since(before)
    return {name: value / refreshes for name, value in figures.items()}


def driven_part(bench, args):
    n, rounds = args.driven_refreshes, args.rounds
    log(f"== CPU per refresh: {rounds} rounds of {n} driven refreshes per program, the "
        f"programs taking turns; medians")
    cols = ("process", "wineserver", "explorer", "Xvfb", "all", "seconds")
    ratios = []
    for view in ("hidden", "shown"):
        shown = view == "shown"
        runs = []  # (name, Running, timer, stop)
        for name, exe in [("Quorvane", bench.exe)] + ([("other", bench.other_exe)]
                                                       if bench.other_exe else []):
            run = bench.start_quorvane(NO_TICKS, shown, exe=exe, log_name=f"{name}.log")
            runs.append((name, run, bench.display_timer_id(run), bench.stop_quorvane))
        for name, extra in (("floor", ()), ("floor + icon + title", ("icon", "title"))):
            run = bench.start_floor(3600000, shown, log_name="floor.log", extra=extra)
            runs.append((name, run, FLOOR_TIMER_ID, bench.stop_floor))
        settle(args.settle)
        figures = collections.defaultdict(list)
        for _ in range(rounds):
            for name, run, timer, _stop in runs:
                figures[name].append(driven_cpu(bench, run, timer, n))
        for _name, run, _timer, stop in runs:
            stop(run)
        log(f"  main window {view} (milliseconds per refresh; 'seconds' is wall time per "
            f"refresh, in ms):")
        log(f"    {'program':22}" + "".join(f" {c:>11}" for c in cols))
        medians = {}
        for name, _run, _timer, _stop in runs:
            medians[name] = {c: statistics.median(f[c] for f in figures[name]) for c in cols}
            log(f"    {name:22}" + "".join(f" {medians[name][c]:11.3f}" for c in cols[:-1]) +
                f" {medians[name]['seconds'] * 1000:11.3f}")
        for name in [r[0] for r in runs if not r[0].startswith("floor")]:
            q, f = medians[name], medians["floor"]
            ratios.append((f"{name}, {view}", q["process"] / f["process"], q["all"] / f["all"]))
    log(f"  Ratio to the floor (target <= {TARGET_RATIO}):")
    for name, process, everything in ratios:
        log(f"    {name:22} process {process:6.2f}   all {everything:6.2f}")
    log()


def show_counters(title, before, after):
    log(f"  {title}")
    for name in before:
        b, a = before[name], after.get(name)
        if b in (None, "n/a", "0") and a in (None, "n/a", "0"):
            log(f"    {name:18} {'n/a':>14}")
            continue
        try:
            change = f"{int(a) - int(b):+14}"
        except (TypeError, ValueError):
            change = ""
        log(f"    {name:18} {str(b):>14} -> {str(a):>14} {change}")


def soak_part(bench, args):
    log(f"== Soak: {args.soak_refreshes} driven refreshes, {args.free_ups} free-ups of 8 MB")
    s = bench.session
    for view in ("hidden", "shown"):
        run = bench.start_quorvane(dict(NO_TICKS, FreeNowSize=8, FreeNowAt=1), view == "shown")
        timer = bench.display_timer_id(run)
        bench.probe("send", run.timers, WM_TIMER, timer, 0, 100)  # first-use work out of the way
        before = bench.counters(run)
        sample = CpuSample(s, run.program.process.pid)
        sent = bench.probe("send", run.timers, WM_TIMER, timer, 0, args.soak_refreshes)
        cpu = CpuSample(s, run.program.process.pid).since(sample)
        after = bench.counters(run)
        log(f"  Quorvane, main window {view}: display timer {timer}; {sent['sent']} refreshes in "
            f"{float(sent['seconds']):.1f} s; {cpu['process'] / args.soak_refreshes:.3f} ms "
            f"CPU each (all: {cpu['all'] / args.soak_refreshes:.3f} ms)")
        show_counters("counters before -> after:", before, after)
        if view == "shown":
            free = [c for c in s.children(run.main) if c.cls == "Button" and c.text == "&Free"]
            if not free:
                raise RuntimeError("no Free button")
            command = (BN_CLICKED << 16) | free[0].id
            bench.probe("send", run.main, WM_COMMAND, command, int(free[0].hwnd, 16), 10)
            before = bench.counters(run)
            sent = bench.probe("send", run.main, WM_COMMAND, command, int(free[0].hwnd, 16),
                               args.free_ups)
            after = bench.counters(run)
            boxes = s.windows(cls="#32770", pid=run.pid)
            log(f"  Quorvane, {sent['sent']} free-ups of 8 MB (the Free button's command) in "
                f"{float(sent['seconds']):.1f} s{'; a box came up' if boxes else ''}")
            show_counters("counters before -> after:", before, after)
        bench.stop_quorvane(run)

    run = bench.start_floor(3600000, False)
    bench.probe("send", run.timers, WM_TIMER, FLOOR_TIMER_ID, 0, 100)
    before = bench.counters(run)
    sample = CpuSample(s, run.program.process.pid)
    sent = bench.probe("send", run.timers, WM_TIMER, FLOOR_TIMER_ID, 0, args.soak_refreshes)
    cpu = CpuSample(s, run.program.process.pid).since(sample)
    after = bench.counters(run)
    log(f"  floor, hidden: {sent['sent']} refreshes in {float(sent['seconds']):.1f} s; "
        f"{cpu['process'] / args.soak_refreshes:.3f} ms CPU each "
        f"(all: {cpu['all'] / args.soak_refreshes:.3f} ms)")
    show_counters("counters before -> after:", before, after)
    bench.stop_floor(run)
    log()


def startup_part(bench, args):
    log(f"== Start-up: to the notification icon, then the counters after {args.settle} s; "
        f"median of {args.rounds} rounds")
    s = bench.session
    exes = [("this build", bench.exe)]
    if bench.other_exe:
        exes.append(("other build", bench.other_exe))
    seconds = collections.defaultdict(list)
    counters = collections.defaultdict(lambda: collections.defaultdict(list))
    for _ in range(args.rounds):
        for name, exe in exes:
            s.reg_set(SETTINGS_KEY, dict(DEFAULT_SETTINGS, **QUICK_START))
            icons = s.tray_icons()
            began = time.monotonic()
            program = Launched(s, [exe], os.path.join(bench.logs, "startup.log"),
                               launcher=s.launcher)
            if s.tray_icons(expect=icons + 1, timeout_ms=30000) != icons + 1:
                raise RuntimeError(f"{exe}: no notification icon")
            seconds[name].append(time.monotonic() - began)
            _, lines = s.driver("pid", os.path.basename(exe), timeout_ms=30000)
            run = Running(program, int(lines[0]))
            settle(args.settle)
            for key, value in bench.counters(run).items():
                counters[name][key].append(value)
            bench.stop_quorvane(run)
            s.tray_icons(expect=icons, timeout_ms=10000)
    for name, _ in exes:
        log(f"  {name}: {statistics.median(seconds[name]) * 1000:.0f} ms to the icon "
            f"(each round: {', '.join(f'{t * 1000:.0f}' for t in seconds[name])})")
        for key, values in counters[name].items():
            try:
                shown = f"{statistics.median(int(v) for v in values):14.0f}"
            except (TypeError, ValueError):
                shown = f"{'n/a':>14}"
            log(f"    {key:18} {shown}")
    log()


def count_calls(path, start, refreshes):
    with open(path, errors="replace") as f:
        f.seek(start)
        data = f.read()
    calls = collections.Counter(m.group(1) for m in re.finditer(r"\bCall ([\w.]+)\(", data))
    return {name: n / refreshes for name, n in calls.items()}


def calls_part(bench, args):
    log(f"== Calls per refresh (Wine relay trace over {args.calls} driven refreshes)")
    s = bench.session
    s.wine("reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayExclude", "/t", "REG_SZ",
           "/d", RELAY_EXCLUDE, "/f")
    table = {}
    for who in ("Quorvane", "floor"):
        for view in ("hidden", "shown"):
            name = f"{who}-{view}-relay.log"
            path = os.path.join(bench.logs, name)
            if os.path.exists(path):
                os.remove(path)
            env = {"WINEDEBUG": "+relay"}
            if who == "Quorvane":
                run = bench.start_quorvane(NO_TICKS, view == "shown", env, name)
                timer = bench.display_timer_id(run)
            else:
                run = bench.start_floor(3600000, view == "shown", env, name)
                timer = FLOOR_TIMER_ID
            bench.probe("send", run.timers, WM_TIMER, timer, 0, 10)
            time.sleep(1)
            start = os.path.getsize(path)
            bench.probe("send", run.timers, WM_TIMER, timer, 0, args.calls)
            time.sleep(1)
            table[(who, view)] = count_calls(path, start, args.calls)
            (bench.stop_quorvane if who == "Quorvane" else bench.stop_floor)(run)
    s.wine("reg", "delete", r"HKCU\Software\Wine\Debug", "/v", "RelayExclude", "/f", check=False)
    keys = [("Quorvane", "hidden"), ("floor", "hidden"), ("Quorvane", "shown"), ("floor", "shown")]
    names = sorted({n for k in keys for n in table[k]},
                   key=lambda n: (-table[("Quorvane", "shown")].get(n, 0), n))
    log(f"  {'call':40}" + "".join(f" {who[:5] + ' ' + view:>14}" for who, view in keys))
    for n in names:
        values = [table[k].get(n, 0) for k in keys]
        if max(values) < 0.05:
            continue
        log(f"  {n[:40]:40}" + "".join(f" {v:14.2f}" for v in values))
    log()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "win64"))
    ap.add_argument("--exe", help="another Quorvane.exe to measure (default: the x86_64 one "
                    "of --build)")
    ap.add_argument("--program", choices=("win64", "win32"), default="win64",
                    help="the kind of --exe and --other-exe: win32 runs them under QEMU, "
                    "for the start-up part only")
    ap.add_argument("--work", default=os.path.join(ROOT, "build", "bench-resident"))
    ap.add_argument("--only", default="startup,cpu,driven,soak,calls",
                    help="parts to run, comma-separated")
    ap.add_argument("--fast-refreshes", type=int, default=100, help="at DisplayDelay 100 ms")
    ap.add_argument("--slow-refreshes", type=int, default=20, help="at DisplayDelay 2000 ms")
    ap.add_argument("--delays", default="100,2000",
                    help="the DisplayDelay values of the timer-driven part, comma-separated")
    ap.add_argument("--cpu-rounds", type=int, default=3,
                    help="rounds of the timer-driven part (each program once per round)")
    ap.add_argument("--driven-refreshes", type=int, default=1000,
                    help="refreshes per program and round in the driven part")
    ap.add_argument("--rounds", type=int, default=5, help="rounds of the driven part")
    ap.add_argument("--other-exe", help="another x86_64 Quorvane.exe to compare with in the "
                    "start-up and driven parts (say, the build before a change)")
    ap.add_argument("--soak-refreshes", type=int, default=10000)
    ap.add_argument("--free-ups", type=int, default=1000)
    ap.add_argument("--calls", type=int, default=200, help="refreshes traced per case")
    ap.add_argument("--settle", type=float, default=2.0,
                    help="seconds between a program's start and its measurement")
    ap.add_argument("--quick", action="store_true",
                    help="smaller counts (40, 5, 300x2, 1000, 100, 50): a check that it runs")
    args = ap.parse_args()
    if args.quick:
        args.fast_refreshes, args.slow_refreshes, args.driven_refreshes = 40, 5, 300
        args.rounds = args.cpu_rounds = 2
        args.soak_refreshes, args.free_ups, args.calls = 1000, 100, 50
    parts = set(args.only.split(","))
    if args.program == "win32" and parts != {"startup"}:
        ap.error("--program win32 measures the start-up part only (--only startup)")

    bench = Bench(args)
    began = time.monotonic()
    try:
        bench.session.start()
        log(f"{bench.exe}\nWine {bench.session.wine('--version').strip()}, "
            f"{os.cpu_count()} CPUs, load {os.getloadavg()[0]:.1f}\n")
        if "startup" in parts:
            startup_part(bench, args)
        if "cpu" in parts:
            cpu_part(bench, args)
        if "driven" in parts:
            driven_part(bench, args)
        if "soak" in parts:
            soak_part(bench, args)
        if "calls" in parts:
            calls_part(bench, args)
    finally:
        bench.session.stop()
    log(f"resident_bench: done in {time.monotonic() - began:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
