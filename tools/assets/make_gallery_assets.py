#!/usr/bin/python3
"""Draws the pictures and the click sound of the framework gallery into a folder.

Usage: make_gallery_assets.py [FOLDER]   (FOLDER defaults to "examples/gallery/assets")

Every output comes from code with fixed seeds and no time stamp, so two runs on
the same packages give the same bytes. The textures are 24-bit BMP files, the
only kind the framework's own reader takes, with power-of-two sizes; the frames
of the stem sprite's head are drawn on pure black, which the gallery keys out.
The glyph atlas pair in the same folder is made by the atlas maker, not here.
"""

import math
import os
import random
import struct
import sys
import wave

try:
    from PIL import Image, ImageDraw
except ImportError:
    sys.exit("make_gallery_assets.py needs Pillow: apt-get install python3-pil, "
             "then run it with /usr/bin/python3")

HEAD_FRAMES = 8


def mix(a, b, t):
    """Colour between a (t = 0) and b (t = 1)."""
    t = max(0.0, min(1.0, t))
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def save_bmp(img, folder, name):
    img.convert("RGB").save(os.path.join(folder, name), format="BMP")


def save_upright(img, folder, name):
    """For the quads and boxes: they put texture row 0, the picture's first row as the
    loader uploads it, at their bottom edge, so an upright picture is stored upside down."""
    save_bmp(img.transpose(Image.FLIP_TOP_BOTTOM), folder, name)


def vertical(size, stops):
    """A top-to-bottom gradient through (position, colour) stops."""
    w, h = size
    img = Image.new("RGB", size)
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p0 <= t <= p1:
                d.line([(0, y), (w, y)], fill=mix(c0, c1, (t - p0) / (p1 - p0)))
                break
    return img


# ---------------------------------------------------------------- sky box

SKY_TOP = (40, 84, 170)
SKY_HORIZON = (170, 205, 235)
GROUND_NEAR = (70, 110, 50)
GROUND_FAR = (118, 150, 90)


def sky_side(seed, hill_colour):
    """A side face: sky above the middle row, a line of hills, then the ground."""
    size = 128
    img = vertical((size, size), [(0, SKY_TOP), (0.5, SKY_HORIZON), (0.5, GROUND_FAR),
                                  (1, GROUND_NEAR)])
    d = ImageDraw.Draw(img)
    rnd = random.Random(seed)
    # Hills that meet the neighbouring faces at the same height: a sum of whole waves.
    waves = [(rnd.uniform(3, 7), k, rnd.uniform(0, 2 * math.pi)) for k in (1, 2, 3)]
    for x in range(size):
        height = sum(a * math.sin(k * 2 * math.pi * x / size + p) for a, k, p in waves)
        top = int(58 - abs(height))
        d.line([(x, top), (x, 63)], fill=hill_colour)
    for _ in range(5):
        cx, cy = rnd.randrange(10, 118), rnd.randrange(8, 34)
        for k in range(4):
            r = rnd.randrange(4, 8)
            ox = cx + k * 5 - 8
            d.ellipse([ox - r, cy - r // 2, ox + r, cy + r // 2], fill=(236, 242, 250))
    return img


def sky_zenith():
    size = 128
    img = Image.new("RGB", (size, size), SKY_TOP)
    d = ImageDraw.Draw(img)
    for k in range(32, 0, -1):
        r = 64 * k / 32 * 1.42
        d.ellipse([64 - r, 64 - r, 64 + r, 64 + r], fill=mix((24, 60, 140), SKY_TOP, k / 32))
    return img


def sky_ground():
    rnd = random.Random(5)
    img = Image.new("RGB", (128, 128), GROUND_NEAR)
    px = img.load()
    for y in range(128):
        for x in range(128):
            v = rnd.randrange(-14, 15)
            px[x, y] = tuple(max(0, min(255, c + v)) for c in GROUND_NEAR)
    return img


# ---------------------------------------------------------------- objects


def sphere_map():
    """A striped planet in longitude and latitude; a few light spots as storms."""
    w, h = 256, 128
    img = Image.new("RGB", (w, h))
    px = img.load()
    bands = [(196, 120, 64), (232, 190, 130), (170, 96, 56), (240, 220, 180), (150, 80, 50)]
    for y in range(h):
        lat = y / (h - 1)
        for x in range(w):
            wobble = 0.03 * math.sin(2 * math.pi * x / w * 3 + lat * 9)
            t = (lat + wobble) * len(bands)
            k = int(t) % len(bands)
            px[x, y] = mix(bands[k], bands[(k + 1) % len(bands)], (t - int(t)) ** 3)
    d = ImageDraw.Draw(img)
    rnd = random.Random(11)
    for _ in range(6):
        cx, cy = rnd.randrange(10, 246), rnd.randrange(24, 104)
        d.ellipse([cx - 9, cy - 5, cx + 9, cy + 5], fill=(250, 238, 214))
        d.ellipse([cx - 5, cy - 3, cx + 5, cy + 3], fill=(214, 120, 80))
    # The sphere puts texture row 1, the picture's last row, at its top.
    return img.transpose(Image.FLIP_TOP_BOTTOM)


def crate():
    """A wooden crate face: planks, a frame and a diagonal brace."""
    size = 128
    img = Image.new("RGB", (size, size))
    d = ImageDraw.Draw(img)
    rnd = random.Random(3)
    for k in range(8):
        shade = rnd.randrange(-18, 18)
        d.rectangle([0, k * 16, size, k * 16 + 15],
                    fill=(178 + shade, 124 + shade, 64 + shade // 2))
        d.line([(0, k * 16 + 15), (size, k * 16 + 15)], fill=(96, 60, 28))
    d.line([(12, 12), (116, 116)], fill=(120, 78, 36), width=14)
    d.rectangle([0, 0, size - 1, size - 1], outline=(88, 54, 24), width=12)
    for x, y in ((6, 6), (121, 6), (6, 121), (121, 121)):
        d.ellipse([x - 3, y - 3, x + 3, y + 3], fill=(60, 60, 66))
    return img


def panel():
    """Blue-grey brushed plate with a lighter rim and a grid of rivets."""
    size = 128
    img = vertical((size, size), [(0, (120, 150, 190)), (1, (50, 70, 110))])
    d = ImageDraw.Draw(img)
    rnd = random.Random(7)
    for y in range(0, size, 2):
        v = rnd.randrange(-6, 7)
        d.line([(0, y), (size, y)], fill=mix((120, 150, 190), (50, 70, 110), y / size)
               if v == 0 else tuple(max(0, min(255, c + v)) for c in
                                    mix((120, 150, 190), (50, 70, 110), y / size)))
    for x in range(16, size, 32):
        for y in range(16, size, 32):
            d.ellipse([x - 4, y - 4, x + 4, y + 4], fill=(200, 210, 225))
            d.ellipse([x - 2, y - 2, x + 2, y + 2], fill=(90, 100, 120))
    return img


def checker():
    """Orange and cream squares, the rounded boxes' back and sides."""
    size = 64
    img = Image.new("RGB", (size, size))
    d = ImageDraw.Draw(img)
    for i in range(4):
        for j in range(4):
            colour = (238, 132, 40) if (i + j) % 2 else (250, 236, 200)
            d.rectangle([i * 16, j * 16, i * 16 + 15, j * 16 + 15], fill=colour)
    return img


def bar():
    """Level bar: a green block, lighter on top."""
    return vertical((64, 64), [(0, (150, 240, 120)), (0.2, (60, 190, 70)), (1, (20, 90, 30))])


def mark():
    """Every twelfth bar: a red and white striped marker block."""
    img = Image.new("RGB", (64, 64), (250, 250, 250))
    d = ImageDraw.Draw(img)
    for k in range(-64, 64, 16):
        d.polygon([(k, 0), (k + 8, 0), (k + 72, 64), (k + 64, 64)], fill=(210, 30, 30))
    return img


def stem():
    """One repeat of the stem: a green stalk with a darker knot."""
    img = vertical((32, 64), [(0, (80, 160, 60)), (1, (40, 110, 30))])
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 5, 63], fill=(30, 80, 24))
    d.rectangle([26, 0, 31, 63], fill=(30, 80, 24))
    d.ellipse([6, 26, 25, 38], fill=(54, 120, 40))
    return img


def pot():
    """The sprite's base: a clay pot on black, which is keyed out."""
    size = 64
    img = Image.new("RGB", (size, size), (0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(10, 14), (54, 14), (46, 60), (18, 60)], fill=(184, 92, 48))
    d.rectangle([6, 6, 57, 16], fill=(208, 112, 60))
    d.line([(16, 30), (48, 30)], fill=(150, 70, 36), width=3)
    return img


def head(frame):
    """Frame `frame` of the head: a flower that opens; petals turn with the frame."""
    size = 64
    img = Image.new("RGB", (size, size), (0, 0, 0))
    d = ImageDraw.Draw(img)
    t = frame / (HEAD_FRAMES - 1)
    petals = 8
    reach = 10 + 18 * t
    for k in range(petals):
        a = 2 * math.pi * k / petals + t * 0.6
        cx, cy = 32 + math.cos(a) * reach * 0.6, 32 + math.sin(a) * reach * 0.6
        r = 5 + 6 * t
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=mix((250, 120, 170), (250, 60, 90), t))
    d.ellipse([32 - 8, 32 - 8, 32 + 8, 32 + 8], fill=(250, 210, 40))
    # The frame's number as dots along the bottom, so each frame is told apart at a glance.
    for k in range(frame + 1):
        d.rectangle([4 + 7 * k, 58, 8 + 7 * k, 62], fill=(255, 255, 255))
    return img


def tunnel():
    """Rings and stripes in purple and orange; green stays low so the tube is easy to tell."""
    size = 256
    img = Image.new("RGB", (size, size))
    px = img.load()
    for y in range(size):
        ring = 0.5 + 0.5 * math.cos(2 * math.pi * y / size * 4)
        for x in range(size):
            stripe = 0.5 + 0.5 * math.cos(2 * math.pi * x / size * 6 + ring * 2)
            base = mix((120, 20, 180), (255, 120, 20), stripe)
            px[x, y] = mix((40, 0, 70), base, 0.35 + 0.65 * ring)
    return img


def tab():
    """The tab bar's panels: a soft vertical gradient the tab colour tints."""
    return vertical((64, 64), [(0, (255, 255, 255)), (1, (170, 170, 170))])


# ---------------------------------------------------------------- sound


def click_wav(path):
    """0.8 s of a plucked two-tone chime, 16-bit mono at 22050 Hz."""
    rate = 22050
    frames = []
    for n in range(int(rate * 0.8)):
        t = n / rate
        envelope = math.exp(-t * 6) * min(1.0, t * 400)
        v = 0.55 * math.sin(2 * math.pi * 880 * t) + 0.3 * math.sin(2 * math.pi * 1320 * t)
        frames.append(struct.pack("<h", int(round(v * envelope * 28000))))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(frames))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "examples/gallery/assets"
    os.makedirs(folder, exist_ok=True)
    hills = [(92, 128, 80), (80, 116, 96), (104, 120, 76), (86, 124, 104)]
    for slot, seed in zip((0, 2, 3, 4), range(4)):
        save_bmp(sky_side(seed + 20, hills[seed]), folder, "sky%d.bmp" % slot)
    save_bmp(sky_zenith(), folder, "sky1.bmp")
    save_bmp(sky_ground(), folder, "sky5.bmp")
    save_bmp(sphere_map(), folder, "planet.bmp")
    # The pictures the rounded boxes wear, listed by the gallery from their own folder.
    pictures = os.path.join(folder, "pictures")
    os.makedirs(pictures, exist_ok=True)
    save_upright(crate(), pictures, "crate.bmp")
    save_upright(panel(), pictures, "plate.bmp")
    save_bmp(checker(), pictures, "checker.bmp")
    save_upright(bar(), folder, "bar.bmp")
    save_bmp(mark(), folder, "mark.bmp")
    save_upright(stem(), folder, "stem.bmp")
    save_upright(pot(), folder, "pot.bmp")
    for frame in range(HEAD_FRAMES):
        save_upright(head(frame), folder, "head%d.bmp" % (frame + 1))
    save_bmp(tunnel(), folder, "tunnel.bmp")
    save_upright(tab(), folder, "tab.bmp")
    click_wav(os.path.join(folder, "click.wav"))


if __name__ == "__main__":
    main()
