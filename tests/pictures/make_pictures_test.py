"""Checks of resources/make_pictures.py: the pictures the program loads, the bytes of the
icon and bitmap files (read back by a small decoder of its own), and the errors reported
for malformed drawings."""

import contextlib
import io
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "resources"))
sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
import make_pictures  # noqa: E402

ART = os.path.join(ROOT, "resources", "art")
OLIVE = (0x80, 0x80, 0x00)
GREY, WHITE = (0x80, 0x80, 0x80), (0xFF, 0xFF, 0xFF)


def unpack_rows(data, offset, width, height, bpp):
    """Indices of a bottom-up, 4-byte-aligned pixel array, returned top row first."""
    stride = (width * bpp + 31) // 32 * 4
    rows = []
    for r in range(height):
        row = data[offset + r * stride:offset + (r + 1) * stride]
        if bpp == 8:
            rows.append(list(row[:width]))
        elif bpp == 4:
            rows.append([(row[x // 2] >> (4 if x % 2 == 0 else 0)) & 0xF for x in range(width)])
        else:
            rows.append([(row[x // 8] >> (7 - x % 8)) & 1 for x in range(width)])
    rows.reverse()
    return rows, offset + height * stride


def read_palette(data, offset, count):
    return [(data[offset + 4 * i + 2], data[offset + 4 * i + 1], data[offset + 4 * i])
            for i in range(count)]


BI_RGB, BI_RLE8 = 0, 1


def decode_rle8(data, offset, width, height):
    """Indices of BI_RLE8 pixels, top row first; None where the codes skip a pixel.
    Returns them with the offset after the end-of-bitmap code."""
    rows = [[None] * width for _ in range(height)]
    x, y = 0, height - 1  # the codes start at the bottom row
    at = offset
    while True:
        count, value = data[at], data[at + 1]
        at += 2
        if count:
            assert x + count <= width, f"run past the end of row {y}"
            rows[y][x:x + count] = [value] * count
            x += count
        elif value == 0:  # end of row
            x, y = 0, y - 1
        elif value == 1:  # end of bitmap
            return rows, at
        elif value == 2:  # skip right and up
            x, y = x + data[at], y - data[at + 1]
            at += 2
        else:  # `value` literal indices, padded to a 16-bit word
            assert x + value <= width, f"literal past the end of row {y}"
            rows[y][x:x + value] = data[at:at + value]
            x += value
            at += value + value % 2
        assert y >= 0, "codes past the top row"


def read_bmp(data):
    """Width, height, bits per pixel and the pixels' colours of a .bmp file; the header
    fields biCompression, biSizeImage and biClrUsed as a dict."""
    magic, size, _, _, pixels_at = struct.unpack_from("<2sIHHI", data)
    assert magic == b"BM" and size == len(data)
    header = struct.unpack_from("<IiiHHIIiiII", data, 14)
    _, width, height, _, bpp, compression, image_size, _, _, used, _ = header
    assert height > 0
    palette = read_palette(data, 54, used or 1 << bpp)
    assert pixels_at == 54 + 4 * len(palette)
    if compression == BI_RLE8:
        assert bpp == 8
        rows, end = decode_rle8(data, pixels_at, width, height)
        assert all(i is not None for row in rows for i in row), "pixels left undrawn"
    else:
        assert compression == BI_RGB
        rows, end = unpack_rows(data, pixels_at, width, height, bpp)
    assert end == len(data) and image_size == end - pixels_at
    fields = {"compression": compression, "image_size": image_size, "colours_used": used}
    return width, height, bpp, [[palette[i] for i in row] for row in rows], fields


def read_ico(data):
    """Each image as (size, bpp, pixels with None where the mask makes them see-through)."""
    _, kind, count = struct.unpack_from("<HHH", data)
    assert kind == 1
    images = []
    for n in range(count):
        w, h, _, _, _, bpp, length, at = struct.unpack_from("<BBBBHHII", data, 6 + 16 * n)
        _, bw, bh, _, hbpp, _, _, _, _, used, _ = struct.unpack_from("<IiiHHIIiiII", data, at)
        assert (bw, bh, hbpp) == (w, 2 * h, bpp)
        palette = read_palette(data, at + 40, used or 1 << bpp)
        colours, after = unpack_rows(data, at + 40 + 4 * len(palette), w, h, bpp)
        mask, end = unpack_rows(data, after, w, h, 1)
        assert end == at + length
        pixels = [[None if mask[y][x] else palette[colours[y][x]] for x in range(w)]
                  for y in range(h)]
        images.append((w, bpp, pixels))
    return images


def write_case(folder, files):
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)


class ProgramPictures(unittest.TestCase):
    """The pictures built from resources/art have the sizes and depths the program expects."""

    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.TemporaryDirectory()
        assert make_pictures.main(["make_pictures", ART, cls.out.name]) == 0

    def load(self, name):
        with open(os.path.join(self.out.name, name), "rb") as f:
            return f.read()

    def test_icons_hold_an_image_of_16_colours_for_every_scale(self):
        # The notification area's small icons at 100%, 125%, 150% and 200%; the
        # window's large icon at 100% and 150% as well.
        expected = {"mainicon.ico": [48, 32, 24, 20, 16]}
        for name in ("traydefault.ico", "traydisabled.ico", "trayworking.ico"):
            expected[name] = [32, 24, 20, 16]
        for name, sizes in expected.items():
            with self.subTest(name):
                images = read_ico(self.load(name))
                self.assertEqual([(w, bpp) for w, bpp, _ in images], [(s, 4) for s in sizes])

    def test_bitmaps(self):
        expected = {
            "splash.bmp": (280, 200, 8),
            "aboutpic.bmp": (91, 109, 8),
            "wizard.bmp": (328, 628, 8),
            "optionsglyph.bmp": (32, 16, 4),
            "aboutglyph.bmp": (32, 16, 4),
            "minimizeglyph.bmp": (32, 16, 4),
            "exitglyph.bmp": (32, 16, 4),
            "okglyph.bmp": (36, 18, 4),
            "cancelglyph.bmp": (36, 18, 4),
        }
        for name, (width, height, bpp) in expected.items():
            with self.subTest(name):
                w, h, depth, pixels, fields = read_bmp(self.load(name))
                self.assertEqual((w, h, depth), (width, height, bpp))
                if depth == 8:
                    # Run-length encoded, with a palette of just the colours drawn.
                    self.assertEqual(fields["compression"], BI_RLE8)
                    used = {c for row in pixels for c in row}
                    self.assertEqual(fields["colours_used"], len(used))
                if name.endswith("glyph.bmp"):
                    # Speed buttons take the bottom-left pixel as the see-through colour;
                    # both states must use it for their background.
                    self.assertEqual(pixels[-1][0], OLIVE)
                    self.assertEqual(pixels[-1][w // 2], OLIVE)

    def test_button_glyphs_grey_their_own_shape_when_disabled(self):
        # The normal half shows the sign in its colour; the disabled half is the same
        # shape in grey with a white edge, and nothing else.
        for name, sign_colour in (("okglyph.bmp", (0x00, 0xFF, 0x00)),
                                  ("cancelglyph.bmp", (0xFF, 0x00, 0x00))):
            with self.subTest(name):
                w, _, _, pixels, _ = read_bmp(self.load(name))
                half = w // 2
                normal = [row[:half] for row in pixels]
                disabled = [row[half:] for row in pixels]
                self.assertIn(sign_colour, {c for row in normal for c in row})
                self.assertLessEqual({c for row in disabled for c in row}, {GREY, WHITE, OLIVE})
                ink = {(x, y) for y, row in enumerate(normal) for x, c in enumerate(row)
                       if c != OLIVE}
                grey = {(x, y) for y, row in enumerate(disabled) for x, c in enumerate(row)
                        if c == GREY}
                self.assertEqual(grey, ink)

    @unittest.skipUnless(shutil.which("convert"), "ImageMagick is not installed")
    def test_imagemagick_reads_the_bitmaps_as_drawn(self):
        # Another reader of the compressed files sees the pixels of the scene as painted.
        for name, scene in (("splash.bmp", "splash.scene"), ("aboutpic.bmp", "aboutpic.scene")):
            with self.subTest(name):
                picture = make_pictures.render_scene(ART, scene)
                raw = subprocess.run(
                    ["convert", os.path.join(self.out.name, name), "-depth", "8", "rgb:-"],
                    check=True, capture_output=True).stdout
                self.assertEqual(raw, bytes(v for row in picture.rows for c in row for v in c))

    def test_tray_pictures_differ_at_16_pixels(self):
        small = {n: read_ico(self.load(n + ".ico"))[1][2]
                 for n in ("traydefault", "traydisabled", "trayworking")}
        names = sorted(small)
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                differ = sum(pa != pb for ra, rb in zip(small[a], small[b])
                             for pa, pb in zip(ra, rb))
                self.assertGreater(differ, 40, f"{a} and {b} look alike")


class Formats(unittest.TestCase):
    def build(self, files):
        with tempfile.TemporaryDirectory() as folder:
            write_case(folder, files)
            out = os.path.join(folder, "out")
            self.assertEqual(make_pictures.main(["make_pictures", folder, out]), 0)
            name = files["pictures.txt"].split()[0]
            with open(os.path.join(out, name), "rb") as f:
                return f.read()

    def test_icon_pixels_and_mask_read_back(self):
        # Odd columns and an uneven pattern catch swapped nibbles, rows or mask bits.
        rows = ["".join(".krw"[(x * 3 + y * 5) % 4] for x in range(16)) for y in range(16)]
        drawing = ". = transparent\nk = black\nr = red\nw = #ffffff\n" + "\n".join(rows) + "\n"
        images = read_ico(self.build({"pictures.txt": "t.ico icon t.px\n", "t.px": drawing}))
        colour = {".": None, "k": (0, 0, 0), "r": (255, 0, 0), "w": (255, 255, 255)}
        self.assertEqual(images[0][2], [[colour[c] for c in row] for row in rows])

    def test_scene_bitmap_reads_back(self):
        scene = "size 5 3\nrect 0 0 5 3 #102030\nrect 1 1 3 1 #ff8000\nrect 4 2 1 1 white\n"
        w, h, bpp, pixels, _ = read_bmp(self.build({"pictures.txt": "s.bmp bitmap8 s.scene\n",
                                                "s.scene": scene}))
        a, b, c = (0x10, 0x20, 0x30), (0xFF, 0x80, 0x00), (255, 255, 255)
        self.assertEqual((w, h, bpp), (5, 3, 8))
        self.assertEqual(pixels, [[a] * 5, [a, b, b, b, a], [a, a, a, a, c]])

    def test_scene_drawn_small_is_written_enlarged(self):
        scene = "size 2 1 scale=3\nrect 0 0 1 1 white\nrect 1 0 1 1 #ff8000\n"
        w, h, _, pixels, _ = read_bmp(self.build({"pictures.txt": "s.bmp bitmap8 s.scene\n",
                                                  "s.scene": scene}))
        self.assertEqual((w, h), (6, 3))
        self.assertEqual(pixels, [[(255, 255, 255)] * 3 + [(0xFF, 0x80, 0x00)] * 3] * 3)

    def test_rle8_rows_decode_to_the_pixels(self):
        # Rows that meet every limit of the encoding: runs longer than a count byte holds,
        # literal stretches of odd and even length and longer than 255, runs of 2 inside
        # and outside them, and rests of 1 or 2 pixels after a full stretch.
        width = 600
        rng = random.Random(8)
        rows = [
            [7] * width,
            [x % 251 for x in range(width)],
            [x % 256 for x in range(257)] + [9] * (width - 257),
            ([1, 2, 3, 3, 4, 5, 5, 5, 6] * 67)[:width],
            [1, 2] * (width // 2),
            ([4] * 256 + [5, 6, 6] + [7] * 2)[:width] + [8] * (width - 261),
            [rng.choice((0, 0, 0, 1, 2)) for _ in range(width)],
            [rng.randrange(256) for _ in range(width)],
        ]
        for height in (1, len(rows)):
            with self.subTest(height=height):
                data = make_pictures.rle8_rows(rows[:height], width, height)
                decoded, end = decode_rle8(data, 0, width, height)
                self.assertEqual(decoded, rows[:height])
                self.assertEqual(end, len(data))

    def test_scene_commands_paint_what_they_say(self):
        # Each case paints white on a black 6x4 picture; corners of shapes lie on the lines
        # between pixels. The font is made here: "a" is 2x2 with no rows below.
        font = "rows 2 0\nchar a\nXX\nX.\nchar b\nX.\n.X\n"
        cases = [
            ("rect 0 0 1 2 white repeat=3 step=2,1", ["#.....", "#.#...", "..#.#.", "....#."]),
            ("frame white white area=1,0,4,3", [".####.", ".#..#.", ".####.", "......"]),
            ("line 1 0 4 3 white", [".#....", "..#...", "...#..", "....#."]),
            ("polygon white 0,0 4,0 0,4", ["###...", "##....", "#.....", "......"]),
            ("disc 3 2 2 white", ["..##..", ".####.", ".####.", "..##.."]),
            ('text 6 1 "a" align=right', ["......", "....##", "....#.", "......"]),
            ('text 0 0 "ab" shadow=#808080', ["##.#..", "#%%.#.", ".%...%", "......"]),
            # Smooth enlarging turns the 1-pixel diagonal of "b" into a slope, not steps.
            ('text 0 0 "b" scale=2 smooth', ["##....", "###...", ".###..", "..##.."]),
        ]
        colour = {".": (0, 0, 0), "#": (255, 255, 255), "%": (0x80, 0x80, 0x80)}
        for command, expected in cases:
            with self.subTest(command):
                scene = "size 6 4\n" + command + "\n"
                _, _, _, pixels, _ = read_bmp(self.build({
                    "pictures.txt": "s.bmp bitmap8 s.scene\n", "s.scene": scene,
                    "font.txt": font}))
                self.assertEqual(pixels, [[colour[c] for c in row] for row in expected])

    def test_greyed_state_embosses_the_dark_shape(self):
        rows = ["." * 16] * 16
        rows = rows[:5] + ["....kkk.yy......"] + rows[6:]
        drawing = ". = transparent\nk = black\ny = yellow\n" + "\n".join(rows) + "\n"
        files = {"pictures.txt": "g.bmp glyph g.px\n", "g.px": drawing}
        _, _, _, pixels, _ = read_bmp(self.build(files))
        grey, white = (0x80, 0x80, 0x80), (255, 255, 255)
        self.assertEqual(pixels[5][16 + 4:16 + 10], [grey, grey, grey, OLIVE, OLIVE, OLIVE])
        self.assertEqual(pixels[6][16 + 4:16 + 10], [OLIVE, white, white, white, OLIVE, OLIVE])
        self.assertEqual(pixels[5][4:10], [(0, 0, 0)] * 3 + [OLIVE, (255, 255, 0), (255, 255, 0)])


class Errors(unittest.TestCase):
    SQUARE = ("k" * 16 + "\n") * 16
    CASES = [
        ("unknown pixel", "a.ico icon a.px",
         {"a.px": "k = black\n" + ("k" * 16 + "\n") * 15 + "k" * 15 + "z\n"},
         "'z' is not in the legend"),
        ("ragged row", "a.ico icon a.px", {"a.px": "k = black\nkk\nk\n"}, "row is 1 pixels wide"),
        ("colour outside the 16", "a.ico icon a.px", {"a.px": "k = #123456\n" + SQUARE},
         "not one of the standard 16 colours"),
        ("icon not square", "a.ico icon a.px", {"a.px": "k = black\n" + ("k" * 16 + "\n") * 8},
         "icon images are square"),
        ("glyph without see-through corner", "a.bmp glyph a.px", {"a.px": "k = black\n" + SQUARE},
         "bottom-left pixel must be transparent"),
        ("glyph drawn in olive", "a.bmp glyph a.px",
         {"a.px": ". = transparent\nk = olive\n" + ("k" * 16 + "\n") * 15 + "." * 16 + "\n"},
         "olive is the see-through colour"),
        ("letter the font lacks", "a.bmp bitmap8 a.scene", {"a.scene": 'size 9 9\ntext 0 0 "Q~"\n'},
         "the font has no '~'"),
        ("too many colours", "a.bmp bitmap8 a.scene",
         {"a.scene": "size 4 200\ngradient #000000 #ffffff steps=200\n"
                     + "".join(f"rect 3 {y} 1 1 #ff00{y:02x}\n" for y in range(60))},
         "260 colours"),
        ("unknown command", "a.bmp bitmap8 a.scene", {"a.scene": "size 4 4\nblur 3\n"},
         "unknown command 'blur'"),
        ("short command", "a.bmp bitmap8 a.scene", {"a.scene": "size 4 4\nrect 1 2\n"},
         "a.scene:2: malformed 'rect'"),
        ("unknown kind", "a.bmp picture a.px", {}, "expected '<output>"),
        ("font glyph of the wrong height", "a.bmp bitmap8 a.scene",
         {"a.scene": 'size 9 9\ntext 0 0 "A" font=f.txt\n', "f.txt": "rows 3 1\nchar A\nX\nX\n"},
         "'A' has 2 rows, not 3 or 4"),
        ("smooth text too large", "a.bmp bitmap8 a.scene",
         {"a.scene": 'size 9 9\ntext 0 0 "A" scale=5 smooth\n'}, "scales 2, 3 and 4, not 5"),
        ("polygon of two corners", "a.bmp bitmap8 a.scene",
         {"a.scene": "size 4 4\npolygon white 0,0 3,3\n"}, "3 corners or more"),
    ]

    def test_errors_name_the_fault_and_write_nothing(self):
        with open(os.path.join(ART, "font.txt"), encoding="utf-8") as f:
            font = f.read()
        for label, manifest, files, message in self.CASES:
            with self.subTest(label), tempfile.TemporaryDirectory() as folder:
                write_case(folder, {**files, "pictures.txt": manifest + "\n", "font.txt": font})
                out = os.path.join(folder, "out")
                err = io.StringIO()
                with contextlib.redirect_stderr(err):
                    self.assertEqual(make_pictures.main(["make_pictures", folder, out]), 1)
                self.assertIn(message, err.getvalue())
                self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
