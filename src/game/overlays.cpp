#include "game.h"
#include "platform.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>

using namespace taupier::platform;

namespace {
// What shows over the picture.
struct Overlays {
    bool help = false;
    bool paused = false;
};
Overlays overlays;

// The frame's input as the keyboard and the mouse counted it: the game may be shown less of it,
// and the counts go on from this.
struct SeenInput {
    int keys[256];
    MouseState mouse;
};
SeenInput seen;

// Keys and buttons the game does not see until they are released: those an overlay took, and
// those held while it showed, so that the key or click that closes it does nothing more.
struct HeldBack {
    bool keys[256] = {};
    bool left = false, right = false, middle = false;
};
HeldBack heldBack;

// Where the pointer seems to be while an overlay shows: off every button and cell.
constexpr int offPicture = -100000;

// Keys that never resume a pause: the modifiers, the desktop's own keys, F11.
bool resumes(int key) {
    bool modifier = (key >= keyShift && key <= keyAlt) ||
                    (key >= keyLeftShift && key <= keyRightAlt) || key == keyCapsLock ||
                    key == keyNumLock;
    bool desktop = key == keyLeftSuper || key == keyRightSuper || key == keyMenu;
    return !modifier && !desktop && key != keyF11;
}

bool pressedNow(int key) {
    return seen.keys[key] == 1;
}

bool resumingKeyPressed() {
    for (int key = 1; key < 256; ++key)
        if (pressedNow(key) && resumes(key)) return true;
    return false;
}

void saveInput() {
    std::copy(keyFrames, keyFrames + 256, seen.keys);
    seen.mouse = mouse;
}

bool overlaid() {
    return overlays.help || overlays.paused;
}

// Hides from the game what it must not see this frame: everything in a frame that began or ends
// with an overlay, and what is still held back.
void holdInputBack(bool overlaid) {
    for (int key = 0; key < 256; ++key) {
        heldBack.keys[key] = seen.keys[key] > 0 && (overlaid || heldBack.keys[key]);
        if (overlaid || heldBack.keys[key]) keyFrames[key] = 0;
    }
    auto holdButton = [overlaid](bool& held, int seenFrames, int& frames) {
        held = seenFrames > 0 && (overlaid || held);
        if (overlaid || held) frames = 0;
    };
    holdButton(heldBack.left, seen.mouse.leftFrames, mouse.leftFrames);
    holdButton(heldBack.right, seen.mouse.rightFrames, mouse.rightFrames);
    holdButton(heldBack.middle, seen.mouse.middleFrames, mouse.middleFrames);
    // Nothing lights up under the pointer, since nothing there would act; the pointer stays
    // still for the board, which keeps the keyboard's cursor where it was.
    if (overlaid) mouse.x = mouse.y = mouse.prevX = mouse.prevY = offPicture;
}

// Escape leaves full screen as every desktop program does; in a window it ends the program.
void escape() {
    if (windowFullScreen())
        toggleWindowFullScreen();
    else
        std::exit(0);
}

void applyGlobalKeys() {
    // No frame is drawn while the window is hidden: the game waits as it would for the Pause key.
    if (windowWasHidden() && game.inGame) overlays.paused = true;
    if (pressedNow(keyF11)) toggleWindowFullScreen();
    if (overlays.paused) {
        bool click = seen.mouse.leftFrames == 1 || seen.mouse.rightFrames == 1 ||
                     seen.mouse.middleFrames == 1;
        if (click || resumingKeyPressed()) overlays.paused = false;
    } else if (overlays.help) {
        if (pressedNow(keyF1) || pressedNow(keyEscape)) overlays.help = false;
    } else if (pressedNow(keyEscape)) {
        escape();
    } else if (pressedNow(keyF1)) {
        overlays.help = true;
    } else if (pressedNow(keyPause) && game.inGame) {
        overlays.paused = true;
    }
}

// A dark veil over the whole picture.
void drawVeil(float opacity) {
    if (keptDrawing([](const DrawCall& c) { drawVeil(c.values[0]); }, {opacity})) return;
    float width = static_cast<float>(app.windowWidth),
          height = static_cast<float>(app.windowHeight);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.05f, 0.04f, 0.03f, opacity);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(width, 0);
    glVertex2f(width, height);
    glVertex2f(0, height);
    glEnd();
    glPopAttrib();
}

void printCentred(const Font& font, float x, float y, const char* text, float scale) {
    printText(font, x - 0.5f * textWidth(font, text, scale), y, text, scale);
}

// The rules in a few lines, then every key with what it does. A hex escape goes on through every
// hex digit after it: an accent before a, b, c, d, e or f closes its literal.
// clang-format off
constexpr const char* ruleLines[] = {
    "Le jardin cache des bombes : en moyenne une case sur cinq.",
    "Creuser une case montre combien de bombes la touchent (0 \xE0 8).",
    "La premi\xE8re case creus\xE9""e n'a jamais de bombe ; ensuite, chaque",
    "bombe d\xE9terr\xE9""e co\xFBte une vie (un coeur).",
    "Une pelle marque une case o\xF9 vous croyez une bombe ; on l'\xF4te de m\xEAme.",
    "Le temps d\xE9""compte pendant la partie. Elle finit quand les vies sont",
    "\xE9puis\xE9""es, quand le temps est \xE9""coul\xE9, sur STOP ou sur VALIDER ;",
    "le temps \xE9""coul\xE9 et VALIDER d\xE9""couvrent tout le jardin.",
    "R\xE9sultats : Bonnes pelles = pelles sur une bombe / pelles pos\xE9""es,",
    "Bombes en jeu = les bombes du jardin.",
};

struct KeyLine {
    const char* key;
    const char* does;
};
constexpr KeyLine keyLines[] = {
    {"Bouton gauche", "creuser la case (tenu, creuser en passant)"},
    {"Bouton droit", "poser ou \xF4ter une pelle"},
    {"Fl\xE8""ches", "d\xE9placer le curseur sur le jardin"},
    {"Espace", "creuser la case du curseur"},
    {"P", "poser ou \xF4ter une pelle sous le curseur"},
    {"Tab, Maj+Tab", "encadrer le bouton suivant, pr\xE9""c\xE9""dent"},
    {"Entr\xE9""e", "GO, ou le bouton encadr\xE9"},
    {"Pause", "mettre la partie en pause"},
    {"F1", "montrer ou cacher cette aide"},
    {"F11", "plein \xE9""cran ou fen\xEAtre"},
    {"\xC9""chap", "quitter le plein \xE9""cran, sinon quitter le jeu"},
};
constexpr const char* helpClosing = "F1 ou \xC9""chap : fermer l'aide";
// clang-format on

void drawHelp() {
    drawVeil(0.85f);
    setDrawColour(1, 0.85f, 0.3f);
    printCentred(hudFont, 512, 715, "Aide", 1.4f);
    setDrawColour(1, 1, 1);
    float y = 670;
    for (const char* line : ruleLines) {
        printText(hudFont, 90, y, line, 0.8f);
        y -= 24;
    }
    y -= 14;
    for (const KeyLine& line : keyLines) {
        setDrawColour(1, 0.85f, 0.3f);
        printText(hudFont, 90, y, line.key, 0.8f);
        setDrawColour(1, 1, 1);
        printText(hudFont, 290, y, line.does, 0.8f);
        y -= 24;
    }
    setDrawColour(1, 0.85f, 0.3f);
    printCentred(hudFont, 512, 22, helpClosing, 0.8f);
    setDrawColour(1, 1, 1);
}

void drawPause() {
    drawVeil(0.55f);
    setDrawColour(1, 1, 1);
    // Where the board was, left of the panel.
    printCentred(countFont, 275, 360, "Pause", 1);
    printCentred(hudFont, 275, 300, "Une touche ou un clic pour reprendre", 0.9f);
}
} // namespace

void beginOverlays() {
    saveInput();
    bool shown = overlaid();
    applyGlobalKeys();
    holdInputBack(shown || overlaid());
}

bool gameHeld() {
    return overlaid();
}

bool gamePaused() {
    return overlays.paused;
}

void endOverlays() {
    if (overlays.paused) drawPause();
    if (overlays.help) drawHelp();
    // The counts go on from what the keyboard and the mouse saw.
    std::copy(seen.keys, seen.keys + 256, keyFrames);
    mouse = seen.mouse;
}
