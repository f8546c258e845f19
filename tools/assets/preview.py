#!/usr/bin/python3
"""Mock-ups of the game's two screens built from the pictures in a folder.

Usage: preview.py IMAGES_FOLDER OUTPUT_FOLDER

Writes setup.png (no game running, hover on one plus button) and game.png
(a 15 x 13 board, every count 1 to 8, shovels and mines, hover on the
validate and quit buttons). Sprites are placed, scaled with nearest
sampling, tinted and black-keyed the way the game draws them, so a change
to a picture can be judged in place. The panel font is stood in for by
Comic Neue.
"""

import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFont

SCREEN_W, SCREEN_H = 1024, 768
ARIAL = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
LABEL = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf"
COUNT_COLOURS = [(1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (0, 1, 1),
                 (1, 1, 0), (0.5, 1, 1), (1, 0.5, 1), (1, 1, 0.5)]
SLOT_FILES = ["Picture1.bmp", "Picture2.bmp", "background1.jpg", "mine.png",
              "background2.jpg", "boutonMOINS.png", "boutonPLUS.png", "boutonGO.png",
              "boutonSTOP.png", "boutonQUITTER.png", "boutonTAUPIER.png",
              "boutonVIERGE.png", "coeur.bmp", "pelle.bmp", "boutonVALIDER.png"]
BLACK_KEYED = {"coeur.bmp", "pelle.bmp"}
SETTING_BUTTONS = [(923, 577, 5), (983, 577, 6), (923, 517, 5), (983, 517, 6),
                   (923, 417, 5), (983, 417, 6), (923, 317, 5), (983, 317, 6)]


def load(folder, name):
    img = Image.open(os.path.join(folder, name))
    if name.endswith(".png"):
        return img.convert("RGBA")
    img = img.convert("RGB")
    alpha = Image.new("L", img.size, 255)
    if name in BLACK_KEYED:
        # Any channel above 0 keeps the pixel, exactly as the game keys.
        alpha = img.point(lambda v: 255 if v else 0).convert("L").point(lambda v: 255 if v else 0)
    img = img.convert("RGBA")
    img.putalpha(alpha)
    return img


class Screen:
    """Draws in the game's coordinates: origin bottom left, y upwards."""

    def __init__(self, slots):
        self.slots = slots
        self.image = Image.new("RGBA", (SCREEN_W, SCREEN_H), (0, 0, 0, 255))
        self.colour = (1, 1, 1)

    def rgb(self):
        return tuple(int(c * 255) for c in self.colour)

    def quad(self, slot, left, bottom, w, h):
        sprite = self.slots[slot].resize((max(1, round(w)), max(1, round(h))), Image.NEAREST)
        tinted = ImageChops.multiply(sprite, Image.new("RGBA", sprite.size, self.rgb() + (255,)))
        tinted.putalpha(sprite.getchannel("A").point(lambda v: 255 if v else 0))
        self.image.alpha_composite(tinted, (round(left), round(SCREEN_H - bottom - h)))

    def sprite(self, slot, x, y, scale):
        w, h = (v * scale for v in self.slots[slot].size)
        self.quad(slot, x - w / 2, y - h / 2, w, h)

    def stretched(self, slot, x, y, sx, sy):
        w, h = self.slots[slot].size
        self.quad(slot, x, y, w * sx, h * sy)

    def text(self, path, size, x, y, words, anchor="ls"):
        f = ImageFont.truetype(path, round(size))
        ImageDraw.Draw(self.image).text((x, SCREEN_H - y), words, font=f, fill=self.rgb(),
                                        anchor=anchor)

    def strip(self, x, y, sx, sy, path, size, words):
        self.stretched(11, x, y, sx, sy)
        self.text(path, size, x + 10, y + 10, words)


def board(screen, columns, rows, in_game):
    rng = random.Random(4)
    cell_w, cell_h = screen.slots[0].size
    for i in range(columns):
        for j in range(rows):
            cx = (i - 0.5 * columns) * cell_w + 293
            cy = 0.5 * SCREEN_H + (j - 0.5 * rows) * cell_h - 50
            screen.colour = (1, 1, 1)
            if in_game and (i + 2 * j) % 4 == 0:
                screen.colour = (1, 1, 0) if (i, j) == (4, 6) else (1, 1, 1)
                screen.sprite(0, cx, cy, 1)
            else:
                screen.sprite(1, cx, cy, 1)
                if rng.random() < 0.2:
                    screen.sprite(3, cx, cy, 0.3)
                count = (i * rows + j) % 9
                if count:
                    screen.colour = COUNT_COLOURS[count]
                    screen.text(ARIAL, 60 * 0.3, cx, cy, str(count), anchor="mm")
            screen.colour = (1, 1, 1)
            if rng.random() < 0.12:
                screen.sprite(13, cx, cy, 0.36)


def button(screen, x, y, slot, scale, hover):
    screen.colour = (0.4, 1, 1) if hover else (1, 1, 1)
    screen.sprite(slot, x, y, scale)
    screen.colour = (1, 1, 1)


def panel(screen, columns, rows, in_game):
    screen.colour = (0.91, 0.91, 0.7)
    screen.strip(550, 550, 0.47, 0.35, LABEL, 21, "Nombre de cases X  = %d" % columns)
    screen.strip(550, 490, 0.47, 0.35, LABEL, 21, "Nombre de cases Y  = %d" % rows)
    if not in_game:
        screen.strip(550, 390, 0.47, 0.35, LABEL, 21, "Nombre de vies     = 3")
        screen.strip(550, 290, 0.47, 0.35, LABEL, 21, "Temps = 200 secondes")
        for y, words, slot in ((140, "Bouton gauche = ", 3), (90, "Bouton droit  = ", 13)):
            screen.colour = (0.6, 0.4, 1)
            screen.stretched(11, 740, y, 0.37, 0.35)
            screen.colour = (1, 1, 1)
            screen.text(LABEL, 21, 750, y + 10, words)
            screen.sprite(slot, 975, y + 20, 0.34)
    screen.colour = (1, 1, 1)
    screen.sprite(10, SCREEN_W / 2, SCREEN_H - 80, 0.7)
    if not in_game:
        for k, (x, y, slot) in enumerate(SETTING_BUTTONS):
            button(screen, x, y, slot, 0.5, k == 3)
        button(screen, 650, 200, 7, 0.7, False)
        screen.strip(110, 40, 0.47, 0.3, ARIAL, 21 * 0.8, "Bonnes pelles = 3 / 4")
        screen.strip(110, 5, 0.47, 0.3, ARIAL, 21 * 0.8, "Bombes en jeu  = 21")
    else:
        button(screen, 650, 200, 8, 0.7, False)
        button(screen, 880, 140, 14, 0.4, True)
        screen.colour = (0.91, 0.91, 0.7)
        screen.strip(550, 390, 0.47, 0.35, ARIAL, 21, "Temps = 123 secondes")
        screen.strip(550, 340, 0.47, 0.35, ARIAL, 21, "Pelles mises  = 4")
        screen.strip(550, 290, 0.47, 0.35, ARIAL, 21, "Bombes en jeu = 21")
    screen.colour = (1, 1, 1)
    for k in range(3):
        screen.sprite(12, 150 + 50 * k, SCREEN_H - 170, 0.2)
    button(screen, 650, 100, 9, 0.7, in_game)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    slots = [load(argv[1], name) for name in SLOT_FILES]
    os.makedirs(argv[2], exist_ok=True)
    for name, columns, rows, in_game in (("setup.png", 10, 10, False), ("game.png", 15, 13, True)):
        screen = Screen(slots)
        screen.stretched(4 if in_game else 2, 0, 0, 1, 1)
        board(screen, columns, rows, in_game)
        panel(screen, columns, rows, in_game)
        screen.image.convert("RGB").save(os.path.join(argv[2], name))
        print(os.path.join(argv[2], name))


if __name__ == "__main__":
    main(sys.argv)
