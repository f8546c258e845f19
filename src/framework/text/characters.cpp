#include "text.h"

namespace taupier {

namespace {
bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The bytes of the sequence a lead byte opens and the smallest code it may stand for (shorter
// forms are overlong); 0 for a byte that opens none.
struct SequenceShape {
    int length;
    unsigned smallest;
};
SequenceShape shapeOf(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80};
    if ((lead & 0xF0) == 0xE0) return {3, 0x800};
    if (lead >= 0xF0 && lead <= 0xF4) return {4, 0x10000};
    return {0, 0};
}
} // namespace

TextCharacter characterAt(const std::string& text, size_t at) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    TextCharacter alone = {lead, 1};
    SequenceShape shape = shapeOf(lead);
    if (shape.length == 0 || at + static_cast<size_t>(shape.length) > text.size()) return alone;
    unsigned code = lead & (0x7Fu >> shape.length);
    for (int k = 1; k < shape.length; ++k) {
        unsigned char next = static_cast<unsigned char>(text[at + static_cast<size_t>(k)]);
        if (!continuation(next)) return alone;
        code = code << 6 | (next & 0x3Fu);
    }
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < shape.smallest || surrogate || code > 0x10FFFF) return alone;
    return {code, shape.length};
}

std::string latin1Text(const std::string& text) {
    std::string codes;
    codes.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        TextCharacter c = characterAt(text, at);
        codes += c.code <= 0xFF ? static_cast<char>(c.code) : '?';
        at += static_cast<size_t>(c.length);
    }
    return codes;
}

} // namespace taupier
