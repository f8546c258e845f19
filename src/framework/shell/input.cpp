#include "platform.h"
#include "shell.h"

namespace taupier {
using namespace platform;

MouseState mouse;
int keyFrames[256];

namespace {
constexpr int lowerNoteKeys[20] = {
    keyShift, keyOem102, keyQ, keyW,        keyS, keyX,         keyC, keyF,    keyV,    keyG,
    keyB,     keyH,      keyN, keyOemComma, keyK, keyOemPeriod, keyL, keyOem2, keyOem8, keyOem3};
constexpr int upperNoteKeys[22] = {
    keyA, key2, keyZ, key3, keyE, keyR, key5,    keyT,       key6,    keyY,         key7,
    keyU, keyI, key9, keyO, key0, keyP, keyOem6, keyOemPlus, keyOem1, keyBackspace, keyEnter};

bool isModifier(int code) {
    return (code >= keyShift && code <= keyAlt) || (code >= keyLeftShift && code <= keyRightAlt);
}

void storeButton(bool& held, bool& pressed, bool down) {
    if (down && !held) pressed = true;
    held = down;
}

// Frames a button has been held, this one included. A press kept since the last frame counts
// even when the button is up again; one that follows a release while the button was counted
// starts a new count.
int heldFrames(int frames, bool held, bool& pressed) {
    int counted = pressed && frames > 0 ? 1 : held || pressed ? frames + 1 : 0;
    pressed = false;
    return counted;
}

// A key down before counting began (at the reset, or when the window's keyboard was first read)
// was pressed where nobody could see it: it counts as held from before the first frame, so that
// nothing acting on a press acts until the key is pressed again.
bool downBeforeCounting(const KeyboardState& k, int code) {
    return keyFrames[code] == 0 && ((k.previousKeys[code] & 0x80) || keyDownBeforeWindow(code));
}
} // namespace

void setMouseButton(MouseState& m, int button, bool down) {
    if (button == 0) storeButton(m.leftDown, m.leftPressed, down);
    if (button == 1) storeButton(m.middleDown, m.middlePressed, down);
    if (button == 2) storeButton(m.rightDown, m.rightPressed, down);
}

void updateMouse(MouseState& m) {
    if (m.prevX != -1) {
        m.prevX = m.x;
        m.prevY = m.y;
    }
    if (m.rawX == -1) {
        m.rawX = m.x;
        m.rawY = m.y;
    }
    m.x = m.rawX;
    m.y = m.rawY;
    if (m.prevX == -1) {
        m.prevX = m.x;
        m.prevY = m.y;
    }
    m.leftFrames = heldFrames(m.leftFrames, m.leftDown, m.leftPressed);
    m.rightFrames = heldFrames(m.rightFrames, m.rightDown, m.rightPressed);
    m.middleFrames = heldFrames(m.middleFrames, m.middleDown, m.middlePressed);
}

void updateKeyboard(KeyboardState& k) {
    readKeyboardState(k.currentKeys);
    for (int code = 0; code < 256; ++code) {
        if (k.currentKeys[code] & 0x80) {
            keyFrames[code] = downBeforeCounting(k, code) ? 2 : keyFrames[code] + 1;
        } else {
            // A whole press and release between two snapshots shows only as a flipped toggle bit.
            int d = static_cast<signed char>(k.previousKeys[code]) - (k.currentKeys[code] & 1);
            keyFrames[code] = (d == 1 || d == -1) ? 1 : 0;
        }
        k.previousKeys[code] = k.currentKeys[code];
    }
}

void resetKeyboard(KeyboardState& k) {
    for (int& frames : keyFrames)
        frames = 0;
    readKeyboardState(k.currentKeys);
    for (int code = 0; code < 256; ++code)
        k.previousKeys[code] = k.currentKeys[code];
}

bool anyKeyHeld() {
    for (int code = 0; code < 255; ++code)
        if (keyFrames[code] > 0) return true;
    return false;
}

int firstKeyPressed(bool ignoreModifiers) {
    for (int code = 0; code < 256; ++code) {
        if (ignoreModifiers && isModifier(code)) continue;
        if (keyFrames[code] == 1) return code;
    }
    return 0;
}

int keyToSemitone(int code) {
    int key = code & 0xffff;
    for (int p = 0; p < 20; ++p)
        if (lowerNoteKeys[p] == key) return p;
    for (int p = 0; p < 22; ++p)
        if (upperNoteKeys[p] == key) return p + 13;
    return -1;
}

} // namespace taupier
