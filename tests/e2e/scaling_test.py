"""Display scaling: the program under a screen of 120, 144 and 192 DPI (the
user's 125%, 150% and 200%), set in the prefix as Windows keeps it. Each
scale has a Wine session and prefix of its own, made with that DPI, since
Wine's desktop process (which draws the stand-in notification area) keeps
the DPI it started with.

Each window is its 96-DPI design at the screen's scale (its client area the
design's size times DPI/96, within 2 pixels); every text of every window fits
its control, measured in the control's font with the room the control leaves
it, and no two controls overlap. At 150% also: the notification icon is the
drawing made for the small-icon size that the system reports, not a larger
one shrunk; the main window and the options dialog answer WM_GETDPISCALEDSIZE
(Windows' question before a move to a screen of another DPI) with their
design's size at the new scale, and a WM_DPICHANGED (the move itself) lays
them out at the new scale; screenshots of every window, in one of which the
see-through pixels of a button's picture, resampled for the scale, show the
button's face.

The driver measures the texts in fonts named on its command line, because it
cannot learn another process's font under Wine. The candidates are the
design's fonts at the screen's scale in the faces the program may take there:
"MS Sans Serif" itself, or the scalable face it takes where that bitmap face
lacks the size (Tahoma here); for labels also a few pixels smaller, as a
label's font keeps to the height of its line in the design. Which of them a
label has is found from its size, as a label is exactly as large as its text
in its font; the other controls have the window's own font at the screen's
scale, in the face that the labels of that font show. A text that no label's
font explains is measured in the font its design names, in the wider of the
faces."""

import itertools
import os
import subprocess

from program_case import Config, ProgramCase, also_win32
from wine_session import WM_LBUTTONUP, Session, poll

FORM_CLASS = "QuorvaneForm"
FRAME_CLASS = "QuorvaneFrame"
FACES = ("MS Sans Serif", "Tahoma")
# How much smaller than the scaled design a label's font may be.
SMALLER = 6

# Each window's client area at 96 DPI, and its fonts: (height, bold,
# underline), the window's own first. Texts in a font of their own that no
# label shows on one line are named (the about box's word-wrapped line).
MAIN = dict(title=None, client=(287, 189), fonts=[(10, 0, 0), (11, 0, 0), (11, 1, 0)], glyph=16)
OPTIONS = dict(title="Options", client=(286, 268), fonts=[(10, 0, 0)], glyph=18)
ABOUT = dict(title="About...", client=(449, 276),
             fonts=[(13, 0, 0), (30, 1, 0), (15, 1, 0), (10, 0, 0), (13, 0, 1)], glyph=18,
             named={"Lumbrel clone.": (10, 0, 0)})
SPLASH_CLIENT = (280, 200)

# Controls that hold others, which lie under them (group boxes aside).
CONTAINERS = (FRAME_CLASS, "SysTabControl32")


def scaled(design, dpi):
    """The program's rule: the nearest pixel, halves up."""
    return (design * dpi + 48) // 96


def pixels(path, left, top, width, height):
    """The pixels of a part of a screenshot, as rows of (red, green, blue)."""
    data = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{left}+{top}", "+repage",
                           "-depth", "8", "rgb:-"], check=True, capture_output=True,
                          timeout=30).stdout
    row = 3 * width
    return [[tuple(data[y * row + x * 3:y * row + x * 3 + 3]) for x in range(width)]
            for y in range(height)]


class Measured:
    """One text of a window as the driver's textfit command reports it."""

    def __init__(self, line):
        (self.hwnd, self.kind, *box, room_w, room_h, widths, heights,
         self.text) = (line.split("\t", 10) + [""])[:11]
        self.left, self.top, self.right, self.bottom = (int(v) for v in box)
        self.room = (int(room_w), int(room_h))
        self.sizes = list(zip((int(w) for w in widths.split(",")),
                              (int(h) for h in heights.split(","))))

    @property
    def box(self):
        return (self.right - self.left, self.bottom - self.top)

    def __repr__(self):
        return f"{self.kind} {self.text!r} {self.box}"


class ScaledTest(ProgramCase):
    """The program started with the screen at `dpi`, in a prefix of its own."""

    dpi = None
    own_session = None

    @classmethod
    def session(cls):
        return cls.own_session

    @classmethod
    def setUpClass(cls):
        main = Config.session
        cls.own_session = Session(os.path.join(main.work, f"dpi{cls.dpi}"), main.driver_exe,
                                  kind=main.kind, log=main.log, dpi=cls.dpi)
        Config.more_sessions.append(cls.own_session)
        cls.own_session.start()
        cls.seed_settings(SplashDelay=100)
        cls.start_program()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.own_session.stop()

    # --- helpers ---------------------------------------------------------------

    def fonts(self, window, dpi=None):
        """The candidate fonts of a window at `dpi` (the screen's), as
        (name for the driver, design font, face, smaller by) tuples."""
        dpi = dpi or self.dpi
        return [(f"{face}:{scaled(h, dpi) - less}:{b}:{u}", (h, b, u), face, less)
                for (h, b, u), face, less in itertools.product(window["fonts"], FACES,
                                                                range(SMALLER + 1))]

    def measure(self, hwnd, window, dpi=None):
        """Every text of the window with the size it has in its font,
        identified as the module's doc says."""
        fonts = self.fonts(window, dpi)
        dpi = dpi or self.dpi
        _, lines = self.session().driver("textfit", hwnd, "--glyph",
                                         scaled(window["glyph"], dpi), *[f[0] for f in fonts])
        items = [Measured(line) for line in lines]
        labels = [i for i in items if i.kind in ("static", "wrapping")]
        # The faces that the labels show each design font in.
        faces = {}
        for item in labels:
            for i, size in enumerate(item.sizes):
                if size == item.box:
                    faces.setdefault(fonts[i][1], set()).add(fonts[i][2])
        named = window.get("named", {})
        for item in items:
            found = [i for i, size in enumerate(item.sizes) if size == item.box]
            if item not in labels or not found:
                design = next((f for t, f in named.items() if item.text.startswith(t)),
                              window["fonts"][0])
                self.assertTrue(design in faces or design in named.values(),
                                f"no label shows the window's font {design}: {items}")
                found = [i for i, (_, d, face, less) in enumerate(fonts)
                         if d == design and less == 0 and face in faces.get(design, FACES)]
            item.size = max(item.sizes[i] for i in found)
            item.font_name = " or ".join(fonts[i][0] for i in found)
        return items

    def assert_texts_fit(self, hwnd, window, what, dpi=None):
        items = self.measure(hwnd, window, dpi)
        self.assertTrue(items, f"{what}: no texts")
        cut = []
        for item in items:
            (width, height), (room_w, room_h) = item.size, item.room
            if width > room_w or height > room_h:
                cut.append(f"{item.kind} {item.text!r}: {width}x{height} in {item.font_name}, "
                           f"room {room_w}x{room_h}")
        self.assertEqual(cut, [], f"{what} at {dpi or self.dpi} DPI: texts cut off")
        return items

    def assert_apart(self, hwnd, texts, what):
        """No two of the window's controls overlap, but those that hold
        others: panels, bevels, the pages, and the group boxes (known from
        the measured `texts`; a group box is a button to the driver's layout)."""
        groups = {item.hwnd for item in texts if item.kind == "group"}
        _, lines = self.session().driver("layout", hwnd)
        boxes = []
        for line in lines:
            child, cls, visible, *box = line.split("\t")[:7]
            left, top, right, bottom = (int(v) for v in box)
            text = line.split("\t")[-1]
            if (visible != "1" or cls in CONTAINERS or child in groups or right <= left or
                    bottom <= top):
                continue
            boxes.append((text or cls, (left, top, right, bottom)))
        overlapping = []
        for (ta, a), (tb, b) in itertools.combinations(boxes, 2):
            if a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]:
                overlapping.append(f"{ta!r} {a} and {tb!r} {b}")
        self.assertEqual(overlapping, [], f"{what}: controls overlap")

    def assert_client(self, hwnd, design, what, dpi=None):
        dpi = dpi or self.dpi
        client = tuple(int(v) for v in self.session().info(hwnd)["client"].split(","))
        expected = tuple(d * dpi / 96 for d in design)
        self.assertTrue(all(abs(c - e) <= 2 for c, e in zip(client, expected)),
                        f"{what}: client area {client}, the design's {design} at {dpi} DPI is "
                        f"{expected}")

    def shown_main(self):
        s = self.session()
        main = self.main_window()
        splash = s.find(pid=self.pid, title="Splash", exact=True, cls=FORM_CLASS)
        self.assertTrue(s.absent(hwnd=splash.hwnd, visible=True, timeout_ms=8000), "the splash")
        if s.info(main.hwnd)["visible"] != "1":
            s.driver("tray", main.hwnd, WM_LBUTTONUP)
            self.wait_visible(main.hwnd)
        # The figures are filled and laid out.
        poll(lambda: "0000" not in [c.text for c in s.children(main.hwnd)], 5)
        return main

    def open_dialog(self, key, window):
        s = self.session()
        main = self.shown_main()
        s.driver("key", main.hwnd, key)
        return s.find(pid=self.pid, title=window["title"], exact=True, cls=FORM_CLASS,
                      visible=True, timeout_ms=8000)

    def close_dialog(self, dialog):
        s = self.session()
        s.driver("key", dialog.hwnd, "escape")
        self.assertTrue(s.absent(hwnd=dialog.hwnd, visible=True, timeout_ms=5000))

    def options_pages(self, dialog):
        """Turns the options dialog to each page in turn; yields its name."""
        s = self.session()
        for letter, name in (("s", "startup"), ("b", "background"), ("d", "display")):
            self.press_page_key(dialog.hwnd, letter)
            # The page's first check box or label shows.
            first = {"s": "Start automatically with &Windows", "b": "&Enable Auto clean:",
                     "d": "Update memory information every"}[letter]
            self.assertTrue(poll(lambda: any(c.text == first and c.visible
                                             for c in s.children(dialog.hwnd)), 5), name)
            yield name

    # --- the checks of every scale ---------------------------------------------

    def test_1_windows_are_their_design_at_the_screens_scale(self):
        s = self.session()
        main = self.shown_main()
        self.assert_client(main.hwnd, MAIN["client"], "main window")
        splash = s.find(pid=self.pid, title="Splash", exact=True, cls=FORM_CLASS)
        self.assert_client(splash.hwnd, SPLASH_CLIENT, "splash screen")
        for key, window in (("f2", OPTIONS), ("f1", ABOUT)):
            dialog = self.open_dialog(key, window)
            self.assert_client(dialog.hwnd, window["client"], window["title"])
            self.close_dialog(dialog)

    def test_2_every_text_fits_and_no_control_overlaps_another(self):
        main = self.shown_main()
        texts = self.assert_texts_fit(main.hwnd, MAIN, "main window")
        self.assert_apart(main.hwnd, texts, "main window")
        dialog = self.open_dialog("f2", OPTIONS)
        for page in self.options_pages(dialog):
            texts = self.assert_texts_fit(dialog.hwnd, OPTIONS, f"options, {page} page")
            self.assert_apart(dialog.hwnd, texts, f"options, {page} page")
            # The tabs' texts are read from the program's memory, which the
            # driver cannot reach in the 32-bit program under QEMU.
            if not self.win32():
                self.assertEqual(len([t for t in texts if t.kind == "tab"]), 3, texts)
        self.close_dialog(dialog)
        dialog = self.open_dialog("f1", ABOUT)
        texts = self.assert_texts_fit(dialog.hwnd, ABOUT, "about box")
        self.assert_apart(dialog.hwnd, texts, "about box")
        self.close_dialog(dialog)


class Scaled120Test(ScaledTest):
    dpi = 120


class Scaled192Test(ScaledTest):
    dpi = 192


@also_win32
class Scaled144Test(ScaledTest):
    """150%, on both programs, with the icon, the change of DPI and the
    screenshots."""

    dpi = 144

    def test_3_the_icon_is_drawn_for_the_small_icon_size(self):
        s = self.session()
        self.main_window()
        self.assertEqual(s.tray_icons(expect=1, timeout_ms=10000), 1)
        exe = s.windows_path(Config.exe)
        # Background cleaning is on: the idle picture is TRAYDEFAULT, shown
        # as the image drawn for the small-icon size (24 pixels at 150%).
        # The icon may still show the start-up clean's picture, or not yet be
        # painted again, when the window is there: wait for it to match.
        seen = []

        def shown():
            seen[:] = [s.driver("trayicon", exe, "TRAYDEFAULT", check=False)]
            return seen[0][0] == 0
        poll(shown, 10 * s.slowness, interval=0.25)
        rc, lines = seen[0]
        self.assertEqual(rc, 0, lines)
        self.assertTrue(lines[0].startswith(f"match {scaled(16, self.dpi)} "), lines)
        self.assertTrue(lines[0].endswith(", drawn"), lines)

    def dpi_changed(self, hwnd, dpi, suggest=True):
        """Sends WM_DPICHANGED for `dpi`, suggesting the window's place with
        the design's client area at that scale inside the frame it has. The
        suggestion goes into the program's memory, which the 32-bit program
        under QEMU does not see written from outside: it gets none (as the
        test of the 64-bit one also sends once)."""
        s = self.session()
        suggest = suggest and not self.win32()
        info = s.info(hwnd)
        left, top, right, bottom = (int(v) for v in info["rect"].split(","))
        client_w, client_h = (int(v) for v in info["client"].split(","))
        args = []
        if suggest:
            design = MAIN["client"] if hwnd == self.main_window().hwnd else OPTIONS["client"]
            frame_w, frame_h = right - left - client_w, bottom - top - client_h
            args = [left, top, left + frame_w + scaled(design[0], dpi),
                    top + frame_h + scaled(design[1], dpi)]
        s.driver("dpichanged", hwnd, dpi, *args)

    def assert_scaled_size(self, hwnd, design, dpi, what):
        """The window's answer when Windows asks its size at `dpi` before a
        move to a screen of that DPI (WM_GETDPISCALEDSIZE, which Wine never
        sends): its design's client area at that scale in the frame that its
        styles have there. The size goes through the program's memory, which
        the 32-bit program under QEMU does not see written from outside."""
        if self.win32():
            return
        _, lines = self.session().driver("dpiscaledsize", hwnd, dpi)
        answer, width, height, frame_w, frame_h = map(int, lines[0].split())
        self.assertEqual(answer, 1, f"{what}: sets no size of its own at {dpi} DPI")
        self.assertEqual((width - frame_w, height - frame_h),
                         (scaled(design[0], dpi), scaled(design[1], dpi)),
                         f"{what}: the client area of its size at {dpi} DPI ({width}x{height} "
                         f"with a frame of {frame_w}x{frame_h})")

    def test_4_a_change_of_dpi_lays_the_windows_out_at_the_new_scale(self):
        main = self.shown_main()
        self.assert_scaled_size(main.hwnd, MAIN["client"], 192, "main window")
        before = {i.text: i.box for i in self.measure(main.hwnd, MAIN)}
        self.dpi_changed(main.hwnd, 192)
        self.assert_client(main.hwnd, MAIN["client"], "main window after the change", 192)
        after = self.assert_texts_fit(main.hwnd, MAIN, "main window after the change", 192)
        # Every text in a larger font.
        smaller = [(i.text, before[i.text], i.box) for i in after
                   if i.text in before and i.box[1] <= before[i.text][1]]
        self.assertEqual(smaller, [], "texts no taller after the change (text, before, after)")
        self.assert_apart(main.hwnd, after, "main window after the change")
        # Back, this time without a suggested place: the window keeps its
        # top-left corner and takes its design's size.
        corner = self.session().info(main.hwnd)["rect"].split(",")[:2]
        self.dpi_changed(main.hwnd, self.dpi, suggest=False)
        self.assert_client(main.hwnd, MAIN["client"], "main window changed back")
        self.assertEqual(self.session().info(main.hwnd)["rect"].split(",")[:2], corner)
        self.assert_texts_fit(main.hwnd, MAIN, "main window changed back")

        dialog = self.open_dialog("f2", OPTIONS)
        self.assert_scaled_size(dialog.hwnd, OPTIONS["client"], 192, "options")
        self.dpi_changed(dialog.hwnd, 192)
        self.assert_client(dialog.hwnd, OPTIONS["client"], "options after the change", 192)
        for page in self.options_pages(dialog):
            texts = self.assert_texts_fit(dialog.hwnd, OPTIONS,
                                          f"options, {page} page, after the change", 192)
            self.assert_apart(dialog.hwnd, texts, f"options, {page} page, after the change")
        self.dpi_changed(dialog.hwnd, self.dpi)
        self.assert_client(dialog.hwnd, OPTIONS["client"], "options changed back")
        self.close_dialog(dialog)

    def assert_picture_see_through(self, shot, dialog):
        """The OK button's picture, resampled for the scale over the button's
        face: its see-through pixels show the face colour. Its top rows are
        see-through, and so is the whole row of the button there, beside the
        picture and above the caption (the picture is taller than the text):
        all of it is the face colour seen at the button's left, inside its
        edges and focus rectangle."""
        s = self.session()
        button = next(c for c in s.children(dialog.hwnd) if c.cls == "Button" and c.text == "OK")
        left, top, right, bottom = map(int, s.info(button.hwnd)["rect"].split(","))
        glyph = scaled(OPTIONS["glyph"], self.dpi)
        glyph_top = (bottom - top - glyph) // 2
        inset = scaled(6, self.dpi)
        box = pixels(shot, left, top, right - left, bottom - top)
        face = box[(bottom - top) // 2][inset]
        for y in (glyph_top, glyph_top + 1):
            row = box[y][inset:right - left - inset]
            other = [(x + inset, colour) for x, colour in enumerate(row) if colour != face]
            self.assertEqual(other[:4], [], f"the OK button's row {y} beside and in its "
                             f"picture's see-through top: the face is {face}")

    def test_5_screenshots(self):
        """The windows at 150%, each also cut out (window-scaled-*.png)."""
        main = self.shown_main()
        self.screenshot("scaled-main.png", main.hwnd)
        dialog = self.open_dialog("f2", OPTIONS)
        for page in self.options_pages(dialog):
            shot = self.screenshot(f"scaled-options-{page}.png", dialog.hwnd)
        self.assert_picture_see_through(shot, dialog)
        self.close_dialog(dialog)
        dialog = self.open_dialog("f1", ABOUT)
        self.screenshot("scaled-about.png", dialog.hwnd)
        # The link's window, which answers clicks and shows the hand, covers
        # its whole box of the design (306, 200, 113 x 16 in the panel at
        # 8, 8) at this scale, and its right-aligned text where that is
        # wider (a scalable face may be, here), with the right edge kept.
        s = self.session()
        link = [c for c in s.children(dialog.hwnd) if c.text == "http://example.org/"]
        self.assertEqual(len(link), 1)
        _, lines = s.driver("layout", dialog.hwnd)
        placed = [tuple(int(v) for v in line.split("\t")[3:7]) for line in lines
                  if line.split("\t")[0] == link[0].hwnd]
        box = tuple(scaled(v, self.dpi) for v in (314, 208, 314 + 113, 208 + 16))
        self.assertEqual(len(placed), 1)
        left, top, right, bottom = placed[0]
        self.assertTrue(left <= box[0] + 1 and abs(top - box[1]) <= 1 and
                        abs(right - box[2]) <= 1 and bottom >= box[3] - 1,
                        f"the link at {placed[0]}, its box at {self.dpi} DPI {box}")
        self.close_dialog(dialog)
