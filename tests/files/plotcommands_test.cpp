// LP and PL as a user runs them: plot files loaded by name, by the chooser and the menu; plots written as HP-GL, PDF and SVG.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "support/fixtures.h"
#include "support/replay.h"

using replay::click;
using replay::hasText;
using replay::move;
using replay::Session;
using replay::texts;
using nlohmann::json;

namespace {

std::string fixture(const std::string& name) { return fixtures::plot(name); }

// LP with a typed name; the move lets the load finish before anything else is taken.
std::string loadPlot(const std::string& typed) { return "type LP\ntype " + typed + "\nkey Enter\n" + move(10, 30); }

// File menu: its title, then the row of an item.
std::string fileMenu(int row) { return move(20, 14) + click(20, 14) + move(30, 10 * row + 9) + click(30, 10 * row + 9); }

bool anyFileEnding(const Session& s, const std::string& ending) {
  for (const auto& e : std::filesystem::directory_iterator(s.dir())) {
    const std::string n = e.path().filename().string();
    if (n.size() >= ending.size() && n.compare(n.size() - ending.size(), ending.size(), ending) == 0) return true;
  }
  return false;
}

// A line or stroke as [x1, y1, x2, y2], ends in the stored order.
using Seg = std::array<double, 4>;
Seg seg(const json& row) {
  Seg s{row[0].get<double>(), row[1].get<double>(), row[2].get<double>(), row[3].get<double>()};
  if (s[0] > s[2]) std::swap(s[0], s[2]), std::swap(s[1], s[3]);
  return s;
}

}  // namespace

// The cases the old reader's own layout is known by, end to end: the slots exactly as stored.
TEST(LoadPlot, TheOldReadersLayout) {
  struct Case {
    const char* name;
    const char* file;
    const char* lines;  // the dump's lines
    bool converted;
  } cases[] = {
      {"pen 1 draws in 14", "IN;\r\nSP1;\r\nPU 100,200;\r\nPD 300,400;\r\n", "[[5, 340, 15, 330, 14, 1]]", false},
      {"pen 3", "IN;\r\nSP3;\r\nPU 100,200;\r\nPD 300,400;\r\n", "[[5, 340, 15, 330, 3, 1]]", false},
      {"no pen above 0", "IN;\r\nSP0;\r\nPU 100,200;\r\nPD 300,400;\r\n", "[]", true},
      {"one line, stored only after conversion", "IN;SP1;PU;PA100,200;PD300,400;PU;", "[[5, 340, 15, 330, 14, 1]]",
       true},
      {"two pen-down points after one pen-up", "IN;\r\nSP2;\r\nPU 100,200;\r\nPD 300,400;\r\nPD 500,100;\r\n",
       "[[5, 340, 15, 330, 2, 1], [15, 330, 25, 345, 2, 1]]", false},
      // Drawn right to left, stored left to right.
      {"the normalised order", "IN;\r\nSP2;\r\nPU 300,400;\r\nPD 100,200;\r\n", "[[5, 340, 15, 330, 2, 1]]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.writeFile("T.PLT", c.file);
    const auto r = s.run("key Enter\n" + loadPlot("t") + texts(s, "t.json") + move(20, 30));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["lines"], json::parse(c.lines));
    const auto shown = replay::readTexts(s.path("t.json"));
    EXPECT_TRUE(hasText(shown, 10, 445, 15, "Loading, (T.PLT)"));
    EXPECT_TRUE(hasText(shown, 10, 445, 0, "Loading, (T.PLT)")) << "removed at the end";
    EXPECT_EQ(hasText(shown, 10, 445, 15, "Converting, (T.PLT)"), c.converted);
    if (c.converted) {
      EXPECT_TRUE(hasText(shown, 10, 445, 0, "Converting, (T.PLT)"));
    }
    EXPECT_FALSE(s.exists("workplt.plt")) << "the work file lives only while the command runs";
    EXPECT_EQ(r.dump["settings"]["drawingName"], "UNTITLED") << "a plot is not a drawing of that name";
    EXPECT_EQ(r.dump["settings"]["drawingChanged"], -1);
    if (r.dump["lineCount"] > 0) {
      EXPECT_NE(r.dump["settings"]["zoom"], 1.0) << "fitted as ZA fits";
    }
  }
}

// In its own layout the old reader takes no pen-up x with a minus sign and would start the line at
// (0, 0); the full reader disagrees, and its reading is the one stored.
TEST(LoadPlot, WhereTheOldReaderMisreadsTheFullReadingIsStored) {
  Session s;
  s.writeFile("NEG.PLT", "IN;\r\nSP2;\r\nPU -100,200;\r\nPD 300,400;\r\n");
  const auto r = s.run("key Enter\n" + loadPlot("neg"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lines"], json::parse("[[-5, 340, 15, 330, 2, 1]]"));
}

TEST(LoadPlot, ALabelIsPlacedOnceAndSiSetsTheSize) {
  Session s;
  // No line, so the file is read once more after the conversion: the label must not come twice.
  s.writeFile("L.PLT", "IN;\r\nSP1;\r\nSI.5\r\nPU 100,200;\r\nPU;LBTEXT\r\n");
  const auto r = s.run("key Enter\n" + loadPlot("l"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lineCount"], 0);
  EXPECT_EQ(r.dump["journalCount"], 5) << "T, E, X, T and the Escape";
  EXPECT_NEAR(r.dump["settings"]["textSize"].get<double>(), 0.5 * 0.5 / 0.13, 1e-4);
  const int strokes = r.dump["textStrokeCount"];
  ASSERT_GT(strokes, 8);
  // The word stands at the last point (5, 340): its cells from x = 5 on, its base line 2.5 glyph
  // units below the point (where placeText puts a located point) and its tops 10 units above it.
  const double u = 0.5 * 0.5 / 0.13;
  double left = 1e9, right = -1e9;
  for (const auto& t : r.dump["strokes"]) {
    left = std::min(left, t[0].get<double>());
    right = std::max(right, t[2].get<double>());
    for (int k : {1, 3}) {
      EXPECT_GE(t[k].get<double>(), 340 - 10 * u - 1e-3);
      EXPECT_LE(t[k].get<double>(), 340 + 2.5 * u + 1e-3);
    }
  }
  EXPECT_GE(left, 5);
  EXPECT_LT(left, 5 + 7.6 * u);
  EXPECT_LT(right, 5 + 4 * 7.6 * u);
  EXPECT_GT(right, 5 + 3 * 7.6 * u) << "four characters";
}

TEST(LoadPlot, AColourBelowTwoBecomesFive) {
  Session s;
  s.writeFile("N.PLT", "IN;\r\nPU 100,200;\r\n");
  const auto r = s.run("key Enter\ntype LC\n" + move(500, 19) + "press left\nrelease left\n" + loadPlot("n"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["currentColour"], 5);
  // Nothing to fit: the view stays as the reset left it.
  EXPECT_EQ(r.dump["settings"]["zoom"], 1.0);
  EXPECT_EQ(r.dump["settings"]["offsetX"], 0.0);
}

TEST(LoadPlot, EscEndsTheReadingWithoutAConversion) {
  Session s;
  s.writeFile("ONE.PLT", "IN;SP1;PU;PA100,200;PD300,400;PU;");
  const auto r = s.run("key Enter\nclick left 100 100\nclick left 200 100\nclick middle\ntype LP\ntype one\nkey Enter\n"
                       "key Esc\n" + texts(s, "t.json") + move(10, 30));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lineCount"], 0) << "the old drawing went with the reset, and nothing was read";
  EXPECT_FALSE(hasText(replay::readTexts(s.path("t.json")), 10, 445, 15, "Converting, (ONE.PLT)"));
}

// A press while a long file is read ends the reading at the next look: keys before it are taken by
// the looks (LP ignores all but Esc), one look each, and the looks come every 64 instructions.
TEST(LoadPlot, EscWhileALongFileIsReadEndsItAtTheNextLook) {
  Session s;
  std::string file = "IN;SP1;";
  for (int k = 0; k < 2000; ++k) file += "PU" + std::to_string(k * 5) + ",100;PD" + std::to_string(k * 5) + ",900;";
  s.writeFile("LONG.PLT", file + "PU;SP0;\n");
  const auto r = s.run("key Enter\ntype LP\ntype long\nkey Enter\ntype ab\nkey Esc\n" + texts(s, "t.json") + move(10, 30));
  ASSERT_EQ(r.status, 0) << r.errors;
  // The looks at instructions 0 and 64 take "a" and "b", the one at 128 the Esc: IN, SP1 and 63
  // pen-up and pen-down pairs were read.
  EXPECT_EQ(r.dump["lineCount"], 63);
  EXPECT_EQ(r.dump["lines"][62], json::parse("[15.5, 345, 15.5, 305, 14, 1]")) << "PU310,100;PD310,900";
  EXPECT_FALSE(hasText(replay::readTexts(s.path("t.json")), 10, 445, 15, "Converting, (LONG.PLT)"));
}

TEST(LoadPlot, AMissingFileIsReportedAndTheDrawingKept) {
  Session s;
  const auto r = s.run("key Enter\nclick left 100 100\nclick left 200 100\nclick middle\ntype LP\ntype nope\nkey Enter\n" +
                       texts(s, "t.json") + "key Enter\n" + move(10, 30));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "File (NOPE.PLT) not found"));
  EXPECT_EQ(r.dump["lineCount"], 1);
}

TEST(LoadPlot, AUsersOwnWorkFileIsNeitherOverwrittenNorDeleted) {
  Session s;
  s.writeFile("ONE.PLT", "IN;SP1;PU;PA100,200;PD300,400;PU;");
  s.writeFile("workplt.plt", "my own plot");
  const auto r = s.run("key Enter\n" + loadPlot("one"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lines"], json::parse("[[5, 340, 15, 330, 14, 1]]")) << "converted all the same";
  EXPECT_EQ(s.readFile("workplt.plt"), "my own plot");
}

// Files as plotting programs write them: every pen-down segment one line, labels as strokes.
TEST(LoadPlot, RealWorldFiles) {
  struct Case {
    const char* fixture;
    int lines, circles, journal;
    const char* firstLine;
  } cases[] = {
      {"multipr.plt", 4, 0, 0, "[0, 350, 10, 350, 2, 1]"},
      {"relative.plt", 3, 0, 0, "[50, 300, 60, 300, 3, 1]"},
      {"unknown.plt", 2, 0, 0, "[35.15, 319.15, 45.15, 319.15, 4, 1]"},
      {"labels.plt", 0, 0, 5 + 1 + 5 + 1, nullptr},
      {"pstoedit.plt", 43, 0, 5 + 1, "[70.55, 279.45, 211.65, 279.45, 14, 1]"},
      {"plotutil.plt", 810, 4, 0, "[81.28, 268.72, 325.12, 268.72, 14, 1]"},
      {"gnuplot.plt", 238, 0, -1, "[39.9, 318.19, 45.25, 318.19, 14, 1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    Session s;
    s.writeFile(c.fixture, fixture(c.fixture));
    const std::string base = std::string(c.fixture).substr(0, std::string(c.fixture).find('.'));
    const auto r = s.run("key Enter\n" + loadPlot(base));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["lineCount"], c.lines);
    EXPECT_EQ(r.dump["circleCount"], c.circles);
    if (c.journal >= 0) EXPECT_EQ(r.dump["journalCount"], c.journal) << "every label character and its Escape";
    else EXPECT_GT(r.dump["textStrokeCount"], 0);
    if (c.firstLine) {
      const json want = json::parse(c.firstLine);
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(r.dump["lines"][0][k].get<double>(), want[k].get<double>(), 1e-3) << k;
    }
    EXPECT_FALSE(s.exists("workplt.plt"));
  }
}

// LP from the File menu; a typed directory lists its plot files and a picked name is read from it.
TEST(LoadPlot, FromTheFileMenuWithANamePickedInATypedDirectory) {
  Session s;
  s.writeFile("plots/A1.PLT", "IN;\r\nSP6;\r\nPU 100,200;\r\nPD 300,400;\r\n");
  const auto r = s.run("key Enter\n" + fileMenu(7) + texts(s, "t.json") + "type plots\\\nkey Enter\n" +
                       click(30, 20) + move(10, 30));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 412, 14, "Enter Command LP-Load Plot"));
  EXPECT_EQ(r.dump["lines"], json::parse("[[5, 340, 15, 330, 6, 1]]"));
  EXPECT_EQ(r.dump["settings"]["plotDirectory"], "plots");
}

// What PL writes, LP reads back: the same lines, with the text strokes as lines of colour 7.
TEST(Plot, HpglReadsBackAsTheSameLines) {
  Session s;
  const std::string draw = "key Enter\nclick left 100 300\nclick left 250 320\nclick left 250 120\nclick middle\n"
                           "type LC\n" + move(500, 10 * 9 + 9) + "press left\nrelease left\n" +
                           "click left 400 100\nclick left 333 222\nclick middle\n"
                           "type TP\nclick left 120 200\ntype Hi\nkey Esc\n";
  const auto drawn = s.run(draw + "type PL\ntype H\ntype house\nkey Enter\n" + move(10, 30));
  ASSERT_EQ(drawn.status, 0) << drawn.errors;
  ASSERT_TRUE(s.exists("HOUSE.PLT"));
  EXPECT_EQ(s.readFile("HOUSE.PLT").rfind("IN;\r\n", 0), 0u);
  ASSERT_EQ(drawn.dump["lineCount"], 3);
  ASSERT_GT(drawn.dump["textStrokeCount"], 3);

  std::vector<std::pair<Seg, int>> want;
  for (const auto& l : drawn.dump["lines"]) want.push_back({seg(l), static_cast<int>(std::lround(l[4].get<double>()))});
  for (const auto& t : drawn.dump["strokes"]) want.push_back({seg(t), 7});
  // A second run: the program knows nothing of the first but the file.
  const auto back = s.run("key Enter\n" + loadPlot("house"));
  ASSERT_EQ(back.status, 0) << back.errors;
  ASSERT_EQ(back.dump["lineCount"].get<std::size_t>(), want.size());
  std::vector<std::pair<Seg, int>> got;
  for (const auto& l : back.dump["lines"]) got.push_back({seg(l), static_cast<int>(std::lround(l[4].get<double>()))});
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  for (std::size_t i = 0; i < want.size(); ++i) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[i].first[k], want[i].first[k], 0.05) << i << " " << k;
    EXPECT_EQ(got[i].second, want[i].second) << i;
  }
  EXPECT_EQ(back.dump["lines"][0][4], drawn.dump["lines"][0][4]) << "the first colour's pen comes first";
}

// The PDF page of the drawing area, read by a PDF reader: one pixel of paper per point at 72 dpi.
TEST(Plot, PdfPageOfTheDrawingArea) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is missing";
  Session s;
  const auto r = s.run("key Enter\nclick left 100 200\nclick left 300 200\nclick middle\n"
                       "type PL\ntype P\ntype view\nkey Enter\ntype 0.5\nkey Enter\ntype page\nkey Enter\n" + move(10, 30));
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_TRUE(s.exists("PAGE.PDF"));
  EXPECT_EQ(s.readFile("PAGE.PDF").rfind("%PDF", 0), 0u);
  const std::string command = "pdftoppm -gray -r 72 -singlefile " + s.path("PAGE.PDF") + " " + s.path("page");
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(s.path("page.pgm"), std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  in.get();
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  ASSERT_EQ(magic, "P5");
  // The inside of the frame, columns 1..638 and rows 15..407 at 0.5 mm a unit, with 10 mm round it.
  const double pt = 72 / 25.4;
  EXPECT_NEAR(width, (638 * 0.5 + 20) * pt, 1.0);
  EXPECT_NEAR(height, (393 * 0.5 + 20) * pt, 1.0);
  const auto at = [&](double mmX, double mmY) {
    const int x = static_cast<int>(mmX * pt), y = static_cast<int>(mmY * pt);
    return static_cast<int>(pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]);
  };
  // The line (100, 200)-(300, 200), white on the screen, is black on paper.
  const double lineY = 10 + (200 - 14.5) * 0.5;
  int dark = 0;
  for (double x = 10 + (100 - 0.5) * 0.5 + 1; x < 10 + (300 - 0.5) * 0.5 - 1; x += 1) dark += at(x, lineY) < 128;
  EXPECT_GE(dark, 97) << "every millimetre of the line is drawn";
  EXPECT_EQ(at(10 + 150 * 0.5, lineY - 3), 255) << "paper above it";
  EXPECT_EQ(at(10 + 150 * 0.5, lineY + 3), 255) << "and below";
  int inked = 0;
  for (unsigned char p : pixels) inked += p < 128;
  EXPECT_LT(inked, 400) << "nothing but the line";
  EXPECT_GT(inked, 100);
}

TEST(Plot, SvgPageReadsBackAsItsLines) {
  Session s;
  const auto r = s.run("key Enter\nclick left 100 200\nclick left 300 250\nclick middle\n"
                       "type PL\ntype S\ntype view\nkey Enter\ntype 2\nkey Enter\ntype page\nkey Enter\n" + move(10, 30));
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_TRUE(s.exists("PAGE.SVG"));
  const std::string svg = s.readFile("PAGE.SVG");
  const double pt = 72 / 25.4;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"(<svg[^>]*width="([0-9.]+)(pt)?\"[^>]*height="([0-9.]+))")));
  EXPECT_NEAR(std::stod(m[1]), (638 * 2 + 20) * pt, 0.5);
  EXPECT_NEAR(std::stod(m[3]), (393 * 2 + 20) * pt, 0.5);
  // The stroked paths: "M x y L x y" in points.
  std::vector<std::array<double, 4>> found;
  const std::regex path(R"re(<path[^>]*stroke[^>]*d="M ([-0-9.]+) ([-0-9.]+) L ([-0-9.]+) ([-0-9.]+) ?")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it)
    found.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  ASSERT_EQ(found.size(), 1u) << svg.substr(0, 2000);
  EXPECT_NEAR(found[0][0], (10 + (100 - 0.5) * 2) * pt, 0.01);
  EXPECT_NEAR(found[0][1], (10 + (200 - 14.5) * 2) * pt, 0.01);
  EXPECT_NEAR(found[0][2], (10 + (300 - 0.5) * 2) * pt, 0.01);
  EXPECT_NEAR(found[0][3], (10 + (250 - 14.5) * 2) * pt, 0.01);
}

// Escape at any prompt, a bad name or a page too large: nothing is written.
TEST(Plot, EscapeOrARefusalWritesNothing) {
  struct Case {
    const char* name;
    std::string keys;
    const char* message;  // shown at (10, commandLineY + 16), or nullptr
  } cases[] = {
      {"Escape at the question", "key Esc\n", nullptr},
      {"Escape at the paper", "type P\nkey Esc\n", nullptr},
      {"Escape at the scale", "type P\nkey Enter\nkey Esc\n", nullptr},
      {"Escape at the name", "type S\nkey Enter\ntype 1\nkey Enter\nkey Esc\n", nullptr},
      {"Escape at the HP-GL name", "key Enter\nkey Esc\n", nullptr},
      {"a long name", "type H\ntype abcdefghi\nkey Enter\n", "Only 8 letters allowed in name"},
      {"a blank in the name", "type H\ntype ab cd\nkey Enter\n", "Illegal letter (use A-Z 0-9)"},
      {"a page of 20 m", "type P\ntype view\nkey Enter\ntype 30\nkey Enter\n", "Page too large for that scale"},
      {"no scale, then Escape", "type P\nkey Enter\ntype 0\nkey Enter\nkey Esc\n", "Scale must be more than 0"},
      {"a negative scale, then Escape", "type S\ntype A3\nkey Enter\ntype -2\nkey Enter\nkey Esc\n",
       "Scale must be more than 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    const auto r = s.run("key Enter\nclick left 100 200\nclick left 300 200\nclick middle\ntype PL\n" +
                         texts(s, "t.json") + c.keys + move(10, 30) + texts(s, "end.json") + move(20, 30));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "Plot to (H)PGL, (P)DF or (S)VG"));
    for (const char* ending : {".PLT", ".PDF", ".SVG"}) EXPECT_FALSE(anyFileEnding(s, ending)) << ending;
    if (c.message) {
      EXPECT_TRUE(hasText(replay::readTexts(s.path("end.json")), 10, 428, 14, c.message));
    }
    EXPECT_EQ(r.dump["lineCount"], 1);
  }
}

TEST(Plot, AFailedWriteSaysSoAndKeepsTheOldFile) {
  Session s;
  s.writeFile("OLD.PLT", "old bytes");
  const auto r = s.run("key Enter\nclick left 100 200\nclick left 300 200\nclick middle\n"
                       "type PL\ntype H\ntype old\nkey Enter\n" + texts(s, "ask.json") + "key Y\n" + texts(s, "t.json") +
                           "key Enter\n" + move(10, 30),
                       {"--fail-writes", "61"});
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("ask.json")), 10, 420, 14, "(OLD.PLT) exists, overwrite?"));
  const auto shown = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(shown, 200, 200, 15, "DISK IS FULL"));
  EXPECT_TRUE(hasText(shown, 200, 216, 14, "Plot not written, press any key"));
  EXPECT_EQ(s.readFile("OLD.PLT"), "old bytes");
  EXPECT_EQ(r.dump["lineCount"], 1);
}

TEST(Plot, FromTheFileMenuUnderTheDrawingsName) {
  Session s;
  const auto r = s.run("key Enter\nclick left 100 200\nclick left 300 200\nclick middle\n" + fileMenu(3) +
                       texts(s, "t.json") + "type h\n" + texts(s, "name.json") + "key Enter\n" + move(10, 30));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 412, 14, "Enter Command PL-Plot"));
  EXPECT_TRUE(hasText(replay::readTexts(s.path("name.json")), 10, 432, 14, "Enter plots to (UNTITLED.PLT)"));
  ASSERT_TRUE(s.exists("UNTITLED.PLT"));
  EXPECT_EQ(s.readFile("UNTITLED.PLT"), "IN;\r\nSP15;\r\nLT;\r\nPU;PA2000,3000;\r\nPD 6000,3000;\r\nPU;\r\n");
}
