// The window's picture under SDL's dummy video driver, frame after frame, against the screen scaled.
#ifdef KORVANE_HAVE_SDL
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/sdl_backend.h"

namespace {

namespace d = platform::display;
namespace sdl = platform::sdl;

// What the window must show for the current screen: the frame scaled as the letterbox says, black round it.
std::vector<std::uint32_t> expectedWindow(int width, int height) {
  const sdl::Letterbox box = sdl::fitScreen(width, height, d::width(), d::height());
  const sdl::Picture picture = sdl::makePicture(box);
  std::uint32_t colours[16];
  for (int c = 0; c < 16; ++c) colours[c] = d::paletteRgb(c);
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(box.width) * box.height);
  sdl::scale(picture, d::frame(), d::kMaxWidth, colours, sdl::Rect{0, 0, box.width, box.height}, scaled.data(), box.width);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < box.height; ++y)
    for (int x = 0; x < box.width; ++x)
      out[static_cast<std::size_t>(box.y + y) * width + box.x + x] = scaled[static_cast<std::size_t>(y) * box.width + x];
  return out;
}

// Differing pixels between the window and what it must show (0 when equal).
long windowDiffers(const std::string& what) {
  platform::backend().present();
  std::vector<std::uint32_t> shown;
  int w = 0, h = 0;
  if (!sdl::readWindow(shown, w, h)) {
    ADD_FAILURE() << what << ": the window could not be read";
    return -1;
  }
  for (auto& p : shown) p &= 0xFFFFFF;
  const auto expected = expectedWindow(w, h);
  long n = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) n += shown[i] != expected[i] ? 1 : 0;
  return n;
}

void pointerMove(int x, int y, int nx, int ny) {  // the crosshair moved and the read-out rewritten
  d::setWriteMode(d::WriteMode::Xor);
  d::line(0, y, 639, y, 7);
  d::line(x, 14, x, 407, 7);
  d::line(0, ny, 639, ny, 7);
  d::line(nx, 14, nx, 407, 7);
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(480, 440, 639, 447, 0);
  d::text(480, 440, std::to_string(nx) + "," + std::to_string(ny), 14);
}

// Drawn into the window's own pixels (as under X), and through SDL's renderer (as on Wayland).
class Window : public testing::TestWithParam<sdl::Presenting> {};

TEST_P(Window, EveryFrameShowsTheScreenScaledExactlyWhateverChanged) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const platform::Backend saved = platform::backend();
  d::setMode(640, 480);
  if (!sdl::start(GetParam())) GTEST_SKIP() << "no window under SDL's dummy video driver";
  for (int k = 0; k < 40; ++k) d::line(k * 15, 20 + k * 9, 639 - k * 7, 400 - k * 3, 1 + k % 15, k % 3 == 0 ? 204 : 0);
  d::text(8, 2, "File  Snaps  Text", 15);
  d::circle(320, 200, 90, 7);
  // The dummy display is 1024x768: the window opens smoothly scaled; then at a whole factor of 2.
  struct Size {
    int w, h;
    bool smooth;
  };
  for (const auto& [w, h, smooth] : std::vector<Size>{{0, 0, true}, {1300, 1000, false}, {900, 700, true}, {700, 500, false}}) {
    const std::string what = w ? std::to_string(w) + "x" + std::to_string(h) : std::string("as opened");
    if (w) {
      sdl::resizeWindow(w, h);
      platform::backend().pump(platform::Device::Mouse);
    }
    EXPECT_EQ(windowDiffers(what + ", first frame"), 0);
    std::vector<std::uint32_t> pixels;
    int ow = 0, oh = 0;
    ASSERT_TRUE(sdl::readWindow(pixels, ow, oh));
    if (w) {
      EXPECT_EQ(ow, w);
      EXPECT_EQ(oh, h);
    }
    const sdl::Letterbox box = sdl::fitScreen(ow, oh, 640, 480);
    EXPECT_EQ(box.smooth, smooth) << what << ": the sizes tried take both ways of scaling";
    int x = 100, y = 100;
    for (int step = 0; step < 6; ++step) {
      const int nx = x + 37, ny = y + 23;
      pointerMove(x, y, nx, ny);
      x = nx;
      y = ny;
      EXPECT_EQ(windowDiffers(what + ", after move " + std::to_string(step)), 0);
    }
    // Drawn and taken back before a frame: nothing to show, and the next change still shows.
    d::setWriteMode(d::WriteMode::Xor);
    d::line(0, 300, 639, 300, 7);
    d::line(0, 300, 639, 300, 7);
    d::setWriteMode(d::WriteMode::Replace);
    EXPECT_EQ(windowDiffers(what + ", after a line drawn twice by exclusive-or"), 0);
    d::fillBox(2, 472, 279, 479, 0);
    d::text(2, 472, "x 12  y 34", 14);
    EXPECT_EQ(windowDiffers(what + ", after the read-out"), 0);
    d::clearScreen(0);
    d::line(0, 479, 639, 0, 15);
    EXPECT_EQ(windowDiffers(what + ", after a whole new screen"), 0);
  }
  platform::backend().shutdown();
  platform::useBackend(saved);
}

INSTANTIATE_TEST_SUITE_P(Presenting, Window, testing::Values(sdl::Presenting::Best, sdl::Presenting::ThroughRenderer),
                         [](const testing::TestParamInfo<sdl::Presenting>& p) {
                           return std::string(p.param == sdl::Presenting::Best ? "OnTheWindowsPixels" : "ThroughTheRenderer");
                         });

}  // namespace
#endif
