#include "shell.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace taupier {

namespace {
// The framebuffer-object calls, looked up once; GL 1.x has them only as an extension.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSEXTPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFEREXTPROC bindFramebuffer;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC framebufferTexture;
    PFNGLGENRENDERBUFFERSEXTPROC genRenderbuffers;
    PFNGLBINDRENDERBUFFEREXTPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEEXTPROC renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC checkFramebufferStatus;
    PFNGLDELETEFRAMEBUFFERSEXTPROC deleteFramebuffers;
    PFNGLDELETERENDERBUFFERSEXTPROC deleteRenderbuffers;
    // Entry points that may set the framebuffer's row order; null where there are none.
    PFNGLFRAMEBUFFERPARAMETERIMESAPROC framebufferParameterMesa;
    PFNGLFRAMEBUFFERPARAMETERIPROC framebufferParameter;
};
FramebufferCalls calls;

// The offscreen picture: its size is the logical size; its texture may be larger.
struct OnePicture {
    bool on = false;
    bool offscreen = false;       // this frame is drawn offscreen
    GLint windowViewport[4] = {}; // the window's viewport while a frame is drawn offscreen
    int width = 0, height = 0;
    int textureWidth = 0, textureHeight = 0;
    bool topRowFirst = false; // drawn with the window's own row order, the top row first
    GLuint framebuffer = 0, texture = 0, depth = 0;
};
OnePicture picture;

bool hasGlExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all) return false;
    size_t length = std::strlen(name);
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name))
        if ((p == all || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    return false;
}

template <typename Call> bool lookUp(Call& call, const char* name) {
    call = reinterpret_cast<Call>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
    return call != nullptr;
}

bool lookUpFramebufferCalls() {
    return lookUp(calls.genFramebuffers, "glGenFramebuffersEXT") &&
           lookUp(calls.bindFramebuffer, "glBindFramebufferEXT") &&
           lookUp(calls.framebufferTexture, "glFramebufferTexture2DEXT") &&
           lookUp(calls.genRenderbuffers, "glGenRenderbuffersEXT") &&
           lookUp(calls.bindRenderbuffer, "glBindRenderbufferEXT") &&
           lookUp(calls.renderbufferStorage, "glRenderbufferStorageEXT") &&
           lookUp(calls.framebufferRenderbuffer, "glFramebufferRenderbufferEXT") &&
           lookUp(calls.checkFramebufferStatus, "glCheckFramebufferStatusEXT") &&
           lookUp(calls.deleteFramebuffers, "glDeleteFramebuffersEXT") &&
           lookUp(calls.deleteRenderbuffers, "glDeleteRenderbuffersEXT");
}

int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// Texture sides of the exact size where the GL takes any size, else the next powers of two.
void chooseTextureSize() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    bool anySize =
        (version && version[0] >= '2') || hasGlExtension("GL_ARB_texture_non_power_of_two");
    picture.textureWidth = anySize ? picture.width : powerOfTwoAtLeast(picture.width);
    picture.textureHeight = anySize ? picture.height : powerOfTwoAtLeast(picture.height);
}

// Sets the bound framebuffer's rows top first, through whichever entry point the GL accepts it.
bool keepWindowRowOrder() {
    while (glGetError() != GL_NO_ERROR) {
    }
    for (auto set : {calls.framebufferParameterMesa, calls.framebufferParameter}) {
        if (!set) continue;
        set(GL_FRAMEBUFFER_EXT, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
        if (glGetError() == GL_NO_ERROR) return true;
    }
    return false;
}

// The colour texture and the depth buffer, attached; false when the GL cannot draw into them, and
// frames are then no longer shown as one picture.
bool makeFramebuffer() {
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGenTextures(1, &picture.texture);
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.textureWidth, picture.textureHeight, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    calls.genFramebuffers(1, &picture.framebuffer);
    calls.bindFramebuffer(GL_FRAMEBUFFER_EXT, picture.framebuffer);
    calls.framebufferTexture(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                             picture.texture, 0);
    // Mesa keeps window rows top first, so that edges and texels falling exactly on a pixel's
    // centre go to the same pixels as in a window only when the picture keeps them so too.
    picture.topRowFirst = keepWindowRowOrder();
    calls.genRenderbuffers(1, &picture.depth);
    calls.bindRenderbuffer(GL_RENDERBUFFER_EXT, picture.depth);
    calls.renderbufferStorage(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, picture.textureWidth,
                              picture.textureHeight);
    calls.bindRenderbuffer(GL_RENDERBUFFER_EXT, 0);
    calls.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                  picture.depth);
    bool complete = calls.checkFramebufferStatus(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    calls.bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
    if (complete) return true;
    calls.deleteFramebuffers(1, &picture.framebuffer);
    calls.deleteRenderbuffers(1, &picture.depth);
    glDeleteTextures(1, &picture.texture);
    picture = OnePicture();
    return false;
}

// The picture's texture over its placement in window pixels, nothing but the texture counting.
void drawPlacedPicture(const FramePlacement& place, int windowWidth, int windowHeight) {
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    for (GLenum capability : {GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_LIGHTING, GL_FOG,
                              GL_CULL_FACE, GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_COLOR_LOGIC_OP})
        glDisable(capability);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    // Whole multiples repeat each pixel exactly; any other scale blends its neighbours evenly.
    bool wholeMultiple = place.width % picture.width == 0 && place.height % picture.height == 0 &&
                         place.width / picture.width == place.height / picture.height;
    GLint filter = wholeMultiple ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, windowWidth, 0, windowHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    float u = static_cast<float>(picture.width) / static_cast<float>(picture.textureWidth);
    float used = static_cast<float>(picture.height) / static_cast<float>(picture.textureHeight);
    // Rows top first fill the texture from its far end.
    float vBottom = picture.topRowFirst ? 1 : 0, vTop = picture.topRowFirst ? 1 - used : used;
    float left = static_cast<float>(place.x), bottom = static_cast<float>(place.y);
    float right = left + static_cast<float>(place.width);
    float top = bottom + static_cast<float>(place.height);
    glBegin(GL_QUADS);
    glTexCoord2f(0, vBottom);
    glVertex2f(left, bottom);
    glTexCoord2f(u, vBottom);
    glVertex2f(right, bottom);
    glTexCoord2f(u, vTop);
    glVertex2f(right, top);
    glTexCoord2f(0, vTop);
    glVertex2f(left, top);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
}
} // namespace

FramePlacement placeFrame(int windowWidth, int windowHeight) {
    int w = std::max(app.windowWidth, 1), h = std::max(app.windowHeight, 1);
    double scale =
        std::min(static_cast<double>(windowWidth) / w, static_cast<double>(windowHeight) / h);
    FramePlacement place;
    place.width = std::min(windowWidth, static_cast<int>(std::lround(w * scale)));
    place.height = std::min(windowHeight, static_cast<int>(std::lround(h * scale)));
    place.x = (windowWidth - place.width) / 2;
    place.y = (windowHeight - place.height) / 2;
    return place;
}

bool pictureAt(int x, int y, int windowWidth, int windowHeight, int& logicalX, int& logicalY) {
    FramePlacement place = placeFrame(windowWidth, windowHeight);
    if (place.width <= 0 || place.height <= 0) return false;
    int dx = x - place.x, dy = y - (windowHeight - place.y - place.height);
    if (dx < 0 || dy < 0 || dx >= place.width || dy >= place.height) return false;
    // The pixel's centre, as the picture is sampled: at scale 1 this is the pixel itself.
    logicalX = static_cast<int>((dx + 0.5) * app.windowWidth / place.width);
    logicalY = app.windowHeight - static_cast<int>((dy + 0.5) * app.windowHeight / place.height);
    return true;
}

bool showFramesAsOnePicture() {
    if (picture.on) return true;
    if (!hasGlExtension("GL_EXT_framebuffer_object") || !lookUpFramebufferCalls()) return false;
    calls.framebufferParameterMesa = nullptr;
    calls.framebufferParameter = nullptr;
    if (hasGlExtension("GL_MESA_framebuffer_flip_y")) {
        lookUp(calls.framebufferParameterMesa, "glFramebufferParameteriMESA");
        lookUp(calls.framebufferParameter, "glFramebufferParameteri");
    }
    picture.width = app.windowWidth;
    picture.height = app.windowHeight;
    chooseTextureSize();
    picture.on = true;
    return true;
}

bool framesShownAsOnePicture() {
    return picture.on;
}

void beginFrame(int windowWidth, int windowHeight) {
    // At its own size the picture is the window's: drawn there, it needs no copy.
    picture.offscreen =
        picture.on && (windowWidth != picture.width || windowHeight != picture.height);
    if (!picture.offscreen) return;
    // Made for the first frame that needs it; a window kept at its own size never does.
    if (!picture.framebuffer && !makeFramebuffer()) return;
    glGetIntegerv(GL_VIEWPORT, picture.windowViewport);
    calls.bindFramebuffer(GL_FRAMEBUFFER_EXT, picture.framebuffer);
    glViewport(0, 0, picture.width, picture.height);
}

void presentFrame(int windowWidth, int windowHeight) {
    if (!picture.offscreen) return;
    picture.offscreen = false;
    calls.bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT | GL_VIEWPORT_BIT |
                 GL_TRANSFORM_BIT | GL_COLOR_BUFFER_BIT);
    drawPlacedPicture(placeFrame(windowWidth, windowHeight), windowWidth, windowHeight);
    glPopAttrib();
    const GLint* v = picture.windowViewport;
    glViewport(v[0], v[1], v[2], v[3]);
}

namespace {
// The drawing calls of one frame; slots past count keep their text's storage for later frames.
struct KeptCalls {
    std::vector<DrawCall> calls;
    size_t count = 0;
};

struct FrameSkipping {
    bool on = false;
    bool keeping = false;         // the scene runs and its calls are kept, not drawn
    bool redraw = true;           // the picture on screen is not that of the calls shown last
    KeptCalls kept[2];            // this frame's calls and those of the picture on screen
    int shown = 1;                // which of the two is on screen
    bool colourKept = false;      // this frame's calls begin with their colour
    float colour[3] = {1, 1, 1};  // the colour in effect, which the next frame starts with
    Display* exposures = nullptr; // a connection of its own that hears the window's exposures
};
FrameSkipping skipping;

void replayColour(const DrawCall& call) {
    glColor3f(call.values[0], call.values[1], call.values[2]);
}

bool sameCall(const DrawCall& a, const DrawCall& b) {
    return a.repeatable && b.repeatable && a.replay == b.replay && a.source == b.source &&
           std::memcmp(a.sourceState, b.sourceState, sizeof a.sourceState) == 0 &&
           std::memcmp(a.values, b.values, sizeof a.values) == 0 && a.text == b.text;
}

bool sameCalls(const KeptCalls& a, const KeptCalls& b) {
    if (a.count != b.count) return false;
    for (size_t k = 0; k < a.count; ++k)
        if (!sameCall(a.calls[k], b.calls[k])) return false;
    return true;
}

// An exposure means the server lost part of the window's picture: it must be drawn again.
void listenForExposures() {
    Display* glDisplay = glXGetCurrentDisplay();
    Window window = glXGetCurrentDrawable();
    if (skipping.exposures || !glDisplay || !window) return;
    skipping.exposures = XOpenDisplay(DisplayString(glDisplay));
    if (skipping.exposures) XSelectInput(skipping.exposures, window, ExposureMask);
}

bool windowExposed() {
    bool exposed = false;
    while (skipping.exposures && XPending(skipping.exposures)) {
        XEvent event;
        XNextEvent(skipping.exposures, &event);
        exposed = exposed || event.type == Expose;
    }
    return exposed;
}

// Runs the scene with its calls kept; true when they differ from the calls on screen, or the
// picture on screen must be drawn again.
bool keepSceneCalls(void (*scene)()) {
    KeptCalls& frame = skipping.kept[1 - skipping.shown];
    frame.count = 0;
    skipping.colourKept = false;
    skipping.keeping = true;
    if (scene) scene();
    skipping.keeping = false;
    bool exposed = windowExposed();
    return skipping.redraw || exposed || !sameCalls(frame, skipping.kept[skipping.shown]);
}

void replayKeptCalls() {
    skipping.shown = 1 - skipping.shown;
    const KeptCalls& frame = skipping.kept[skipping.shown];
    for (size_t k = 0; k < frame.count; ++k)
        frame.calls[k].replay(frame.calls[k]);
    skipping.redraw = false;
}
} // namespace

void skipUnchangedFrames(bool on) {
    // Tests compare a game that skips with one that draws every frame.
    if (on && std::getenv("TAUPIER_DRAW_EVERY_FRAME")) return;
    if (on && !skipping.on) {
        GLfloat current[4];
        glGetFloatv(GL_CURRENT_COLOR, current);
        std::copy(current, current + 3, skipping.colour);
        listenForExposures();
    }
    skipping.on = on;
    skipping.redraw = true;
}

namespace {
DrawCall* nextKeptCall() {
    KeptCalls& frame = skipping.kept[1 - skipping.shown];
    if (frame.count == frame.calls.size()) frame.calls.emplace_back();
    DrawCall& call = frame.calls[frame.count++];
    call.source = nullptr;
    std::fill(std::begin(call.sourceState), std::end(call.sourceState), 0);
    std::fill(std::begin(call.values), std::end(call.values), 0.0f);
    call.text.clear();
    call.repeatable = true;
    return &call;
}

void keepColour(DrawCall& call, float r, float g, float b) {
    call.replay = replayColour;
    call.values[0] = r;
    call.values[1] = g;
    call.values[2] = b;
}
} // namespace

DrawCall* keepDrawCall() {
    if (!skipping.keeping) return nullptr;
    // What is drawn before the frame's first colour is tinted by the colour a frame before left.
    if (!skipping.colourKept) {
        skipping.colourKept = true;
        keepColour(*nextKeptCall(), skipping.colour[0], skipping.colour[1], skipping.colour[2]);
    }
    return nextKeptCall();
}

void setDrawColour(float r, float g, float b) {
    skipping.colour[0] = r;
    skipping.colour[1] = g;
    skipping.colour[2] = b;
    if (!skipping.keeping) return glColor3f(r, g, b);
    skipping.colourKept = true;
    keepColour(*nextKeptCall(), r, g, b);
}

void redrawNextFrame() {
    skipping.redraw = true;
}

bool drawFrame(int windowWidth, int windowHeight, void (*scene)()) {
    if (skipping.on && !keepSceneCalls(scene)) return false;
    beginFrame(windowWidth, windowHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (skipping.on)
        replayKeptCalls();
    else if (scene)
        scene();
    presentFrame(windowWidth, windowHeight);
    return true;
}

} // namespace taupier
