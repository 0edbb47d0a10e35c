#!/usr/bin/env python3
"""Builds the program's icons and bitmaps from the text drawings in an art folder.

Usage: make_pictures.py ART_DIR OUT_DIR

ART_DIR/pictures.txt lists the pictures to build, one a line:

    <output file>  <kind>  <source files...>

Kinds:
    icon     an icon group, one 16-colour image per source drawing (square, 16 to 48 pixels)
    glyph    a 16-colour speed-button bitmap, its palette only the standard colours it
             uses: the drawing (normal state) with a greyed, embossed copy (disabled
             state) to its right; transparent pixels take the
             colour of the bottom-left pixel, which the button treats as see-through
    bitmap8  a 256-colour bitmap composed by a scene file, written run-length encoded
             (BI_RLE8) with a palette of only the colours it uses

A drawing (.px) is text: legend lines "c = colour  [note]" give each character a colour
(a #rrggbb value, a name of the standard 16 colours, or "transparent"); every other line
is a row of pixels, one character each. Lines starting with "#" are comments.

A scene (.scene) paints a bitmap with one command a line, later ones over earlier ones.
Colours as in drawings; X and Y may be "center"; AREA is X,Y,W,H (the whole picture when
left out); shapes have their corners on the lines between pixels.

    size W H [scale=N]                     the bitmap's size; comes first. With scale the
                                           scene is drawn at W x H and written N times as
                                           large, each pixel N x N
    gradient TOP BOTTOM [steps=N] [area=AREA]
                                           vertical blend from TOP to BOTTOM in N bands
    rect X Y W H COLOUR [repeat=N step=DX,DY]
                                           a filled rectangle, or N of them DX,DY apart
    frame LIGHT DARK [width=N] [area=AREA]  a raised edge (swap the colours: sunken)
    line X1 Y1 X2 Y2 COLOUR [width=N]      from pixel to pixel, both included
    polygon COLOUR X,Y X,Y X,Y ...         filled
    disc CX CY R COLOUR                    a filled circle
    picture FILE.px X Y [scale=N]          a drawing, each pixel N x N; transparent shows through
    text X Y "TEXT" [options]              text in art/font.txt; Y is the top of a capital
        font=FILE       another font (see art/font-title.txt)
        scale=N         each font pixel N x N; with smooth (N = 2, 3 or 4) diagonal
                        edges are rounded instead of stepped
        bold            strokes one pixel wider
        colour=C        the ink (white); bottom=C blends it down to C at the baseline
        shadow=C        a copy below and to the right; outline=C a rim all round
        align=right     X is where the text ends

Uses the Python standard library only. Output is byte-for-byte reproducible.
"""

import os
import re
import shlex
import struct
import sys

# The standard 16 colours of Windows, in the order of the system palette. 16-colour
# pictures use exactly these so they draw unchanged on a 16-colour display.
VGA16 = [
    ("black", (0x00, 0x00, 0x00)),
    ("maroon", (0x80, 0x00, 0x00)),
    ("green", (0x00, 0x80, 0x00)),
    ("olive", (0x80, 0x80, 0x00)),
    ("navy", (0x00, 0x00, 0x80)),
    ("purple", (0x80, 0x00, 0x80)),
    ("teal", (0x00, 0x80, 0x80)),
    ("silver", (0xC0, 0xC0, 0xC0)),
    ("gray", (0x80, 0x80, 0x80)),
    ("red", (0xFF, 0x00, 0x00)),
    ("lime", (0x00, 0xFF, 0x00)),
    ("yellow", (0xFF, 0xFF, 0x00)),
    ("blue", (0x00, 0x00, 0xFF)),
    ("fuchsia", (0xFF, 0x00, 0xFF)),
    ("aqua", (0x00, 0xFF, 0xFF)),
    ("white", (0xFF, 0xFF, 0xFF)),
]
VGA16_BY_NAME = dict(VGA16)
VGA16_INDEX = {rgb: i for i, (_, rgb) in enumerate(VGA16)}

# Speed-button glyphs: the see-through colour, kept out of the drawings themselves.
GLYPH_BACKGROUND = VGA16_BY_NAME["olive"]
# The greyed state: dark parts of the drawing become a grey shape with a white
# highlight one pixel down and right, as disabled buttons are drawn.
GREY_SHADE = VGA16_BY_NAME["gray"]
GREY_HIGHLIGHT = VGA16_BY_NAME["white"]
DARK_BELOW = 160  # luminance under which a pixel belongs to the greyed shape

TRANSPARENT = None


class ArtError(Exception):
    pass


def parse_colour(text, where):
    if text == "transparent":
        return TRANSPARENT
    if text in VGA16_BY_NAME:
        return VGA16_BY_NAME[text]
    m = re.fullmatch(r"#([0-9a-fA-F]{6})", text)
    if not m:
        raise ArtError(f"{where}: '{text}' is not a colour (#rrggbb, a standard name, transparent)")
    v = int(m.group(1), 16)
    return ((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF)


class Picture:
    """A grid of pixels, each an (r, g, b) tuple or TRANSPARENT."""

    def __init__(self, width, height, fill=TRANSPARENT):
        self.width = width
        self.height = height
        self.rows = [[fill] * width for _ in range(height)]

    def get(self, x, y):
        return self.rows[y][x]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def colours(self):
        seen = []
        known = set()
        for row in self.rows:
            for c in row:
                if c not in known:
                    known.add(c)
                    seen.append(c)
        return seen


LEGEND = re.compile(r"(\S)\s*=\s*(\S+)(?:\s+.*)?")


def read_drawing(path):
    legend = {}
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            where = f"{path}:{number}"
            if not text or text.startswith("#"):
                continue
            m = LEGEND.fullmatch(text)
            if m:
                if rows:
                    raise ArtError(f"{where}: legend lines come before the pixels")
                char = m.group(1)
                if char in legend:
                    raise ArtError(f"{where}: '{char}' is in the legend twice")
                legend[char] = parse_colour(m.group(2), where)
                continue
            if rows and len(text) != len(rows[0][1]):
                raise ArtError(f"{where}: row is {len(text)} pixels wide, not {len(rows[0][1])}")
            rows.append((where, text))
    if not rows:
        raise ArtError(f"{path}: no pixels")
    picture = Picture(len(rows[0][1]), len(rows))
    for y, (where, text) in enumerate(rows):
        for x, char in enumerate(text):
            if char not in legend:
                raise ArtError(f"{where}: '{char}' is not in the legend")
            picture.rows[y][x] = legend[char]
    return picture


def check_16_colours(picture, name):
    for c in picture.colours():
        if c is not TRANSPARENT and c not in VGA16_INDEX:
            raise ArtError(
                f"{name}: #{c[0]:02x}{c[1]:02x}{c[2]:02x} is not one of the standard 16 colours")


# --- File formats ------------------------------------------------------------------------


def row_bytes(bits_per_pixel, width):
    return (width * bits_per_pixel + 31) // 32 * 4


def pack_rows(indices, width, height, bits_per_pixel):
    """Pixel rows bottom-up, each padded to 4 bytes, as device-independent bitmaps store them."""
    stride = row_bytes(bits_per_pixel, width)
    out = bytearray()
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            v = indices[y][x]
            if bits_per_pixel == 8:
                row[x] = v
            elif bits_per_pixel == 4:
                row[x // 2] |= v << (4 if x % 2 == 0 else 0)
            else:  # 1
                row[x // 8] |= v << (7 - x % 8)
        out += row
    return bytes(out)


# Compression of a device-independent bitmap's pixels (BITMAPINFOHEADER biCompression).
BI_RGB = 0
BI_RLE8 = 1
RLE_LONGEST = 255  # pixels in one run or one literal stretch: a count is a byte
RLE_SHORTEST_LITERAL = 3  # after a 0 byte, 0 to 2 mean end of row, end of bitmap, skip


def info_header(width, height, bits_per_pixel, image_size, colours_used, compression=BI_RGB):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits_per_pixel, compression,
                       image_size, 0, 0, colours_used, 0)


def rle8_literal(values):
    """Pixels that do not repeat enough for a run: in literal stretches of 3 to 255 indices
    after (0, count), padded to a whole 16-bit word; shorter rests as runs."""
    out = bytearray()
    for start in range(0, len(values), RLE_LONGEST):
        chunk = values[start:start + RLE_LONGEST]
        if len(chunk) >= RLE_SHORTEST_LITERAL:
            out += bytes((0, len(chunk))) + bytes(chunk) + bytes(len(chunk) % 2)
        else:
            for v in chunk:
                out += bytes((1, v))
    return out


def rle8_row(row):
    """The shortest encoding of one row of indices. A run (count, index) costs 2 bytes for
    1 to 255 equal indices; a literal stretch of n (3 to 255) costs 2 + n bytes, and one
    more when n is odd. best[x] is the fewest bytes that encode the row's first x pixels:
    the cheapest of a run or a literal stretch ending at x after an earlier best. For the
    stretches, best[s] - s is kept apart for even and odd s (the odd lengths pay one more),
    so that each x takes two minimums over a slice."""
    width = len(row)
    big = 1 << 30
    best = [0] * (width + 1)
    last = [None] * (width + 1)  # the start of the piece that ends at x, and whether a run
    keyed = ([big] * (width + 1), [big] * (width + 1))  # best[s] - s, by the parity of s
    keyed[0][0] = 0
    run_from = 0  # where the stretch of equal indices that ends at x - 1 begins
    for x in range(1, width + 1):
        if row[x - 1] != row[run_from]:
            run_from = x - 1
        lo = max(run_from, x - RLE_LONGEST)
        cost = min(best[lo:x])
        best[x], last[x] = cost + 2, (best.index(cost, lo, x), True)
        lo, hi = max(0, x - RLE_LONGEST), x - RLE_SHORTEST_LITERAL + 1
        if hi > lo:
            for parity, extra in ((x % 2, 0), (1 - x % 2, 1)):
                low = min(keyed[parity][lo:hi])
                if low + x + 2 + extra < best[x]:
                    best[x] = low + x + 2 + extra
                    last[x] = (keyed[parity].index(low, lo, hi), False)
        keyed[x % 2][x] = best[x] - x
    pieces = []
    x = width
    while x > 0:
        start, run = last[x]
        pieces.append((start, x, run))
        x = start
    out = bytearray()
    for start, end, run in reversed(pieces):
        if run:
            out += bytes((end - start, row[start]))
        else:
            out += rle8_literal(row[start:end])
    return out


def rle8_rows(indices, width, height):
    """Pixel rows bottom-up in the run-length encoding of 256-colour bitmaps (BI_RLE8):
    (count, index) repeats an index; (0, 0) ends a row, and (0, 1) ends the bitmap in place
    of the last row's end."""
    out = bytearray()
    for y in reversed(range(height)):
        out += rle8_row(indices[y][:width])
        out += bytes((0, 0))
    out[-1] = 1
    return bytes(out)


def palette_bytes(rgbs):
    return b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in rgbs)


def bitmap_file(picture, bits_per_pixel, palette, compression=BI_RGB):
    index = {rgb: i for i, rgb in enumerate(palette)}
    indices = [[index[c] for c in row] for row in picture.rows]
    if compression == BI_RLE8:
        pixels = rle8_rows(indices, picture.width, picture.height)
    else:
        pixels = pack_rows(indices, picture.width, picture.height, bits_per_pixel)
    header = info_header(picture.width, picture.height, bits_per_pixel, len(pixels), len(palette),
                         compression)
    colours = palette_bytes(palette)
    offset = 14 + len(header) + len(colours)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return file_header + header + colours + pixels


def icon_image(picture):
    """One icon image: 16-colour picture, then the mask that marks the see-through pixels."""
    w, h = picture.width, picture.height
    colours = [[0 if c is TRANSPARENT else VGA16_INDEX[c] for c in row] for row in picture.rows]
    mask = [[1 if c is TRANSPARENT else 0 for c in row] for row in picture.rows]
    xor = pack_rows(colours, w, h, 4)
    and_mask = pack_rows(mask, w, h, 1)
    header = info_header(w, h * 2, 4, len(xor) + len(and_mask), 16)
    return header + palette_bytes([rgb for _, rgb in VGA16]) + xor + and_mask


def icon_file(pictures):
    images = [icon_image(p) for p in pictures]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for p, data in zip(pictures, images):
        out += struct.pack("<BBBBHHII", p.width % 256, p.height % 256, 16, 0, 1, 4, len(data),
                           offset)
        offset += len(data)
    for data in images:
        out += data
    return bytes(out)


# --- Kinds of picture --------------------------------------------------------------------


def build_icon(art_dir, sources):
    pictures = []
    for source in sources:
        p = read_drawing(os.path.join(art_dir, source))
        if p.width != p.height or not 16 <= p.width <= 48:
            raise ArtError(
                f"{source}: icon images are square, 16 to 48 pixels ({p.width}x{p.height})")
        check_16_colours(p, source)
        pictures.append(p)
    # Largest first: the order in which shells expect the images of a group.
    pictures.sort(key=lambda p: -p.width)
    if len({p.width for p in pictures}) != len(pictures):
        raise ArtError(f"{' '.join(sources)}: two images of the same size")
    return icon_file(pictures)


def luminance(rgb):
    r, g, b = rgb
    return (299 * r + 587 * g + 114 * b) // 1000


def greyed(picture):
    """The disabled look: the drawing's dark shape in grey over its white shadow."""
    out = Picture(picture.width, picture.height)
    shape = [(x, y) for y in range(picture.height) for x in range(picture.width)
             if picture.get(x, y) is not TRANSPARENT and luminance(picture.get(x, y)) < DARK_BELOW]
    for x, y in shape:
        out.put(x + 1, y + 1, GREY_HIGHLIGHT)
    for x, y in shape:
        out.put(x, y, GREY_SHADE)
    return out


def build_glyph(art_dir, sources):
    if len(sources) != 1:
        raise ArtError("a glyph has one drawing")
    source = sources[0]
    p = read_drawing(os.path.join(art_dir, source))
    check_16_colours(p, source)
    if p.width != p.height:
        raise ArtError(f"{source}: glyph drawings are square ({p.width}x{p.height})")
    if GLYPH_BACKGROUND in p.colours():
        raise ArtError(f"{source}: olive is the see-through colour of glyphs; draw without it")
    if p.get(0, p.height - 1) is not TRANSPARENT:
        raise ArtError(f"{source}: the bottom-left pixel must be transparent")
    both = Picture(p.width * 2, p.height)
    grey = greyed(p)
    for y in range(p.height):
        for x in range(p.width):
            both.put(x, y, p.get(x, y))
            both.put(p.width + x, y, grey.get(x, y))
    for row in both.rows:
        for x, c in enumerate(row):
            if c is TRANSPARENT:
                row[x] = GLYPH_BACKGROUND
    # The palette lists only the standard colours drawn, in the system palette's order: a
    # 16-colour bitmap may name fewer than 16, and each one left out is four bytes less.
    drawn = set(both.colours())
    return bitmap_file(both, 4, [rgb for _, rgb in VGA16 if rgb in drawn])


# --- Scenes ------------------------------------------------------------------------------


class Font:
    """Glyphs as rows of "X" (ink) and "." (none), all `cap + below` rows high: `cap` rows
    from the top of a capital to the baseline, `below` rows under it."""

    def __init__(self, glyphs, cap, below):
        self.glyphs = glyphs
        self.cap = cap
        self.rows = cap + below


def read_font(path):
    """A font file: an optional "rows CAP BELOW" line (7 and 2 when absent), then glyphs,
    each a "char C" line and its rows. A glyph of CAP rows gets BELOW empty rows added."""
    glyphs = {}
    current = None
    cap, below = 7, 2
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            where = f"{path}:{number}"
            if not text or text.startswith("#"):
                continue
            m = re.fullmatch(r"rows (\d+) (\d+)", text)
            if m and not glyphs:
                cap, below = int(m.group(1)), int(m.group(2))
                continue
            if text.startswith("char "):
                name = text[5:]
                current = " " if name == "space" else name
                if len(current) != 1:
                    raise ArtError(f"{where}: 'char' names one character (or 'space')")
                if current in glyphs:
                    raise ArtError(f"{where}: '{current}' is drawn twice")
                glyphs[current] = []
                continue
            if current is None or not re.fullmatch(r"[X.]+", text):
                raise ArtError(f"{where}: expected 'char C' or a row of X and .")
            rows = glyphs[current]
            if rows and len(text) != len(rows[0]):
                raise ArtError(f"{where}: row width differs within '{current}'")
            rows.append(text)
    for char, rows in glyphs.items():
        if len(rows) == cap:
            rows += ["." * len(rows[0])] * below
        if len(rows) != cap + below:
            raise ArtError(f"{path}: '{char}' has {len(rows)} rows, not {cap} or {cap + below}")
    return Font(glyphs, cap, below)


def text_mask(font, text, bold):
    """The ink of a line of text at one pixel per font pixel, as rows of booleans; bold
    thickens every stroke by one pixel to the right."""
    extra = 1 if bold else 0
    width = sum(len(font.glyphs[c][0]) + extra for c in text) + len(text) - 1
    mask = [[False] * width for _ in range(font.rows)]
    x = 0
    for c in text:
        rows = font.glyphs[c]
        for gy, row in enumerate(rows):
            for gx, ink in enumerate(row):
                if ink == "X":
                    for dx in range(1 + extra):
                        mask[gy][x + gx + dx] = True
        x += len(rows[0]) + extra + 1
    return mask


def scale_blocks(mask, scale):
    return [[v for v in row for _ in range(scale)] for row in mask for _ in range(scale)]


def scale_smooth(mask, scale):
    """Enlarges by 2 or 3 and rounds the steps of diagonal edges: each pixel becomes a
    2x2 or 3x3 block whose corners take the colour of two matching neighbours (the
    Scale2x and Scale3x rules), so slopes stay slopes instead of staircases."""
    h, w = len(mask), len(mask[0])

    def at(x, y):
        return mask[y][x] if 0 <= x < w and 0 <= y < h else False

    out = [[False] * (w * scale) for _ in range(h * scale)]
    for y in range(h):
        for x in range(w):
            a, b, c = at(x - 1, y - 1), at(x, y - 1), at(x + 1, y - 1)
            d, e, f = at(x - 1, y), at(x, y), at(x + 1, y)
            g, hh, i = at(x - 1, y + 1), at(x, y + 1), at(x + 1, y + 1)
            if scale == 2:
                block = [
                    [d if d == b and b != f and d != hh else e,
                     f if b == f and b != d and f != hh else e],
                    [d if d == hh and d != b and hh != f else e,
                     f if hh == f and d != hh and b != f else e],
                ]
            else:
                top_left = d == b and d != hh and b != f
                top_right = b == f and b != d and f != hh
                bottom_left = d == hh and d != b and hh != f
                bottom_right = hh == f and d != hh and b != f
                block = [
                    [d if top_left else e,
                     b if (top_left and e != c) or (top_right and e != a) else e,
                     f if top_right else e],
                    [d if (top_left and e != g) or (bottom_left and e != a) else e,
                     e,
                     f if (top_right and e != i) or (bottom_right and e != c) else e],
                    [d if bottom_left else e,
                     hh if (bottom_left and e != i) or (bottom_right and e != g) else e,
                     f if bottom_right else e],
                ]
            for by, row in enumerate(block):
                for bx, v in enumerate(row):
                    out[y * scale + by][x * scale + bx] = v
    return out


def scale_mask(mask, scale, smooth):
    if not smooth or scale == 1:
        return scale_blocks(mask, scale)
    if scale == 2 or scale == 3:
        return scale_smooth(mask, scale)
    if scale == 4:
        return scale_smooth(scale_smooth(mask, 2), 2)
    raise ArtError(f"smooth text comes in scales 2, 3 and 4, not {scale}")


def paint_mask(picture, mask, x0, y0, colour_of_row):
    for y, row in enumerate(mask):
        for x, ink in enumerate(row):
            if ink:
                picture.put(x0 + x, y0 + y, colour_of_row(y))


def outline_of(mask):
    """The pixels next to the ink (the eight neighbours), one pixel wider all round."""
    h, w = len(mask) + 2, len(mask[0]) + 2
    out = [[False] * w for _ in range(h)]
    for y, row in enumerate(mask):
        for x, ink in enumerate(row):
            if ink:
                for dy in range(3):
                    for dx in range(3):
                        out[y + dy][x + dx] = True
    return out


def blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def split_options(words, where, allowed):
    positional, options = [], {}
    for w in words:
        if "=" in w:
            key, value = w.split("=", 1)
            if key not in allowed:
                raise ArtError(f"{where}: unknown option '{key}'")
            options[key] = value
        elif w in allowed:  # a switch
            options[w] = ""
        else:
            positional.append(w)
    return positional, options


def position(value, size, extent, where):
    if value == "center":
        return (extent - size) // 2
    try:
        return int(value)
    except ValueError:
        raise ArtError(f"{where}: '{value}' is not a position") from None


def numbers(text, count, where):
    """'x,y' or 'x,y,w,h' as integers."""
    parts = text.split(",")
    if len(parts) != count:
        raise ArtError(f"{where}: '{text}' is not {count} numbers separated by commas")
    return [int(v) for v in parts]


def area(picture, options, where):
    """The area=X,Y,W,H option, or the whole picture."""
    if "area" in options:
        return numbers(options["area"], 4, where)
    return [0, 0, picture.width, picture.height]


class Scene:
    """What a scene's commands paint on, with the fonts read so far."""

    def __init__(self, art_dir, picture):
        self.art_dir = art_dir
        self.picture = picture
        self.fonts = {}

    def font(self, name):
        if name not in self.fonts:
            self.fonts[name] = read_font(os.path.join(self.art_dir, name))
        return self.fonts[name]


def paint_gradient(scene, args, where):
    # Vertical, top colour to bottom colour, in `steps` bands, over the picture or an area.
    args, opts = split_options(args, where, {"steps", "area"})
    top, bottom = parse_colour(args[0], where), parse_colour(args[1], where)
    steps = int(opts.get("steps", 32))
    x0, y0, w, h = area(scene.picture, opts, where)
    for y in range(h):
        band = min(steps - 1, y * steps // h)
        colour = blend(top, bottom, band / max(1, steps - 1))
        for x in range(w):
            scene.picture.put(x0 + x, y0 + y, colour)


def paint_rect(scene, args, where):
    # A filled rectangle; repeat=N paints N of them, each step=DX,DY from the one before.
    args, opts = split_options(args, where, {"repeat", "step"})
    x, y, w, h = (int(v) for v in args[:4])
    colour = parse_colour(args[4], where)
    dx, dy = numbers(opts.get("step", "0,0"), 2, where)
    for n in range(int(opts.get("repeat", 1))):
        for yy in range(y + n * dy, y + n * dy + h):
            for xx in range(x + n * dx, x + n * dx + w):
                scene.picture.put(xx, yy, colour)


def paint_frame(scene, args, where):
    # A raised edge: light on the top and left, dark on the bottom and right, around
    # the picture or an area (swap the colours for a sunken one).
    args, opts = split_options(args, where, {"width", "area"})
    light, dark = parse_colour(args[0], where), parse_colour(args[1], where)
    x0, y0, w, h = area(scene.picture, opts, where)
    for i in range(int(opts.get("width", 1))):
        for x in range(x0 + i, x0 + w - i):
            scene.picture.put(x, y0 + i, light)
            scene.picture.put(x, y0 + h - 1 - i, dark)
        for y in range(y0 + i, y0 + h - i):
            scene.picture.put(x0 + i, y, light)
            scene.picture.put(x0 + w - 1 - i, y, dark)


def paint_line(scene, args, where):
    # From one pixel to another, both included, with a square pen width=N pixels across.
    args, opts = split_options(args, where, {"width"})
    x1, y1, x2, y2 = (int(v) for v in args[:4])
    colour = parse_colour(args[4], where)
    pen = int(opts.get("width", 1))
    steps = max(abs(x2 - x1), abs(y2 - y1))
    for n in range(steps + 1):
        t = n / max(1, steps)
        x = round(x1 + (x2 - x1) * t) - (pen - 1) // 2
        y = round(y1 + (y2 - y1) * t) - (pen - 1) // 2
        for dy in range(pen):
            for dx in range(pen):
                scene.picture.put(x + dx, y + dy, colour)


def paint_polygon(scene, args, where):
    # Filled, corners x,y on the pixel grid's lines: a pixel is inside when its centre is.
    colour = parse_colour(args[0], where)
    corners = [numbers(a, 2, where) for a in args[1:]]
    if len(corners) < 3:
        raise ArtError(f"{where}: a polygon has 3 corners or more")
    picture = scene.picture
    for y in range(picture.height):
        cy = y + 0.5
        crossings = []
        for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
            if (ay <= cy) != (by <= cy):
                crossings.append(ax + (cy - ay) * (bx - ax) / (by - ay))
        crossings.sort()
        for left, right in zip(crossings[::2], crossings[1::2]):
            for x in range(max(0, int(left - 0.5) - 1), min(picture.width, int(right) + 1)):
                if left <= x + 0.5 < right:
                    picture.put(x, y, colour)


def paint_disc(scene, args, where):
    # Filled circle: centre x, y on the pixel grid's lines, radius r; a pixel is inside
    # when its centre is.
    cx, cy, r = (float(v) for v in args[:3])
    colour = parse_colour(args[3], where)
    for y in range(int(cy - r) - 1, int(cy + r) + 2):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                scene.picture.put(x, y, colour)


def paint_picture(scene, args, where):
    # A drawing, each pixel N x N; transparent pixels show what is below.
    args, opts = split_options(args, where, {"scale"})
    art = read_drawing(os.path.join(scene.art_dir, args[0]))
    scale = int(opts.get("scale", 1))
    picture = scene.picture
    x0 = position(args[1], art.width * scale, picture.width, where)
    y0 = position(args[2], art.height * scale, picture.height, where)
    for y in range(art.height):
        for x in range(art.width):
            c = art.get(x, y)
            if c is TRANSPARENT:
                continue
            for dy in range(scale):
                for dx in range(scale):
                    picture.put(x0 + x * scale + dx, y0 + y * scale + dy, c)


def paint_text(scene, args, where):
    args, opts = split_options(
        args, where,
        {"scale", "colour", "bottom", "shadow", "outline", "bold", "smooth", "font", "align"})
    font = scene.font(opts.get("font", "font.txt"))
    text = args[2]
    missing = sorted({c for c in text if c not in font.glyphs})
    if missing:
        raise ArtError(f"{where}: the font has no {''.join(missing)!r}")
    scale = int(opts.get("scale", 1))
    mask = scale_mask(text_mask(font, text, "bold" in opts), scale, "smooth" in opts)
    picture = scene.picture
    x = position(args[0], len(mask[0]), picture.width, where)
    if opts.get("align") == "right":  # x is where the text ends
        x -= len(mask[0])
    y = position(args[1], font.cap * scale, picture.height, where)
    top = parse_colour(opts.get("colour", "white"), where)
    bottom = parse_colour(opts.get("bottom", opts.get("colour", "white")), where)
    cap = font.cap * scale - 1

    def colour_of_row(row):
        return blend(top, bottom, min(row, cap) / max(1, cap))

    if "shadow" in opts:
        shadow = parse_colour(opts["shadow"], where)
        offset = max(1, scale // 2)
        paint_mask(picture, mask, x + offset, y + offset, lambda _: shadow)
    if "outline" in opts:
        outline = parse_colour(opts["outline"], where)
        paint_mask(picture, outline_of(mask), x - 1, y - 1, lambda _: outline)
    paint_mask(picture, mask, x, y, colour_of_row)


PAINTERS = {
    "gradient": paint_gradient,
    "rect": paint_rect,
    "frame": paint_frame,
    "line": paint_line,
    "polygon": paint_polygon,
    "disc": paint_disc,
    "picture": paint_picture,
    "text": paint_text,
}


def render_scene(art_dir, source):
    """The picture that a scene file paints."""
    path = os.path.join(art_dir, source)
    scene = None
    scale = 1
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            where = f"{path}:{number}"
            if line.lstrip().startswith("#"):
                continue
            words = shlex.split(line)
            if not words:
                continue
            command, args = words[0], words[1:]
            try:
                if command == "size":
                    args, opts = split_options(args, where, {"scale"})
                    scale = int(opts.get("scale", 1))
                    if scale < 1:
                        raise ArtError(f"{where}: scale {scale} is not a whole number from 1 on")
                    scene = Scene(art_dir, Picture(int(args[0]), int(args[1]), (0, 0, 0)))
                elif scene is None:
                    raise ArtError(f"{where}: 'size' comes first")
                elif command in PAINTERS:
                    PAINTERS[command](scene, args, where)
                else:
                    raise ArtError(f"{where}: unknown command '{command}'")
            except (IndexError, ValueError) as error:
                raise ArtError(f"{where}: malformed '{command}' line ({error})") from None
    if scene is None:
        raise ArtError(f"{path}: empty scene")
    return enlarged(scene.picture, scale)


def enlarged(picture, scale):
    """The picture with each pixel `scale` x `scale`."""
    if scale == 1:
        return picture
    big = Picture(picture.width * scale, picture.height * scale)
    big.rows = [[c for c in row for _ in range(scale)] for row in picture.rows
                for _ in range(scale)]
    return big


def build_scene(art_dir, sources):
    if len(sources) != 1:
        raise ArtError("a scene bitmap has one scene file")
    picture = render_scene(art_dir, sources[0])
    palette = picture.colours()
    if len(palette) > 256:
        raise ArtError(f"{sources[0]}: {len(palette)} colours; a 256-colour bitmap holds 256 "
                       "(use fewer gradient steps)")
    return bitmap_file(picture, 8, palette, BI_RLE8)


BUILDERS = {"icon": build_icon, "glyph": build_glyph, "bitmap8": build_scene}


def read_manifest(art_dir):
    path = os.path.join(art_dir, "pictures.txt")
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) < 3 or words[1] not in BUILDERS:
                kinds = "|".join(BUILDERS)
                raise ArtError(f"{path}:{number}: expected '<output> <{kinds}> <sources>'")
            entries.append((words[0], words[1], words[2:]))
    return entries


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    art_dir, out_dir = argv[1], argv[2]
    try:
        entries = read_manifest(art_dir)
        built = [(output, BUILDERS[kind](art_dir, sources)) for output, kind, sources in entries]
    except (ArtError, OSError) as error:
        print(f"make_pictures: {error}", file=sys.stderr)
        return 1
    os.makedirs(out_dir, exist_ok=True)
    for output, data in built:
        with open(os.path.join(out_dir, output), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
