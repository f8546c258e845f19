#!/usr/bin/python3
"""Draws the Taupier desktop icon at the sizes of the hicolor theme.

Usage: make_icon.py [FOLDER]   (FOLDER defaults to "packaging/icons")

Writes taupier-48.png, taupier-64.png, taupier-128.png and taupier-256.png:
a mole in its heap of soil on a lawn tile, with a mine beside it. The mole is
the one of the title sign (make_images.py), so the icon and the game match.
Everything is drawn once large and scaled down, with no random detail and no
time stamp, so two runs give the same bytes.
"""

import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_images as art  # noqa: E402  (also checks that Pillow is there)
from PIL import Image, ImageDraw  # noqa: E402

UNITS = 256  # drawing units across the tile; each is SUPERSAMPLE pixels
SIZES = (48, 64, 128, 256)


def tile():
    """The lawn: a rounded square with a light rim, lit from the top left."""
    s = art.SUPERSAMPLE
    layer = art.canvas(UNITS, UNITS)
    d = ImageDraw.Draw(layer)
    d.rounded_rectangle(art.box(8, 8, UNITS - 8, UNITS - 8), radius=44 * s, fill=(34, 82, 30))
    lawn = art.radial_gradient(layer.size, (80 * s, 70 * s), 230 * s, (140, 206, 84), (56, 128, 44))
    art.paint(layer, lawn, art.shape_mask(layer.size, lambda m: m.rounded_rectangle(
        art.box(16, 16, UNITS - 16, UNITS - 16), radius=38 * s, fill=255)))
    # Tufts of grass along the bottom, where the soil heap sits.
    for x in range(34, UNITS - 30, 22):
        d.line(art.scaled([(x, 214), (x - 5, 196)]), fill=(44, 104, 36), width=4 * s)
        d.line(art.scaled([(x + 6, 214), (x + 9, 198)]), fill=(44, 104, 36), width=4 * s)
    return layer


def small_mine(layer, cx, cy, r):
    """A black bomb with a brass collar and a lit fuse, outlined in cream."""
    d = ImageDraw.Draw(layer)
    d.ellipse(art.box(cx - r - 5, cy - r - 5, cx + r + 5, cy + r + 5), fill=(236, 222, 186))
    d.ellipse(art.box(cx - r, cy - r, cx + r, cy + r), fill=(24, 26, 34))
    d.ellipse(art.box(cx - r * 0.55, cy - r * 0.6, cx - r * 0.1, cy - r * 0.25), fill=(120, 126, 144))
    collar = (cx + r * 0.62, cy - r * 0.62)
    d.ellipse(art.box(collar[0] - 9, collar[1] - 9, collar[0] + 9, collar[1] + 9),
              fill=(206, 164, 72), outline=(90, 64, 20), width=2 * art.SUPERSAMPLE)
    spark = (collar[0] + 16, collar[1] - 18)
    d.line(art.scaled([collar, spark]), fill=(120, 84, 46), width=5 * art.SUPERSAMPLE)
    d.ellipse(art.box(spark[0] - 9, spark[1] - 9, spark[0] + 9, spark[1] + 9), fill=(255, 214, 52))
    d.ellipse(art.box(spark[0] - 4, spark[1] - 4, spark[0] + 4, spark[1] + 4), fill=(255, 128, 24))


def icon():
    layer = tile()
    art.mole(layer, 98, 204, 1.8)
    small_mine(layer, 182, 140, 34)
    return layer


def main(argv):
    folder = argv[1] if len(argv) > 1 else os.path.join("packaging", "icons")
    os.makedirs(folder, exist_ok=True)
    big = icon()
    for size in SIZES:
        path = os.path.join(folder, "taupier-%d.png" % size)
        small = big.resize((size, size), Image.LANCZOS)
        small.save(path, format="PNG", optimize=False, compress_level=9)
        print(path)


if __name__ == "__main__":
    main(sys.argv)
