// The windowed backend: an SDL2 window that shows the screen and feeds the mouse and keyboard.
#pragma once

namespace platform::sdl {

// Opens the window and installs the backend.  False (after a line on stderr) when no display
// can be opened; the program can then still run with --headless.
bool start();

}  // namespace platform::sdl
