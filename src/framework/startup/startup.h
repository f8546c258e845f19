// Framework start-up: the one call a program makes before any other call of the framework.
#pragma once

namespace taupier {

// Runs the framework's start-up steps in their order: the frame clock, keyboard, screen size and
// mouse (initInputAndClock), the native window record's start values, the sound system when the
// program hands over its starter (initSound; a program without sound passes nothing and links no
// sound library), then the reset of the glyph-atlas table. From then on an exception that nothing
// catches ends the program through fatalError with its message instead of an abort.
void initFramework(void (*startSound)() = nullptr);

} // namespace taupier
