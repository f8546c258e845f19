#!/usr/bin/python3
"""Draws a glyph atlas pair: BASE.bmp and BASE.txt.

Usage: make_atlas.py [BASE] [FONT] [SIZE]
  BASE  defaults to examples/gallery/assets/atlas
  FONT  defaults to DejaVu Sans (Debian's fonts-dejavu-core)
  SIZE  pixel size of the font, default 24

The image is a 24-bit BMP with light glyphs on black, laid out in horizontal
lines; the text file gives, per line, a block with its top row, baseline row
and bottom row, then one line per glyph with its byte, its first column, the
column after it and its advance. Lines end with CR LF. Every printable
Latin-1 character is drawn except the blank (drawn as a fixed gap), the
no-break space and the soft hyphen, which have no ink.

The output depends only on the font file, the size and Pillow's rasteriser:
two runs give the same bytes.
"""

import os
import struct
import sys

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    sys.exit("make_atlas.py needs Pillow: apt-get install python3-pil, "
             "then run it with /usr/bin/python3")

DEFAULT_BASE = "examples/gallery/assets/atlas"
DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
IMAGE_WIDTH = 512
MARGIN = 2          # left of every line (column 0 would read as "absent") and above it
GAP = 3             # columns between two glyphs
LINE_GAP = 3        # rows between two lines
CODES = [c for c in list(range(33, 127)) + list(range(161, 256)) if c != 173]


def ink_box(font, char):
    """Ink bounds of the glyph drawn with its pen at (0, 0) on the baseline,
    and the glyph's advance; None for a glyph without ink."""
    left, top, right, bottom = font.getbbox(char, anchor="ls")
    pad = 4
    w, h = right - left + 2 * pad, bottom - top + 2 * pad
    mask = Image.new("L", (max(w, 1), max(h, 1)), 0)
    ImageDraw.Draw(mask).text((pad - left, pad - top), char, font=font, fill=255,
                              anchor="ls")
    box = mask.getbbox()
    if box is None:
        return None
    ink = (box[0] + left - pad, box[1] + top - pad, box[2] + left - pad, box[3] + top - pad)
    return ink, font.getlength(char)


def lay_out(font):
    """Glyphs in lines: [(codes with ink boxes, advance and column), ...]."""
    lines, line, x = [], [], MARGIN
    for code in CODES:
        measured = ink_box(font, bytes([code]).decode("latin-1"))
        if measured is None:
            continue
        (l, t, r, b), advance = measured
        width = r - l
        if line and x + width > IMAGE_WIDTH - MARGIN:
            lines.append(line)
            line, x = [], MARGIN
        line.append((code, (l, t, r, b), advance, x))
        x += width + GAP
    if line:
        lines.append(line)
    return lines


def draw(font, lines):
    """The image and, per line, (top, baseline, bottom, glyph columns)."""
    blocks, y = [], MARGIN
    for line in lines:
        above = max(-t for _, (l, t, r, b), _, _ in line)  # ink rows above the baseline
        below = max(b for _, (l, t, r, b), _, _ in line)   # rows from the baseline down
        baseline = y + above
        blocks.append((y, baseline, baseline + below, line))
        y = baseline + below + LINE_GAP
    image = Image.new("RGB", (IMAGE_WIDTH, y + MARGIN), (0, 0, 0))
    pen = ImageDraw.Draw(image)
    for _, baseline, _, line in blocks:
        for code, (l, t, r, b), _, x in line:
            pen.text((x - l, baseline), bytes([code]).decode("latin-1"), font=font,
                     fill=(255, 255, 255), anchor="ls")
    return image, blocks


def bmp_bytes(image):
    """24-bit uncompressed BMP, bottom row first, 54-byte header."""
    width, height = image.size
    row_size = (3 * width + 3) // 4 * 4
    pixels = image.tobytes()
    rows = []
    for row in range(height - 1, -1, -1):
        rgb = pixels[3 * width * row:3 * width * (row + 1)]
        bgr = bytearray(rgb)
        bgr[0::3], bgr[2::3] = rgb[2::3], rgb[0::3]
        rows.append(bytes(bgr) + b"\0" * (row_size - 3 * width))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def text_bytes(blocks):
    lines = []
    for n, (top, baseline, bottom, line) in enumerate(blocks, start=1):
        if n > 1:
            lines.append(b"")
        lines += [b"%%%%%%%%% LIGNE " + str(n).encode() + b" %%%%%%%%"] * 3
        lines += [b"", b"yup    =%d" % top, b"yalign =%d" % baseline, b"ydown  =%d" % bottom, b""]
        for code, (l, t, r, b), advance, x in line:
            lines.append(bytes([code]) + b" %d %d %.2f" % (x, x + r - l, advance))
    return b"".join(line + b"\r\n" for line in lines)


def main():
    base = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_BASE
    font_path = sys.argv[2] if len(sys.argv) > 2 else DEFAULT_FONT
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 24
    font = ImageFont.truetype(font_path, size)
    image, blocks = draw(font, lay_out(font))
    folder = os.path.dirname(base)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(base + ".bmp", "wb") as out:
        out.write(bmp_bytes(image))
    with open(base + ".txt", "wb") as out:
        out.write(text_bytes(blocks))
    print("%s.bmp: %d x %d, %d lines, %d glyphs" % (
        base, image.size[0], image.size[1], len(blocks), sum(len(b[3]) for b in blocks)))


if __name__ == "__main__":
    main()
