#include "platform.h"
#include "xdisplay.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstring>
#include <initializer_list>

namespace taupier::platform {

namespace {
unsigned char keyState[256];
// Keys found down when the window's keyboard was first read: pressed before anyone could see it.
bool downBeforeWindow[256];

// The platform connection once it follows a window: its key events and key map, by X key code.
Display* keyDisplay = nullptr;
int xkbEventBase = -1;
bool keyTableStale = false;
// Which virtual key each X key code stands for in the active layout; 0 for none.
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
    downBeforeWindow[virtualKey] = false;
}

struct NamedKey {
    KeySym sym;
    int virtualKey;
};
// Keys whose code does not depend on the layout.
constexpr NamedKey namedKeys[] = {
    {XK_Escape, 27},       {XK_Return, 13},
    {XK_KP_Enter, 13},     {XK_BackSpace, 8},
    {XK_Tab, 9},           {XK_ISO_Left_Tab, 9},
    {XK_space, 32},        {XK_Delete, 46},
    {XK_Insert, 45},       {XK_Home, 36},
    {XK_End, 35},          {XK_Prior, 33},
    {XK_Next, 34},         {XK_Left, 37},
    {XK_Up, 38},           {XK_Right, 39},
    {XK_Down, 40},         {XK_Pause, 19},
    {XK_Caps_Lock, 20},    {XK_Shift_L, 160},
    {XK_Shift_R, 161},     {XK_Control_L, 162},
    {XK_Control_R, 163},   {XK_Alt_L, 164},
    {XK_Alt_R, 165},       {XK_ISO_Level3_Shift, 165},
    {XK_Super_L, 91},      {XK_Super_R, 92},
    {XK_Menu, 93},         {XK_Num_Lock, 144},
    {XK_KP_Multiply, 106}, {XK_KP_Add, 107},
    {XK_KP_Subtract, 109}, {XK_KP_Divide, 111},
};

// Punctuation keys by what they carry, unshifted and shifted (NoSymbol: whatever shifted), with
// the codes Windows gives them on the US, French and German layouts. Where two layouts lay one
// character on keys of different codes (the semicolon, the circumflex), the shifted character
// tells them apart; the first entry that matches gives the code.
struct PunctuationKey {
    KeySym plain, shifted;
    int virtualKey;
};
constexpr PunctuationKey punctuationKeys[] = {
    {XK_semicolon, XK_colon, 186},
    {XK_semicolon, NoSymbol, 190},
    {XK_grave, NoSymbol, 192},
    {XK_minus, NoSymbol, 189},
    {XK_equal, NoSymbol, 187},
    {XK_bracketleft, NoSymbol, 219},
    {XK_bracketright, NoSymbol, 221},
    {XK_backslash, NoSymbol, 220},
    {XK_apostrophe, NoSymbol, 222},
    {XK_comma, NoSymbol, 188},
    {XK_period, NoSymbol, 190},
    {XK_slash, NoSymbol, 191},
    {XK_less, NoSymbol, 226},
    {XK_twosuperior, NoSymbol, 222},
    {XK_parenright, NoSymbol, 219},
    {XK_dead_circumflex, XK_degree, 220},
    {XK_dead_circumflex, NoSymbol, 221},
    {XK_dollar, NoSymbol, 186},
    {XK_ugrave, NoSymbol, 192},
    {XK_asterisk, NoSymbol, 220},
    {XK_colon, NoSymbol, 191},
    {XK_exclam, NoSymbol, 223},
    {XK_odiaeresis, NoSymbol, 192},
    {XK_adiaeresis, NoSymbol, 222},
    {XK_udiaeresis, NoSymbol, 186},
    {XK_ssharp, NoSymbol, 219},
    {XK_dead_acute, NoSymbol, 221},
    {XK_plus, NoSymbol, 187},
    {XK_numbersign, XK_apostrophe, 191},
};

// The keypad's digit and decimal keys carry their navigation key unshifted and the character
// shifted (with Num Lock); they give the character's code whatever the state of Num Lock.
int keypadKeyOf(KeySym plain, KeySym shifted) {
    for (KeySym sym : {plain, shifted}) {
        if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<int>(96 + (sym - XK_KP_0));
        if (sym == XK_KP_Decimal || sym == XK_KP_Separator) return 110;
    }
    return 0;
}

// The virtual key of a key carrying these two characters: a letter gives its own code, the
// digit row its digit even where the digit needs Shift, function, keypad and named keys their
// codes.
int virtualKeyOfKey(KeySym plain, KeySym shifted) {
    if (plain >= XK_a && plain <= XK_z) return static_cast<int>('A' + (plain - XK_a));
    if (plain >= XK_A && plain <= XK_Z) return static_cast<int>(plain);
    if (int keypad = keypadKeyOf(plain, shifted)) return keypad;
    for (KeySym sym : {plain, shifted})
        if (sym >= XK_0 && sym <= XK_9) return static_cast<int>(sym);
    if (plain >= XK_F1 && plain <= XK_F12) return static_cast<int>(112 + (plain - XK_F1));
    for (const NamedKey& key : namedKeys)
        if (key.sym == plain) return key.virtualKey;
    for (const PunctuationKey& key : punctuationKeys)
        if (key.plain == plain && (key.shifted == NoSymbol || key.shifted == shifted))
            return key.virtualKey;
    return 0;
}

// The character at a shift level of the key's first group; NoSymbol when it has none.
KeySym symbolAt(XkbDescPtr xkb, int code, int level) {
    if (XkbKeyNumGroups(xkb, code) == 0 || level >= XkbKeyGroupWidth(xkb, code, 0)) return NoSymbol;
    return XkbKeySymEntry(xkb, code, level, 0);
}

// Reads the active layout from the server and derives the key-code table from it.
void rebuildKeyTable() {
    keyTableStale = false;
    XkbDescPtr xkb = XkbGetMap(keyDisplay, XkbAllClientInfoMask, XkbUseCoreKbd);
    if (!xkb) return;
    std::memset(virtualKeyOfKeycode, 0, sizeof virtualKeyOfKeycode);
    for (int code = xkb->min_key_code; code <= xkb->max_key_code && code < 256; ++code)
        virtualKeyOfKeycode[code] = static_cast<unsigned char>(
            virtualKeyOfKey(symbolAt(xkb, code, 0), symbolAt(xkb, code, 1)));
    XkbFreeKeyboard(xkb, 0, True);
}

// Applies the key events and layout changes the server has sent since the last frame, in order.
void takeKeyEvents() {
    while (XPending(keyDisplay)) {
        XEvent event;
        XNextEvent(keyDisplay, &event);
        if (event.type == MappingNotify || event.type == xkbEventBase) {
            keyTableStale = true;
            continue;
        }
        if (event.type != KeyPress && event.type != KeyRelease) continue;
        if (keyTableStale) rebuildKeyTable();
        int virtualKey = virtualKeyOfKeycode[event.xkey.keycode & 0xff];
        if (event.type == KeyPress)
            keyPressed(virtualKey);
        else
            keyReleased(virtualKey);
    }
    if (keyTableStale) rebuildKeyTable();
}

// The server knows best which keys are up: a release lost while the window was unfocused must
// not leave a key stuck.
void dropKeysTheServerHasUp() {
    char keymap[32];
    XQueryKeymap(keyDisplay, keymap);
    bool held[256] = {};
    for (int code = 0; code < 256; ++code)
        if (keymap[code / 8] & (1 << (code % 8))) held[virtualKeyOfKeycode[code]] = true;
    for (int generic : {shiftKey, controlKey, altKey})
        held[generic] = held[leftCodeOf(generic)] || held[leftCodeOf(generic) + 1];
    for (int k = 1; k < 256; ++k)
        if (!held[k]) release(k);
}

// Keys already down when the window opens were pressed before it could hear them: they are
// held from before its first frame, not from the server's first auto-repeat, and not pressed.
void pressKeysTheServerHasDown() {
    char keymap[32];
    XQueryKeymap(keyDisplay, keymap);
    for (int code = 0; code < 256; ++code) {
        if (!(keymap[code / 8] & (1 << (code % 8)))) continue;
        int virtualKey = virtualKeyOfKeycode[code];
        keyPressed(virtualKey);
        for (int key : {virtualKey, genericModifier(virtualKey)})
            if (key > 0) downBeforeWindow[key] = true;
    }
}
} // namespace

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

void followWindowKeyboard() {
    Window window = glXGetCurrentDrawable();
    if (keyDisplay || !window) return;
    // The platform's connection serves when it reaches the window's server, as it does unless
    // the display was changed since it opened.
    Display* display = platformDisplay();
    const char* windowServer = DisplayString(glXGetCurrentDisplay());
    if (!display || std::strcmp(DisplayString(display), windowServer) != 0)
        display = XOpenDisplay(windowServer);
    int opcode = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!display || !XkbQueryExtension(display, &opcode, &xkbEventBase, &errorBase, &major, &minor))
        return;
    keyDisplay = display;
    // Held keys repeat as presses alone, which count nothing, never as release and press pairs.
    XkbSetDetectableAutoRepeat(keyDisplay, True, nullptr);
    unsigned layoutChanges = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(keyDisplay, XkbUseCoreKbd, layoutChanges, layoutChanges);
    XSelectInput(keyDisplay, window, KeyPressMask | KeyReleaseMask);
    rebuildKeyTable();
    pressKeysTheServerHasDown();
}

bool keyDownBeforeWindow(int virtualKey) {
    return virtualKey >= 0 && virtualKey < 256 && downBeforeWindow[virtualKey];
}

bool keyRepeatTiming(int& delayMs, int& intervalMs) {
    // The X server's own defaults, for a window whose keyboard is not followed.
    delayMs = 660;
    intervalMs = 40;
    if (!keyDisplay) return true;
    XKeyboardState control;
    XGetKeyboardControl(keyDisplay, &control);
    unsigned delay = 0, interval = 0;
    if (XkbGetAutoRepeatRate(keyDisplay, XkbUseCoreKbd, &delay, &interval)) {
        delayMs = static_cast<int>(delay);
        intervalMs = static_cast<int>(interval);
    }
    return control.global_auto_repeat == AutoRepeatModeOn;
}

int virtualKeyOfXKeycode(int keycode) {
    return keycode >= 0 && keycode < 256 ? virtualKeyOfKeycode[keycode] : 0;
}

void clearKeyboardState() {
    std::memset(keyState, 0, sizeof keyState);
    std::memset(downBeforeWindow, 0, sizeof downBeforeWindow);
}

void readKeyboardState(unsigned char keys[256]) {
    if (keyDisplay) {
        takeKeyEvents();
        dropKeysTheServerHasUp();
    }
    std::memcpy(keys, keyState, 256);
}

} // namespace taupier::platform
