// The framework gallery: the native window driven frame by frame with the shell's clock,
// keyboard and mouse, four scenes behind a tab bar, a tunnel between them, and an overlay of
// readouts in pixel text.
#include "gallery.h"
#include <taupier/files.h>
#include <taupier/graphics.h>
#include <taupier/nativewin.h>
#include <taupier/shell.h>
#include <taupier/sound.h>
#include <taupier/startup.h>
#include <taupier/text.h>
#include <taupier/util.h>

#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace taupier;

GalleryShared gallery;

namespace {
GallerySettings settings;
float transitionStart = -1e9f; // frameTimeMs when the last scene switch began
constexpr float transitionMs = 1000;

// How long a line of news (a camera saved or loaded) stays in the overlay.
constexpr float newsMs = 4000;
std::string news;
float newsUntil = -1;
constexpr int tabWidth = 180, tabHeight = 34, tabGap = 8, tabLeft = 10, tabTopMargin = 6;
const char* const tabNames[sceneCount] = {"1 World", "2 Picking", "3 Text", "4 Panels"};
const char* const sceneNames[sceneCount] = {"World", "Picking", "Text", "Panels"};

bool pressed(int key) {
    return keyFrames[key] == 1;
}

// Runs from the folder the program was started from, found by the path it was started by (a
// link to the binary counts as the program's place), or from the system when it came from PATH.
void enterProgramFolder(const char* argv0) {
    std::string path = argv0;
    if (path.find('/') == std::string::npos) {
        char self[4096];
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return;
        path.assign(self, static_cast<size_t>(n));
    }
    std::string folder = folderPart(path, false);
    if (!folder.empty() && chdir(folder.c_str()) != 0) fatalError("cannot enter " + folder);
}

// Rectangle of tab k in window pixels, y upwards from the bottom.
void tabRect(int k, int height, float& x0, float& y0, float& x1, float& y1) {
    x0 = static_cast<float>(tabLeft + k * (tabWidth + tabGap));
    x1 = x0 + tabWidth;
    y1 = static_cast<float>(height - tabTopMargin);
    y0 = y1 - tabHeight;
}

int tabUnderMouse(int height) {
    for (int k = 0; k < sceneCount; ++k) {
        float x0, y0, x1, y1;
        tabRect(k, height, x0, y0, x1, y1);
        if (mouse.x >= x0 && mouse.x < x1 && mouse.y >= y0 && mouse.y < y1) return k;
    }
    return -1;
}

void switchScene(int scene) {
    if (scene == gallery.scene) return;
    gallery.scene = scene;
    transitionStart = frameTimeMs;
}

void initCameras() {
    for (Camera& cam : gallery.cameras) {
        initCamera(cam, false, settings.moveSpeed);
        setAnimated(cam.x, settings.startX);
        setAnimated(cam.y, settings.startY);
        setAnimated(cam.z, settings.startZ);
    }
    setCameraSpeeds(gallery.cameras[0], settings.moveSpeed, settings.turnSpeed);
    lookSensitivityX = settings.lookSensitivityX;
    lookSensitivityY = settings.lookSensitivityY;
    // The digit keys switch scenes; the walk's slot on the key 2 would also step forward.
    cameraKeys[10] = 0;
}

// A line for the overlay, for a while, and for the terminal.
void tell(const std::string& text) {
    news = text;
    newsUntil = frameTimeMs + newsMs;
    std::printf("gallery: %s\n", text.c_str());
    std::fflush(stdout);
}

void saveSceneCamera(const Camera& cam) {
    OutputFile out;
    if (!openOutput(out, cameraFile)) {
        tell(std::string("cannot write ") + cameraFile);
        return;
    }
    saveCamera(cam, out);
    closeOutput(out);
    tell(std::string(sceneNames[gallery.scene]) + " camera saved to " + cameraFile + ": " +
         cameraStateText(cam));
}

// What a scene can show from: finite values, a position within the far plane's reach, angles
// of a hundred turns at most, positive scales no larger than a hundred, the camera's own
// projection mode.
bool cameraFits(const Camera& loaded, const Camera& current) {
    constexpr float farReach = 200, mostAngle = 628.3f, mostScale = 100;
    const AnimatedFloat* positions[] = {&loaded.x, &loaded.y, &loaded.z};
    const AnimatedFloat* angles[] = {&loaded.roll, &loaded.yaw, &loaded.pitch};
    const float scales[] = {loaded.scale, loaded.scaleX, loaded.scaleY, loaded.scaleZ};
    for (const AnimatedFloat* p : positions)
        if (!std::isfinite(p->to) || std::fabs(p->to) > farReach) return false;
    for (const AnimatedFloat* a : angles)
        if (!std::isfinite(a->to) || std::fabs(a->to) > mostAngle) return false;
    for (float scale : scales)
        if (!std::isfinite(scale) || scale <= 0 || scale > mostScale) return false;
    return loaded.projectionMode == current.projectionMode;
}

// A camera file that is whole and holds a camera the scene can show; read into a copy, so a
// damaged one leaves the scene's camera as it was.
bool cameraFileFits(const Camera& cam) {
    constexpr int savedSize = 42;
    if (fileSize(cameraFile) != savedSize) return false;
    InputFile in;
    if (!openInput(in, cameraFile)) return false;
    Camera loaded = cam;
    loadCamera(loaded, in);
    closeInput(in);
    return cameraFits(loaded, cam);
}

// The saved camera, reached in a glide: each value starts a glide from where it is now, and the
// loaded targets replace the ends of those glides.
void loadSceneCamera(Camera& cam) {
    if (!fileExists(cameraFile)) {
        tell(std::string("nothing to load: no ") + cameraFile + " yet (F5 saves one)");
        return;
    }
    if (!cameraFileFits(cam)) {
        std::fprintf(stderr, "gallery: %s holds no camera the scene can show; camera kept\n",
                     cameraFile);
        tell(std::string(cameraFile) + " is damaged: camera kept");
        return;
    }
    InputFile in;
    if (!openInput(in, cameraFile)) return;
    AnimatedFloat* values[] = {&cam.roll, &cam.yaw, &cam.pitch, &cam.x, &cam.y, &cam.z};
    for (AnimatedFloat* value : values) {
        animateTo(*value, animatedValue(*value));
        value->duration = settings.loadGlideMs;
    }
    loadCamera(cam, in);
    closeInput(in);
    tell(std::string(sceneNames[gallery.scene]) + " camera loaded from " + cameraFile + ": " +
         cameraStateText(cam));
}

void runAssetListing() {
    std::printf("gallery: listing %s\n", assetFolder);
    std::fflush(stdout);
    runShellCommand(assetFolder, "ls -l", false);
}

// The keys that act on the whole gallery, then the active camera's own controls.
void handleKeys(int width, int height) {
    if (pressed(keyEscape)) std::exit(0);
    for (int k = 0; k < sceneCount; ++k)
        if (pressed(key1 + k)) switchScene(k);
    if (pressed(keyTab)) {
        int step = keyFrames[keyShift] > 0 ? sceneCount - 1 : 1;
        switchScene((gallery.scene + step) % sceneCount);
    }
    if (mouse.leftFrames == 1) {
        int tab = tabUnderMouse(height);
        if (tab >= 0) switchScene(tab);
    }
    // On: the desktop's size. Off: back to the desktop's mode (the size given there is a display
    // mode, not the window's), the window to the size it had before.
    if (pressed(keyF)) setFullscreen(nativeWindow, !nativeWindow.fullscreen, 0, 0);
    Camera& cam = gallery.cameras[gallery.scene];
    // Keys of their own: the letters belong to the walk.
    if (pressed(keyF5)) saveSceneCamera(cam);
    if (pressed(keyF9)) loadSceneCamera(cam);
    if (pressed(keyR)) runAssetListing();
    if (pressed(keyP)) {
        std::printf("gallery: %s %s fps\n", sceneNames[gallery.scene],
                    floatToTextFixed2(frameClock.fps).c_str());
        std::fflush(stdout);
    }
    updateWalkCamera(cam);
    mouseLookCamera(cam);
    // The wheel moves along the view's own axes, read from the camera as it now stands. A notch
    // goes the frame's step times the speed, next to nothing at hundreds of frames a second:
    // the axis is lengthened so a notch goes as far as at 10 frames a second.
    applySceneCamera(cam, width, height);
    float axes[9];
    screenAxes(axes);
    for (int k = 6; k < 9; ++k)
        axes[k] *= 0.1f / frameClock.deltaSeconds;
    wheelCamera(cam, axes);
}

void drawTabs(int width, int height) {
    set2DView(width, height, false);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    int hover = tabUnderMouse(height);
    for (int k = 0; k < sceneCount; ++k) {
        float x0, y0, x1, y1;
        tabRect(k, height, x0, y0, x1, y1);
        if (k == gallery.scene)
            glColor3f(1.0f, 0.8f, 0.25f);
        else if (k == hover)
            glColor3f(0.55f, 0.7f, 0.9f);
        else
            glColor3f(0.35f, 0.45f, 0.6f);
        drawRoundedPanel((x0 + x1) / 2, (y0 + y1) / 2, 0, tabWidth, tabHeight, 0.6f, 6,
                         gallery.tabTexture);
    }
    glColor3f(1, 1, 1);
    for (int k = 0; k < sceneCount; ++k) {
        float x0, y0, x1, y1;
        tabRect(k, height, x0, y0, x1, y1);
        drawAtlasTextPixels(*gallery.atlas, x0 + 16, y0 + 11, tabNames[k]);
    }
    if (hover >= 0 && hover != gallery.scene) {
        float x0, y0, x1, y1;
        tabRect(hover, height, x0, y0, x1, y1);
        Vec3 white;
        setVec3(white, 1, 1, 1);
        debugRect2DCorners(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 1, white);
    }
}

// Readouts in the atlas's pixel text: the live values under the tab bar, the keys at the bottom.
void drawOverlay(int width, int height) {
    const Camera& cam = gallery.cameras[gallery.scene];
    const std::string readouts[] = {
        "fps " + floatToTextFixed2(frameClock.fps) + "   " + mouseText(mouse) + "   " +
            mouseHistoryText(mouse),
        cameraLabel(cam),
        cameraScaleLabel(cam),
    };
    const std::string keys[] = {
        sceneKeys(gallery.scene),
        "1-4, Tab or a tab: scene  F5 save camera  F9 load it  R list assets  P print fps  "
        "F full screen  Esc quit",
    };
    set2DView(width, height, false);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);
    float step = static_cast<float>(gallery.atlas->lineHeight + 4);
    float y = static_cast<float>(height - tabTopMargin - tabHeight) - step;
    for (const std::string& line : readouts) {
        drawAtlasTextPixels(*gallery.atlas, 10, y, line);
        y -= step;
    }
    y = 12;
    for (const std::string& line : keys) {
        drawAtlasTextPixels(*gallery.atlas, 10, y, line);
        y += step;
    }
    if (frameTimeMs < newsUntil) drawAtlasTextPixels(*gallery.atlas, 10, y, news);
}

void drawTransition() {
    float elapsed = frameTimeMs - transitionStart;
    if (elapsed < 0 || elapsed >= transitionMs) return;
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3f(1, 1, 1);
    drawTunnelFraction(gallery.tunnelTexture, true, 0, false, frameTimeMs,
                       1 - elapsed / transitionMs, false);
}

void loadShared() {
    gallery.atlas = &glyphAtlases[0];
    loadGlyphAtlas(*gallery.atlas, assetPath("atlas"));
    gallery.tunnelTexture = loadAssetTexture("tunnel.bmp", false);
    gallery.tabTexture = loadAssetTexture("tab.bmp", false);
    // The pictures the boxes wear: whatever BMP files the picture folder holds, by name.
    std::vector<std::string> names;
    listFiles(assetPath("pictures"), names, "bmp", false);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        gallery.pictures.push_back(loadAssetTexture("pictures/" + name, false));
}
} // namespace

const char* sceneKeys(int scene) {
    switch (scene) {
    case worldScene:
        return "Z/S Q/D A/E W/space walk   middle button look   wheel zoom   click a sphere";
    case pickingScene:
        return "walk as in World   left button drag the point   right button keep the segment";
    case textScene:
        return "walk as in World to see the text from the side";
    default:
        return "walk as in World round the panels and boxes";
    }
}

bool pointerOnTabBar(int height) {
    return mouse.y >= height - tabTopMargin - tabHeight;
}

std::string assetPath(const std::string& name) {
    return std::string(assetFolder) + "/" + name;
}

int loadAssetTexture(const std::string& name, bool blackIsTransparent) {
    Texture texture;
    loadTexture(texture, assetPath(name), blackIsTransparent);
    return texture.id;
}

void applySceneCamera(Camera& cam, int width, int height) {
    glViewport(0, 0, width, height);
    setPerspective(cam, gallery.scene, static_cast<float>(width) / static_cast<float>(height), 0.1f,
                   200);
    applyCamera(cam);
}

// The shell's frame calls this between the clear and the present.
void drawScene() {
    int width = static_cast<int>(windowWidthF), height = static_cast<int>(windowHeightF);
    if (width < 1 || height < 1) return;
    handleKeys(width, height);
    Camera& cam = gallery.cameras[gallery.scene];
    switch (gallery.scene) {
    case worldScene:
        drawWorld(cam, width, height);
        break;
    case pickingScene:
        drawPicking(cam, width, height);
        break;
    case textScene:
        drawTextScene(cam, width, height);
        break;
    default:
        drawPanels(cam, width, height);
        break;
    }
    drawTransition();
    drawTabs(width, height);
    drawOverlay(width, height);
}

int main(int, char** argv) {
    enterProgramFolder(argv[0]);
    initFramework(initSound);
    settings = loadSettings();
    std::printf("gallery: settings %s\n", settingsText(settings).c_str());
    std::fflush(stdout);
    createNativeWindow(nativeWindow, "Taupier framework gallery", 1024, 768, 32, false);
    if (!nativeWindow.hwnd) return 1;
    // The readouts start from where the pointer is, not from 0, 0 until it first moves.
    readPointerPosition(nativeWindow);
    std::printf("gallery: renderer %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::fflush(stdout);
    gallery.scene = settings.startScene - 1;
    loadShared();
    loadWorld();
    loadPicking();
    loadTextScene();
    loadPanels();
    // Last: every initCamera, the scenes' own included, resets the controls all cameras share.
    initCameras();
    for (;;) {
        pumpNativeWindow(nativeWindow);
        updateClock(frameClock);
        updateKeyboard(frameClock);
        updateMouse(mouse);
        updateSound(soundSystem);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        drawScene();
        presentNativeWindow(nativeWindow);
    }
}
