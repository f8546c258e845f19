#include "platform.h"

#include <GL/freeglut.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cctype>
#include <cstring>
#include <initializer_list>

namespace {
unsigned char keyState[256];

// The server key map, when followed: which virtual key each X key code stands for.
Display* keymapDisplay = nullptr;
unsigned char virtualKeyOfKeycode[256];

constexpr int shiftKey = 16, controlKey = 17, altKey = 18;

// The generic modifier code Windows reports beside each left or right modifier.
int genericModifier(int virtualKey) {
    if (virtualKey == 160 || virtualKey == 161) return shiftKey;
    if (virtualKey == 162 || virtualKey == 163) return controlKey;
    if (virtualKey == 164 || virtualKey == 165) return altKey;
    return 0;
}

// The left-hand code of a generic modifier; the right-hand one follows it.
int leftCodeOf(int generic) {
    return generic == shiftKey ? 160 : generic == controlKey ? 162 : 164;
}

bool isDown(int virtualKey) {
    return keyState[virtualKey] & 0x80;
}

void press(int virtualKey) {
    if (isDown(virtualKey)) return;
    keyState[virtualKey] = static_cast<unsigned char>((keyState[virtualKey] | 0x80) ^ 1);
}

void release(int virtualKey) {
    keyState[virtualKey] &= 0x7f;
}

// Punctuation keys by their US-layout characters, unshifted and shifted.
struct CharacterKey {
    const char* characters;
    int virtualKey;
};
constexpr CharacterKey punctuation[] = {
    {";:", 186}, {"=+", 187}, {",<", 188},  {"-_", 189}, {".>", 190},  {"/?", 191},
    {"`~", 192}, {"[{", 219}, {"\\|", 220}, {"]}", 221}, {"'\"", 222}, {")!@#$%^&*(", 0},
};

int virtualKeyOfKeysym(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return static_cast<int>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<int>(sym);
    if (sym >= XK_0 && sym <= XK_9) return static_cast<int>(sym);
    if (sym >= XK_F1 && sym <= XK_F12) return static_cast<int>(112 + (sym - XK_F1));
    switch (sym) {
    case XK_Escape:
        return 27;
    case XK_Return:
    case XK_KP_Enter:
        return 13;
    case XK_BackSpace:
        return 8;
    case XK_Tab:
        return 9;
    case XK_space:
        return 32;
    case XK_Delete:
        return 46;
    case XK_Left:
        return 37;
    case XK_Up:
        return 38;
    case XK_Right:
        return 39;
    case XK_Down:
        return 40;
    case XK_Shift_L:
        return 160;
    case XK_Shift_R:
        return 161;
    case XK_Control_L:
        return 162;
    case XK_Control_R:
        return 163;
    case XK_Alt_L:
        return 164;
    case XK_Alt_R:
    case XK_ISO_Level3_Shift:
        return 165;
    case XK_less:
        return 226;
    case XK_exclam:
        return 223;
    case XK_dollar:
        return 186;
    case XK_asterisk:
        return 220;
    case XK_ugrave:
        return 192;
    case XK_parenright:
        return 219;
    case XK_dead_circumflex:
        return 221;
    default:
        break;
    }
    if (sym < 128) return virtualKeyOfCharacter(static_cast<unsigned char>(sym));
    return 0;
}
// Windows names the digit row by its digits, also on layouts where the digits need Shift.
int virtualKeyOfKeycodeOn(int code) {
    KeySym plain = XkbKeycodeToKeysym(keymapDisplay, static_cast<KeyCode>(code), 0, 0);
    KeySym shifted = XkbKeycodeToKeysym(keymapDisplay, static_cast<KeyCode>(code), 0, 1);
    if (shifted >= XK_0 && shifted <= XK_9) return static_cast<int>(shifted);
    return virtualKeyOfKeysym(plain);
}
} // namespace

int virtualKeyOfCharacter(unsigned char character) {
    if (std::isalpha(character)) return std::toupper(character);
    if (std::isdigit(character)) return character;
    switch (character) {
    case 27:
        return 27;
    case '\r':
    case '\n':
        return 13;
    case 8:
        return 8;
    case '\t':
        return 9;
    case ' ':
        return 32;
    case 127:
        return 46;
    default:
        break;
    }
    if (character >= 1 && character <= 26) return 'A' + character - 1; // Control + letter
    for (const CharacterKey& key : punctuation) {
        const char* at = std::strchr(key.characters, character);
        if (!at || character == '\0') continue;
        // The shifted digits row maps back to its digit: ")" is 0, "!" is 1 and so on.
        return key.virtualKey ? key.virtualKey : '0' + static_cast<int>(at - key.characters);
    }
    return 0;
}

int virtualKeyOfSpecial(int glutKey) {
    if (glutKey >= GLUT_KEY_F1 && glutKey <= GLUT_KEY_F12) return 112 + glutKey - GLUT_KEY_F1;
    switch (glutKey) {
    case GLUT_KEY_LEFT:
        return 37;
    case GLUT_KEY_UP:
        return 38;
    case GLUT_KEY_RIGHT:
        return 39;
    case GLUT_KEY_DOWN:
        return 40;
    case GLUT_KEY_PAGE_UP:
        return 33;
    case GLUT_KEY_PAGE_DOWN:
        return 34;
    case GLUT_KEY_HOME:
        return 36;
    case GLUT_KEY_END:
        return 35;
    case GLUT_KEY_INSERT:
        return 45;
    case GLUT_KEY_DELETE:
        return 46;
    case GLUT_KEY_SHIFT_L:
        return 160;
    case GLUT_KEY_SHIFT_R:
        return 161;
    case GLUT_KEY_CTRL_L:
        return 162;
    case GLUT_KEY_CTRL_R:
        return 163;
    case GLUT_KEY_ALT_L:
        return 164;
    case GLUT_KEY_ALT_R:
        return 165;
    default:
        return 0;
    }
}

void keyPressed(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 255) return;
    press(virtualKey);
    if (int generic = genericModifier(virtualKey)) press(generic);
}

void keyReleased(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 255) return;
    release(virtualKey);
    int generic = genericModifier(virtualKey);
    if (!generic) return;
    int left = leftCodeOf(generic);
    if (!isDown(left) && !isDown(left + 1)) release(generic);
}

void followServerKeymap() {
    if (keymapDisplay) return;
    keymapDisplay = XOpenDisplay(nullptr);
    if (!keymapDisplay) return;
    int low = 0, high = 0;
    XDisplayKeycodes(keymapDisplay, &low, &high);
    for (int code = low; code <= high && code < 256; ++code)
        virtualKeyOfKeycode[code] = static_cast<unsigned char>(virtualKeyOfKeycodeOn(code));
}

void clearKeyboardState() {
    std::memset(keyState, 0, sizeof keyState);
}

void readKeyboardState(unsigned char keys[256]) {
    if (keymapDisplay) {
        char keymap[32];
        XQueryKeymap(keymapDisplay, keymap);
        bool held[256] = {};
        for (int code = 0; code < 256; ++code)
            if (keymap[code / 8] & (1 << (code % 8))) held[virtualKeyOfKeycode[code]] = true;
        for (int generic : {shiftKey, controlKey, altKey})
            held[generic] = held[leftCodeOf(generic)] || held[leftCodeOf(generic) + 1];
        // The server knows best which keys are down: a release lost while the window was
        // unfocused, or reported under another character, must not leave a key stuck.
        for (int k = 1; k < 256; ++k)
            keyState[k] =
                static_cast<unsigned char>(held[k] ? keyState[k] | 0x80 : keyState[k] & 0x7f);
    }
    std::memcpy(keys, keyState, 256);
}
