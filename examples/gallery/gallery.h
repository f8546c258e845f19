// The framework gallery: one program, four scenes, the framework's modules working together.
// Every scene is a set of free functions over plain static records; this header lists what the
// scenes and the frame share.
#pragma once
#include <string>
#include <vector>

#include <taupier/scene.h>
#include <taupier/view3d.h>

using namespace taupier;

// Where the program finds its files, all relative to its own folder (its working folder).
constexpr const char* assetFolder = "gallery-assets";
constexpr const char* settingsFile = "gallery.ini";
constexpr const char* cameraFile = "gallery-camera.bin";

// What gallery.ini sets; every key has a default, used when the key or its number is missing.
struct GallerySettings {
    float moveSpeed = 5;
    float turnSpeed = 6.28f;
    float lookSensitivityX = 1;
    float lookSensitivityY = 1;
    float startX = 0, startY = -1.5f, startZ = -14;
    float loadGlideMs = 800;
    int startScene = 1;
};

// Writes gallery.ini with the defaults when it is missing, then reads every key of it.
GallerySettings loadSettings();
// The settings as one line of text, as the program prints them at start-up.
std::string settingsText(const GallerySettings& settings);

enum SceneId { worldScene = 0, pickingScene = 1, textScene = 2, panelsScene = 3, sceneCount = 4 };

// The state every scene reads: its own camera, the atlas for text, the shared textures.
struct GalleryShared {
    Camera cameras[sceneCount];
    int scene = worldScene;
    GlyphAtlas* atlas = nullptr;
    int tunnelTexture = -1;
    int tabTexture = -1;
    std::vector<int> pictures; // the textures of the picture folder, in name order
};
extern GalleryShared gallery;

// Path of a file of the asset folder.
std::string assetPath(const std::string& name);
// Loads a BMP of the asset folder as a texture; its GL name.
int loadAssetTexture(const std::string& name, bool blackIsTransparent);
// The scene's camera's perspective and transform, for a window of the given size.
void applySceneCamera(Camera& cam, int width, int height);

// Each scene: loads what it needs once, then draws one frame and reacts to the mouse in it.
// The frame's keys and the camera controls are handled before the scene is drawn.
void loadWorld();
void drawWorld(Camera& cam, int width, int height);
void loadPicking();
void drawPicking(Camera& cam, int width, int height);
void loadTextScene();
void drawTextScene(Camera& cam, int width, int height);
void loadPanels();
void drawPanels(Camera& cam, int width, int height);

// Whether the pointer is over the tab bar's band, where clicks belong to the tabs.
bool pointerOnTabBar(int height);
// The scene's own key list for the overlay.
const char* sceneKeys(int scene);
