#include "game.h"
#include "platform.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

BoardCursor boardCursor;

namespace {
bool pressed(int key) {
    return keyFrames[key] == 1;
}

// When each key went down, and how many of the desktop's repeats it has sent since.
struct HeldKey {
    float downSinceMs = 0;
    int repeats = 0;
    int delayMs = 0, intervalMs = 0; // 0: this press does not repeat
};
HeldKey heldKeys[256];

// How many times the key counts as pressed this frame: once on the frame it goes down, then as
// often as the desktop's key repeat, after its delay and at its rate, would have sent it again.
// Called once a frame for each key it serves.
int keyPresses(int key) {
    HeldKey& held = heldKeys[key];
    if (keyFrames[key] == 0) return 0;
    if (keyFrames[key] == 1) {
        held = HeldKey();
        held.downSinceMs = frameTimeMs;
        if (!taupier::platform::keyRepeatTiming(held.delayMs, held.intervalMs)) held.intervalMs = 0;
        return 1;
    }
    float heldMs = frameTimeMs - held.downSinceMs;
    if (held.intervalMs <= 0 || heldMs < static_cast<float>(held.delayMs)) return 0;
    int due = 1 + static_cast<int>((heldMs - static_cast<float>(held.delayMs)) /
                                   static_cast<float>(held.intervalMs));
    int presses = due - held.repeats;
    held.repeats = due;
    return presses;
}

constexpr float countColours[9][3] = {
    {1, 0, 0}, {0, 1, 0},    {0, 0, 1},    {1, 0, 1},    {0, 1, 1},
    {1, 1, 0}, {0.5f, 1, 1}, {1, 0.5f, 1}, {1, 1, 0.5f},
};

bool pointerOver(float cx, float cy, float cellWidth, float cellHeight) {
    float x = static_cast<float>(mouse.x), y = static_cast<float>(mouse.y);
    return cx - 0.5f * cellWidth <= x && x <= cx + 0.5f * cellWidth &&
           cy - 0.5f * cellHeight <= y && y <= cy + 0.5f * cellHeight;
}

// A filled rectangle in the current colour, untextured.
void drawRectangle(float left, float bottom, float right, float top) {
    glBegin(GL_QUADS);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
    glEnd();
}

// A band of the given width just inside the rectangle's edges.
void drawBand(float left, float bottom, float right, float top, float width) {
    drawRectangle(left, bottom, right, bottom + width);
    drawRectangle(left, top - width, right, top);
    drawRectangle(left, bottom + width, left + width, top - width);
    drawRectangle(right - width, bottom + width, right, top - width);
}

// Blue is too dark to stand out from black: it gets a white halo, every other count a black one.
constexpr float darkHalo[3] = {0, 0, 0}, lightHalo[3] = {1, 1, 1};

// Three pixels of the board around each stroke: ten texels of the font at the counts' scale.
constexpr int haloTexels = 10;

// A count's halo: its digit's glyph grown by haloTexels all round, as cover alone, and the
// quad it covers in the font's pixels from the pen and the baseline.
struct Halo {
    unsigned texture = 0;
    float left = 0, bottom = 0, right = 0, top = 0;
    float s = 1, t = 1; // the texture's part the glyph grown fills
};
Halo halos[9];

int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// The grown glyph's cover at (x, y): the most of the glyph's within haloTexels of it.
unsigned char grownCover(const GlyphImage& glyph, int x, int y) {
    unsigned char most = 0;
    for (int dy = -haloTexels; dy <= haloTexels; ++dy)
        for (int dx = -haloTexels; dx <= haloTexels; ++dx) {
            int u = x - haloTexels + dx, v = y - haloTexels + dy;
            if (dx * dx + dy * dy > haloTexels * haloTexels || u < 0 || v < 0 || u >= glyph.width ||
                v >= glyph.rows)
                continue;
            most =
                std::max(most, glyph.texels[2 * (static_cast<size_t>(v) * glyph.textureWidth + u)]);
        }
    return most;
}

// Made on the first draw of the count: a glyph drawn again at many offsets would cost the frame
// several times what the whole board does.
void makeHalo(int n, Halo& halo) {
    GlyphImage glyph = rasteriseGlyph(countFont.face, static_cast<unsigned char>('0' + n));
    int width = glyph.width + 2 * haloTexels, rows = glyph.rows + 2 * haloTexels;
    int textureWidth = powerOfTwoAtLeast(width), textureHeight = powerOfTwoAtLeast(rows);
    std::vector<unsigned char> texels(static_cast<size_t>(textureWidth) * textureHeight * 2, 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            size_t texel = 2 * (static_cast<size_t>(y) * textureWidth + x);
            texels[texel] = 255;
            texels[texel + 1] = grownCover(glyph, x, y);
        }
    glGenTextures(1, &halo.texture);
    glBindTexture(GL_TEXTURE_2D, halo.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, textureWidth, textureHeight, 0,
                 GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    halo.left = static_cast<float>(glyph.left - haloTexels);
    halo.right = static_cast<float>(glyph.left + glyph.width + haloTexels);
    halo.bottom = static_cast<float>(glyph.top - glyph.rows - haloTexels);
    halo.top = static_cast<float>(glyph.top + haloTexels);
    halo.s = static_cast<float>(width) / static_cast<float>(textureWidth);
    halo.t = static_cast<float>(rows) / static_cast<float>(textureHeight);
}

// The halo under the count that printTextCentred puts on (cx, cy) at the scale.
void drawHalo(int n, const std::string& text, float cx, float cy, float scale) {
    auto replay = [](const DrawCall& c) {
        int count = static_cast<int>(c.values[0]);
        drawHalo(count, intToText(count), c.values[1], c.values[2], c.values[3]);
    };
    if (keptDrawing(replay, {static_cast<float>(n), cx, cy, scale})) return;
    Halo& halo = halos[n];
    if (!halo.texture) makeHalo(n, halo);
    float penX = cx - 0.5f * textWidth(countFont, text, scale);
    float baseline = cy - 0.5f * scale * static_cast<float>(countFont.size);
    float left = penX + scale * halo.left, right = penX + scale * halo.right;
    float bottom = baseline + scale * halo.bottom, top = baseline + scale * halo.top;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, halo.texture);
    glColor3fv(n == 2 ? lightHalo : darkHalo);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(left, top);
    glTexCoord2f(halo.s, 0);
    glVertex2f(right, top);
    glTexCoord2f(halo.s, halo.t);
    glVertex2f(right, bottom);
    glTexCoord2f(0, halo.t);
    glVertex2f(left, bottom);
    glEnd();
    glPopAttrib();
}

// The count in its colour over a halo that keeps it readable on any ground.
void drawCount(int n, float cx, float cy) {
    std::string text = intToText(n);
    drawHalo(n, text, cx, cy, 0.3f);
    setDrawColour(countColours[n][0], countColours[n][1], countColours[n][2]);
    printTextCentred(countFont, cx, cy, text, 0.3f);
}

// The size of the board whose cells are shown: the game's while it runs, the last game's after.
int shownColumns() {
    return game.inGame ? game.columns : std::min(game.columns, game.results.columns);
}
int shownRows() {
    return game.inGame ? game.rows : std::min(game.rows, game.results.rows);
}

void drawUncovered(int i, int j, float cx, float cy) {
    drawSprite(textureSlots[game.revealed[i][j]], cx, cy, 1);
    if (game.mined[i][j]) drawSprite(textureSlots[3], cx, cy, 0.3f);
    // Between games the counts are those of the board the last game was played on.
    int n = game.inGame ? countNeighbourMines(i, j)
                        : countNeighbourMinesWithin(i, j, game.results.columns, game.results.rows);
    if (n > 0) drawCount(n, cx, cy);
}

// A red cross over a shovel that an end uncovering the board shows on no mine.
void drawWrongShovel(float cx, float cy) {
    auto replay = [](const DrawCall& c) { drawWrongShovel(c.values[0], c.values[1]); };
    if (keptDrawing(replay, {cx, cy})) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glColor3f(0.9f, 0, 0);
    for (float side : {1.0f, -1.0f}) {
        glBegin(GL_QUADS);
        glVertex2f(cx - 13, cy - side * 13 - 2.5f);
        glVertex2f(cx + 13, cy + side * 13 - 2.5f);
        glVertex2f(cx + 13, cy + side * 13 + 2.5f);
        glVertex2f(cx - 13, cy - side * 13 + 2.5f);
        glEnd();
    }
    glPopAttrib();
}
} // namespace

bool keptDrawing(void (*replay)(const DrawCall& call), std::initializer_list<float> values) {
    DrawCall* call = keepDrawCall();
    if (!call) return false;
    call->replay = replay;
    std::copy(values.begin(), values.begin() + std::min<size_t>(values.size(), 5), call->values);
    return true;
}

void drawFocusFrame(float left, float bottom, float right, float top) {
    auto replay = [](const DrawCall& c) {
        drawFocusFrame(c.values[0], c.values[1], c.values[2], c.values[3]);
    };
    if (keptDrawing(replay, {left, bottom, right, top})) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glColor3f(0, 0, 0);
    drawBand(left, bottom, right, top, 2);
    glColor3f(1, 1, 1);
    drawBand(left + 2, bottom + 2, right - 2, top - 2, 2);
    glPopAttrib();
}

void updateBoardCursor() {
    if (mouse.x != mouse.prevX || mouse.y != mouse.prevY) boardCursor.shown = false;
    int left = keyPresses(keyLeft), up = keyPresses(keyUp), right = keyPresses(keyRight),
        down = keyPresses(keyDown);
    bool arrow = left + up + right + down > 0;
    if (arrow && boardCursor.column < 0) {
        boardCursor.column = game.columns / 2;
        boardCursor.row = game.rows / 2;
    } else if (arrow && boardCursor.shown) {
        boardCursor.column += right - left;
        boardCursor.row += up - down;
    }
    if (arrow) boardCursor.shown = true;
    // The board may have shrunk since the cursor was last placed.
    if (boardCursor.column < 0) return;
    boardCursor.column = std::clamp(boardCursor.column, 0, game.columns - 1);
    boardCursor.row = std::clamp(boardCursor.row, 0, game.rows - 1);
}

void drawBoard() {
    updateBoardCursor();
    float cellWidth = static_cast<float>(textureSlots[0].width);
    float cellHeight = static_cast<float>(textureSlots[0].height);
    int columns = shownColumns(), rows = shownRows();
    for (int i = 0; i < game.columns; ++i)
        for (int j = 0; j < game.rows; ++j) {
            float cx = (static_cast<float>(i) - 0.5f * game.columns) * cellWidth + 293;
            float cy = 0.5f * app.windowHeight +
                       (static_cast<float>(j) - 0.5f * game.rows) * cellHeight - 50;
            bool over = pointerOver(cx, cy, cellWidth, cellHeight);
            bool cursor = boardCursor.shown && i == boardCursor.column && j == boardCursor.row;
            setDrawColour(1, 1, 1);
            if (i >= columns || j >= rows) {
                // A cell the last game's board did not have belongs to no game yet.
                drawSprite(textureSlots[0], cx, cy, 1);
                if (cursor) drawFocusFrame(cx - 18, cy - 18, cx + 18, cy + 18);
                continue;
            }
            if (game.revealed[i][j]) {
                drawUncovered(i, j, cx, cy);
            } else if (game.inGame && (over || cursor)) {
                // The cell uncovered now shows its mine and count from the next frame on.
                setDrawColour(1, 1, 0);
                int image = 0;
                if ((over && mouse.leftFrames > 0) || (cursor && keyFrames[keySpace] > 0)) {
                    uncoverCell(i, j);
                    image = 1;
                }
                drawSprite(textureSlots[image], cx, cy, 1);
            } else {
                drawSprite(textureSlots[0], cx, cy, 1);
            }
            // inGame is read again: the uncover above may just have ended the game.
            bool shovelPressed = (over && mouse.rightFrames == 1) || (cursor && pressed(keyP));
            if (game.inGame && shovelPressed) toggleShovel(i, j);
            setDrawColour(1, 1, 1);
            if (game.shovel[i][j]) drawSprite(textureSlots[13], cx, cy, 0.36f);
            if (game.shovel[i][j] && !game.mined[i][j] && !game.inGame && lastGameUncovered())
                drawWrongShovel(cx, cy);
            if (cursor)
                drawFocusFrame(cx - 0.5f * cellWidth, cy - 0.5f * cellHeight, cx + 0.5f * cellWidth,
                               cy + 0.5f * cellHeight);
        }
    setDrawColour(1, 1, 1);
}
