// The 16-colour screen: one palettised framebuffer and the one pixel path every drawing call goes through.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::display {

enum class WriteMode { Replace, Xor };

constexpr int kMaxWidth = 640;
constexpr int kMaxHeight = 480;

// Adapter type as the graphics kit reports it (9 = VGA colour; 5 gives the 640x350 mode).
int adapterType();
void setAdapterType(int type);

// Sets the screen size (640x480 or 640x350) and clears it to colour 0.
void setMode(int width, int height);
int width();
int height();

void setWriteMode(WriteMode mode);
WriteMode writeMode();
void setPenSize(int size);

// Clip window with its own origin: later coordinates are relative to (x1, y1) and drawing outside
// the window is dropped.  resetClip() makes the whole screen the window again.
void setClip(int x1, int y1, int x2, int y2);
// The same clip rectangle without moving the origin (drawing stays in screen coordinates).
void setClipKeepOrigin(int x1, int y1, int x2, int y2);
void resetClip();
// The clip window and origin in force, so that something drawn over the whole screen for a moment
// (a hint, the help page) can put back the window of the command it interrupted.
struct ClipWindow {
  int originX, originY, x1, y1, x2, y2;
};
ClipWindow clipWindow();
void setClipWindow(const ClipWindow& clip);

void clearScreen(int colour);
void pixel(int x, int y, int colour);
// Both end points are drawn.  Pattern is an 8-bit on/off mask (0 = solid, 204 = dashed) whose phase
// follows the distance from (x1, y1), so clipping never shifts the dashes.
void line(int x1, int y1, int x2, int y2, int colour, int pattern = 0);
void circle(int cx, int cy, int radius, int colour);
void box(int x1, int y1, int x2, int y2, int colour);
void fillBox(int x1, int y1, int x2, int y2, int colour);
// 8x8 text, top-left corner at (x, y); scale 4 gives 32x32 characters.
void text(int x, int y, std::string_view s, int colour, int scale = 1);

// Save/restore of a screen rectangle into a word buffer (absolute screen coordinates).
std::vector<std::uint16_t> saveRect(int x1, int y1, int x2, int y2);
void restoreRect(int x1, int y1, const std::vector<std::uint16_t>& buffer);

int pixelAt(int x, int y);  // absolute screen coordinates; -1 outside
const std::uint8_t* frame();  // width() * height() colour indices, rows top to bottom
bool takeDirty();             // true when something was drawn since the last call

// A rectangle of the screen in absolute coordinates, both corners included.
struct Area {
  int x1, y1, x2, y2;
};
// Appends to `into` the areas that drawing may have changed since the last call: every pixel that
// changed lies in one of them.  A few areas, one per drawing call, or a single one round them all
// once there were many; none when nothing reached the screen.  Independent of takeDirty().
void takeDrawnAreas(std::vector<Area>& into);

// The standard VGA palette as 0xRRGGBB.
std::uint32_t paletteRgb(int colour);

// The texts drawn, for the replay's "texts" event: each call of text() while keeping is on, with the
// caller's position (relative to the clip origin) and colour.  Off by default, so that a long
// session keeps nothing; turning it off also forgets what was kept.
struct DrawnText {
  int x, y, colour;
  std::string text;
};
void keepDrawnTexts(bool on);
std::vector<DrawnText> takeDrawnTexts();  // what was kept since the last call, in drawing order

}  // namespace platform::display
