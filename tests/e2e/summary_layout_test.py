"""The main window's memory summary on this machine (24 GB: figures of eight
digits): every figure whole, clear of its neighbours, of the row labels and of
the bevels, and under its column head. Checked from the controls' rectangles
and the widths of their texts in their own fonts, as the driver measures them,
once with the fonts that the prefix has and once with the bitmap
"MS Sans Serif" of fonts-wine installed in it (the face the program asks for,
with the metrics it has on Windows)."""

import collections
import os
import shutil
import subprocess
import unittest

from program_case import ProgramCase
from wine_session import WM_LBUTTONUP, poll

# The least space between two neighbours in a row, in pixels.
GAP = 3
FRAME_CLASS = "QuorvaneFrame"  # the backend's panels and bevels
BITMAP_FACE = "/usr/share/wine/fonts/sserife.fon"

# The fonts the program shows its labels in: the figures' font, its bold, and
# the window's own font.
FONTS = ("MS Sans Serif:11:0", "MS Sans Serif:11:1", "MS Sans Serif:10:0")

# A child window as the driver's layout command reports it: its rectangle in
# the main window's client area, and the width of its text in its own font.
Item = collections.namedtuple("Item", "hwnd cls visible left top right bottom text_width font text")


def parse_layout(lines):
    """The driver's layout lines as Items. The driver cannot read another
    process's font under Wine, so it measures each text in each of FONTS; a
    label is as wide as its text, so its font is one whose width matches its
    window's (None when none does, and the widest of them is taken)."""
    items = []
    for line in lines:
        hwnd, cls, visible, *numbers, own, named, text = (line.split("\t", 9) + [""])[:10]
        left, top, right, bottom = (int(v) for v in numbers)
        widths = [int(w) for w in named.split(",")] if named else []
        width, font = int(own), "own"
        if width < 0:
            matching = [f for f, w in zip(FONTS, widths) if w == right - left]
            font = " or ".join(matching) or None
            width = right - left if matching else max(widths, default=0)
        items.append(Item(hwnd, cls, visible == "1", left, top, right, bottom, width, font, text))
    return items


def span(item):
    """Where a right-aligned label's text is drawn: its right part."""
    return item.right - item.text_width, item.right


class SummaryLayoutTest(ProgramCase):
    """One program with its main window shown; the summary read once."""

    fonts = "the prefix's own fonts"
    shot = "summary.png"

    @classmethod
    def setUpClass(cls):
        # The defaults, whatever earlier classes stored: no first-run box, and
        # no background clean or box in front of the summary.
        cls.seed_settings()
        cls.prepare_fonts()
        cls.start_program()

    @classmethod
    def prepare_fonts(cls):
        pass

    def show_summary(self):
        """Shows the main window, waits for the figures, and returns its
        controls and the machine's memory figures."""
        s = self.session()
        main = self.main_window()
        self.wait_splash_gone()
        s.driver("tray", main.hwnd, WM_LBUTTONUP)
        self.wait_visible(main.hwnd)
        mem = s.memory()
        totals = {str(mem["totalPhysKb"]), str(mem["totalPageFileKb"])}

        def filled():
            _, lines = s.driver("layout", main.hwnd, *FONTS)
            items = parse_layout(lines)
            texts = {i.text for i in items}
            return items if "0000" not in texts and totals <= texts else None

        items = poll(filled, timeout=5)
        self.assertIsNotNone(items, f"summary not filled with the totals {totals}")
        return main, items, mem

    def rows(self, items):
        """The two rows, each as its bevel and the labels inside it, left to
        right (the row label first)."""
        rows = []
        for name in ("Physical :", "Swap space:"):
            label = next((i for i in items if i.text == name), None)
            self.assertIsNotNone(label, f"no {name!r} label")
            middle = (label.top + label.bottom) // 2
            bevels = [i for i in items if i.cls == FRAME_CLASS and i.top <= middle < i.bottom
                      and i.left <= label.left and label.right <= i.right]
            self.assertTrue(bevels, f"no bevel around {name!r}")
            bevel = min(bevels, key=lambda b: (b.right - b.left) * (b.bottom - b.top))
            inside = [i for i in items if i.cls == "Static" and i.visible
                      and bevel.top <= (i.top + i.bottom) // 2 < bevel.bottom]
            rows.append((bevel, sorted(inside, key=lambda i: i.left)))
        return rows

    def test_figures_whole_apart_and_under_their_heads(self):
        s = self.session()
        main, items, mem = self.show_summary()
        log = s.log
        log(f"    fonts: {self.fonts}")
        for i in items:
            if i.cls == "Static" and i.text:
                log(f"    {i.text!r:>14}: window {i.left}..{i.right} x {i.top}..{i.bottom}, "
                    f"text {i.text_width} px in {i.font}")
        self.screenshot_window(main.hwnd)
        unknown = [i.text for i in items if i.cls == "Static" and i.text and i.font is None]
        self.assertEqual(unknown, [], "labels whose width is their text's in none of the fonts")

        (phys_bevel, phys), (swap_bevel, swap) = self.rows(items)
        self.assertEqual([i.text for i in phys][:2], ["Physical :", str(mem["totalPhysKb"])])
        self.assertRegex(phys[-1].text, r"^\(\d+% load\)$")
        self.assertEqual(len(phys), 4, [i.text for i in phys])
        self.assertEqual([i.text for i in swap][:2], ["Swap space:", str(mem["totalPageFileKb"])])
        self.assertEqual(len(swap), 3, [i.text for i in swap])

        for bevel, row in ((phys_bevel, phys), (swap_bevel, swap)):
            for item in row:
                self.assertGreaterEqual(item.right - item.left, item.text_width,
                                        f"{item.text!r} is cut: its window is narrower")
                self.assertTrue(bevel.top < item.top and item.bottom < bevel.bottom,
                                f"{item.text!r} crosses the bevel's top or bottom")
            self.assertGreater(span(row[0])[0], bevel.left, f"{row[0].text!r} on the bevel")
            self.assertLess(span(row[-1])[1], bevel.right, f"{row[-1].text!r} on the bevel")
            for left, right in zip(row, row[1:]):
                gap = span(right)[0] - span(left)[1]
                self.assertGreaterEqual(gap, GAP, f"{left.text!r} and {right.text!r} "
                                        f"{'overlap' if gap < 0 else 'touch'} ({gap} px apart)")

        # Right-aligned columns, the same in both rows, each figure under its head.
        self.assertEqual(phys[1].right, swap[1].right, "total columns differ")
        self.assertEqual(phys[2].right, swap[2].right, "free columns differ")
        for head, figures in (("Total kb:", (phys[1], swap[1])), ("Free kb:", (phys[2], swap[2]))):
            heading = next(i for i in items if i.text == head)
            for figure in figures:
                left, right = span(figure)
                self.assertTrue(left < heading.right and heading.right - heading.text_width < right,
                                f"{figure.text!r} ({left}..{right}) is not under {head!r}")

    def screenshot_window(self, hwnd):
        """A screenshot of the screen, and a copy cut to the window."""
        path = self.screenshot(self.shot)
        info = self.session().info(hwnd)
        left, top, right, bottom = (int(v) for v in info["rect"].split(","))
        cut = os.path.splitext(path)[0] + "-window.png"
        subprocess.run(["convert", path, "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
                        "+repage", cut], check=True, timeout=30)
        self.session().log(f"    window: {cut}")


class SummaryLayoutBitmapFaceTest(SummaryLayoutTest):
    """The same with the bitmap "MS Sans Serif" in the prefix's font folder,
    which a fresh prefix of Debian's Wine lacks (it shows DejaVu Sans then).
    The font goes again when the class ends, so later starts see the prefix
    as it was."""

    fonts = "the bitmap MS Sans Serif installed in the prefix"
    shot = "summary-bitmap-face.png"
    installed = None

    @classmethod
    def prepare_fonts(cls):
        folder = os.path.join(cls.session().prefix, "drive_c", "windows", "Fonts")
        target = os.path.join(folder, os.path.basename(BITMAP_FACE))
        if not os.path.exists(BITMAP_FACE):
            raise unittest.SkipTest("fonts-wine's sserife.fon is not installed")
        if not os.path.exists(target):
            os.makedirs(folder, exist_ok=True)
            shutil.copyfile(BITMAP_FACE, target)
            cls.installed = target

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        if cls.installed:
            os.remove(cls.installed)
            cls.installed = None

    def test_figures_whole_apart_and_under_their_heads(self):
        _, lines = self.session().driver("textwidth", "MS Sans Serif", 11, 0, "0")
        face = dict(line.split("=", 1) for line in lines)["face"]
        self.assertEqual(face, "MS Sans Serif", "the bitmap face is not in use")
        super().test_figures_whole_apart_and_under_their_heads()
