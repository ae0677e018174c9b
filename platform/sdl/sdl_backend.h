// The windowed backend: an SDL2 window that shows the screen and feeds the mouse and keyboard.
#pragma once
#include <cstdint>
#include <vector>

namespace platform::sdl {

// How frames reach the window: the best way the video driver has (the window's own pixels under
// X), or through SDL's renderer as on Wayland, which the tests ask for to see that way too.
enum class Presenting { Best, ThroughRenderer };

// Opens the window and installs the backend.  False (after a line on stderr) when no display
// can be opened; the program can then still run with --headless.
bool start(Presenting presenting = Presenting::Best);

// The window's pixels as the last frame left them, 0xRRGGBB row by row, for the tests that hold
// the picture against the screen; false when no window is open.
bool readWindow(std::vector<std::uint32_t>& pixels, int& width, int& height);
// Gives the window a new size, as a user dragging its border would (the tests' other scales).
void resizeWindow(int width, int height);

}  // namespace platform::sdl
