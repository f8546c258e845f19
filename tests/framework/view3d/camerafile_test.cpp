/*
 * Checks that a camera keeps its state when written to a stream, read back, shown as text or set
 * from text. Most tests put known values into the shared cam, pass it through one of these routes
 * and compare the bytes, fields or strings that come out. The byte string fixture is the reference
 * for the saved layout, used both as expected output and as input. Animated values depend on the
 * global clock frameTimeMs, so a test either sets the durations to zero or moves the clock itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell.h"
#include "support.h"
#include "view3d.h"

using namespace taupier;

namespace {
class CameraFile : public ScratchDir {
  protected:
    Camera cam{};

    void SetUp() override {
        // Hides the base class's SetUp, so it has to be called by hand, before a test touches
        // camera.bin.
        ScratchDir::SetUp();
        // The clock is global and some tests move it; starting at 0 makes later settings such as
        // 500 the time since the glide began.
        frameTimeMs = 0;
        initCamera(cam, false, 5);
    }
    // Moves every value at once, so that nothing glides.
    void place(float x, float y, float z, float pitch, float yaw, float roll) {
        AnimatedFloat* values[6] = {&cam.x, &cam.y, &cam.z, &cam.pitch, &cam.yaw, &cam.roll};
        const float targets[6] = {x, y, z, pitch, yaw, roll};
        for (int i = 0; i < 6; ++i) {
            // The zero stays in the camera after this call, so a later load into it also takes
            // effect at once. LoadReadsTheFixture relies on that when it checks values without
            // moving the clock.
            values[i]->duration = 0;
            setAnimated(*values[i], targets[i]);
        }
    }
    // Returns the file's bytes. The stream is closed before the file is read, as written bytes may
    // still be buffered until then.
    std::string saved(const Camera& c) {
        OutputFile out;
        EXPECT_TRUE(openOutput(out, "camera.bin"));
        EXPECT_EQ(saveCamera(c, out), 1);
        closeOutput(out);
        return readFileBytes("camera.bin");
    }
    // Hands back loadCamera's result instead of checking it, because a short file is expected to
    // give 0. It overwrites the same camera.bin that saved uses; in load(c, saved(cam)) the bytes
    // are already in memory by then.
    int load(Camera& c, const std::string& bytes) {
        writeFileBytes("camera.bin", bytes);
        InputFile in;
        EXPECT_TRUE(openInput(in, "camera.bin"));
        int result = loadCamera(c, in);
        closeInput(in);
        return result;
    }
};

// Compares floats more strictly than ==, which takes -0.0 and 0.0 as equal. Copying the bytes
// avoids reading a float through a pointer of another type.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// x 1.5, y -2, z 0.25, pitch 0.5, yaw -1, roll 2, projection mode, spare flag 0, scale 2,
// scale factors 0.5, 1, 4: each float least significant byte first.
const std::string fixture("\x00\x00\xC0\x3F"
                          "\x00\x00\x00\xC0"
                          "\x00\x00\x80\x3E"
                          "\x00\x00\x00\x3F"
                          "\x00\x00\x80\xBF"
                          "\x00\x00\x00\x40"
                          "\x01"
                          "\x00"
                          "\x00\x00\x00\x40"
                          "\x00\x00\x00\x3F"
                          "\x00\x00\x80\x3F"
                          "\x00\x00\x80\x40",
                          42);
} // namespace

// The size is six floats (24 bytes), two flag bytes and four floats (16 bytes), 42 in all, so the
// scale starts at offset 26. scaleY is not set here: it keeps the 1 from initCamera, which the
// fixture holds as 00 00 80 3F.
TEST_F(CameraFile, SavedFormIsFortyTwoLittleEndianBytes) {
    place(1.5f, -2, 0.25f, 0.5f, -1, 2);
    cam.projectionMode = true;
    cam.scale = 2;
    cam.scaleX = 0.5f;
    cam.scaleZ = 4;
    cam.nearPlane = 3; // none of these three is saved
    cam.farPlane = 9;
    cam.viewTag = 5;
    EXPECT_EQ(saved(cam), fixture);
}

TEST_F(CameraFile, LoadReadsTheFixture) {
    // None of the fixture's values is 9, so a position or angle that the load skipped would show.
    place(9, 9, 9, 9, 9, 9);
    EXPECT_EQ(load(cam, fixture), 1);
    EXPECT_EQ(animatedValue(cam.x), 1.5f);
    EXPECT_EQ(animatedValue(cam.y), -2);
    EXPECT_EQ(animatedValue(cam.z), 0.25f);
    EXPECT_EQ(animatedValue(cam.pitch), 0.5f);
    EXPECT_EQ(animatedValue(cam.yaw), -1);
    EXPECT_EQ(animatedValue(cam.roll), 2);
    EXPECT_TRUE(cam.projectionMode);
    EXPECT_EQ(cam.scale, 2);
    EXPECT_EQ(cam.scaleX, 0.5f);
    EXPECT_EQ(cam.scaleY, 1);
    EXPECT_EQ(cam.scaleZ, 4);
}

TEST_F(CameraFile, SaveThenLoadIsExactBitForBit) {
    place(0.1f, -1e-30f, 12345.678f, 3.14159f, -0.0f, 1e30f);
    cam.projectionMode = true;
    // Neither 0 nor 1, so the byte must be carried whole and not reduced to true or false.
    cam.spareFlag = 0xA5;
    cam.scale = 1.0f / 3;
    cam.scaleX = -7.25f;
    cam.scaleY = 1e-40f; // subnormal
    cam.scaleZ = 0.7f;
    Camera loaded{};
    initCamera(loaded, false, 1);
    AnimatedFloat* values[6] = {&loaded.x,     &loaded.y,   &loaded.z,
                                &loaded.pitch, &loaded.yaw, &loaded.roll};
    // Without this the loaded values would still be gliding when they are compared below.
    for (AnimatedFloat* a : values)
        a->duration = 0;
    EXPECT_EQ(load(loaded, saved(cam)), 1);
    EXPECT_EQ(bitsOf(animatedValue(loaded.x)), bitsOf(animatedValue(cam.x)));
    EXPECT_EQ(bitsOf(animatedValue(loaded.y)), bitsOf(animatedValue(cam.y)));
    EXPECT_EQ(bitsOf(animatedValue(loaded.z)), bitsOf(animatedValue(cam.z)));
    EXPECT_EQ(bitsOf(animatedValue(loaded.pitch)), bitsOf(animatedValue(cam.pitch)));
    EXPECT_EQ(bitsOf(animatedValue(loaded.yaw)), bitsOf(animatedValue(cam.yaw)));
    EXPECT_EQ(bitsOf(animatedValue(loaded.roll)), bitsOf(animatedValue(cam.roll)));
    EXPECT_EQ(loaded.projectionMode, true);
    EXPECT_EQ(loaded.spareFlag, 0xA5);
    EXPECT_EQ(bitsOf(loaded.scale), bitsOf(cam.scale));
    EXPECT_EQ(bitsOf(loaded.scaleX), bitsOf(cam.scaleX));
    EXPECT_EQ(bitsOf(loaded.scaleY), bitsOf(cam.scaleY));
    EXPECT_EQ(bitsOf(loaded.scaleZ), bitsOf(cam.scaleZ));
}

// Halfway through the glide the current value is 5, which the assertion confirms first. The saved
// x must still be the target: 10 is 0x41200000, stored as 00 00 20 41.
TEST_F(CameraFile, AGlideIsSavedAsItsEndPoint) {
    animateTo(cam.x, 10); // 1000 ms from 0
    frameTimeMs = 500;
    ASSERT_FLOAT_EQ(animatedValue(cam.x), 5);
    EXPECT_EQ(saved(cam).substr(0, 4), std::string("\x00\x00\x20\x41", 4));
}

// A load sets targets and not current values when durations are set: x still reads 0 right after
// loading and reaches 1.5 once 1000 ms have passed.
TEST_F(CameraFile, LoadingGlidesWhenTheDurationsAreSet) {
    EXPECT_EQ(load(cam, fixture), 1); // durations 1000 from initCamera
    EXPECT_EQ(animatedValue(cam.x), 0);
    frameTimeMs = 1000;
    EXPECT_EQ(animatedValue(cam.x), 1.5f);
}

// Both calls report 0 for a stream that is not open, and the load leaves the camera's values as
// they were.
TEST_F(CameraFile, ClosedStreamStopsBeforeTheFirstField) {
    OutputFile out; // never opened
    EXPECT_EQ(saveCamera(cam, out), 0);
    InputFile in;
    place(4, 4, 4, 4, 4, 4);
    EXPECT_EQ(loadCamera(cam, in), 0);
    EXPECT_EQ(animatedValue(cam.x), 4);
    EXPECT_EQ(cam.scale, 1);
}

// The 28 bytes are 24 of positions and angles, 2 flags and 2 of the scale's 4. The load reports 0
// but does not roll back: roll and the projection mode come from the file, while the half-read
// scale stays 3.
TEST_F(CameraFile, ShortFileKeepsTheFieldsItLacks) {
    place(4, 4, 4, 4, 4, 4);
    cam.scale = 3;
    EXPECT_EQ(load(cam, fixture.substr(0, 28)), 0); // up to the flags and half the scale
    EXPECT_EQ(animatedValue(cam.roll), 2);
    EXPECT_TRUE(cam.projectionMode);
    EXPECT_EQ(cam.scale, 3);
    EXPECT_EQ(cam.scaleZ, 1);
}

TEST_F(CameraFile, ReadoutsUseTwoDecimals) {
    struct Case {
        const char* name;
        // The readouts share one signature, so a single loop can run them all.
        std::string (*readout)(const Camera&);
        float x, y, z, pitch, yaw, roll;
        const char* expected;
    } cases[] = {
        {"angles label", cameraAnglesLabel, 0, 0, 0, 0.5f, -1.25f, 0,
         "tetX=0.50 tetY=-1.25 tetZ=0.00"},
        {"state text", cameraStateText, 1, 2, 3, 0, 0, 0, "1.00 2.00 3.00 0.00 0.00 0.00"},
        {"angles text", cameraAnglesText, 0, 0, 0, 0.5f, -1.25f, 0.25f, "0.50 -1.25 0.25"},
        {"position text", cameraPositionText, 1, 2, -3, 0, 0, 0, "1.00 2.00 -3.00"},
        {"position label", cameraPositionLabel, 1, 2, -3, 0, 0, 0, "x=1.00 y=2.00 z=-3.00"},
        {"scale label", cameraScaleLabel, 1, 2, -3, 0, 0, 0,
         "x=1.00 y=2.00 z=-3.00   (S x y z)=1.00 1.00 1.00 1.00 "},
        {"label", cameraLabel, 1, 2, -3, 0.5f, -1.25f, 0,
         "tetX=0.50 tetY=-1.25 tetZ=0.00 x=1.00 y=2.00 z=-3.00"},
    };
    for (const Case& c : cases) {
        place(c.x, c.y, c.z, c.pitch, c.yaw, c.roll);
        EXPECT_EQ(c.readout(cam), c.expected) << c.name;
    }
}

// A quarter of the way from 0 to 10 gives 2.50: text shows the current value, whereas saving
// writes the end point.
TEST_F(CameraFile, ReadoutsShowTheValueOfTheMoment) {
    animateTo(cam.x, 10);
    frameTimeMs = 250;
    EXPECT_EQ(cameraPositionText(cam), "2.50 0.00 0.00");
}

// The label's numbers come in the order x, y, z, scale and the three factors, which is the order
// setCameraFromText takes them in; the words and signs between them are skipped. The clock does
// not move before the checks, so the text has to set positions at once.
TEST_F(CameraFile, ScaleLabelReadsBackThroughText) {
    place(1, 2, -3, 0, 0, 0);
    cam.scale = 2;
    cam.scaleY = 0.5f;
    std::string text = cameraScaleLabel(cam);
    Camera back{};
    initCamera(back, false, 5);
    setCameraFromText(back, text);
    EXPECT_EQ(animatedValue(back.x), 1);
    EXPECT_EQ(animatedValue(back.y), 2);
    EXPECT_EQ(animatedValue(back.z), -3);
    EXPECT_EQ(back.scale, 2);
    EXPECT_EQ(back.scaleX, 1);
    EXPECT_EQ(back.scaleY, 0.5f);
    EXPECT_EQ(back.scaleZ, 1);
}

// Numbers are assigned by place, and fields without a number keep their value. With nine numbers,
// z takes the third and scaleZ the seventh; the 8 and 9 must not reach the pitch.
TEST_F(CameraFile, TextWithFewerNumbersSetsOnlyThoseFields) {
    place(7, 7, 7, 0.5f, 0, 0);
    setCameraFromText(cam, "4 5");
    EXPECT_EQ(animatedValue(cam.x), 4);
    EXPECT_EQ(animatedValue(cam.y), 5);
    EXPECT_EQ(animatedValue(cam.z), 7);
    EXPECT_EQ(cam.scale, 1);
    setCameraFromText(cam, "1 2 3 4 5 6 7 8 9");
    EXPECT_EQ(animatedValue(cam.z), 3);
    EXPECT_EQ(cam.scaleZ, 7);
    EXPECT_EQ(animatedValue(cam.pitch), 0.5f); // angles are not touched
}
