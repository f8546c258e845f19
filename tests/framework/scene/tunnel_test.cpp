/*
 * Checks a textured tube of up to 31 segments through what OpenGL reports of it. A lambda makes
 * one draw call, feedbackPolygons collects the polygons that come out, and segmentsDrawn turns
 * their texture rows back into segment numbers to compare with firstSegments. Calls that draw
 * nothing are told apart by their return value and by the projection matrix they leave. One test
 * reads real pixels instead, and the segment arithmetic is tested without a scene. GL state is
 * global, so a test sets the colour, matrix or mode it means to check before it draws.
 */
#include "scene.h"
#include "scenegl.h"
#include "support.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

using namespace taupier;

namespace {
// SetUp overrides the base class's, so it has to call that one itself. The texture is plain white
// because modulating by white keeps the current colour, which lets the pixel test expect pure
// white from the tube.
class Tunnel : public ScratchDir {
  protected:
    void SetUp() override {
        ScratchDir::SetUp();
        startSceneTest();
        texture = static_cast<int>(solidTexture({255, 255, 255, 255}));
    }
    int texture = 0;
};

// The segments feedback shows, told apart by their texture rows: at phase 0 segment l spans
// t = l / 32 to (l + 1) / 32.
std::set<int> segmentsDrawn(const std::vector<std::vector<FeedbackVertex>>& polygons) {
    std::set<int> segments;
    for (const auto& polygon : polygons) {
        float low = 1e9f;
        for (const FeedbackVertex& v : polygon)
            low = std::min(low, v.t);
        // Segment 7 starts at t = 7 / 32, but rounding may give 6.99999 after the multiplication,
        // which would floor to 6 without the 1e-3. A segment cut by clipping still has its lowest
        // t inside its own span, so its number holds.
        segments.insert(static_cast<int>(std::floor(low * 32 + 1e-3)));
    }
    return segments;
}

std::set<int> firstSegments(int n) {
    std::set<int> s;
    for (int l = 0; l < n; ++l)
        s.insert(l);
    return s;
}

// Whether no vertex lies on the window's edge, where clipping made it.
bool unclipped(const std::vector<FeedbackVertex>& polygon) {
    // A vertex made by clipping carries interpolated colour and texture values, so the tests that
    // read polygon[0] skip such polygons. The half pixel of margin allows for rounding at the
    // borders of the 1024 x 768 window.
    for (const FeedbackVertex& v : polygon)
        if (v.x < 0.5f || v.x > 1023.5f || v.y < 0.5f || v.y > 767.5f) return false;
    return true;
}

std::vector<float> projectionMatrix() {
    std::vector<float> m(16);
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    return m;
}

std::vector<float> tunnelProjection() {
    // GL builds the expected matrix itself, so the tests can compare with exact equality. Push and
    // pop keep the caller's projection, but the matrix mode ends as GL_MODELVIEW whatever it was
    // before.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(45, 1, 1, 100);
    std::vector<float> m = projectionMatrix();
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return m;
}
} // namespace

TEST(TunnelSegments, CountsOfATimedRun) {
    // A start of 0 means no timed run, so clock and duration do not matter. Otherwise the share of
    // time left is taken of 31 and rounded down: 500 of 1000 ms gives 15.5, so 15; at 2000.5 it is
    // about -0.016, so -1, which marks a run that is over.
    EXPECT_EQ(tunnelSegmentCount(123456, 0, 1000), 31);
    EXPECT_EQ(tunnelSegmentCount(0, 0, 0), 31);
    EXPECT_EQ(tunnelSegmentCount(1500, 1000, 1000), 15);
    EXPECT_EQ(tunnelSegmentCount(1000, 1000, 1000), 31);
    EXPECT_EQ(tunnelSegmentCount(2000, 1000, 1000), 0);
    EXPECT_EQ(tunnelSegmentCount(2000.5f, 1000, 1000), -1);
    // A run that has not started yet shows the whole tube, never more.
    EXPECT_EQ(tunnelSegmentCount(500, 1000, 1000), 31);
    // No duration: none at its start, over after it.
    EXPECT_EQ(tunnelSegmentCount(1000, 1000, 0), 0);
    EXPECT_EQ(tunnelSegmentCount(1001, 1000, 0), -1);
}

TEST_F(Tunnel, TimedRunDrawsFewerSegmentsAsItGoes) {
    struct Case {
        float now, start;
        size_t segments;
    };
    for (const Case& c : {Case{5000, 0, 31}, Case{1500, 1000, 15}, Case{1000, 1000, 31}}) {
        // Starts as the opposite of what is expected, so the check also proves that the lambda
        // ran.
        bool over = true;
        auto polygons = feedbackPolygons(
            [&] { over = drawTunnel(texture, false, 0, false, c.now, c.start, 1000, false); });
        EXPECT_FALSE(over);
        EXPECT_EQ(segmentsDrawn(polygons), firstSegments(static_cast<int>(c.segments)))
            << c.now << " from " << c.start;
    }
}

TEST_F(Tunnel, RunThatHasEndedDrawsNothing) {
    // The identity differs from the tunnel's projection, so the matrix shows whether a call got as
    // far as setting up its view. At exactly 2000 the count is 0: nothing is drawn, yet the run is
    // not over.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    std::vector<float> identity = projectionMatrix();
    glMatrixMode(GL_MODELVIEW);
    bool over = true;
    auto polygons = feedbackPolygons(
        [&] { over = drawTunnel(texture, false, 0, false, 2000, 1000, 1000, false); });
    EXPECT_FALSE(over);
    EXPECT_TRUE(polygons.empty());
    // The projection is replaced all the same.
    EXPECT_EQ(projectionMatrix(), tunnelProjection());

    // One millisecond past the end the count is -1, and the call must return before it touches the
    // projection.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    polygons = feedbackPolygons(
        [&] { over = drawTunnel(texture, false, 0, false, 2001, 1000, 1000, false); });
    EXPECT_TRUE(over);
    EXPECT_TRUE(polygons.empty());
    EXPECT_EQ(projectionMatrix(), identity);
}

TEST_F(Tunnel, FractionsOfTheTube) {
    struct Case {
        float fraction;
        bool over;
        int segments;
        float now;
    };
    // At now 500 half a 1000 ms run left puts its start at 0, which a start time reads as no run.
    for (const Case& c : {Case{1, false, 31, 98765.4f}, Case{0.5f, false, 15, 98765.4f},
                          Case{0, false, 0, 98765.4f}, Case{-0.1f, true, 0, 98765.4f},
                          Case{1.5f, false, 31, 98765.4f}, Case{0.5f, false, 15, 500}}) {
        bool over = !c.over;
        auto polygons = feedbackPolygons(
            [&] { over = drawTunnelFraction(texture, false, 0, false, c.now, c.fraction, false); });
        EXPECT_EQ(over, c.over) << c.fraction << " at " << c.now;
        EXPECT_EQ(segmentsDrawn(polygons), firstSegments(c.segments))
            << c.fraction << " at " << c.now;
    }
}

TEST_F(Tunnel, TintFadesTheFarSegmentsTowardBlack) {
    glColor4f(1, 0.5f, 0.25f, 0.75f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    auto polygons = feedbackPolygons([&] { drawTunnel(texture, false, 0, false, 0, 0, 0, true); });
    std::set<int> checked;
    for (const auto& polygon : polygons) {
        if (!unclipped(polygon)) continue;
        float low = 1e9f;
        for (const FeedbackVertex& v : polygon)
            low = std::min(low, v.t);
        int l = static_cast<int>(std::floor(low * 32 + 1e-3));
        // Segments up to 14 keep the full colour, then each loses another eighteenth: segment 23
        // has 1 - 9 / 18 = 0.5, and the last, 30, about 0.11. The factor multiplies the caller's
        // red, green and blue alike.
        float m = l <= 14 ? 1.0f : 1.0f - (l - 14) / 18.0f;
        EXPECT_NEAR(polygon[0].r, m, 1e-3) << l;
        EXPECT_NEAR(polygon[0].g, 0.5f * m, 1e-3) << l;
        EXPECT_NEAR(polygon[0].b, 0.25f * m, 1e-3) << l;
        checked.insert(l);
    }
    // Clipped polygons were skipped above, so this makes sure that enough segments were compared,
    // some of the faded ones among them.
    EXPECT_GT(checked.size(), 20u);
    // The state saved on entry comes back: the environment mode and the colour.
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_REPLACE);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{1, 0.5f, 0.25f, 0.75f}));
}

TEST_F(Tunnel, WithoutTintTheCallersColourDraws) {
    glColor3f(0.5f, 0.5f, 0.5f);
    auto polygons = feedbackPolygons([&] { drawTunnel(texture, false, 0, false, 0, 0, 0, false); });
    ASSERT_FALSE(polygons.empty());
    for (const auto& polygon : polygons) {
        if (!unclipped(polygon)) continue;
        EXPECT_NEAR(polygon[0].r, 0.5f, 1e-3);
    }
}

TEST_F(Tunnel, ThePhaseScrollsTheTextureAndTheClockGivesIt) {
    // The far end, in full view, ends at t = q * 0.02 + 31 / 32; with the clock q is now / 14.
    auto highestT = [&](bool useClock, float phase, float now) {
        auto polygons = feedbackPolygons(
            [&] { drawTunnel(texture, useClock, phase, false, now, 0, 0, false); });
        float high = -1e9f;
        for (const auto& polygon : polygons)
            for (const FeedbackVertex& v : polygon)
                high = std::max(high, v.t);
        return high;
    };
    // A phase of 50 moves the texture by 50 * 0.02 = 1 whole repeat. With the clock, 1400 ms gives
    // a phase of 1400 / 14 = 100, so 2 repeats, although the phase passed is 0.
    EXPECT_NEAR(highestT(false, 0, 0), 31 / 32.0f, 1e-4);
    EXPECT_NEAR(highestT(false, 50, 0), 1 + 31 / 32.0f, 1e-4);
    EXPECT_NEAR(highestT(true, 0, 1400), 2 + 31 / 32.0f, 1e-4);
}

TEST_F(Tunnel, DrawsOverTheWholeViewAndClearsWhenAsked) {
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(1024, 0);
    glVertex2f(1024, 768);
    glVertex2f(0, 768);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    // A fraction of 0 draws no segment, so only the clear can have removed the red.
    drawTunnelFraction(texture, false, 0, true, 0, 0, false);
    EXPECT_TRUE(blockIsBlack(0, 0, 1024, 768));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    drawTunnel(texture, false, 0, true, 0, 0, 0, false);
    // The tube's wall fills the view's edges; its far end stays open.
    EXPECT_TRUE(isColour(readPixel(100, 384), 255, 255, 255));
    EXPECT_TRUE(isColour(readPixel(900, 700), 255, 255, 255));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}
