#!/usr/bin/env python3
"""Writes the font fuzz target's seeds: a TrueType font of a few hand-made outlines, small enough
for the fuzzer to mutate, and the 1-bit bitmap font of the font tests. The first byte of each
seed chooses the size the target builds the font at."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "font")

# Glyphs as lists of closed contours of on-curve points, in font units of a 1000-unit em.
GLYPHS = [
    [],  # .notdef
    [[(50, 0), (500, 700), (950, 0)]],  # A: a triangle
    [[(100, 0), (100, 500), (600, 500), (600, 0)], [(200, 100), (500, 100), (500, 400), (200, 400)]],
    [],  # space
]
CHARS = {0x20: 3, 0x41: 1, 0x65: 2, 0xE9: 2}


def glyph_bytes(contours):
    if not contours:
        return b""
    points = [p for c in contours for p in c]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        out += struct.pack(">H", end)
    out += struct.pack(">H", 0) + bytes([1] * len(points))
    for axis in (0, 1):
        last = 0
        for p in points:
            out += struct.pack(">h", p[axis] - last)
            last = p[axis]
    return out + b"\0" * (len(out) % 2)


def cmap():
    codes = sorted(CHARS) + [0xFFFF]
    n = len(codes)
    deltas = [(CHARS.get(c, 0) - c) % 65536 if c != 0xFFFF else 1 for c in codes]
    search = 2 ** (n.bit_length() - 1)
    body = struct.pack(">HHHH", 2 * n, 2 * search, search.bit_length() - 1, 2 * n - 2 * search)
    body += struct.pack(">%dH" % n, *codes) + b"\0\0" + struct.pack(">%dH" % n, *codes)
    body += struct.pack(">%dH" % n, *deltas) + struct.pack(">%dH" % n, *([0] * n))
    sub = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def font():
    glyf, loca = b"", []
    for g in GLYPHS:
        loca.append(len(glyf) // 2)
        glyf += glyph_bytes(g)
    loca.append(len(glyf) // 2)
    n = len(GLYPHS)
    tables = {
        b"head": struct.pack(">IIIIHHQQhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0xB, 1000,
                             0, 0, 0, 0, 1000, 800, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhh8xhH", 0x10000, 800, -200, 0, 1000, 0, 0, 1000, 1, 0,
                             0, 0, n),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, n, 8, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"hmtx": b"".join(struct.pack(">Hh", 1000 if i else 500, 0) for i in range(n)),
        b"loca": struct.pack(">%dH" % len(loca), *loca),
        b"glyf": glyf,
        b"cmap": cmap(),
    }
    count = len(tables)
    search = 2 ** (count.bit_length() - 1)
    out = struct.pack(">IHHHH", 0x10000, count, 16 * search, search.bit_length() - 1,
                      16 * count - 16 * search)
    offset = 12 + 16 * count
    data = b""
    for tag in sorted(tables):
        body = tables[tag]
        out += tag + struct.pack(">III", 0, offset + len(data), len(body))
        data += body + b"\0" * (-len(body) % 4)
    return out + data


# A bitmap font of one 28-pixel strike (21 points at 96 dots per inch): 1-bit glyphs. The font
# tests use the same file.
MONO_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "text",
                         "fixtures", "mono.bdf")

if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    for choice, name in ((0, "outlines-21.ttf"), (1, "outlines-60.ttf")):
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(bytes([choice]) + font())
    with open(os.path.join(HERE, "mono-21.bdf"), "wb") as f:
        with open(MONO_PATH, "rb") as mono:
            f.write(bytes([0]) + mono.read())
