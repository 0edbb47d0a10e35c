#!/usr/bin/env python3
"""Builds the program's icons and bitmaps from the text drawings in an art folder.

Usage: make_pictures.py ART_DIR OUT_DIR

ART_DIR/pictures.txt lists the pictures to build, one a line:

    <output file>  <kind>  <source files...>

Kinds:
    icon     an icon group, one 16-colour image per source drawing (square, 16 to 48 pixels)
    glyph    a 16-colour speed-button bitmap: the drawing (normal state) with a greyed,
             embossed copy (disabled state) to its right; transparent pixels take the
             colour of the bottom-left pixel, which the button treats as see-through
    bitmap8  a 256-colour bitmap composed by a scene file

A drawing (.px) is text: legend lines "c = colour  [note]" give each character a colour
(a #rrggbb value, a name of the standard 16 colours, or "transparent"); every other line
is a row of pixels, one character each. Lines starting with "#" are comments.

A scene (.scene) paints a bitmap with one command a line; see art/splash.scene.
The font for scene text is art/font.txt.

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


def info_header(width, height, bits_per_pixel, image_size, colours_used):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits_per_pixel, 0, image_size, 0, 0,
                       colours_used, 0)


def palette_bytes(rgbs):
    return b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in rgbs)


def bitmap_file(picture, bits_per_pixel, palette):
    index = {rgb: i for i, rgb in enumerate(palette)}
    indices = [[index[c] for c in row] for row in picture.rows]
    pixels = pack_rows(indices, picture.width, picture.height, bits_per_pixel)
    header = info_header(picture.width, picture.height, bits_per_pixel, len(pixels), len(palette))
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
    return bitmap_file(both, 4, [rgb for _, rgb in VGA16])


# --- Scenes ------------------------------------------------------------------------------


def read_font(path):
    """Glyphs of 7 rows (capital height) or 9 (with two rows below the baseline)."""
    glyphs = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            where = f"{path}:{number}"
            if not text or text.startswith("#"):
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
        if len(rows) == 7:
            rows += ["." * len(rows[0])] * 2
        if len(rows) != 9:
            raise ArtError(f"{path}: '{char}' has {len(rows)} rows, not 7 or 9")
    return glyphs


def text_width(font, text, scale):
    widths = [len(font[c][0]) for c in text]
    return (sum(widths) + len(widths) - 1) * scale


def draw_text(picture, font, text, x, y, scale, colour):
    for c in text:
        rows = font[c]
        for gy, row in enumerate(rows):
            for gx, ink in enumerate(row):
                if ink == "X":
                    for dy in range(scale):
                        for dx in range(scale):
                            picture.put(x + gx * scale + dx, y + gy * scale + dy, colour)
        x += (len(rows[0]) + 1) * scale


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


def build_scene(art_dir, sources):
    if len(sources) != 1:
        raise ArtError("a scene bitmap has one scene file")
    path = os.path.join(art_dir, sources[0])
    font = None
    picture = None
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
                    picture = Picture(int(args[0]), int(args[1]), (0, 0, 0))
                elif picture is None:
                    raise ArtError(f"{where}: 'size' comes first")
                else:
                    font = paint(picture, font, art_dir, command, args, where)
            except (IndexError, ValueError) as error:
                raise ArtError(f"{where}: malformed '{command}' line ({error})") from None
    if picture is None:
        raise ArtError(f"{path}: empty scene")
    palette = picture.colours()
    if len(palette) > 256:
        raise ArtError(f"{path}: {len(palette)} colours; a 256-colour bitmap holds 256 "
                       "(use fewer gradient steps)")
    return bitmap_file(picture, 8, palette)


def paint(picture, font, art_dir, command, args, where):
    """Runs one scene command on picture; returns the font (read on first use)."""
    if command == "gradient":
        # Vertical, top colour to bottom colour, in `steps` bands.
        args, opts = split_options(args, where, {"steps"})
        top, bottom = parse_colour(args[0], where), parse_colour(args[1], where)
        steps = int(opts.get("steps", 32))
        for y in range(picture.height):
            band = min(steps - 1, y * steps // picture.height)
            colour = blend(top, bottom, band / max(1, steps - 1))
            for x in range(picture.width):
                picture.put(x, y, colour)
    elif command == "rect":
        x, y, w, h = (int(v) for v in args[:4])
        colour = parse_colour(args[4], where)
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                picture.put(xx, yy, colour)
    elif command == "frame":
        # A raised edge: light on the top and left, dark on the bottom and right.
        args, opts = split_options(args, where, {"width"})
        light, dark = parse_colour(args[0], where), parse_colour(args[1], where)
        for i in range(int(opts.get("width", 1))):
            w, h = picture.width, picture.height
            for x in range(i, w - i):
                picture.put(x, i, light)
                picture.put(x, h - 1 - i, dark)
            for y in range(i, h - i):
                picture.put(i, y, light)
                picture.put(w - 1 - i, y, dark)
    elif command == "picture":
        args, opts = split_options(args, where, {"scale"})
        art = read_drawing(os.path.join(art_dir, args[0]))
        scale = int(opts.get("scale", 1))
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
    elif command == "text":
        args, opts = split_options(args, where, {"scale", "colour", "shadow"})
        if font is None:
            font = read_font(os.path.join(art_dir, "font.txt"))
        text = args[2]
        missing = sorted({c for c in text if c not in font})
        if missing:
            raise ArtError(f"{where}: the font has no {''.join(missing)!r}")
        scale = int(opts.get("scale", 1))
        x = position(args[0], text_width(font, text, scale), picture.width, where)
        y = position(args[1], 7 * scale, picture.height, where)
        if "shadow" in opts:
            offset = max(1, scale // 2)
            draw_text(picture, font, text, x + offset, y + offset, scale,
                      parse_colour(opts["shadow"], where))
        draw_text(picture, font, text, x, y, scale,
                  parse_colour(opts.get("colour", "white"), where))
    else:
        raise ArtError(f"{where}: unknown command '{command}'")
    return font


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
