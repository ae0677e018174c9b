// The SDL2 window: presents the framebuffer, maps host mouse and keys to DOS ones, and sleeps while idle.
#include "platform/sdl/sdl_backend.h"

#include "platform/sdl/sdlapi.h"
#include <dirent.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/buttonhandover.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/tone.h"

namespace platform::sdl {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How long one idle poll sleeps on the event queue.  Input and a frame falling due wake it at
// once, so this bounds only how late the program notices its own timers, which count in seconds
// and minutes (the screen blanker, the recovery files, the full-screen check).  Each wake-up costs
// some 50 us of calls to the X server: a shorter sleep that ran out between two pointer moves
// would cost that once more for every move.
constexpr int kIdleWaitMs = 50;
// A timed wait still wakes this often to present frames.
constexpr int kLongestWaitSliceMs = 50;
// Asking the X server for events costs a dozen system calls, and the program polls several devices
// in a row: one look per this interval is plenty, anything newer is taken by the next poll.
constexpr auto kPumpInterval = std::chrono::microseconds(1000);

struct Gui {
  bool open = false;
  SDL_Window* window = nullptr;
  // Under X (and SDL's dummy driver) the picture is drawn straight into the window's own pixels,
  // memory shared with the X server, and a frame hands it only the rectangles that changed: one
  // write of each changed pixel.  Elsewhere (Wayland) a renderer shows a texture of the picture.
  bool drawsOnSurface = false;
  bool forceRenderer = false;  // a test's wish to see the renderer's way
  SDL_Renderer* renderer = nullptr;
  // The picture of the screen at the window's scale, one texel per output pixel, and how each of
  // its pixels takes its colour from the screen.  Made again when the window's size changes.
  SDL_Texture* picture = nullptr;
  Letterbox pictureBox;
  Picture layout;
  std::vector<std::uint32_t> scratch;
  // The software renderer draws straight into the window's own pixels, which stay as they were
  // from one frame to the next: a frame then only copies what changed.  Any other renderer may
  // hand back an undefined buffer after a present and gets the whole picture every frame (a
  // texture copy on the graphics card, which costs the processor nothing worth counting).
  bool windowKeepsPixels = false;
  SDL_PixelFormat* pixelFormat = nullptr; // of the picture: the window's own where it can be

  // Presenting.
  bool framePending = true;   // drawn since the last frame was shown
  bool windowStale = true;    // the window itself needs painting (exposed, resized)
  SteadyClock::time_point lastPresent{};
  SteadyClock::duration frameInterval = std::chrono::microseconds(16667);
  std::vector<std::uint8_t> shown;  // the frame last presented, to skip frames that changed nothing
  int shownWidth = 0, shownHeight = 0;
  // Where drawing may have made the frame differ from the one shown, row by row (rows pendingTop
  // to pendingBottom); everywhere else the two agree, so a frame compares and copies only these.
  std::array<RowSpan, display::kMaxHeight> pendingRows{};
  int pendingTop = display::kMaxHeight, pendingBottom = -1;
  std::vector<display::Area> drawn;

  // Input.
  bool inputSinceIdle = false;
  bool lookInPassing = false;          // the read being served is a look in passing (platform/poll.h)
  ButtonHandover buttons;
  int lastX = 0, lastY = 0;            // devices::mouse() position after our last move or warp
  bool cursorHidden = false;
  unsigned closeRequests = 0;          // close requests seen, so a timed wait can end on one
  SteadyClock::time_point lastHostPump{};

  // Full screen: asked of the window manager first, then checked; without one the window is made
  // the size of the screen by hand.
  enum class Full { Windowed, Asked, ByManager, ByHand } full = Full::Windowed;
  SDL_Rect windowed{0, 0, 0, 0};       // the window's place before full screen
  SteadyClock::time_point fullAskedAt{};
  bool fullCheckDue = false;           // whether the window really covers the screen is still to see
};

Gui gui;

// The window's pixels: its surface's, or the renderer's output.
void outputSize(int& w, int& h) {
  w = h = 0;
  if (!gui.drawsOnSurface) {
    lib.SDL_GetRendererOutputSize(gui.renderer, &w, &h);
    return;
  }
  if (const SDL_Surface* surface = lib.SDL_GetWindowSurface(gui.window)) {
    w = surface->w;
    h = surface->h;
  }
}

Letterbox currentLetterbox() {
  int w = 0, h = 0;
  outputSize(w, h);
  return fitScreen(w, h, display::width(), display::height());
}

// Window coordinates and renderer output pixels differ on a high-density display.
void outputPerWindow(double& fx, double& fy) {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  lib.SDL_GetWindowSize(gui.window, &ww, &wh);
  outputSize(ow, oh);
  fx = ww > 0 ? static_cast<double>(ow) / ww : 1.0;
  fy = wh > 0 ? static_cast<double>(oh) / wh : 1.0;
}

void updateFrameInterval() {
  SDL_DisplayMode mode{};
  const int index = lib.SDL_GetWindowDisplayIndex(gui.window);
  int hz = 60;
  if (index >= 0 && lib.SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
  gui.frameInterval = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / hz));
}

void setCursorHidden(bool hidden) {
  if (hidden == gui.cursorHidden) return;
  lib.SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
  gui.cursorHidden = hidden;
}

// ---- Presenting -------------------------------------------------------------------------------

void takeDrawing() {
  gui.drawn.clear();
  display::takeDrawnAreas(gui.drawn);
  for (const display::Area& a : gui.drawn) {
    for (int y = a.y1; y <= a.y2; ++y) {
      RowSpan& r = gui.pendingRows[static_cast<std::size_t>(y)];
      r.first = std::min(r.first, a.x1);
      r.last = std::max(r.last, a.x2);
    }
    gui.pendingTop = std::min(gui.pendingTop, a.y1);
    gui.pendingBottom = std::max(gui.pendingBottom, a.y2);
  }
  if (!gui.drawn.empty()) gui.framePending = true;
}

// Calls f(offset, bytes) for the part of each row of the frame that drawing went to, row after
// row; false as soon as a call returns false.
template <class F>
bool eachPendingSpan(int width, int height, F&& f) {
  for (int y = gui.pendingTop; y <= std::min(gui.pendingBottom, height - 1); ++y) {
    const RowSpan& r = gui.pendingRows[static_cast<std::size_t>(y)];
    const int last = std::min(r.last, width - 1);
    if (r.first > last) continue;
    const std::size_t at = static_cast<std::size_t>(y) * display::kMaxWidth + static_cast<std::size_t>(r.first);
    if (!f(at, static_cast<std::size_t>(last - r.first + 1))) return false;
  }
  return true;
}

// The frame agrees with the one shown: known everywhere but where drawing went.
bool frameUnchanged(const std::uint8_t* frame, int width, int height) {
  if (width != gui.shownWidth || height != gui.shownHeight) return false;
  return eachPendingSpan(width, height, [&](std::size_t at, std::size_t bytes) {
    return std::memcmp(frame + at, gui.shown.data() + at, bytes) == 0;
  });
}

// The frame is now the one shown.
void frameShown(const std::uint8_t* frame, int width, int height, bool whole) {
  if (whole) {
    gui.shown.assign(frame, frame + static_cast<std::size_t>(height) * display::kMaxWidth);
  } else {
    eachPendingSpan(width, height, [&](std::size_t at, std::size_t bytes) {
      std::memcpy(gui.shown.data() + at, frame + at, bytes);
      return true;
    });
  }
  gui.shownWidth = width;
  gui.shownHeight = height;
  for (int y = gui.pendingTop; y <= gui.pendingBottom; ++y) gui.pendingRows[static_cast<std::size_t>(y)] = RowSpan{};
  gui.pendingTop = display::kMaxHeight;
  gui.pendingBottom = -1;
}

// The picture's layout for the current letterbox, made again when the window's size changed;
// true when it was.
bool layoutFor(const Letterbox& box) {
  const Letterbox& old = gui.pictureBox;
  if (gui.layout.width > 0 && old.width == box.width && old.height == box.height && old.wholeFactor == box.wholeFactor &&
      old.smooth == box.smooth && old.screenWidth == box.screenWidth && old.screenHeight == box.screenHeight &&
      old.x == box.x && old.y == box.y)
    return false;
  gui.pictureBox = box;
  gui.layout = makePicture(box);
  return true;
}

// The picture texture for the current letterbox, made when the window's size changed; null when
// the renderer cannot make one.
SDL_Texture* pictureFor(const Letterbox& box, bool& remade) {
  remade = layoutFor(box);
  if (gui.picture && !remade) return gui.picture;
  if (gui.picture) lib.SDL_DestroyTexture(gui.picture);
  gui.picture = lib.SDL_CreateTexture(gui.renderer, gui.pixelFormat->format, SDL_TEXTUREACCESS_STREAMING, box.width,
                                      box.height);
  if (!gui.picture) return nullptr;
  lib.SDL_SetTextureBlendMode(gui.picture, SDL_BLENDMODE_NONE);
  lib.SDL_SetTextureScaleMode(gui.picture, SDL_ScaleModeNearest);
  remade = true;
  return gui.picture;
}

std::array<std::uint32_t, 16> paletteIn(const SDL_PixelFormat* format) {
  std::array<std::uint32_t, 16> colours{};
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = display::paletteRgb(c);
    colours[static_cast<std::size_t>(c)] = lib.SDL_MapRGBA(format, static_cast<Uint8>(rgb >> 16),
                                                           static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255);
  }
  return colours;
}

// The parts of the picture a frame must rewrite: all of it, or those the changed parts of the
// screen reach.
std::vector<Rect> pictureAreas(bool whole) {
  const int width = display::width(), height = display::height();
  if (whole) return {Rect{0, 0, gui.layout.width, gui.layout.height}};
  std::vector<Rect> areas;
  for (const Rect& r : changedRects(display::frame(), gui.shown.data(), width, height, display::kMaxWidth,
                                    gui.pendingRows.data())) {
    const Rect area = pictureRect(gui.layout, r);
    if (area.w > 0 && area.h > 0) areas.push_back(area);
  }
  return areas;
}

bool wholeFrameDue(bool remade) {
  return remade || gui.windowStale || display::width() != gui.shownWidth || display::height() != gui.shownHeight;
}

// The screen is scaled by our own hand (picture.cpp), pixel for pixel as picture.h says, into the
// window's own pixels; the X server is then handed the rectangles that changed.  False when the
// window has no pixels to give (the frame is then still to show).
bool presentOnSurface() {
  SDL_Surface* surface = lib.SDL_GetWindowSurface(gui.window);
  if (!surface || surface->format->BytesPerPixel != 4) return false;
  const Letterbox box = currentLetterbox();
  const bool whole = wholeFrameDue(layoutFor(box));
  if (SDL_MUSTLOCK(surface) && lib.SDL_LockSurface(surface) != 0) return false;
  const std::vector<Rect> areas = pictureAreas(whole);
  const auto colours = paletteIn(surface->format);
  const int pitch = surface->pitch / 4;
  auto* const pixels = static_cast<std::uint32_t*>(surface->pixels);
  if (whole) {  // the bars round the picture
    const std::uint32_t black = lib.SDL_MapRGBA(surface->format, 0, 0, 0, 255);
    for (int y = 0; y < surface->h; ++y) std::fill_n(pixels + static_cast<std::ptrdiff_t>(y) * pitch, surface->w, black);
  }
  std::vector<SDL_Rect> rects;
  for (const Rect& a : areas) {
    std::uint32_t* at = pixels + static_cast<std::ptrdiff_t>(box.y + a.y) * pitch + box.x + a.x;
    scale(gui.layout, display::frame(), display::kMaxWidth, colours.data(), a, at, pitch);
    rects.push_back(SDL_Rect{box.x + a.x, box.y + a.y, a.w, a.h});
  }
  if (SDL_MUSTLOCK(surface)) lib.SDL_UnlockSurface(surface);
  frameShown(display::frame(), display::width(), display::height(), whole);
  if (whole) lib.SDL_UpdateWindowSurface(gui.window);
  else if (!rects.empty()) lib.SDL_UpdateWindowSurfaceRects(gui.window, rects.data(), static_cast<int>(rects.size()));
  return true;
}

// Through a renderer, the picture is a texture of its own size, copied to the window at one texel
// per output pixel; a frame rewrites only the parts of the texture that changed.  False when the
// renderer cannot make the texture.
bool presentThroughRenderer() {
  const Letterbox box = currentLetterbox();
  bool remade = false;
  SDL_Texture* picture = pictureFor(box, remade);
  if (!picture) return false;
  const bool whole = wholeFrameDue(remade);
  const std::vector<Rect> changed = pictureAreas(whole);
  const auto colours = paletteIn(gui.pixelFormat);
  const std::uint8_t* frame = display::frame();
  std::vector<SDL_Rect> areas;
  for (const Rect& area : changed) {
    const SDL_Rect target{area.x, area.y, area.w, area.h};
    areas.push_back(target);
    // Scaled straight into the texture's own memory where the renderer lends it, else through a
    // buffer of ours.
    void* pixels = nullptr;
    int pitch = 0;
    if (lib.SDL_LockTexture(picture, &target, &pixels, &pitch) == 0) {
      if (pitch % 4 == 0) {
        scale(gui.layout, frame, display::kMaxWidth, colours.data(), area, static_cast<std::uint32_t*>(pixels), pitch / 4);
        lib.SDL_UnlockTexture(picture);
        continue;
      }
      lib.SDL_UnlockTexture(picture);
    }
    gui.scratch.resize(static_cast<std::size_t>(area.w) * area.h);
    scale(gui.layout, frame, display::kMaxWidth, colours.data(), area, gui.scratch.data(), area.w);
    lib.SDL_UpdateTexture(picture, &target, gui.scratch.data(), area.w * 4);
  }
  frameShown(frame, display::width(), display::height(), whole);

  if (whole || !gui.windowKeepsPixels) {
    lib.SDL_SetRenderDrawColor(gui.renderer, 0, 0, 0, 255);
    lib.SDL_RenderClear(gui.renderer);
    const SDL_Rect all{0, 0, box.width, box.height}, target{box.x, box.y, box.width, box.height};
    lib.SDL_RenderCopy(gui.renderer, picture, &all, &target);
  } else {
    for (const SDL_Rect& a : areas) {
      const SDL_Rect target{box.x + a.x, box.y + a.y, a.w, a.h};
      lib.SDL_RenderCopy(gui.renderer, picture, &a, &target);
    }
  }
  lib.SDL_RenderPresent(gui.renderer);
  return true;
}

// The picture keeps the screen's every pixel crisp at a whole factor, and blends only the edges of
// each pixel's block when smoothly scaled; a frame rewrites only what the changed parts of the
// screen reach.
void presentNow() {
  const bool shown = gui.drawsOnSurface ? presentOnSurface() : presentThroughRenderer();
  // A frame that could not be shown is tried again at the next one, not at every poll.
  gui.lastPresent = SteadyClock::now();
  if (!shown) return;
  gui.framePending = false;
  gui.windowStale = false;
}

// Shows the frame when something was drawn, at most once per display refresh.  Programs that
// draw the same thing again (a crosshair drawn and taken back by exclusive-or) cost no frame.
void presentIfDue(bool ignoreRate = false) {
  takeDrawing();
  if (!gui.framePending && !gui.windowStale) return;
  if (!ignoreRate && SteadyClock::now() - gui.lastPresent < gui.frameInterval) return;
  if (!gui.windowStale && frameUnchanged(display::frame(), display::width(), display::height())) {
    frameShown(display::frame(), display::width(), display::height(), false);
    gui.framePending = false;
    return;
  }
  presentNow();
}

// Milliseconds until a pending frame may be shown; `limit` when none is pending.
int millisecondsUntilFrame(int limit) {
  if (!gui.framePending && !gui.windowStale) return limit;
  const auto left = gui.frameInterval - (SteadyClock::now() - gui.lastPresent);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1;
  return static_cast<int>(std::clamp<long long>(ms, 1, limit));
}

// ---- Mouse --------------------------------------------------------------------------------------

void pointerAt(int windowX, int windowY) {
  double fx = 1, fy = 1;
  outputPerWindow(fx, fy);
  const double ox = (windowX + 0.5) * fx, oy = (windowY + 0.5) * fy;
  const Letterbox box = currentLetterbox();
  setCursorHidden(insidePicture(box, ox, oy));
  const Point p = outputToScreen(box, ox, oy);
  devices::moveMouseTo(p.x, p.y);
  gui.lastX = devices::mouse().x;
  gui.lastY = devices::mouse().y;
}

// The program moved the pointer itself (mouse::setPosition, or new limits pulled it in): bring the
// host pointer along, so the next movement continues from where the program put the crosshair.
void followProgramPointer() {
  auto& m = devices::mouse();
  if (m.x == gui.lastX && m.y == gui.lastY) return;
  gui.lastX = m.x;
  gui.lastY = m.y;
  // Never pull the pointer out of another application.
  if ((lib.SDL_GetWindowFlags(gui.window) & (SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_MOUSE_FOCUS)) == 0) return;
  // Movements made before the warp would drag the program's pointer back where it was.
  lib.SDL_PumpEvents();
  lib.SDL_FlushEvent(SDL_MOUSEMOTION);
  double fx = 1, fy = 1;
  outputPerWindow(fx, fy);
  const Point out = screenToOutput(currentLetterbox(), m.x, m.y);
  lib.SDL_WarpMouseInWindow(gui.window, static_cast<int>(out.x / fx), static_cast<int>(out.y / fy));
}

int dosButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

// ---- Keyboard -----------------------------------------------------------------------------------

std::string extendedKey(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

// The keypad without Num Lock is the cursor block, as on the PC.
int keypadScanCode(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_KP_8: return 72;
    case SDL_SCANCODE_KP_2: return 80;
    case SDL_SCANCODE_KP_4: return 75;
    case SDL_SCANCODE_KP_6: return 77;
    case SDL_SCANCODE_KP_7: return 71;
    case SDL_SCANCODE_KP_1: return 79;
    case SDL_SCANCODE_KP_9: return 73;
    case SDL_SCANCODE_KP_3: return 81;
    case SDL_SCANCODE_KP_0: return 82;
    case SDL_SCANCODE_KP_PERIOD: return 83;
    default: return 0;
  }
}

// How long a window manager may take to give the window the whole screen.
constexpr auto kFullScreenSettle = std::chrono::milliseconds(400);

SDL_Rect screenBounds() {
  SDL_Rect r{0, 0, 0, 0};
  const int index = std::max(0, lib.SDL_GetWindowDisplayIndex(gui.window));
  if (lib.SDL_GetDisplayBounds(index, &r) != 0) r = {0, 0, 0, 0};
  return r;
}

// Where the window's inside really is on the screen.  SDL takes full screen for granted once it has
// asked, and without a window manager nobody grants it: only the X server knows better.  Putting
// the pointer at a point of the window and asking the server where that is tells it.
SDL_Point realWindowOrigin() {
  int w = 0, h = 0, x = 0, y = 0, gx = 0, gy = 0;
  lib.SDL_GetWindowSize(gui.window, &w, &h);
  lib.SDL_GetMouseState(&x, &y);
  x = std::clamp(x, 0, std::max(0, w - 1));
  y = std::clamp(y, 0, std::max(0, h - 1));
  lib.SDL_WarpMouseInWindow(gui.window, x, y);
  lib.SDL_PumpEvents();
  lib.SDL_FlushEvent(SDL_MOUSEMOTION);
  lib.SDL_GetGlobalMouseState(&gx, &gy);
  return {gx - x, gy - y};
}

void restoreWindowedPlace() {
  lib.SDL_SetWindowBordered(gui.window, SDL_TRUE);
  lib.SDL_SetWindowSize(gui.window, gui.windowed.w, gui.windowed.h);
  lib.SDL_SetWindowPosition(gui.window, gui.windowed.x, gui.windowed.y);
}

void toggleFullScreen() {
  gui.windowStale = true;
  switch (gui.full) {
    case Gui::Full::Windowed:
      lib.SDL_GetWindowPosition(gui.window, &gui.windowed.x, &gui.windowed.y);
      lib.SDL_GetWindowSize(gui.window, &gui.windowed.w, &gui.windowed.h);
      lib.SDL_SetWindowFullscreen(gui.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
      gui.full = Gui::Full::Asked;
      gui.fullAskedAt = SteadyClock::now();
      gui.fullCheckDue = true;
      return;
    case Gui::Full::Asked:
    case Gui::Full::ByManager:
      lib.SDL_SetWindowFullscreen(gui.window, 0);
      restoreWindowedPlace();
      break;
    case Gui::Full::ByHand:
      restoreWindowedPlace();
      break;
  }
  gui.full = Gui::Full::Windowed;
  gui.fullCheckDue = false;
}

// A while after full screen was asked for: kept when the window really covers the screen; else,
// with no window manager to grant it, the window is put over the whole screen itself, and when
// even that does not take, it stays the window it was.
void checkFullScreen() {
  if (!gui.fullCheckDue || SteadyClock::now() - gui.fullAskedAt < kFullScreenSettle) return;
  gui.fullCheckDue = false;
  // Only an X server can be asked where the window really is, and only there may a window place
  // itself; a Wayland compositor grants full screen or not, and SDL knows which.
  const char* driver = lib.SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) {
    if (gui.full == Gui::Full::Asked) gui.full = Gui::Full::ByManager;
    return;
  }
  const SDL_Rect screen = screenBounds();
  const SDL_Point origin = realWindowOrigin();
  int w = 0, h = 0;
  lib.SDL_GetWindowSize(gui.window, &w, &h);
  const bool covers = origin.x == screen.x && origin.y == screen.y && w == screen.w && h == screen.h;
  gui.windowStale = true;
  if (gui.full == Gui::Full::Asked) {
    if (covers) {
      gui.full = Gui::Full::ByManager;
      return;
    }
    lib.SDL_SetWindowFullscreen(gui.window, 0);
    lib.SDL_SetWindowBordered(gui.window, SDL_FALSE);
    lib.SDL_SetWindowPosition(gui.window, screen.x, screen.y);
    lib.SDL_SetWindowSize(gui.window, screen.w, screen.h);
    gui.full = Gui::Full::ByHand;
    gui.fullAskedAt = SteadyClock::now();
    gui.fullCheckDue = true;  // checked as the manager's answer was
    return;
  }
  if (!covers) {
    restoreWindowedPlace();
    gui.full = Gui::Full::Windowed;
    std::fprintf(stderr, "korvane: the window could not be given the whole screen; it stays as it was\n");
  }
}

// Keys that come without text.  Printable characters arrive separately as text input, which
// already follows the user's keyboard layout.
void keyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& key = event.keysym;
  // The window's own keys: the DOS program never had F11, and Alt+Enter would otherwise be Enter.
  const bool altEnter = (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
  if (key.sym == SDLK_F11 || altEnter) {
    if (!event.repeat) toggleFullScreen();
    return;
  }
  // Ctrl+Z and Ctrl+Y come as the DOS keyboard gave them, the bytes 26 and 25: undo and redo at the
  // command line.  Ctrl+Shift+Z redoes too, as in most programs today.  (AltGr is Ctrl+Alt: left alone.)
  if ((key.mod & KMOD_CTRL) != 0 && (key.mod & (KMOD_ALT | KMOD_GUI)) == 0) {
    if (key.sym == SDLK_z) {
      devices::pressKey((key.mod & KMOD_SHIFT) != 0 ? "\x19" : "\x1a");
      return;
    }
    if (key.sym == SDLK_y) {
      devices::pressKey("\x19");
      return;
    }
  }
  switch (key.sym) {
    case SDLK_ESCAPE: devices::pressKey("\x1b"); return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: devices::pressKey("\r"); return;
    case SDLK_BACKSPACE: devices::pressKey("\b"); return;
    case SDLK_TAB: devices::pressKey("\t"); return;
    case SDLK_UP: devices::pressKey(extendedKey(72)); return;
    case SDLK_DOWN: devices::pressKey(extendedKey(80)); return;
    case SDLK_LEFT: devices::pressKey(extendedKey(75)); return;
    case SDLK_RIGHT: devices::pressKey(extendedKey(77)); return;
    case SDLK_DELETE: devices::pressKey(extendedKey(83)); return;
    case SDLK_HOME: devices::pressKey(extendedKey(71)); return;
    case SDLK_END: devices::pressKey(extendedKey(79)); return;
    case SDLK_PAGEUP: devices::pressKey(extendedKey(73)); return;
    case SDLK_PAGEDOWN: devices::pressKey(extendedKey(81)); return;
    case SDLK_INSERT: devices::pressKey(extendedKey(82)); return;
    default: break;
  }
  if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) {
    devices::pressFunctionKey(static_cast<int>(key.sym - SDLK_F1) + 1);
    return;
  }
  if ((key.mod & KMOD_NUM) == 0) {
    if (const int scan = keypadScanCode(key.scancode)) devices::pressKey(extendedKey(scan));
  }
}

void textTyped(const char* text) {
  // Ctrl is a modifier for the line tool, never a way to type: Ctrl+letter gives no text (Ctrl+Z and
  // Ctrl+Y come as keys, above).
  if (devices::keyboard().ctrl) return;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 32 && c <= 126) devices::pressKey(std::string(1, static_cast<char>(c)));
  }
}

// ---- Events -------------------------------------------------------------------------------------

// The close button asks; the program answers when it next looks (quitting from the command line,
// only beeping inside a question), so the request is never turned into keys that could answer one.
// The window comes to the front, where the question it may ask can be seen.
void closeRequested() {
  devices::requestClose();
  ++gui.closeRequests;
  if (lib.SDL_GetWindowFlags(gui.window) & SDL_WINDOW_MINIMIZED) lib.SDL_RestoreWindow(gui.window);
  lib.SDL_RaiseWindow(gui.window);
}

void windowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      gui.windowStale = true;
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      updateFrameInterval();
      break;
    case SDL_WINDOWEVENT_LEAVE:
      setCursorHidden(false);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      closeRequested();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys and buttons let go in another window never reach us.
      devices::keyboard().ctrl = false;
      gui.buttons.hostBecomes(0);
      break;
    default:
      break;
  }
}

void handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      pointerAt(e.motion.x, e.motion.y);
      gui.inputSinceIdle = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int bit = dosButton(e.button.button);
      if (bit == 0) break;
      pointerAt(e.button.x, e.button.y);
      gui.buttons.hostBecomes(e.type == SDL_MOUSEBUTTONDOWN ? (gui.buttons.host | bit) : (gui.buttons.host & ~bit));
      gui.inputSinceIdle = true;
      break;
    }
    case SDL_MOUSEWHEEL: {
      // Away from the user is up whichever way the desktop turns the scrolling.
      const int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (y != 0) devices::turnWheel(y);
      gui.inputSinceIdle = true;
      break;
    }
    case SDL_KEYDOWN:
      devices::keyboard().ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      keyDown(e.key);
      gui.inputSinceIdle = true;
      break;
    case SDL_KEYUP:
      devices::keyboard().ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      gui.inputSinceIdle = true;
      break;
    case SDL_TEXTINPUT:
      textTyped(e.text.text);
      gui.inputSinceIdle = true;
      break;
    case SDL_WINDOWEVENT:
      windowEvent(e.window);
      break;
    case SDL_QUIT:
      closeRequested();
      break;
    default:
      break;
  }
}

void drainEvents() {
  const auto now = SteadyClock::now();
  if (now - gui.lastHostPump >= kPumpInterval) {
    lib.SDL_PumpEvents();
    gui.lastHostPump = now;
  }
  SDL_Event e;
  while (lib.SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
}

// Blocks on the event queue for at most `milliseconds`, handling whatever arrives.
void sleepOnEvents(int milliseconds) {
  SDL_Event e;
  const bool got = lib.SDL_WaitEventTimeout(&e, std::max(1, milliseconds)) != 0;
  gui.lastHostPump = SteadyClock::now();  // the wait has just asked the server
  if (got) {
    handle(e);
    drainEvents();
  }
}

// ---- Backend functions --------------------------------------------------------------------------

void pump(Device device) {
  if (!gui.open) return;
  gui.lookInPassing = devices::readingInPassing();
  followProgramPointer();
  drainEvents();
  checkFullScreen();
  gui.buttons.handOver(device);
  presentIfDue();
}

void idle() {
  if (!gui.open) return;
  presentIfDue();
  // A look in passing belongs to work that goes on either way (a script's statements, a plot
  // file's fields): never a reason to sleep.
  if (gui.lookInPassing) return;
  // Right after input the program is likely busy answering it: poll again at once.
  const bool busy = gui.inputSinceIdle || gui.buttons.waiting();
  gui.inputSinceIdle = false;
  if (!busy) {
    const auto nextFrame = gui.lastPresent + gui.frameInterval;
    if (SteadyClock::now() < nextFrame) {
      // Just after a frame, whatever the user does before the next one is shown in that one:
      // input is taken when the next frame falls due rather than as each piece arrives, so a
      // pointer that moves faster than the display refreshes costs one wake-up a frame.
      std::this_thread::sleep_until(nextFrame);
      drainEvents();
    } else {
      sleepOnEvents(millisecondsUntilFrame(kIdleWaitMs));
    }
  }
  presentIfDue();
}

void wait(double seconds) {
  if (!gui.open) return;
  const auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                 std::chrono::duration<double>(std::max(0.0, seconds)));
  const auto& keys = devices::keyboard().queue;
  const unsigned closeRequests = gui.closeRequests;
  for (;;) {
    pump(Device::Keyboard);
    // A close request ends the wait as a key does: the program should answer it soon.
    if (!keys.empty() || gui.closeRequests != closeRequests) return;
    const auto left = deadline - SteadyClock::now();
    if (left <= SteadyClock::duration::zero()) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1;
    sleepOnEvents(millisecondsUntilFrame(static_cast<int>(std::min<long long>(ms, kLongestWaitSliceMs))));
  }
}

void closeWindow() {
  if (gui.picture) lib.SDL_DestroyTexture(gui.picture);
  if (gui.renderer) lib.SDL_DestroyRenderer(gui.renderer);
  if (gui.window) lib.SDL_DestroyWindow(gui.window);
  if (gui.pixelFormat) lib.SDL_FreeFormat(gui.pixelFormat);
  gui.picture = nullptr;
  gui.pictureBox = Letterbox{};
  gui.layout = Picture{};
  gui.renderer = nullptr;
  gui.window = nullptr;
  gui.pixelFormat = nullptr;
  lib.SDL_Quit();
}

void shutdown() {
  if (!gui.open) return;
  gui.open = false;
  closeTone();
  closeWindow();
}

// An outside program has the user's attention: the window steps aside, and what the hidden window
// still had queued (a key, a button let go) belongs to the time before.
void hideWindow() {
  if (!gui.open) return;
  presentIfDue(true);
  lib.SDL_HideWindow(gui.window);
  lib.SDL_PumpEvents();
  lib.SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  devices::keyboard().ctrl = false;
  gui.buttons.hostBecomes(0);
}

void showWindow() {
  if (!gui.open) return;
  // Whatever reached the hidden window while the outside program ran was not meant for it.
  lib.SDL_PumpEvents();
  lib.SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  lib.SDL_ShowWindow(gui.window);
  lib.SDL_RaiseWindow(gui.window);
  gui.windowStale = true;
  gui.framePending = true;
  presentIfDue(true);
}

std::tm localNow(double* fraction) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto whole = std::chrono::floor<std::chrono::seconds>(now);
  if (fraction) *fraction = std::chrono::duration<double>(now - whole).count();
  const std::time_t t = static_cast<std::time_t>(whole.count());
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

double secondsSinceMidnight() {
  double fraction = 0;
  const std::tm t = localNow(&fraction);
  return t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec + fraction;
}

std::string dateText() {
  const std::tm t = localNow(nullptr);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return buf;
}

std::string timeText() {
  const std::tm t = localNow(nullptr);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

bool fail(const char* what) {
  std::fprintf(stderr, "korvane: %s: %s\n", what, lib.SDL_GetError());
  return false;
}

bool hasText(const char* name) {
  const char* value = lib.SDL_getenv(name);
  return value && *value;
}

// The video drivers worth trying, or false when there is no display at all.  Left to itself SDL
// tries every driver it has, and the Wayland library complains about XDG_RUNTIME_DIR on stderr
// before SDL settles for an invisible window: the program's own message would come last.
bool chooseVideoDriver() {
  if (hasText("SDL_VIDEODRIVER")) return true;  // asked for by name: SDL's business
  const bool x11 = hasText("DISPLAY");
  // A Wayland socket is found through XDG_RUNTIME_DIR unless it is named by its full path.
  const char* socket = lib.SDL_getenv("WAYLAND_DISPLAY");
  const bool wayland = hasText("WAYLAND_DISPLAY") && (socket[0] == '/' || hasText("XDG_RUNTIME_DIR"));
  if (!x11 && !wayland) return false;
  lib.SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
  return true;
}

// Without a kernel graphics device every OpenGL driver draws on the processor, and loading one
// costs some 90 MB and a thread per core for a picture that SDL's own software renderer draws as
// fast.  A hint set here gives way to the same variable set in the environment.
bool graphicsDevicePresent() {
  DIR* dir = opendir("/dev/dri");
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir))
    if (std::strncmp(entry->d_name, "card", 4) == 0 || std::strncmp(entry->d_name, "renderD", 7) == 0) found = true;
  closedir(dir);
  return found;
}

void chooseRenderer() {
  if (graphicsDevicePresent()) return;
  lib.SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // Or SDL would put the software renderer's own window surface into an OpenGL texture.
  lib.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// Under X and SDL's dummy driver the window's surface is its pixels themselves (shared with the X
// server), in a plain 32-bit layout on any display of this century.
bool surfaceIsTheWindow() {
  if (gui.forceRenderer) return false;
  const char* driver = lib.SDL_GetCurrentVideoDriver();
  if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "dummy") != 0)) return false;
  const Uint32 format = lib.SDL_GetWindowPixelFormat(gui.window);
  return format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_FOURCC(format) && SDL_BYTESPERPIXEL(format) == 4 &&
         !SDL_ISPIXELFORMAT_INDEXED(format);
}

// The textures take the window's own pixel layout where it is a plain 32-bit one, so the software
// renderer copies and scales them without converting every pixel.
Uint32 texturePixelFormat() {
  const Uint32 window = lib.SDL_GetWindowPixelFormat(gui.window);
  if (window != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_FOURCC(window) && SDL_BYTESPERPIXEL(window) == 4 &&
      !SDL_ISPIXELFORMAT_INDEXED(window))
    return window;
  return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

bool start(Presenting presenting) {
  if (gui.open) return true;
  gui.forceRenderer = presenting == Presenting::ThroughRenderer;
  std::string unavailable;
  if (!loadLibrary(unavailable)) {
    std::fprintf(stderr, "korvane: %s\n", unavailable.c_str());
    return false;
  }
  if (!chooseVideoDriver()) {
    std::fprintf(stderr, "korvane: no display found (set DISPLAY, or run with --headless)\n");
    return false;
  }
  // Ctrl+C in the terminal should end the program at once, not ask it to quit politely.
  lib.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A drafting window is no game: leave the desktop compositor and the screen saver alone.
  lib.SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  lib.SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  chooseRenderer();
  if (lib.SDL_Init(SDL_INIT_VIDEO) != 0)
    return fail("cannot open a display (run with --headless to work without one)");

  SDL_Rect desktop{0, 0, 0, 0};
  if (lib.SDL_GetDisplayUsableBounds(0, &desktop) != 0) desktop = {0, 0, 0, 0};
  const Size size = initialWindowSize(desktop.w, desktop.h, display::kMaxWidth, display::kMaxHeight);
  gui.window = lib.SDL_CreateWindow("Korvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!gui.window) {
    fail("cannot open a window");
    closeWindow();
    return false;
  }
  lib.SDL_SetWindowMinimumSize(gui.window, display::kMaxWidth, display::kMaxHeight);
  gui.drawsOnSurface = surfaceIsTheWindow();
  if (gui.drawsOnSurface) {
    // The window's own pixels, not a texture of SDL's made of them on a graphics card.
    lib.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const SDL_Surface* surface = lib.SDL_GetWindowSurface(gui.window);
    if (!surface || surface->format->BytesPerPixel != 4) {
      fail("cannot draw into the window");
      closeWindow();
      return false;
    }
  } else {
    gui.renderer = lib.SDL_CreateRenderer(gui.window, -1, 0);
    gui.pixelFormat = lib.SDL_AllocFormat(texturePixelFormat());
    bool remade = false;
    if (!gui.renderer || !gui.pixelFormat || !pictureFor(currentLetterbox(), remade)) {
      fail("cannot draw into the window");
      closeWindow();
      return false;
    }
    SDL_RendererInfo info{};
    gui.windowKeepsPixels = lib.SDL_GetRendererInfo(gui.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  lib.SDL_StartTextInput();
  updateFrameInterval();

  gui.open = true;
  gui.framePending = true;
  gui.windowStale = true;
  gui.lastX = devices::mouse().x;
  gui.lastY = devices::mouse().y;

  Backend b;
  b.pump = pump;
  b.idle = idle;
  // An explicit request (before the program goes away for a while) shows the frame at once.
  b.present = [] {
    if (gui.open) presentIfDue(true);
  };
  // The speaker opens with the first beep: most sessions never beep, and an audio device costs a
  // thread and, on a machine without sound, only a complaint.
  b.tone = playTone;
  b.secondsSinceMidnight = secondsSinceMidnight;
  b.dateText = dateText;
  b.timeText = timeText;
  b.wait = wait;
  b.shutdown = shutdown;
  b.hideWindow = hideWindow;
  b.showWindow = showWindow;
  useBackend(std::move(b));
  return true;
}

bool readWindow(std::vector<std::uint32_t>& pixels, int& width, int& height) {
  if (!gui.open) return false;
  outputSize(width, height);
  pixels.assign(static_cast<std::size_t>(width) * height, 0);
  if (!gui.drawsOnSurface)
    return lib.SDL_RenderReadPixels(gui.renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) == 0;
  SDL_Surface* surface = lib.SDL_GetWindowSurface(gui.window);
  if (!surface || (SDL_MUSTLOCK(surface) && lib.SDL_LockSurface(surface) != 0)) return false;
  const bool converted = lib.SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                                               SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) == 0;
  if (SDL_MUSTLOCK(surface)) lib.SDL_UnlockSurface(surface);
  return converted;
}

void resizeWindow(int width, int height) {
  if (gui.open) lib.SDL_SetWindowSize(gui.window, width, height);
}

}  // namespace platform::sdl
