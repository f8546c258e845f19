// An X server for one test process alone, so tests running side by side never share the
// pointer, the focus, the keyboard layout or the screen.
#pragma once
#include <string>

// Starts the process's own X server on the first call and points DISPLAY at it; its name (":N").
// The display number is the first free one in TAUPIER_TEST_DISPLAYS ("first-last", 100-399 when
// unset). The server ends with the process, however the process ends.
std::string usePrivateXServer();
// The screen of the server usePrivateXServer starts, as Xvfb takes it ("1280x1024x24" unless
// told otherwise); only a call before the server starts counts.
void setPrivateXScreen(const std::string& screen);
