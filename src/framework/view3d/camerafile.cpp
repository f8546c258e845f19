/*
 * Stores a camera in a binary stream, restores it, and exchanges its numbers with text. The binary
 * record is 42 bytes: six coordinates, two single bytes and four scales. Nothing in it marks the
 * fields, so saveCamera and loadCamera must keep the same order. The record holds glide targets,
 * whereas the texts show the present animated values.
 */
#include <cstring>
#include <vector>

#include "text.h"
#include "util.h"
#include "view3d.h"

namespace taupier {

namespace {
// Each field goes out as one item of its own size, least significant byte first.
bool writeItem(OutputFile& file, const uint8_t* bytes, size_t size, int& count) {
    // False means a closed stream; a failed write still returns true and shows as count 0 instead
    // of 1.
    if (!file.stream) return false;
    count = static_cast<int>(std::fwrite(bytes, size, 1, file.stream));
    return true;
}

bool writeFloat(OutputFile& file, float value, int& count) {
    uint32_t bits;
    // Copying the bits gives the same file bytes on any byte order: 1.0 is 0x3F800000 and goes out
    // as 00 00 80 3F.
    std::memcpy(&bits, &value, 4);
    const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16),
                              uint8_t(bits >> 24)};
    return writeItem(file, bytes, 4, count);
}

bool writeByte(OutputFile& file, uint8_t value, int& count) {
    return writeItem(file, &value, 1, count);
}

// A field that could not be read whole keeps its old value.
bool readItem(InputFile& file, uint8_t* bytes, size_t size, int& count) {
    // True does not mean that data arrived: callers must see count 1 before they use the bytes.
    if (!file.stream) return false;
    count = static_cast<int>(std::fread(bytes, size, 1, file.stream));
    return true;
}

bool readFloat(InputFile& file, float& value, int& count) {
    uint8_t bytes[4];
    if (!readItem(file, bytes, 4, count)) return false;
    if (count == 1) {
        // The bytes are widened to unsigned first, because a byte of 128 or more shifted by 24
        // would overflow an int.
        uint32_t bits = bytes[0] | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                        uint32_t(bytes[3]) << 24;
        std::memcpy(&value, &bits, 4);
    }
    return true;
}

bool readByte(InputFile& file, uint8_t& value, int& count) {
    uint8_t byte;
    if (!readItem(file, &byte, 1, count)) return false;
    if (count == 1) value = byte;
    return true;
}

std::string fixed2(const AnimatedFloat& a) {
    return floatToTextFixed2(animatedValue(a));
}
} // namespace

int saveCamera(const Camera& cam, OutputFile& file) {
    int count = 0;
    const float targets[6] = {cam.x.to, cam.y.to, cam.z.to, cam.pitch.to, cam.yaw.to, cam.roll.to};
    for (float target : targets)
        if (!writeFloat(file, target, count)) return 0;
    if (!writeByte(file, cam.projectionMode ? 1 : 0, count)) return 0;
    if (!writeByte(file, cam.spareFlag, count)) return 0;
    const float scales[4] = {cam.scale, cam.scaleX, cam.scaleY, cam.scaleZ};
    for (float scale : scales)
        if (!writeFloat(file, scale, count)) return 0;
    // This is the count of the last scale alone: 1 when it was written, 0 when not.
    return count;
}

int loadCamera(Camera& cam, InputFile& file) {
    int count = 0;
    // Just the targets are replaced. A coordinate whose glide is over shows the loaded value at
    // once; one still gliding blends towards it from its old start.
    float* targets[6] = {&cam.x.to, &cam.y.to, &cam.z.to, &cam.pitch.to, &cam.yaw.to, &cam.roll.to};
    for (float* target : targets)
        if (!readFloat(file, *target, count)) return 0;
    // The mode is a bool: any non-zero byte reads as set.
    uint8_t mode = cam.projectionMode ? 1 : 0;
    if (!readByte(file, mode, count)) return 0;
    // mode began as the camera's own setting, so a file that ends early leaves it unchanged.
    cam.projectionMode = mode != 0;
    if (!readByte(file, cam.spareFlag, count)) return 0;
    float* scales[4] = {&cam.scale, &cam.scaleX, &cam.scaleY, &cam.scaleZ};
    for (float* scale : scales)
        if (!readFloat(file, *scale, count)) return 0;
    return count;
}

void setCameraFromText(Camera& cam, const std::string& text) {
    // parseFloatList alters the text it reads, hence the copy.
    std::string numbers = text;
    std::vector<float> values;
    parseFloatList(numbers, values);
    AnimatedFloat* position[3] = {&cam.x, &cam.y, &cam.z};
    float* scales[4] = {&cam.scale, &cam.scaleX, &cam.scaleY, &cam.scaleZ};
    // The order is x, y, z, common scale, then the three axis scales. "1 2 3 2" sets the position
    // and the common scale to 2 and leaves the axis scales; numbers after the seventh are ignored.
    for (size_t i = 0; i < values.size() && i < 7; ++i) {
        if (i < 3)
            setAnimated(*position[i], values[i]);
        else
            *scales[i - 3] = values[i];
    }
}

std::string cameraAnglesText(const Camera& cam) {
    return fixed2(cam.pitch) + " " + fixed2(cam.yaw) + " " + fixed2(cam.roll);
}

std::string cameraPositionText(const Camera& cam) {
    return fixed2(cam.x) + " " + fixed2(cam.y) + " " + fixed2(cam.z);
}

// The fourth number here is the pitch in radians, whereas setCameraFromText takes a fourth number
// as the common scale.
std::string cameraStateText(const Camera& cam) {
    return cameraPositionText(cam) + " " + cameraAnglesText(cam);
}

std::string cameraAnglesLabel(const Camera& cam) {
    return "tetX=" + fixed2(cam.pitch) + " tetY=" + fixed2(cam.yaw) + " tetZ=" + fixed2(cam.roll);
}

std::string cameraPositionLabel(const Camera& cam) {
    return "x=" + fixed2(cam.x) + " y=" + fixed2(cam.y) + " z=" + fixed2(cam.z);
}

// The text ends in a blank, which vec3ToText puts after its last number.
std::string cameraScaleLabel(const Camera& cam) {
    return cameraPositionLabel(cam) + "   (S x y z)=" + floatToTextFixed2(cam.scale) + " " +
           vec3ToText(cam.scaleX, cam.scaleY, cam.scaleZ);
}

std::string cameraLabel(const Camera& cam) {
    return cameraAnglesLabel(cam) + " " + cameraPositionLabel(cam);
}

} // namespace taupier
