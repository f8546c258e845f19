#!/usr/bin/python3
"""Draws the fifteen pictures of Taupier into a folder.

Usage: make_images.py [FOLDER]   (FOLDER defaults to "Images")

Every picture is drawn from code with fixed seeds, so two runs give the same
bytes. The game samples its textures with nearest filtering and keeps any
pixel whose alpha is not 0, so shapes are drawn supersampled and then given
a hard edge: soft alpha would show up as a fringe, thin lines would vanish
when the sprite is drawn smaller.
"""

import math
import os
import random
import sys

try:
    from PIL import Image, ImageDraw, ImageFilter, ImageFont
except ImportError:
    sys.exit("make_images.py needs Pillow: apt-get install python3-pil, "
             "then run it with /usr/bin/python3")

SUPERSAMPLE = 4
SANS_BOLD = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"
COMIC_BOLD = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"

# One palette for every button and plate, so the panel reads as one set.
WOOD_DARK = (74, 46, 24)
WOOD_LIP = (150, 98, 50)
CREAM_TOP = (255, 246, 214)
CREAM_BOTTOM = (232, 200, 138)
INK_BROWN = (62, 36, 18)
INK_GREEN = (22, 100, 30)
INK_RED = (160, 28, 20)


# ---------------------------------------------------------------- helpers


def mix(a, b, t):
    """Colour between a (t = 0) and b (t = 1)."""
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def clamp8(v):
    return max(0, min(255, int(round(v))))


def font(path, size):
    # The basic layout engine keeps the result free of the optional raqm
    # library, so a machine with or without it draws the same letters.
    return ImageFont.truetype(path, size, layout_engine=ImageFont.Layout.BASIC)


def canvas(w, h):
    """Transparent supersampled drawing surface for a w x h picture."""
    return Image.new("RGBA", (w * SUPERSAMPLE, h * SUPERSAMPLE), (0, 0, 0, 0))


def scaled(points):
    return [(x * SUPERSAMPLE, y * SUPERSAMPLE) for x, y in points]


def box(x0, y0, x1, y1):
    return [v * SUPERSAMPLE for v in (x0, y0, x1, y1)]


def vertical_gradient(size, top, bottom):
    w, h = size
    img = Image.new("RGB", size)
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line([(0, y), (w, y)], fill=mix(top, bottom, y / max(1, h - 1)))
    return img


def radial_gradient(size, centre, radius, inner, outer):
    """Colour inner at centre fading to outer at radius and beyond."""
    # Drawn as shrinking discs: cheap and exact enough for shading.
    img = Image.new("RGB", size, outer)
    d = ImageDraw.Draw(img)
    steps = 48
    for k in range(steps, 0, -1):
        r = radius * k / steps
        d.ellipse([centre[0] - r, centre[1] - r, centre[0] + r, centre[1] + r],
                  fill=mix(inner, outer, k / steps))
    return img


def paint(dest, source, mask):
    """Puts source onto dest wherever the L mask is set."""
    dest.paste(source.convert("RGBA"), (0, 0), mask)


def shape_mask(size, draw_fn):
    mask = Image.new("L", size, 0)
    draw_fn(ImageDraw.Draw(mask))
    return mask


def dilate(mask, pixels):
    """Grows a mask by about `pixels` in every direction, round corners."""
    grown = mask.filter(ImageFilter.GaussianBlur(pixels / 2))
    return grown.point(lambda v: 255 if v > 8 else 0).filter(ImageFilter.MaxFilter(3))


def with_outline(layer, pixels, colour):
    """The layer over a solid ring of `colour` around its silhouette."""
    ring = dilate(layer.getchannel("A"), pixels * SUPERSAMPLE)
    out = Image.new("RGBA", layer.size, (0, 0, 0, 0))
    out.paste(Image.new("RGBA", layer.size, colour + (255,)), (0, 0), ring)
    out.alpha_composite(layer)
    return out


def hard_edged(layer, w, h):
    """Supersampled layer down to w x h with alpha either 0 or 255.

    Colours are averaged premultiplied, so an edge pixel takes the colour
    of the shape rather than a darkened mix with the empty surround.
    """
    small = layer.convert("RGBa").resize((w, h), Image.BOX).convert("RGBA")
    alpha = small.getchannel("A").point(lambda v: 255 if v >= 128 else 0)
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    out.paste(small, (0, 0), alpha)
    out.putalpha(alpha)
    return out


def on_black(layer, w, h):
    """Hard-edged layer on pure black, with no pure black left in the shape.

    The game keys out (0, 0, 0), so the shape's own darkest pixels are
    lifted to (1, 0, 0) to keep them.
    """
    rgba = hard_edged(layer, w, h)
    out = Image.new("RGB", (w, h), (0, 0, 0))
    shape = rgba.getchannel("A")
    lifted = rgba.convert("RGB")
    pixels = lifted.load()
    for y in range(h):
        for x in range(w):
            if pixels[x, y] == (0, 0, 0):
                pixels[x, y] = (1, 0, 0)
    out.paste(lifted, (0, 0), shape)
    return out


def noise_mask(size, seed, blur):
    """Smooth random grey field centred on 128."""
    w, h = size
    rng = random.Random(seed)
    field = Image.frombytes("L", size, rng.randbytes(w * h))
    if blur:
        field = field.filter(ImageFilter.GaussianBlur(blur))
        # Blurring pulls the field towards grey; stretch it back out.
        lo, hi = field.getextrema()
        span = max(1, hi - lo)
        field = field.point(lambda v: clamp8((v - lo) * 255 / span))
    return field


def textured(base, lighter, darker, mask):
    """base lightened or darkened pixel by pixel as the mask leaves 128."""
    up = mask.point(lambda v: max(0, v - 128) * 2)
    down = mask.point(lambda v: max(0, 127 - v) * 2)
    out = base.copy()
    out.paste(lighter, (0, 0), up)
    out.paste(darker, (0, 0), down)
    return Image.blend(base, out, 0.5)


# ------------------------------------------------------------------ cells


def cell_tile(base, light_edge, dark_edge, border, seed, raised):
    size = 36
    rng = random.Random(seed)
    img = Image.new("RGB", (size, size), base)
    grain = noise_mask((size, size), seed, 0)
    img = textured(img, Image.new("RGB", img.size, mix(base, (255, 255, 255), 0.25)),
                   Image.new("RGB", img.size, mix(base, (0, 0, 0), 0.25)), grain)
    px = img.load()
    top_left, bottom_right = (light_edge, dark_edge) if raised else (dark_edge, light_edge)
    for y in range(size):
        for x in range(size):
            near_tl = min(x, y)
            near_br = min(size - 1 - x, size - 1 - y)
            if near_tl == 0 or near_br == 0:
                px[x, y] = border
            elif near_tl <= 2 and near_tl <= near_br:
                px[x, y] = mix(px[x, y], top_left, 0.75 if near_tl == 1 else 0.4)
            elif near_br <= 2:
                px[x, y] = mix(px[x, y], bottom_right, 0.75 if near_br == 1 else 0.4)
    return img, rng


def covered_cell():
    """A raised tuft of lawn."""
    img, rng = cell_tile((104, 178, 56), (176, 228, 118), (48, 100, 30), (26, 50, 18),
                         seed=11, raised=True)
    d = ImageDraw.Draw(img)
    for _ in range(26):
        x = 4 + int(rng.random() * 28)
        y = 6 + int(rng.random() * 26)
        length = 2 + int(rng.random() * 3)
        lean = -1 if rng.random() < 0.5 else 1
        colour = (150, 212, 92) if rng.random() < 0.5 else (66, 128, 38)
        d.line([(x, y), (x + lean, y - length)], fill=colour)
    return img


HUMUS = (24, 16, 10)


def uncovered_cell():
    """A dug hole of dark, moist soil, darkest and calm in the middle.

    The counts need a dark ground: green, magenta, cyan, yellow and their
    light variants then stand out at 3:1 or more (WCAG's contrast for
    non-text), and the count colours' one dark member, pure blue, as far
    as its own luminance allows, about 2:1.
    """
    img, rng = cell_tile((128, 94, 62), (170, 134, 96), (74, 52, 32), (60, 40, 22),
                         seed=23, raised=False)
    px = img.load()
    centre = 17.5
    for y in range(3, 33):
        for x in range(3, 33):
            r = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
            weight = 1.0 if r <= 14 else max(0.0, (17 - r) / 3)
            # The grain stays faint in the middle, so the soil still reads
            # as soil and no light grain dims a digit.
            px[x, y] = mix(px[x, y], HUMUS, 0.9 * weight)
    for _ in range(9):
        x = 4 + int(rng.random() * 27)
        y = 4 + int(rng.random() * 27)
        if math.hypot(x + 1 - centre, y + 1 - centre) < 14:
            continue
        pebble = (132, 110, 84) if rng.random() < 0.6 else (96, 72, 48)
        for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
            px[x + dx, y + dy] = pebble
    return img


# ------------------------------------------------------------ backgrounds

DAY = {
    "sky_top": (92, 158, 226), "sky_low": (208, 234, 250),
    "cloud": (255, 255, 255), "cloud_shade": (222, 232, 244),
    "hedge": (56, 116, 50), "hedge_dark": (38, 88, 36),
    "fence": (242, 234, 216), "fence_shade": (196, 186, 166), "fence_line": (150, 136, 112),
    "lawn_far": (128, 182, 92), "lawn_near": (66, 132, 52),
    "flowers": [(250, 96, 96), (255, 214, 70), (255, 255, 255), (180, 120, 230)],
    "darken": 0.0,
}

DUSK = {
    "sky_top": (34, 32, 86), "sky_low": (238, 142, 96),
    "cloud": (214, 132, 142), "cloud_shade": (150, 92, 122),
    "hedge": (26, 52, 40), "hedge_dark": (16, 34, 28),
    "fence": (150, 122, 128), "fence_shade": (110, 88, 100), "fence_line": (70, 54, 66),
    "lawn_far": (64, 104, 66), "lawn_near": (26, 58, 38),
    "flowers": [(200, 70, 90), (210, 170, 70), (200, 200, 210), (140, 96, 180)],
    "darken": 0.35,
}

HORIZON = 262  # top of the lawn, pixels from the top of the picture
FENCE_TOP = 196


def sky(mood, w, h):
    img = vertical_gradient((w, HORIZON), mood["sky_top"], mood["sky_low"])
    d = ImageDraw.Draw(img)
    if mood is DAY:
        halo = radial_gradient((w, HORIZON), (918, 74), 90, (255, 250, 214), mood["sky_top"])
        reach = shape_mask(img.size, lambda m: m.ellipse([828, -16, 1008, 164], fill=255))
        img = Image.composite(halo, img, reach.filter(ImageFilter.GaussianBlur(18)))
        d = ImageDraw.Draw(img)
        d.ellipse([888, 44, 948, 104], fill=(255, 240, 160))
    else:
        rng = random.Random(5)
        for _ in range(60):
            x, y = int(rng.random() * w), int(rng.random() * 150)
            level = 150 + int(rng.random() * 105)
            d.point((x, y), fill=(level, level, min(255, level + 20)))
        moon = shape_mask(img.size, lambda m: m.ellipse([22, 14, 68, 60], fill=255))
        moon.paste(0, (0, 0), shape_mask(img.size, lambda m: m.ellipse([36, 6, 82, 52], fill=255)))
        img.paste((244, 238, 206), (0, 0), moon)
        # The sun has just set behind the hedge; only its glow is left.
        glow = radial_gradient((w, HORIZON), (842, 236), 130, (255, 214, 140), mood["sky_low"])
        reach = shape_mask(img.size, lambda m: m.ellipse([712, 106, 972, 366], fill=255))
        img = Image.composite(glow, img, reach.filter(ImageFilter.GaussianBlur(30)))
    return img


def clouds(img, mood):
    d = ImageDraw.Draw(img)
    for cx, cy, s in ((150, 96, 1.0), (640, 176, 0.7), (820, 130, 0.8)):
        puffs = [(-60, 8, 34), (-24, -10, 40), (20, -16, 44), (60, 4, 32), (0, 12, 38)]
        for dx, dy, r in puffs:
            r *= s
            x, y = cx + dx * s, cy + dy * s + 6
            d.ellipse([x - r, y - r * 0.7, x + r, y + r * 0.7], fill=mood["cloud_shade"])
        for dx, dy, r in puffs:
            r *= s
            x, y = cx + dx * s, cy + dy * s
            d.ellipse([x - r, y - r * 0.7, x + r, y + r * 0.7], fill=mood["cloud"])


def hedge(img, mood, w):
    """Bushy band of shrubs behind the fence."""
    d = ImageDraw.Draw(img)
    rng = random.Random(7)
    x = -20
    while x < w + 40:
        r = 26 + rng.random() * 22
        top = FENCE_TOP - 18 + rng.random() * 22
        leaf = mix(mood["hedge"], mood["hedge_dark"], rng.random() * 0.6)
        d.ellipse([x - r, top, x + r, top + 2.4 * r], fill=mood["hedge_dark"])
        d.ellipse([x - r + 6, top + 4, x + r - 6, top + 2.4 * r], fill=leaf)
        x += r * 1.2
    d.rectangle([0, FENCE_TOP + 30, w, HORIZON + 4], fill=mood["hedge_dark"])


def fence(img, mood, w):
    d = ImageDraw.Draw(img)
    bottom = HORIZON + 22
    for rail_y in (FENCE_TOP + 26, bottom - 26):
        d.rectangle([0, rail_y, w, rail_y + 10], fill=mood["fence_shade"])
        d.line([(0, rail_y + 10), (w, rail_y + 10)], fill=mood["fence_line"], width=2)
    x = 6
    while x < w:
        pw = 22
        tip = FENCE_TOP
        shape = [(x, tip + 12), (x + pw / 2, tip), (x + pw, tip + 12), (x + pw, bottom), (x, bottom)]
        d.polygon(shape, fill=mood["fence"], outline=mood["fence_line"])
        d.rectangle([x + pw - 5, tip + 12, x + pw - 1, bottom - 1], fill=mood["fence_shade"])
        x += 36


def lawn(mood, w, h):
    """Lawn with mowing stripes fanning out from the garden's far end."""
    top = HORIZON + 10
    height = h - top
    base = vertical_gradient((w, height), mood["lawn_far"], mood["lawn_near"])
    stripes = Image.new("L", (w, height), 0)
    px = stripes.load()
    vanish_x, vanish_y = 512.0, -220.0
    for y in range(height):
        depth = y - vanish_y
        for x in range(w):
            band = (x - vanish_x) / depth * 7.0
            px[x, y] = 255 if math.floor(band) % 2 == 0 else 0
    stripes = stripes.filter(ImageFilter.GaussianBlur(1.5))
    lighter = Image.eval(base, lambda v: clamp8(v * 1.08 + 4))
    striped = Image.composite(lighter, base, stripes)
    grain = noise_mask((w, height), 31, 1.2)
    return top, textured(striped, Image.eval(striped, lambda v: clamp8(v * 1.12 + 6)),
                         Image.eval(striped, lambda v: clamp8(v * 0.86)), grain)


def flowers(img, mood):
    """A few clumps at the foot of the fence, clear of the panel lines."""
    d = ImageDraw.Draw(img)
    rng = random.Random(13)
    for cx in (30, 210, 420, 600, 860, 1000):
        for _ in range(7):
            x = cx + (rng.random() - 0.5) * 60
            y = HORIZON + 14 + rng.random() * 16
            colour = mood["flowers"][int(rng.random() * len(mood["flowers"]))]
            d.line([(x, y), (x, y + 10)], fill=mix(mood["hedge"], (0, 0, 0), 0.1), width=2)
            d.ellipse([x - 4, y - 4, x + 4, y + 4], fill=colour)
            d.ellipse([x - 1.5, y - 1.5, x + 1.5, y + 1.5], fill=(250, 220, 90))


def vignette(img, strength):
    if strength <= 0:
        return img
    w, h = img.size
    mask = shape_mask((w, h), lambda m: m.ellipse([-260, -200, w + 260, h + 260], fill=255))
    mask = mask.filter(ImageFilter.GaussianBlur(120)).point(lambda v: 255 - v)
    dark = Image.eval(img, lambda v: clamp8(v * (1 - strength)))
    return Image.composite(dark, img, mask)


def background(mood):
    w, h = 1024, 768
    img = Image.new("RGB", (w, h))
    img.paste(sky(mood, w, h), (0, 0))
    clouds(img, mood)
    hedge(img, mood, w)
    top, grass = lawn(mood, w, h)
    img.paste(grass, (0, top))
    fence(img, mood, w)
    flowers(img, mood)
    return vignette(img, mood["darken"])


# ---------------------------------------------------------------- sprites


def mine():
    """A round black bomb with a lit fuse, rimmed in light to stand out
    on the soil and on the dark legend strip alike."""
    layer = canvas(100, 100)
    cx, cy, r = 44, 58, 33
    body = radial_gradient(layer.size, (32 * SUPERSAMPLE, 45 * SUPERSAMPLE), 62 * SUPERSAMPLE,
                           (128, 134, 152), (16, 18, 26))
    paint(layer, body, shape_mask(layer.size, lambda m: m.ellipse(box(cx - r, cy - r, cx + r, cy + r), fill=255)))
    d = ImageDraw.Draw(layer)
    # Brass collar on the top right, where the fuse comes out.
    angle = math.radians(-45)
    ux, uy = math.cos(angle), math.sin(angle)
    vx, vy = -uy, ux
    base_x, base_y = cx + ux * (r - 4), cy + uy * (r - 4)
    collar = [(base_x + vx * s * 10 + ux * t * 12, base_y + vy * s * 10 + uy * t * 12)
              for s, t in ((-1, 0), (1, 0), (1, 1), (-1, 1))]
    d.polygon(scaled(collar), fill=(206, 164, 72), outline=(90, 64, 20), width=2 * SUPERSAMPLE)
    fuse_start = (base_x + ux * 12, base_y + uy * 12)
    fuse = [(fuse_start[0] + 3 * k, fuse_start[1] - 2 * k - 0.12 * k * k) for k in range(0, 7)]
    d.line(scaled(fuse), fill=(120, 84, 46), width=5 * SUPERSAMPLE, joint="curve")
    spark_x, spark_y = fuse[-1]
    star = []
    for k in range(16):
        rad = 12 if k % 2 == 0 else 5
        a = math.pi * k / 8
        star.append((spark_x + rad * math.cos(a), spark_y + rad * math.sin(a)))
    d.polygon(scaled(star), fill=(255, 214, 52))
    d.ellipse(box(spark_x - 4, spark_y - 4, spark_x + 4, spark_y + 4), fill=(255, 128, 24))
    glint = shape_mask(layer.size, lambda m: m.ellipse(box(22, 38, 40, 50), fill=255)).filter(ImageFilter.GaussianBlur(3 * SUPERSAMPLE))
    layer.paste(Image.new("RGBA", layer.size, (236, 240, 250, 255)), (0, 0),
                Image.composite(glint, Image.new("L", layer.size, 0), layer.getchannel("A")))
    layer = with_outline(layer, 2, (12, 12, 18))
    layer = with_outline(layer, 3, (236, 222, 186))
    return hard_edged(layer, 100, 100)


def heart():
    size = 150
    layer = canvas(size, size)
    pts = []
    for k in range(240):
        t = 2 * math.pi * k / 240
        pts.append((16 * math.sin(t) ** 3,
                    -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))))
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    span = max(max(xs) - min(xs), max(ys) - min(ys))
    k = 128 / span
    ox = size / 2 - (max(xs) + min(xs)) / 2 * k
    oy = size / 2 - (max(ys) + min(ys)) / 2 * k + 2
    shape = [(ox + x * k, oy + y * k) for x, y in pts]
    fill = radial_gradient(layer.size, (52 * SUPERSAMPLE, 50 * SUPERSAMPLE), 110 * SUPERSAMPLE,
                           (250, 84, 92), (160, 12, 26))
    paint(layer, fill, shape_mask(layer.size, lambda m: m.polygon(scaled(shape), fill=255)))
    shine = shape_mask(layer.size, lambda m: m.ellipse(box(34, 34, 62, 56), fill=255)).filter(ImageFilter.GaussianBlur(4 * SUPERSAMPLE))
    layer.paste(Image.new("RGBA", layer.size, (255, 214, 214, 255)), (0, 0), shine)
    layer = with_outline(layer, 6, (104, 8, 16))
    return on_black(layer, size, size)


def shovel():
    """A garden spade lying diagonally: steel blade bottom left, wooden
    T-grip top right, outlined so it reads on grass and on soil."""
    size, outline = 90, 3
    blade_half = [(0, 0), (4, 7), (10, 12), (18, 14), (32, 14), (36, 12), (38, 5)]
    blade = blade_half + [(u, -v) for u, v in reversed(blade_half)]
    neck = [(36, 6), (46, 4), (46, -4), (36, -6)]
    shaft = [(44, 4), (84, 4), (84, -4), (44, -4)]
    grip = [(82, 11), (92, 11), (92, -11), (82, -11)]
    # Along the handle (u) and across it (v), turned to point up and right.
    c = math.sqrt(0.5)

    def turn(points):
        return [(c * (u + v), c * (v - u)) for u, v in points]

    xs = [x for x, _ in turn(blade + grip)]
    ys = [y for _, y in turn(blade + grip)]
    dx = (size - (max(xs) - min(xs))) / 2 - min(xs)
    dy = (size - (max(ys) - min(ys))) / 2 - min(ys)

    def place(points):
        return scaled([(x + dx, y + dy) for x, y in turn(points)])

    layer = canvas(size, size)
    d = ImageDraw.Draw(layer)
    tip = place([(0, 0)])[0]
    steel = radial_gradient(layer.size, (tip[0] + 12 * SUPERSAMPLE, tip[1] - 20 * SUPERSAMPLE),
                            40 * SUPERSAMPLE, (236, 240, 246), (128, 136, 152))
    paint(layer, steel, shape_mask(layer.size, lambda m: m.polygon(place(blade), fill=255)))
    d.line(place([(8, 0), (34, 0)]), fill=(150, 156, 170), width=2 * SUPERSAMPLE)
    d.polygon(place(neck), fill=(96, 100, 112))
    wood, wood_dark = (226, 176, 104), (166, 112, 56)
    d.polygon(place(shaft), fill=wood)
    d.line(place([(46, 2), (82, 2)]), fill=wood_dark, width=2 * SUPERSAMPLE)
    d.polygon(place(grip), fill=wood)
    d.line(place([(87, 9), (87, -9)]), fill=wood_dark, width=2 * SUPERSAMPLE)
    layer = with_outline(layer, outline, (40, 28, 22))
    return on_black(layer, size, size)


# ---------------------------------------------------------------- buttons


def plate(layer, x0, y0, x1, y1, radius):
    """Raised cream plate: dark rim, a wooden lip below, a lit face."""
    d = ImageDraw.Draw(layer)
    s = SUPERSAMPLE
    d.rounded_rectangle(box(x0, y0, x1, y1), radius=radius * s, fill=WOOD_DARK)
    d.rounded_rectangle(box(x0 + 3, y0 + 3, x1 - 3, y1 - 3), radius=(radius - 3) * s, fill=WOOD_LIP)
    face_box = (x0 + 3, y0 + 3, x1 - 3, y1 - 9)
    mask = shape_mask(layer.size, lambda m: m.rounded_rectangle(box(*face_box), radius=(radius - 3) * s, fill=255))
    # Stretch the gradient over the face only, not the whole image.
    fh = (face_box[3] - face_box[1]) * s
    face = vertical_gradient((layer.size[0], fh), CREAM_TOP, CREAM_BOTTOM)
    shifted = Image.new("RGB", layer.size, CREAM_BOTTOM)
    shifted.paste(face, (0, face_box[1] * s))
    paint(layer, shifted, mask)
    d.rounded_rectangle(box(x0 + 8, y0 + 6, x1 - 8, y0 + 6 + max(4, (y1 - y0) // 10)),
                        radius=2 * s, fill=(255, 252, 236))


def round_plate(layer, size):
    d = ImageDraw.Draw(layer)
    m = 3
    d.ellipse(box(m, m, size - m, size - m), fill=WOOD_DARK)
    d.ellipse(box(m + 3, m + 3, size - m - 3, size - m - 3), fill=WOOD_LIP)
    face = radial_gradient(layer.size, (40 * SUPERSAMPLE, 32 * SUPERSAMPLE), 70 * SUPERSAMPLE,
                           CREAM_TOP, CREAM_BOTTOM)
    paint(layer, face, shape_mask(layer.size, lambda mm: mm.ellipse(box(m + 3, m + 3, size - m - 3, size - m - 10), fill=255)))


def sign_button(plus):
    size = 100
    layer = canvas(size, size)
    round_plate(layer, size)
    d = ImageDraw.Draw(layer)
    cx, cy, arm, thick = 50, 46, 25, 8
    d.rounded_rectangle(box(cx - arm, cy - thick, cx + arm, cy + thick), radius=4 * SUPERSAMPLE, fill=INK_BROWN)
    if plus:
        d.rounded_rectangle(box(cx - thick, cy - arm, cx + thick, cy + arm), radius=4 * SUPERSAMPLE, fill=INK_BROWN)
    return hard_edged(layer, size, size)


def fitted_font(path, word, max_w, max_h):
    """Largest font size whose capitals fit the box (supersampled units)."""
    size = max_h
    while size > 8:
        f = font(path, size)
        x0, y0, x1, y1 = f.getbbox(word)
        if x1 - x0 <= max_w and y1 - y0 <= max_h:
            return f
        size -= 1
    return font(path, size)


def word_button(word, w, h, ink):
    layer = canvas(w, h)
    plate(layer, 3, 3, w - 3, h - 3, radius=min(24, h // 3))
    d = ImageDraw.Draw(layer)
    s = SUPERSAMPLE
    f = fitted_font(SANS_BOLD, word, (w - 44) * s, int((h - 30) * 0.92) * s)
    face_mid = (3 + 3 + h - 3 - 9) / 2
    d.text((w / 2 * s, (face_mid + 2) * s), word, font=f, fill=(255, 250, 230), anchor="mm")
    d.text((w / 2 * s, face_mid * s), word, font=f, fill=ink, anchor="mm")
    return hard_edged(layer, w, h)


def blank_strip():
    """Dark bar behind the panel's light text; the game tints it."""
    w, h = 700, 100
    layer = canvas(w, h)
    d = ImageDraw.Draw(layer)
    s = SUPERSAMPLE
    d.rounded_rectangle(box(2, 2, w - 2, h - 2), radius=40 * s, fill=(132, 100, 70))
    d.rounded_rectangle(box(10, 10, w - 10, h - 10), radius=32 * s, fill=(30, 20, 14))
    inner = vertical_gradient((w * s, (h - 28) * s), (58, 42, 30), (34, 24, 17))
    mask = shape_mask(layer.size, lambda m: m.rounded_rectangle(box(14, 14, w - 14, h - 14), radius=28 * s, fill=255))
    shifted = Image.new("RGB", layer.size, (34, 24, 17))
    shifted.paste(inner, (0, 14 * s))
    paint(layer, shifted, mask)
    return hard_edged(layer, w, h)


def mole(layer, cx, base_y, scale):
    """A mole popping out of a heap of soil, its paws on the rim."""
    d = ImageDraw.Draw(layer)
    s = SUPERSAMPLE

    def b(x0, y0, x1, y1):
        return box(cx + x0 * scale, base_y + y0 * scale, cx + x1 * scale, base_y + y1 * scale)

    d.ellipse(b(-30, -62, 30, 6), fill=(40, 30, 28))
    d.ellipse(b(-27, -59, 27, 6), fill=(92, 74, 66))
    d.ellipse(b(-20, -52, 4, -30), fill=(120, 100, 90))
    d.ellipse(b(-9, -34, 9, -18), fill=(236, 150, 160))
    d.ellipse(b(-4, -30, 4, -23), fill=(120, 40, 52))
    d.ellipse(b(-16, -46, -8, -38), fill=(24, 18, 18))
    d.ellipse(b(8, -46, 16, -38), fill=(24, 18, 18))
    d.ellipse(b(-14, -45, -11, -42), fill=(240, 240, 240))
    d.ellipse(b(10, -45, 13, -42), fill=(240, 240, 240))
    d.pieslice(b(-44, -14, 44, 30), 180, 360, fill=(92, 60, 34))
    d.pieslice(b(-40, -10, 40, 26), 180, 360, fill=(140, 96, 56))
    for px in (-22, 22):
        d.ellipse(b(px - 10, -16, px + 10, -2), fill=(236, 160, 168))
        for claw in (-6, 0, 6):
            d.line(scaled([(cx + (px + claw) * scale, base_y - 13 * scale),
                           (cx + (px + claw) * scale, base_y - 18 * scale)]),
                   fill=(250, 244, 236), width=max(1, int(2 * scale)) * s)


def logo():
    """Wooden garden sign with the title in lawn green and a mole."""
    w, h = 600, 120
    layer = canvas(w, h)
    d = ImageDraw.Draw(layer)
    s = SUPERSAMPLE
    d.rounded_rectangle(box(4, 14, w - 4, h - 4), radius=26 * s, fill=WOOD_DARK)
    wood = vertical_gradient((w * s, h * s), (214, 164, 100), (170, 116, 62))
    grain = Image.new("L", layer.size, 0)
    gd = ImageDraw.Draw(grain)
    rng = random.Random(3)
    for _ in range(14):
        y = 24 + rng.random() * 80
        x0 = 14 + rng.random() * 200
        gd.line(scaled([(x0, y), (x0 + 120 + rng.random() * 300, y + (rng.random() - 0.5) * 4)]), fill=255, width=2 * s)
    wood.paste((150, 100, 52), (0, 0), grain)
    paint(layer, wood, shape_mask(layer.size, lambda m: m.rounded_rectangle(box(9, 19, w - 9, h - 9), radius=22 * s, fill=255)))
    d.rounded_rectangle(box(20, 24, w - 20, 30), radius=3 * s, fill=(234, 194, 134))
    f = fitted_font(COMIC_BOLD, "TAUPIER", 440 * s, 84 * s)
    tx, ty = 262 * s, 66 * s
    d.text((tx + 4 * s, ty + 5 * s), "TAUPIER", font=f, fill=(70, 42, 20), anchor="mm",
           stroke_width=6 * s, stroke_fill=(70, 42, 20))
    d.text((tx, ty), "TAUPIER", font=f, fill=(126, 206, 64), anchor="mm",
           stroke_width=6 * s, stroke_fill=(22, 70, 20))
    d.text((tx, ty - 2 * s), "TAUPIER", font=f, fill=(150, 224, 86), anchor="mm")
    mole(layer, 532, 98, 0.95)
    return hard_edged(layer, w, h)


# ------------------------------------------------------------------- main


def save_bmp(img, path):
    img.convert("RGB").save(path, format="BMP")


def save_png(img, path):
    img.convert("RGBA").save(path, format="PNG", optimize=False, compress_level=9)


def save_jpg(img, path):
    img.convert("RGB").save(path, format="JPEG", quality=92, subsampling=0,
                            optimize=False, progressive=False)


def main(argv):
    folder = argv[1] if len(argv) > 1 else "Images"
    os.makedirs(folder, exist_ok=True)
    jobs = [
        ("Picture1.bmp", covered_cell, save_bmp),
        ("Picture2.bmp", uncovered_cell, save_bmp),
        ("background1.jpg", lambda: background(DAY), save_jpg),
        ("background2.jpg", lambda: background(DUSK), save_jpg),
        ("mine.png", mine, save_png),
        ("boutonMOINS.png", lambda: sign_button(False), save_png),
        ("boutonPLUS.png", lambda: sign_button(True), save_png),
        ("boutonGO.png", lambda: word_button("GO", 200, 80, INK_GREEN), save_png),
        ("boutonSTOP.png", lambda: word_button("STOP", 200, 80, INK_RED), save_png),
        ("boutonQUITTER.png", lambda: word_button("QUITTER", 200, 80, INK_BROWN), save_png),
        ("boutonTAUPIER.png", logo, save_png),
        ("boutonVIERGE.png", blank_strip, save_png),
        ("coeur.bmp", heart, save_bmp),
        ("pelle.bmp", shovel, save_bmp),
        ("boutonVALIDER.png", lambda: word_button("VALIDER", 300, 100, INK_BROWN), save_png),
    ]
    for name, make, save in jobs:
        save(make(), os.path.join(folder, name))
        print(os.path.join(folder, name))


if __name__ == "__main__":
    main(sys.argv)
