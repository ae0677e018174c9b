// PL for paper: colours that read on white, the common paper sizes fitted by default, the scale prompt; pages rendered by pdftoppm and rsvg-convert.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <sstream>

#include "formats/plotpdf.h"
#include "platform/display.h"
#include "support/peers.h"
#include "support/replay.h"

using replay::click;
using replay::hasText;
using replay::move;
using replay::Session;
using replay::texts;
namespace pp = formats::plotpdf;

namespace {

std::array<double, 3> lab(std::uint32_t rgb) {
  const auto lin = [](std::uint32_t c) {
    const double v = static_cast<double>(c & 0xFF) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double r = lin(rgb >> 16), g = lin(rgb >> 8), b = lin(rgb);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
               z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double deltaE(std::uint32_t a, std::uint32_t b) {
  const auto p = lab(a), q = lab(b);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

struct Image {
  int width = 0, height = 0, channels = 0;
  std::string pixels;
  std::uint32_t at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                          static_cast<std::size_t>(channels);
    const auto c = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(pixels[i + k])); };
    return channels == 1 ? c(0) * 0x010101u : c(0) << 16 | c(1) << 8 | c(2);
  }
};

// A binary PPM or PGM as pdftoppm writes it.
Image readNetpbm(const std::string& bytes) {
  std::istringstream in(bytes);
  Image out;
  std::string magic;
  int most = 0;
  in >> magic >> out.width >> out.height >> most;
  in.get();
  out.channels = magic == "P6" ? 3 : 1;
  out.pixels = bytes.substr(static_cast<std::size_t>(in.tellg()));
  return out;
}

// A PNG of any kind as 8-bit RGB, through libpng's simple reader.
Image readPngRgb(const std::string& path) {
  Image out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, out.pixels.data(), 0, nullptr)) return {};
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.channels = 3;
  return out;
}

// The darkest pixel of a row band: the colour a line printed there.
std::uint32_t darkest(const Image& image, int x1, int x2, int y1, int y2) {
  std::uint32_t best = 0xFFFFFF;
  double least = 2;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      const std::uint32_t c = image.at(x, y);
      const double l = ((c >> 16) & 0xFF) * 0.3 + ((c >> 8) & 0xFF) * 0.59 + (c & 0xFF) * 0.11;
      if (l / 255 < least) least = l / 255, best = c;
    }
  return best;
}

// A yellow line (colour 14) from (100, 200) to (300, 200) and a light-cyan one at y 300.
const std::string kDrawing =
    "key Enter\ntype LC\nmove 500 150\nclick left 500 150\nclick left 100 200\nclick left 300 200\nclick middle\n"
    "type LC\nmove 500 120\nclick left 500 120\nclick left 100 300\nclick left 300 300\nclick middle\n";

}  // namespace

TEST(PlotColours, EveryColourReadsOnWhiteAndTheyStayApart) {
  for (int c = 1; c <= 15; ++c) {
    SCOPED_TRACE(c);
    EXPECT_GE(pp::contrastOnWhite(pp::paperRgb(c)), 3.0);
  }
  // On the screen six colours were below 3 to 1; yellow 1.07.
  EXPECT_LT(pp::contrastOnWhite(platform::display::paletteRgb(14)), 1.1);
  for (int a = 1; a <= 15; ++a)
    for (int b = a + 1; b <= 15; ++b) {
      if (a == 15 || b == 15) continue;  // white prints black, as it always did
      EXPECT_GE(deltaE(pp::paperRgb(a), pp::paperRgb(b)), 15) << a << " and " << b;
    }
  EXPECT_EQ(pp::paperRgb(15), 0u);
}

TEST(PlotPaper, ThePapersFittedWithinTheirMargins) {
  const pp::Window view{0, 14.5f, 638, 407.5f};  // the drawing area at zoom 1: 638 by 393 units
  struct Case {
    const char* name;
    bool landscape;
    double width, height;
  } cases[] = {{"A4", true, 297, 210},      {"a4", false, 210, 297},     {"A0", true, 1189, 841},
               {"LETTER", true, 279.4, 215.9}, {"Legal", false, 215.9, 355.6}, {"TABLOID", true, 431.8, 279.4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const pp::Paper* paper = pp::findPaper(c.name);
    ASSERT_NE(paper, nullptr);
    pp::Sheet sheet;
    ASSERT_TRUE(pp::paperSheet(view, *paper, c.landscape, 0, sheet));
    EXPECT_DOUBLE_EQ(sheet.widthMm, c.width);
    EXPECT_DOUBLE_EQ(sheet.heightMm, c.height);
    const double fit = std::min((c.width - 20) / 638, (c.height - 20) / 393);
    EXPECT_NEAR(sheet.mmPerUnit, fit, 1e-9);
    // Centred, and within the margins on the side that fills.
    EXPECT_NEAR(sheet.leftMm * 2 + 638 * fit, c.width, 1e-6);
    EXPECT_NEAR(sheet.topMm * 2 + 393 * fit, c.height, 1e-6);
    EXPECT_GE(std::min(sheet.leftMm, sheet.topMm), 10 - 1e-9);
  }
  EXPECT_EQ(pp::findPaper("B5"), nullptr);
}

// From the File menu: PDF, Enter for A4 (turned to lie as the view does), Enter for the fitting
// scale, which the prompt shows in millimetres per inch; pdftoppm renders an A4 page on which the
// yellow line prints dark enough to read.
TEST(PlotPaper, A4FittedByDefaultAndReadablePrintedByPdftoppm) {
  Session s;
  const auto r = s.run(kDrawing + move(20, 14) + click(20, 14) + move(30, 39) + click(30, 39) + "type P\n" +
                       texts(s, "paper.json") + "key Enter\n" + texts(s, "scale.json") + "key Enter\ntype page\nkey Enter\n" +
                       move(10, 30));
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lines"].size(), 2u);
  EXPECT_EQ(r.dump["lines"][0][4], 14) << "yellow";
  EXPECT_EQ(r.dump["lines"][1][4], 11) << "light cyan";
  const auto paper = replay::readTexts(s.path("paper.json"));
  EXPECT_TRUE(hasText(paper, 10, 420, 14, "Paper (Enter: A4) "));
  EXPECT_TRUE(hasText(paper, 10, 428, 15, "A4 A3 A2 A1 A0 LETTER LEGAL"));
  const double fit = std::min(277.0 / 638, 190.0 / 393);
  char shown[64];
  std::snprintf(shown, sizeof shown, "mm per inch (fit %.4g) ", fit);
  EXPECT_TRUE(hasText(replay::readTexts(s.path("scale.json")), 10, 420, 14, shown));
  ASSERT_TRUE(s.exists("PAGE.PDF"));
  if (!peers::have("pdftoppm")) GTEST_SKIP() << "pdftoppm (poppler-utils) is missing: the page was not rendered";
  ASSERT_EQ(std::system(("pdftoppm -r 72 -singlefile " + s.path("PAGE.PDF") + " " + s.path("page")).c_str()), 0);
  const Image page = readNetpbm(s.readFile("page.ppm"));
  EXPECT_NEAR(page.width, 842, 1) << "A4 lying down, in points";
  EXPECT_NEAR(page.height, 595, 1);
  const double pt = 72 / 25.4, left = (297 - 638 * fit) / 2, top = (210 - 393 * fit) / 2;
  const auto px = [&](double x) { return static_cast<int>((left + (x - 0.5) * fit) * pt); };
  const auto py = [&](double y) { return static_cast<int>((top + (y - 14.5) * fit) * pt); };
  for (const double y : {200.0, 300.0}) {
    SCOPED_TRACE(y);
    const std::uint32_t ink = darkest(page, px(150), px(250), py(y) - 2, py(y) + 2);
    EXPECT_GE(pp::contrastOnWhite(ink), 3.0) << std::hex << ink;
  }
  EXPECT_EQ(darkest(page, px(150), px(250), py(250) - 2, py(250) + 2), 0xFFFFFFu) << "white paper between the lines";
}

// The SVG page, rendered by rsvg-convert: Letter upright at a scale of one's own, the lines
// where the scale puts them, readable.
TEST(PlotPaper, SvgOnLetterAtAScaleOfOnesOwnRenderedByRsvg) {
  Session s;
  const auto r = s.run(kDrawing + "type PL\ntype S\ntype letterp\nkey Enter\ntype 0.25\nkey Enter\ntype page\nkey Enter\n" +
                       move(10, 30));
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_TRUE(s.exists("PAGE.SVG"));
  if (!peers::have("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is missing: the page was not rendered";
  std::string said;
  ASSERT_EQ(peers::run("rsvg-convert -d 216 -p 216 -f png -o " + s.path("page.png") + " " + s.path("PAGE.SVG"), said), 0) << said;
  const std::string svg = s.readFile("PAGE.SVG");
  EXPECT_NE(svg.find("width=\"612"), std::string::npos) << "Letter is 612 points across";
  const Image page = readPngRgb(s.path("page.png"));
  // Three pixels a point, so that the 0.25 mm line has pixels of its own colour.
  ASSERT_EQ(page.width, 612 * 3);
  ASSERT_EQ(page.height, 792 * 3);
  // At 0.25 mm a unit the 638-unit view is 159.5 mm across, centred on the 215.9 mm paper.
  const double pt = 3 * 72 / 25.4, left = (215.9 - 638 * 0.25) / 2, top = (279.4 - 393 * 0.25) / 2;
  const auto px = [&](double x) { return static_cast<int>((left + (x - 0.5) * 0.25) * pt); };
  const auto py = [&](double y) { return static_cast<int>((top + (y - 14.5) * 0.25) * pt); };
  for (const double y : {200.0, 300.0}) {
    SCOPED_TRACE(y);
    const std::uint32_t ink = darkest(page, px(150), px(250), py(y) - 6, py(y) + 6);
    EXPECT_GE(pp::contrastOnWhite(ink), 3.0) << std::hex << ink;
  }
  EXPECT_EQ(darkest(page, px(150), px(250), py(250) - 6, py(250) + 6), 0xFFFFFFu);
}
