// The 8x8 screen font: every character drawn, apart from its neighbours and from each other.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "platform/display.h"
#include "platform/screenfont.h"

namespace {

using Bitmap = std::array<std::uint8_t, 8>;

Bitmap bitmapOf(int code) {
  const std::uint8_t* g = platform::display::screenGlyph(code);
  Bitmap b{};
  for (int r = 0; r < 8; ++r) b[r] = g[r];
  return b;
}

bool blank(const Bitmap& b) {
  for (auto row : b)
    if (row) return false;
  return true;
}

TEST(ScreenFont, EveryPrintableCharacterButSpaceHasPixels) {
  EXPECT_TRUE(blank(bitmapOf(' ')));
  for (int code = 33; code <= 126; ++code) EXPECT_FALSE(blank(bitmapOf(code))) << "code " << code;
}

TEST(ScreenFont, CodesOutsideThePrintableRangeAreBlank) {
  for (int code : {-1, 0, 8, 13, 27, 31, 127, 128, 255, 1000}) EXPECT_TRUE(blank(bitmapOf(code))) << "code " << code;
}

TEST(ScreenFont, RightmostColumnStaysFreeSoCharactersNeverTouch) {
  for (int code = 32; code <= 126; ++code)
    for (int r = 0; r < 8; ++r) EXPECT_EQ(bitmapOf(code)[r] & 0x01, 0) << "code " << code << " row " << r;
}

TEST(ScreenFont, DistinctCharactersLookDistinct) {
  std::map<Bitmap, int> seen;
  for (int code = 32; code <= 126; ++code) {
    const auto [it, fresh] = seen.emplace(bitmapOf(code), code);
    EXPECT_TRUE(fresh) << "'" << static_cast<char>(code) << "' looks like '" << static_cast<char>(it->second) << "'";
  }
}

// Capitals and digits fill rows 0 to 6; the bottom row belongs to descenders, and only the lower
// case letters that have one (and the low punctuation) reach into it.
TEST(ScreenFont, BottomRowIsForDescenders) {
  for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    const Bitmap b = bitmapOf(c);
    EXPECT_NE(b[0], 0) << c;
    EXPECT_NE(b[6], 0) << c;
    EXPECT_EQ(b[7], 0) << c;
  }
  for (char c = 'a'; c <= 'z'; ++c) {
    const bool descends = std::string("gjpqy").find(c) != std::string::npos;
    EXPECT_EQ(bitmapOf(c)[7] != 0, descends) << c;
    EXPECT_NE(bitmapOf(c)[2], 0) << c;  // the x-height is the same for all
  }
}

// Bit 7 is the leftmost pixel and row 0 the top: letters with a stem on the left have bit 7 in
// every row from the cap height down, and the underscore lies at the very bottom.
TEST(ScreenFont, IsNeitherMirroredNorUpsideDown) {
  for (char c : std::string("BEFHKLPRbhk"))
    for (int r = 2; r < 7; ++r) EXPECT_NE(bitmapOf(c)[r] & 0x80, 0) << c << " row " << r;
  for (char c : std::string("dq")) EXPECT_EQ(bitmapOf(c)[3] & 0x80, 0x80) << c;  // the bowl's left side
  for (char c : std::string("dq")) EXPECT_NE(bitmapOf(c)[5] & 0x0C, 0) << c;     // the stem on the right
  const Bitmap underscore = bitmapOf('_');
  for (int r = 0; r < 7; ++r) EXPECT_EQ(underscore[r], 0);
  EXPECT_NE(underscore[7], 0);
}

TEST(ScreenFont, IsWhatTheScreenShows) {
  namespace d = platform::display;
  d::setMode(640, 480);
  d::clearScreen(0);
  const std::string s = "Ag~";
  d::text(100, 50, s, 14);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const Bitmap b = bitmapOf(s[i]);
    for (int r = 0; r < 8; ++r)
      for (int col = 0; col < 8; ++col) {
        const bool lit = b[r] & (0x80 >> col);
        EXPECT_EQ(d::pixelAt(100 + static_cast<int>(i) * 8 + col, 50 + r), lit ? 14 : 0)
            << s[i] << " row " << r << " col " << col;
      }
  }
  d::clearScreen(0);
  (void)d::takeDrawnTexts();
}

}  // namespace
