// World: a sky box, textured spheres and boxes, a stem sprite whose head goes there and back,
// level bars that sink when a sphere is clicked, and the camera gizmo in a corner.
#include "gallery.h"
#include <taupier/shell.h>
#include <taupier/sound.h>
#include <taupier/util.h>

#include <GL/gl.h>

#include <cmath>

using namespace taupier;

namespace {
SkyBox sky;
StemSprite flower;
LevelBars bars;
int planetTexture = -1, crateTexture = -1;
constexpr int clickSlot = 0;

struct Ball {
    float x, y, z, radius;
};
constexpr Ball balls[] = {{-3, 2, 0, 1.2f}, {0.5f, 2.8f, -3, 1.6f}, {3.6f, 1.6f, 1, 0.9f}};

// Whether the line under the pointer passes within the ball's radius of its centre.
bool rayMeetsBall(const Ray& ray, const Ball& b) {
    Vec3 centre;
    setVec3(centre, b.x, b.y, b.z);
    Vec3 toCentre = subVec3(centre, ray.origin);
    Vec3 d = ray.direction;
    float dd = dotVec3(d, d.x, d.y, d.z);
    if (dd <= 0) return false;
    float t = dotVec3(toCentre, d.x, d.y, d.z) / dd;
    if (t < 0) return false;
    Vec3 nearest = subVec3(toCentre, scaleVec3(d, t));
    return dotVec3(nearest, nearest.x, nearest.y, nearest.z) <= b.radius * b.radius;
}

void clickBalls(int height) {
    if (mouse.leftFrames != 1 || pointerOnTabBar(height)) return;
    Ray ray;
    mouseRay(ray, mouse.x, height - mouse.y);
    for (const Ball& b : balls)
        if (rayMeetsBall(ray, b)) {
            // Multiples of 10: a level falls by 10 a frame and stops only on 0 exactly.
            for (int i = 1; i < bars.count; ++i)
                bars.levels[i] = static_cast<int16_t>(300 - 20 * (i % 12));
            playSegment(soundSystem, clickSlot, 0, 700);
            fadeOutSound(soundSystem, clickSlot, 500);
            return;
        }
}

// The sky turns with the camera but never moves with it: the same angles, no translation.
void drawSky(const Camera& cam) {
    Camera still = cam;
    setAnimated(still.x, 0);
    setAnimated(still.y, 0);
    setAnimated(still.z, 0);
    applyCamera(still);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    drawSkyBox(sky, 50, 0);
    // The sky box leaves its last face's turn on the texture matrix.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glShadeModel(GL_SMOOTH);
    applyCamera(cam);
}

// A small view of the camera's axes in the upper right corner, under the readouts.
void drawGizmo(const Camera& cam, int width, int height) {
    const int size = 130;
    glViewport(width - size - 10, height - 160 - size, size, size);
    Camera turned = cam;
    setAnimated(turned.x, 0);
    setAnimated(turned.y, 0);
    setAnimated(turned.z, -1.6f);
    setPerspective(turned, 0, 1, 0.1f, 10);
    glClear(GL_DEPTH_BUFFER_BIT);
    drawCameraGizmo(turned);
    glViewport(0, 0, width, height);
}
} // namespace

void loadWorld() {
    // A stream has a channel of its own, which a segment needs to play.
    loadStream(soundSystem, assetPath("click.wav"), clickSlot);
    for (int slot = 0; slot < 6; ++slot) {
        sky.textures[slot] = loadAssetTexture("sky" + std::to_string(slot) + ".bmp", false);
        sky.quarterTurns[slot] = 0;
    }
    planetTexture = loadAssetTexture("planet.bmp", false);
    crateTexture = loadAssetTexture("pictures/crate.bmp", false);
    flower.baseTexture = loadAssetTexture("pot.bmp", true);
    flower.stemTexture = loadAssetTexture("stem.bmp", false);
    // The head's frames are whatever numbered pictures the asset folder holds.
    std::vector<std::string> frames;
    findFiles(assetPath("head*.bmp"), frames, false, false);
    loadStemSpriteFrames(flower, assetPath("head"), static_cast<int>(frames.size()));
    initLevelBars(bars, 0.6f, 0.9f, 0.6f, loadAssetTexture("bar.bmp", false),
                  loadAssetTexture("mark.bmp", false), 38);
    setVec3(bars.position, -7, -1.2f, 2);
    bars.angleX = 0;
    bars.angleY = 20;
    bars.angleZ = 0;
}

void drawWorld(Camera& cam, int width, int height) {
    applySceneCamera(cam, width, height);
    drawSky(cam);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3f(1, 1, 1);
    clickBalls(height);
    float spin = std::fmod(frameTimeMs * 0.00004f, 1.0f);
    for (const Ball& b : balls)
        drawSphereAt(b.x, b.y, b.z, b.radius, 16, 24, planetTexture, spin, 0);
    drawBoxCentred(-1.2f, -0.6f, 3, 1.2f, 1.2f, 1.2f, crateTexture);
    drawBox(1.2f, -1.2f, 2, 1.6f, 0.8f, 1.0f, crateTexture);
    drawQuadRotated(-4.6f, 4.2f, 1.4f, 1.4f, -1, frameTimeMs * 0.05f, crateTexture);
    drawLevelBars(bars);
    drawStemSprite(flower, 5, -0.8f, 3.5f, 0.8f, 0.12f, 2, static_cast<int>(frameTimeMs / 110));
    drawGizmo(cam, width, height);
}
