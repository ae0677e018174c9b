// The hand-written PDF and SVG pages against cairo's: a PDF reader draws both alike.
#include "formats/plotpdf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace pp = formats::plotpdf;
using formats::plotfile::Circle;
using formats::plotfile::Segment;

struct Grey {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
};

// The page as pdftoppm draws it at 72 dpi, one pixel a point.
Grey rasterise(const std::vector<std::uint8_t>& pdf, const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("korvane-plotpdf-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / (name + ".pdf");
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
  const std::string command =
      "pdftoppm -gray -r 72 -singlefile " + file.string() + " " + (dir / name).string() + " 2>/dev/null";
  Grey g;
  if (std::system(command.c_str()) != 0) return g;
  std::ifstream in(dir / (name + ".pgm"), std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> g.width >> g.height >> maxValue;
  in.get();
  g.pixels.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  std::filesystem::remove_all(dir);
  return g;
}

const pp::Window kWindow{0.5f, 14.5f, 638.5f, 407.5f};

std::vector<Segment> segments() {
  return {{100, 200, 300, 200, 15, false}, {100, 100, 100, 380, 4, false}, {120, 120, 500, 390, 2, true},
          {50, 50, 600, 60, 0, false},     {600, 20, 630, 400, 14, true}, {-50, 300, 700, 310, 9, false}};
}

std::vector<Circle> circles() { return {{400, 200, 60}, {30, 380, 50}}; }

TEST(PlotPage, PlainPdfDrawsAsCairosDoes) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is missing";
  std::vector<std::uint8_t> cairoPdf, plainPdf;
  ASSERT_TRUE(pp::render(pp::Format::Pdf, kWindow, 0.5, segments(), circles(), cairoPdf));
  ASSERT_TRUE(pp::renderPlain(pp::Format::Pdf, kWindow, 0.5, segments(), circles(), plainPdf));
  const Grey a = rasterise(cairoPdf, "cairo"), b = rasterise(plainPdf, "plain");
  ASSERT_GT(a.width, 0);
  ASSERT_EQ(b.width, a.width) << "the same page size";
  ASSERT_EQ(b.height, a.height);
  int inkedA = 0, inkedB = 0, apart = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    inkedA += a.pixels[i] < 200;
    inkedB += b.pixels[i] < 200;
    apart += std::abs(a.pixels[i] - b.pixels[i]) > 96;
  }
  EXPECT_GT(inkedA, 1000) << "the page has its lines and circles";
  EXPECT_NEAR(inkedB, inkedA, inkedA * 0.03);
  EXPECT_LT(apart, inkedA * 0.03) << "the lines lie where cairo draws them";
  // Colour 0 stays off the paper, and so does what lies outside the drawing area's frame.
  const double pt = 72 / 25.4;
  const auto at = [&](const Grey& g, double mmX, double mmY) {
    return static_cast<int>(g.pixels[static_cast<std::size_t>(mmY * pt) * static_cast<std::size_t>(g.width) +
                                     static_cast<std::size_t>(mmX * pt)]);
  };
  EXPECT_EQ(at(b, 10 + (300 - 0.5) * 0.5, 10 + (55 - 14.5) * 0.5), 255) << "no colour-0 line";
  EXPECT_EQ(at(b, 4, 10 + (305 - 14.5) * 0.5), 255) << "nothing in the margin";
  EXPECT_LT(at(b, 10 + (200 - 0.5) * 0.5, 10 + (200 - 14.5) * 0.5), 128) << "the white line is black on paper";
}

// Both page writers date the page from SOURCE_DATE_EPOCH, else the time given, and say so the same.
TEST(PlotPage, BothWritersDateThePageAsTold) {
  const struct {
    long long seconds;
    const char* pdf;
    const char* iso;
  } dates[] = {{0, "D:19700101000000Z", "1970-01-01T00:00:00Z"},
               {951782400, "D:20000229000000Z", "2000-02-29T00:00:00Z"},
               {1700000000, "D:20231114221320Z", "2023-11-14T22:13:20Z"},
               {4102444799, "D:20991231235959Z", "2099-12-31T23:59:59Z"}};
  for (const auto& d : dates) {
    EXPECT_EQ(pp::pdfDate(d.seconds), d.pdf);
    EXPECT_EQ(pp::isoDate(d.seconds), d.iso);
  }
  unsetenv("SOURCE_DATE_EPOCH");
  const auto created = [](const std::vector<std::uint8_t>& pdf) {
    const std::string text(pdf.begin(), pdf.end());
    const auto at = text.find("/CreationDate (");
    return at == std::string::npos ? std::string() : text.substr(at + 15, text.find(')', at) - at - 15);
  };
  std::vector<std::uint8_t> plain, cairo;
  pp::setPageDate(951782400);
  ASSERT_TRUE(pp::renderPlain(pp::Format::Pdf, kWindow, 0.5, segments(), circles(), plain));
  ASSERT_TRUE(pp::render(pp::Format::Pdf, kWindow, 0.5, segments(), circles(), cairo));
  EXPECT_EQ(created(plain), "D:20000229000000Z");
  EXPECT_NE(created(cairo).find("20000229000000"), std::string::npos) << created(cairo);
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  ASSERT_TRUE(pp::renderPlain(pp::Format::Pdf, kWindow, 0.5, segments(), circles(), plain));
  ASSERT_TRUE(pp::render(pp::Format::Pdf, kWindow, 0.5, segments(), circles(), cairo));
  EXPECT_EQ(created(plain), "D:20231114221320Z");
  EXPECT_NE(created(cairo).find("20231114221320"), std::string::npos) << created(cairo);
  if (std::system("command -v pdfinfo >/dev/null 2>&1") == 0) {
    // The plain page's document information is where a reader looks for it.
    const auto file = std::filesystem::temp_directory_path() / ("korvane-plotdate-" + std::to_string(::getpid()) + ".pdf");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()));
    const std::string info = file.string() + ".txt";
    ASSERT_EQ(std::system(("pdfinfo -isodates " + file.string() + " >" + info + " 2>&1").c_str()), 0);
    std::ifstream in(info);
    const std::string said((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(file);
    std::filesystem::remove(info);
    EXPECT_NE(said.find("2023-11-14T22:13:20"), std::string::npos) << said;
    EXPECT_EQ(said.find("Syntax"), std::string::npos) << said;
  }
  setenv("SOURCE_DATE_EPOCH", "not a number", 1);
  ASSERT_TRUE(pp::renderPlain(pp::Format::Pdf, kWindow, 0.5, segments(), circles(), plain));
  EXPECT_EQ(created(plain), "D:20000229000000Z") << "a date that is not a number is passed over";
  unsetenv("SOURCE_DATE_EPOCH");
  pp::setPageDate(-1);
}

TEST(PlotPage, PlainSvgHasEveryPathAndCircle) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(pp::renderPlain(pp::Format::Svg, kWindow, 2, segments(), circles(), bytes));
  const std::string svg(bytes.begin(), bytes.end());
  const double pt = 72 / 25.4;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, std::regex("width=\"([0-9.]+)pt\" height=\"([0-9.]+)pt\"")));
  EXPECT_NEAR(std::stod(m[1]), (638 * 2 + 20) * pt, 0.01);
  EXPECT_NEAR(std::stod(m[2]), (393 * 2 + 20) * pt, 0.01);
  // One path per colour and line type (five: colour 0 is left out), dashed ones with their dashes.
  const std::regex path("<path stroke=\"(#[0-9a-f]{6})\"( stroke-dasharray=\"[0-9.]+\")? d=\"([^\"]*)\"/>");
  std::vector<std::string> colours;
  int dashed = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
    colours.push_back((*it)[1]);
    dashed += (*it)[2].matched;
  }
  EXPECT_EQ(colours, (std::vector<std::string>{"#000000", "#aa0000", "#008a00", "#8c7a00", "#5555ff"}));
  EXPECT_EQ(dashed, 2);
  // The first line (100, 200)-(300, 200) at 2 mm a unit from the window's corner, 10 mm in.
  const double x1 = (10 + (100 - 0.5) * 2) * pt, y = (10 + (200 - 14.5) * 2) * pt, x2 = (10 + (300 - 0.5) * 2) * pt;
  ASSERT_TRUE(std::regex_search(svg, m, std::regex("d=\"M([0-9.]+) ([0-9.]+)L([0-9.]+) ([0-9.]+)\"")));
  EXPECT_NEAR(std::stod(m[1]), x1, 0.001);
  EXPECT_NEAR(std::stod(m[2]), y, 0.001);
  EXPECT_NEAR(std::stod(m[3]), x2, 0.001);
  EXPECT_NEAR(std::stod(m[4]), y, 0.001);
  // Each circle is drawn and gets its centre dot.
  const std::regex circle("<circle cx=\"[0-9.]+\" cy=\"[0-9.]+\" r=\"([0-9.]+)\"");
  std::vector<double> radii;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), circle); it != std::sregex_iterator(); ++it)
    radii.push_back(std::stod((*it)[1]));
  ASSERT_EQ(radii.size(), 4u);
  EXPECT_NEAR(radii[0], 60 * 2 * pt, 0.001);
  EXPECT_NEAR(radii[2], pp::kCentreDotMm * pt, 0.001);
  EXPECT_NE(svg.find("clip-path=\"url(#area)\""), std::string::npos) << "clipped to the drawing area";
}

TEST(PlotPage, PlainPagesRefuseWhatNoPageCanHold) {
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(pp::renderPlain(pp::Format::Pdf, kWindow, 0, segments(), circles(), out));
  EXPECT_FALSE(pp::renderPlain(pp::Format::Svg, kWindow, 100, segments(), circles(), out)) << "a page over 5 m a side";
  EXPECT_FALSE(pp::renderPlain(pp::Format::Pdf, pp::Window{10, 10, 10, 20}, 1, segments(), circles(), out));
}

}  // namespace
