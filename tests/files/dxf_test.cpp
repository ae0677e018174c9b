// DF and RX: the drawing out as DXF and back, files made by ezdxf, damaged and oversized files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include "core/database.h"
#include "formats/drawingfile.h"
#include "formats/dxfreader.h"
#include "formats/dxfwriter.h"
#include "support/replay.h"

using replay::hasText;
using replay::move;
using replay::Session;
using replay::texts;
using nlohmann::json;
namespace dxf = formats::dxf;

namespace {

// Absolute path, so the probe, the generator script and the audit all start the same interpreter
// whatever PATH holds.
const char* const kPython = "/usr/bin/python3";

// The static local runs the probe at its first call and keeps the answer, so later calls start no
// further Python process. Only the exit status counts: a missing interpreter and a failed import
// both give false, and their output is thrown away.
bool ezdxfAvailable() {
  static const bool available =
      std::system((std::string(kPython) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0;
  return available;
}

// A macro and not a function, because GTEST_SKIP returns from the function it is expanded in;
// inside a helper it would leave only the helper and the test would run on. For the same reason it
// belongs at the top level of a test body, before any use of ezdxfFiles().
#define REQUIRE_EZDXF()                                                                                \
  if (!ezdxfAvailable()) GTEST_SKIP() << kPython << " cannot import ezdxf (Debian's python3-ezdxf); " \
                                         "the checks against a real DXF library are skipped"

// A file that cannot be opened gives an empty string and no error, so callers that need the file
// check for emptiness. Binary mode keeps the CR LF line ends that the layout test looks for.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The ezdxf files of every entity kind, made once per test run in a scratch directory.
const std::string& ezdxfFiles() {
  // The initialiser of the static runs once, on first use, so the script is not started again for
  // each test. The process id in the directory name keeps test processes running at the same time
  // out of each other's files.
  static const std::string dir = [] {
    const std::string d = (std::filesystem::temp_directory_path() / ("korvane-dxf-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(d);
    const std::string script = std::string(KORVANE_SOURCE_DIR) + "/tests/files/fixtures/dxf/make_ezdxf_files.py";
    // EXPECT and not ASSERT, since an ASSERT cannot return from a lambda with a value. When the
    // script fails the directory is still returned, and readEzdxf reports each file it then finds
    // missing.
    EXPECT_EQ(std::system((std::string(kPython) + " " + script + " " + d).c_str()), 0);
    return d;
  }();
  return dir;
}

// Here units is the unit of the receiving drawing, not of the file; the units test passes "mm" and
// "pts" to see the conversion change. An empty file is recorded as a failure under its name, but
// the read still goes ahead, since a function returning a value cannot use ASSERT.
dxf::Reading readEzdxf(const std::string& name, const std::string& units = "FIS") {
  const std::string bytes = readFile(ezdxfFiles() + "/" + name);
  EXPECT_FALSE(bytes.empty()) << name;
  return dxf::readDxf(bytes, units);
}

// ezdxf's audit of a file: "" when it found nothing wrong, else what it said.
std::string audit(const std::string& path) {
  // Standard output and standard error both go into this file beside the audited one, so a Python
  // traceback ends up in the returned text as well.
  const std::string out = path + ".audit";
  const std::string cmd = std::string(kPython) +
                          " -c 'import sys, ezdxf\n"
                          "doc = ezdxf.readfile(sys.argv[1])\n"
                          "a = doc.audit()\n"
                          "print(\"\\n\".join(str(e) for e in a.errors))' " +
                          path + " >" + out + " 2>&1";
  const int status = std::system(cmd.c_str());
  // With no errors the script still prints one line end; the trimming below turns that into "",
  // which is what callers compare with.
  std::string said = readFile(out);
  // The prefix makes the result non-empty even if Python died without printing a word, so a failed
  // run cannot pass for a clean audit.
  if (status != 0) said = "ezdxf failed: " + said;
  while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
  return said;
}

void freshTables() {
  db::settings = db::Settings{};
  formats::drawingfile::resetDrawingDatabase();
}

// Appends to the stroke table directly, without the checks of a command. The count is raised
// before it is used as the index, so the first stroke lands in row 1 and row 0 stays unused; the
// count is always the index of the last row. The caller has to stay within the table.
void addStroke(float x1, float y1, float x2, float y2, float layer) {
  auto& s = db::settings;
  const auto i = static_cast<std::size_t>(++s.textStrokeCount);
  db::strokes.x1[i] = x1;
  db::strokes.y1[i] = y1;
  db::strokes.x2[i] = x2;
  db::strokes.y2[i] = y2;
  db::strokes.layer[i] = layer;
}

// Same scheme as addStroke with the count and the rows of the circle table: the first circle goes
// into row 1. A negative layer number marks a hidden layer.
void addCircle(float cx, float cy, float r, std::int16_t layer) {
  auto& s = db::settings;
  const auto i = static_cast<std::size_t>(++s.circleCount);
  db::circles.cx[i] = cx;
  db::circles.cy[i] = cy;
  db::circles.radius[i] = r;
  db::circles.layer[i] = layer;
}

// A drawing file of group pairs written out by hand.
std::string pairs(std::initializer_list<std::pair<int, std::string>> list) {
  // Each pair becomes two lines ending in a bare LF, whereas the writer ends lines in CR LF, so
  // the reader is tested with both. Values go out unchecked, which lets the damage tests pass
  // "nan" or a negative radius.
  std::string out;
  for (const auto& [code, value] : list) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}

// The body has to end in a line end, because the closing ENDSEC pair is joined straight on to it.
std::string entities(const std::string& body) {
  return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

// The y values are those of the file, growing upward; the reader turns them over, so a line to (5,
// 5) comes back ending at (5, -5).
std::string lineEntity(double x1, double y1, double x2, double y2, const std::string& layer = "0") {
  std::ostringstream o;
  // Seventeen significant digits are enough to bring a double back unchanged. Very large values
  // take the exponent form, as 1e300 does in the test of absurd numbers.
  o.precision(17);
  o << "0\nLINE\n8\n" << layer << "\n10\n" << x1 << "\n20\n" << y1 << "\n11\n" << x2 << "\n21\n" << y2 << "\n";
  return o.str();
}

// RX with a typed name.  A report waits for a key, so the caller moves the mouse only after it.
std::string readDxfEvents(const std::string& typed) { return "type RX\ntype " + typed + "\nkey Enter\n"; }

// File menu: its title, then the row of an item (4 "DXF out", 5 "Read DXF").
std::string fileMenu(int row) {
  // Row r is hit at y = 10 * r + 9, so item 4 is clicked at 49 and item 5 at 59. The mouse is
  // moved on to each target before the click there.
  return move(20, 14) + replay::click(20, 14) + move(30, 10 * row + 9) + replay::click(30, 10 * row + 9);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Colours.

TEST(DxfColours, EveryPaletteColourComesBackAfterTheTripOutAndIn) {
  // Palette colours start at 1 here. The trip has to be exact for these 15, since a drawing
  // written by DF must come back in its own colours.
  for (int c = 1; c <= 15; ++c) EXPECT_EQ(dxf::paletteColourForAci(dxf::nearestAci(c)), c) << "colour " << c;
}

// The two mappings are not inverses for arbitrary ACI numbers: 8 and 9 both come in as palette 7,
// yet palette 7 goes out as 254. Only the trip that starts at the palette is exact.
TEST(DxfColours, NearestInBothDirections) {
  struct Case {
    int palette, aci;
  } out[] = {{15, 7}, {7, 254}, {8, 251}, {4, 12}, {1, 172}, {14, 51}};
  for (const auto& c : out) EXPECT_EQ(dxf::nearestAci(c.palette), c.aci) << "palette " << c.palette;
  // The standard colours of other programs: red, yellow, green, cyan, blue, magenta, white, greys.
  struct Back {
    int aci, palette;
  } in[] = {{1, 4}, {2, 14}, {3, 2}, {4, 11}, {5, 1}, {6, 13}, {7, 15}, {8, 7}, {9, 7}, {250, 8}, {255, 15}};
  for (const auto& c : in) EXPECT_EQ(dxf::paletteColourForAci(c.aci), c.palette) << "ACI " << c.aci;
  EXPECT_EQ(dxf::aciRgb(11), 0xFF7F7Fu) << "a half-saturated red of the hue wheel";
  // 0 and 256 are not colours in DXF but stand for BYBLOCK and BYLAYER, so they have no RGB value
  // and give 0.
  EXPECT_EQ(dxf::aciRgb(0), 0u);
  EXPECT_EQ(dxf::aciRgb(256), 0u);
}

// ---------------------------------------------------------------------------------------------
// The writer and the reader on the tables directly.

TEST(DxfRoundTrip, LinesStrokesAndCirclesComeBackExactly) {
  freshTables();
  auto& s = db::settings;
  // Every colour, solid and dashed, three layers of which one hidden, ends in either order and
  // coordinates that are not whole.
  for (int c = 1; c <= 15; ++c) {
    // Multiples of 3 go on hidden layer 3, written as -3; of the rest, odd colours go on layer 2
    // and even ones on layer 1. So colours 1, 2 and 3 get layers 2, 1 and -3.
    const float layer = c % 3 == 0 ? -3.0f : static_cast<float>(1 + c % 2);
    // Odd colours are dashed (line type 204), even ones solid (0). Products such as 0.1f * c have
    // no short decimal form, so the exact comparison below holds only if the writer prints enough
    // digits to restore each float.
    db::appendLine(10.0f * c, 20.5f + c, 0.1f * c, -7.25f * c, db::makeAttr(c, c % 2 ? 204 : 0), layer, false);
  }
  addStroke(1.5f, 2.5f, 3.5f, 4.25f, 1.0f);
  // The value 1e-3f checks that a small coordinate is neither rounded to 0 nor lost through its
  // notation.
  addStroke(-100.125f, 0.0f, 12.0f, 1e-3f, -3.0f);
  addCircle(200.5f, 100.25f, 25.0f, 2);
  addCircle(-5.0f, 7.0f, 0.75f, -3);
  // The writer takes its input from the global tables, which therefore have to be complete at this
  // point.
  const std::string text = dxf::writeDrawing();

  // Read in the drawing's own units, so that no conversion factor disturbs the exact comparison.
  const dxf::Reading r = dxf::readDxf(text, s.unitsName);
  // The streamed message is evaluated only when the check fails, that is when there is at least
  // one note, so front() is never called on an empty list.
  EXPECT_TRUE(r.notes().empty()) << r.notes().front();
  ASSERT_EQ(r.lines.size(), 15u);
  for (int c = 1; c <= 15; ++c) {
    SCOPED_TRACE(c);
    const dxf::Line& l = r.lines[static_cast<std::size_t>(c - 1)];
    // The tables count from 1 and the lists of a Reading from 0, so colour c is in row c of the
    // one and at c - 1 in the other.
    const auto k = static_cast<std::size_t>(c);
    EXPECT_EQ(l.x1, db::lines.x1[k]);
    EXPECT_EQ(l.y1, db::lines.y1[k]);
    EXPECT_EQ(l.x2, db::lines.x2[k]);
    EXPECT_EQ(l.y2, db::lines.y2[k]);
    EXPECT_EQ(l.colour, c);
    EXPECT_EQ(l.lineType, c % 2 ? 204 : 0);
    // The table holds the layer as a float and the reading as an int; the sign that marks a hidden
    // layer has to survive the cast and the file.
    EXPECT_EQ(l.layer, static_cast<int>(db::lines.layer[k]));
  }
  ASSERT_EQ(r.strokes.size(), 2u);
  EXPECT_EQ(r.strokes[0].x1, 1.5f);
  EXPECT_EQ(r.strokes[0].y2, 4.25f);
  EXPECT_EQ(r.strokes[0].layer, 1);
  EXPECT_EQ(r.strokes[1].x1, -100.125f);
  EXPECT_EQ(r.strokes[1].y2, 1e-3f);
  EXPECT_EQ(r.strokes[1].layer, -3);
  ASSERT_EQ(r.circles.size(), 2u);
  EXPECT_EQ(r.circles[0].cx, 200.5f);
  EXPECT_EQ(r.circles[0].cy, 100.25f);
  EXPECT_EQ(r.circles[0].radius, 25.0f);
  EXPECT_EQ(r.circles[0].layer, 2);
  EXPECT_EQ(r.circles[1].layer, -3);
  EXPECT_TRUE(r.texts.empty()) << "text leaves as strokes and comes back as strokes";
}

// The extents come from both entities after y is turned over. The line covers x 0 to 100 and y -50
// to -10, the circle -5 to 5 each way, so the minimum is (-5, -50) and the maximum (100, 5). The
// needles contain CR LF and the padded group codes, so a change to either breaks them.
TEST(DxfRoundTrip, TheFileHasTheRelease12Layout) {
  freshTables();
  db::appendLine(0, 10, 100, 50, db::makeAttr(14, 204), 2, false);
  addCircle(0, 0, 5, 1);
  const std::string text = dxf::writeDrawing();
  for (const char* needed : {"$ACADVER\r\n  1\r\nAC1009", "$EXTMIN\r\n 10\r\n-5\r\n 20\r\n-50", "$EXTMAX\r\n 10\r\n100\r\n 20\r\n5",
                             "LTYPE\r\n  2\r\nCONTINUOUS", "LTYPE\r\n  2\r\nDASHED", "LAYER\r\n  2\r\n0\r\n",
                             "LAYER\r\n  2\r\n1\r\n", "LAYER\r\n  2\r\n2\r\n", "  0\r\nLINE\r\n  8\r\n2\r\n  6\r\nDASHED",
                             "CIRCLE\r\n  8\r\n1\r\n", "ENTITIES", "  0\r\nEOF\r\n"})
    EXPECT_NE(text.find(needed), std::string::npos) << needed;
  // Strokes are written on layers of their own named TEXT- and the layer number, such as TEXT-1,
  // and such a layer is expected only if a stroke uses it.
  EXPECT_EQ(text.find("TEXT-"), std::string::npos) << "no stroke layer without strokes";
  EXPECT_EQ(text.find("e+"), std::string::npos) << "no exponent form";
}

// ---------------------------------------------------------------------------------------------
// DF and RX as a user runs them.

// Two lines (one dashed), a circle and a word; DF writes them, ezdxf finds nothing wrong with
// the file, and RX in a later run gives the same drawing back.
TEST(DxfOut, WrittenAuditedAndReadBackTheSame) {
  // Both runs share this session and its directory, so the file written by the first is there for
  // the second to read.
  Session s;
  const std::string draw =
      "key Enter\nclick left 100 200\nclick left 200 250\nclick middle\n"
      "type LT\nkey 1\nclick left 300 150\nclick left 350 300\nclick middle\n"
      "type CI\nclick left 400 200\nclick left 450 200\n"
      "type TP\nclick left 100 100\ntype Hi\nkey Esc\n";
  const auto made = s.run(draw + "type DF\ntype house\nkey Enter\n" + move(10, 30));
  ASSERT_EQ(made.status, 0) << made.errors;
  ASSERT_TRUE(s.exists("HOUSE.DXF"));
  EXPECT_EQ(made.dump["settings"]["drawingName"], "UNTITLED") << "DF does not rename the drawing";
  // A row of the dump is x1, y1, x2, y2, attribute, layer. The attribute packs colour and line
  // type as colour + type / 1000, so 15.204 is colour 15 with type 204; the tolerance allows for
  // rounding of the fraction.
  EXPECT_NEAR(made.dump["lines"][1][4].get<double>(), 15.204, 1e-5) << "the second line is dashed";
  const std::string file = s.readFile("HOUSE.DXF");
  EXPECT_NE(file.find("DASHED"), std::string::npos);
  EXPECT_NE(file.find("TEXT-1"), std::string::npos);

  if (ezdxfAvailable()) {
    EXPECT_EQ(audit(s.path("HOUSE.DXF")), "");
  }

  const auto back = s.run("key Enter\n" + readDxfEvents("house") + move(10, 30));
  ASSERT_EQ(back.status, 0) << back.errors;
  // Whole arrays are compared, so the order of the rows, the attributes and the layers must
  // survive as well as the coordinates.
  EXPECT_EQ(back.dump["lines"], made.dump["lines"]);
  EXPECT_EQ(back.dump["circles"], made.dump["circles"]);
  EXPECT_EQ(back.dump["strokes"], made.dump["strokes"]);
  EXPECT_EQ(back.dump["settings"]["drawingName"], "HOUSE");
  EXPECT_NE(back.dump["settings"]["zoom"], 1.0) << "fitted as ZA fits";
  // The skip comes last because it ends the test: the round trip above is checked even where ezdxf
  // is missing.
  if (!ezdxfAvailable()) GTEST_SKIP() << kPython << " cannot import ezdxf: the audit was skipped";
}

// An empty file name marks a case in which DF refuses the typed name; only those cases have a
// message. The refusal appears at y 428, 16 below the command line at 412.
TEST(DxfOut, FromTheFileMenuWithTheNameRulesOfDs) {
  struct Case {
    const char* typed;
    const char* file;     // "" when nothing is written
    const char* message;  // at (10, commandLineY + 16) in colour 14
  } cases[] = {
      {"shop", "SHOP.DXF", nullptr},
      {"shop.dxf", "SHOP.DXF", nullptr},
      {"", "UNTITLED.DXF", nullptr},
      {"abcdefghi", "", "Only 8 letters allowed in name"},
      {"ab cd", "", "Illegal letter (use A-Z 0-9)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Session s;
    // For the empty case no type event is sent at all, only Enter, which accepts the offered name
    // UNTITLED.
    const std::string typed = *c.typed ? std::string("type ") + c.typed + "\n" : "";
    const auto r = s.run("key Enter\nclick left 100 200\nclick left 200 250\nclick middle\n" + fileMenu(4) + typed +
                         "key Enter\n" + move(10, 30) + texts(s, "u.json"));
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto shown = replay::readTexts(s.path("u.json"));
    EXPECT_TRUE(hasText(shown, 10, 412, 14, "Enter Command DF-DXF Out"));
    EXPECT_TRUE(hasText(shown, 10, 432, 14, "Enter saves as (UNTITLED)"));
    // Counting the files also catches one saved under an unexpected name, for instance if the nine
    // letters were cut to eight instead of being refused.
    int dxfFiles = 0;
    for (const auto& e : std::filesystem::directory_iterator(s.dir()))
      if (e.path().extension() == ".DXF") ++dxfFiles;
    if (*c.file) {
      EXPECT_TRUE(s.exists(c.file));
      EXPECT_EQ(dxfFiles, 1);
      EXPECT_TRUE(hasText(shown, 10, 445, 15, std::string("Saving, (") + c.file + ")"));
    } else {
      EXPECT_EQ(dxfFiles, 0);
      EXPECT_TRUE(hasText(shown, 10, 428, 14, c.message));
    }
  }
}

// The y answers the overwrite question, so the write is really attempted and then fails. The old
// contents must still be complete afterwards, which rules out truncating the file before the new
// data is written. The texts are recorded before Space, because the error message stays only until
// a key is pressed.
TEST(DxfOut, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  Session s;
  s.writeFile("OLD.DXF", "the old file");
  const auto r = s.run("key Enter\nclick left 100 200\nclick left 200 250\nclick middle\ntype DF\ntype old\nkey Enter\n"
                       "key y\n" + texts(s, "t.json") + "key Space\n" + move(10, 30),
                       {"--fail-writes", "61"});
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(s.readFile("OLD.DXF"), "the old file");
  const auto shown = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(shown, 200, 200, 15, "DISK IS FULL"));
  EXPECT_TRUE(hasText(shown, 200, 216, 14, "DXF not written, press any key"));
  EXPECT_EQ(r.dump["lineCount"], 1) << "the drawing is kept";
}

TEST(DxfOut, TheOverwriteQuestion) {
  for (const char* key : {"n", "y"}) {
    SCOPED_TRACE(key);
    Session s;
    s.writeFile("OLD.DXF", "the old file");
    // The texts are recorded while the question is still on the screen, before the key that
    // answers it.
    const auto r = s.run("key Enter\nclick left 100 200\nclick left 200 250\nclick middle\ntype DF\ntype old\nkey Enter\n" +
                         texts(s, "t.json") + "key " + key + "\n" + move(10, 30));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "(OLD.DXF) exists, overwrite?"));
    // Compares two truths: with n the old contents must remain, with y they must be gone. The new
    // contents are left to the round-trip test.
    EXPECT_EQ(s.readFile("OLD.DXF") == "the old file", std::string(key) == "n");
  }
}

// A file that ezdxf made, picked from the chooser reached through the File menu.
TEST(ReadDxf, AnEzdxfFileFromTheMenuAndTheChooser) {
  REQUIRE_EZDXF();
  Session s;
  // It is the only DXF file in the session's directory, so it stands in the first row of the
  // chooser, the one clicked at y 16.
  s.writeFile("LINES.DXF", readFile(ezdxfFiles() + "/line_R2010.dxf"));
  // The first row of the list, then the load.
  const auto r = s.run("key Enter\n" + fileMenu(5) + move(10, 16) + "click left 10 16\n" + move(10, 30));
  // In the rows below, 1.204 is colour 1 with line type 204, 4 is solid red, and layer -2 is a
  // hidden layer 2.
  ASSERT_EQ(r.status, 0) << r.errors;
  // WALLS (red, layer 1), a blue dashed line on it, and the line of the layer switched off first.
  EXPECT_EQ(r.dump["lines"], json::parse("[[30, -30, 40, -30, 2, -2], [10, -10, 20, -10, 1.204, 1], [0, 0, 100, -50, 4, 1]]"));
  EXPECT_EQ(r.dump["settings"]["drawingName"], "LINES");
  EXPECT_NE(r.dump["settings"]["zoom"], 1.0);
}

// Every entity kind, as ezdxf writes it for release 12 and for 2000, 2010 and 2018.
TEST(ReadDxf, EzdxfFilesOfEachKind) {
  REQUIRE_EZDXF();
  // An ASSERT that fails ends the whole test, not just this version, so the later versions then go
  // unchecked. ASSERT is used where the next lines index into a list whose size must first be
  // known.
  for (const char* version : {"R12", "R2000", "R2010", "R2018"}) {
    SCOPED_TRACE(version);
    const std::string v = version;
    {
      const auto r = readEzdxf("line_" + v + ".dxf");
      ASSERT_EQ(r.lines.size(), 3u);
      EXPECT_EQ(r.lines[0].x2, 100.0f);
      EXPECT_EQ(r.lines[0].y2, -50.0f) << "y turned to grow downward";
      // The colour comes from the layer and not from the line itself: ACI 1, red, is palette
      // colour 4.
      EXPECT_EQ(r.lines[0].colour, 4) << "WALLS is red";
      EXPECT_EQ(r.lines[1].colour, 1);
      EXPECT_EQ(r.lines[1].lineType, 204);
      EXPECT_EQ(r.lines[0].layer, 1);
      EXPECT_EQ(r.lines[2].layer, -2) << "the layer switched off";
      EXPECT_TRUE(r.notes().empty());
    }
    {
      const auto r = readEzdxf("polyline_" + v + ".dxf");
      ASSERT_EQ(r.lines.size(), 2u);
      EXPECT_EQ(r.lines[1].x1, 50.0f);
      EXPECT_EQ(r.lines[1].y2, -50.0f);
    }
    {
      const auto r = readEzdxf("circle_" + v + ".dxf");
      ASSERT_EQ(r.circles.size(), 1u);
      EXPECT_EQ(r.circles[0].cx, 200.0f);
      EXPECT_EQ(r.circles[0].cy, -100.0f);
      EXPECT_EQ(r.circles[0].radius, 25.0f);
    }
    {
      const auto r = readEzdxf("arc_" + v + ".dxf");
      // Segments do not grow in proportion to the angle: 90 degrees give 16, the half circle of
      // the LWPOLYLINE below 24, and the 270-degree arc in many_kinds.dxf 40.
      ASSERT_EQ(r.lines.size(), 16u) << "a quarter arc has 16 segments, as AR makes it";
      EXPECT_NEAR(r.lines.front().x1, 320.0, 1e-3);
      EXPECT_NEAR(r.lines.front().y1, -100.0, 1e-3);
      EXPECT_NEAR(r.lines.back().x2, 300.0, 1e-3);
      EXPECT_NEAR(r.lines.back().y2, -120.0, 1e-3) << "counter-clockwise, up on the paper";
      // The centre is (300, -100) after y is turned over, hence the plus sign; each segment must
      // start on the circle of radius 20.
      for (const auto& l : r.lines) EXPECT_NEAR(std::hypot(l.x1 - 300.0, l.y1 + 100.0), 20.0, 1e-3);
    }
    {
      const auto r = readEzdxf("text_" + v + ".dxf");
      ASSERT_EQ(r.texts.size(), 1u);
      EXPECT_EQ(r.texts[0].text, "ABC");
      // The size is the text height divided by 7.5, the height of capitals at size 1: 7.5 gives
      // 1.0, and 15 would give 2.0.
      EXPECT_FLOAT_EQ(r.texts[0].size, 1.0f) << "capitals 7.5 tall";
      // The base line starts at (10, -200); the located point is a glyph unit to the left and
      // 3.75 - 2.5 units below it.
      EXPECT_FLOAT_EQ(r.texts[0].x, 9.0f);
      // In numbers: -200 + 3.75 - 2.5 = -198.75, where adding moves down the drawing.
      EXPECT_FLOAT_EQ(r.texts[0].y, -198.75f);
      EXPECT_FLOAT_EQ(r.texts[0].angle, 0.0f);
    }
    {
      const auto r = readEzdxf("insert_" + v + ".dxf");
      ASSERT_EQ(r.lines.size(), 1u);
      EXPECT_NEAR(r.lines[0].x1, 400.0, 1e-3);
      EXPECT_NEAR(r.lines[0].y1, -400.0, 1e-3);
      EXPECT_NEAR(r.lines[0].x2, 400.0, 1e-3) << "turned a quarter";
      EXPECT_NEAR(r.lines[0].y2, -420.0, 1e-3) << "twice as long";
      ASSERT_EQ(r.circles.size(), 1u);
      // Seen from the insertion point (400, 400) of the file, a centre at (10, 10) after scaling
      // is turned a quarter to (-10, 10). That is (390, 410), and -410 once y is turned over.
      EXPECT_NEAR(r.circles[0].cx, 390.0, 1e-3);
      EXPECT_NEAR(r.circles[0].cy, -410.0, 1e-3);
      EXPECT_NEAR(r.circles[0].radius, 4.0, 1e-3);
    }
    {
      const auto r = readEzdxf("point_" + v + ".dxf");
      EXPECT_EQ(r.lines.size(), 1u);
      EXPECT_TRUE(r.notes().empty()) << "a point is left out without a word";
    }
  }
  // Kinds that release 12 does not have.
  for (const char* version : {"R2000", "R2010", "R2018"}) {
    SCOPED_TRACE(version);
    const std::string v = version;
    {
      const auto r = readEzdxf("lwpolyline_" + v + ".dxf");
      ASSERT_EQ(r.lines.size(), 3u + 24u) << "three sides and a half circle of 24 segments";
      // Starting from 0 works because the shape reaches to positive x; both ends are looked at,
      // since the outermost point may be the start of one segment and the end of another.
      float right = 0;
      for (const auto& l : r.lines) right = std::max({right, l.x1, l.x2});
      EXPECT_NEAR(right, 150.0, 1e-3) << "the bulge goes out to the right";
      // Exact comparison: the closing segment has to end on the first vertex itself and not on a
      // point computed near it.
      EXPECT_EQ(r.lines.back().x2, 0.0f) << "closed";
      EXPECT_EQ(r.lines.back().y2, 0.0f);
    }
    {
      const auto r = readEzdxf("mtext_" + v + ".dxf");
      ASSERT_EQ(r.texts.size(), 2u);
      EXPECT_EQ(r.texts[0].text, "Top");
      EXPECT_EQ(r.texts[1].text, "Second");
      // Attached at the top left: the first base line a text height below the point, the next
      // 5/3 heights further.
      EXPECT_FLOAT_EQ(r.texts[0].y, -292.5f + 1.25f);
      // The point is at y -300. The first base line is 7.5 below it at -292.5, the second 7.5 * 5
      // / 3 = 12.5 further at -280, and both get the same 1.25 as a single TEXT.
      EXPECT_FLOAT_EQ(r.texts[1].y, -280.0f + 1.25f);
    }
  }
  {
    // The dimension's block: extension and dimension lines, the arrowheads' outlines, the text.
    const auto r = readEzdxf("dimension_R2010.dxf");
    // A lower bound only, since the installed ezdxf decides how the arrowheads are drawn.
    EXPECT_GE(r.lines.size(), 5u);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].text, "10000") << "ezdxf's own dimension style shows the 100 units a hundredfold";
    EXPECT_TRUE(r.notes().empty()) << r.notes().front();
  }
  {
    const auto r = readEzdxf("attrib_R2010.dxf");
    EXPECT_EQ(r.lines.size(), 1u);
    ASSERT_EQ(r.texts.size(), 1u) << "the attribute's value, not its definition";
    EXPECT_EQ(r.texts[0].text, "A12");
  }
  {
    const auto r = readEzdxf("unknown_R2010.dxf");
    EXPECT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.notes(), std::vector<std::string>{"Not read: 1 ELLIPSE, 1 SPLINE"});
  }
  {
    // The conversion applies only where the length of the drawing's unit is known: 254 / 25.4 = 10
    // inches, mm needs no factor, and pts takes the numbers as they stand.
    EXPECT_FLOAT_EQ(readEzdxf("units_R2010.dxf").lines.at(0).x2, 10.0f) << "254 mm are 10 inches";
    EXPECT_FLOAT_EQ(readEzdxf("units_R2010.dxf", "mm").lines.at(0).x2, 254.0f);
    EXPECT_FLOAT_EQ(readEzdxf("units_R2010.dxf", "pts").lines.at(0).x2, 254.0f) << "a unit of no known length";
  }
}

// The files kept beside this test (also the fuzz target's seeds) read the same without ezdxf.
TEST(ReadDxf, TheKeptFilesReadWithoutEzdxf) {
  // These counts are tied to the fixture files, so a file that is regenerated needs its row here
  // checked. The lines of the last row add up to 199.
  struct Case {
    const char* name;
    std::size_t lines, circles, strokes, texts;
    std::vector<std::string> notes;
  } cases[] = {
      {"drawn_by_df.dxf", 2, 1, 6, 0, {}},
      {"insert_R12.dxf", 1, 1, 0, 0, {}},
      {"lwpolyline_R2010.dxf", 27, 0, 0, 0, {}},
      {"mtext_R2010.dxf", 0, 0, 0, 2, {}},
      {"dimension_R2010.dxf", 5, 0, 0, 1, {}},  // three lines and two ticks
      // 2 lines; 3 sides and 24 arc segments; 24 and 1; a 270-degree arc of 40; four windows
      // and two more of 17 each; a triangle; two texts, two lines of MTEXT and an attribute.
      {"many_kinds.dxf", 2 + 27 + 25 + 40 + 6 * 17 + 3, 1, 0, 5, {"Not read: 1 SPLINE", "Paper space not read"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The path starts from the source directory set at build time, so the test does not depend on
    // the directory it is run from.
    const std::string bytes = readFile(std::string(KORVANE_SOURCE_DIR) + "/tests/files/fixtures/dxf/" + c.name);
    ASSERT_FALSE(bytes.empty());
    const auto r = dxf::readDxf(bytes, "FIS");
    EXPECT_EQ(r.lines.size(), c.lines);
    EXPECT_EQ(r.circles.size(), c.circles);
    EXPECT_EQ(r.strokes.size(), c.strokes);
    EXPECT_EQ(r.texts.size(), c.texts);
    EXPECT_EQ(r.notes(), c.notes);
  }
}

// The placed text: strokes of the font at the file's position and size.
TEST(ReadDxf, TextIsPlacedThroughTheFont) {
  Session s;
  s.writeFile("T.DXF", entities(pairs({{0, "TEXT"}, {8, "0"}, {10, "10"}, {20, "-100"}, {40, "15"}, {1, "HI"}})));
  const auto r = s.run("key Enter\n" + readDxfEvents("t") + move(10, 30));
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_GT(r.dump["textStrokeCount"], 3);
  // The text goes in as if typed, one journal entry for each letter and one for the key that ends
  // it.
  EXPECT_EQ(r.dump["journalCount"], 3) << "H, I and the Escape";
  // The start values lie outside any drawing, so the first stroke replaces them. Elements 0 and 2
  // of a row are x and 1 and 3 are y; y grows downward, so the bottom is the largest y.
  double top = 1e9, bottom = -1e9, left = 1e9;
  for (const auto& t : r.dump["strokes"]) {
    left = std::min({left, t[0].get<double>(), t[2].get<double>()});
    top = std::min({top, t[1].get<double>(), t[3].get<double>()});
    bottom = std::max({bottom, t[1].get<double>(), t[3].get<double>()});
  }
  EXPECT_NEAR(left, 10, 1e-3) << "the H stands on the insertion point";
  EXPECT_NEAR(bottom, 100, 1e-3) << "its base line there";
  EXPECT_NEAR(bottom - top, 15, 1e-3) << "capitals as tall as the file's height";
  // The file's height of 15 needs size 2.0, so the setting has to be put back or left alone while
  // the text is placed.
  EXPECT_EQ(r.dump["settings"]["textSize"], 1.0) << "the user's text size is kept";
}

TEST(ReadDxf, FormattedTextReadsPlain) {
  struct Case {
    const char* entity;
    const char* value;
    std::vector<std::string> texts;
  } cases[] = {
      {"TEXT", "45%%d %%p1 %%c20 100%%%", {"45o +-1 O20 100%"}},
      {"TEXT", "%%uUnder%%u", {"Under"}},
      // Letters the font lacks: a look-alike of its own, else the letter without its accent, then "?".
      {"TEXT", "caf\xC3\xA9\x01tab", {"cafe tab"}},
      {"TEXT", "\\U+0041\\U+00B0\\U+00FC\\U+0416", {"Aou?"}},
      {"TEXT", "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90 \xD0\x96", {"MOCKBA ?"}},
      {"TEXT", "Stra\xDF" "e \x96 \x80" "5", {"Strasse - EUR5"}},  // Windows-1252 bytes of an older file
      {"TEXT", "\xE2\x80\x9Cq\xE2\x80\x9D \xC5\x81\xC3\xB3" "d\xC5\xBA \xE4\xB8\xAD", {"\"q\" Lodz ?"}},
      {"MTEXT", "45%%d %%p1 %%c20\\P100%%%", {"45o +-1 O20", "100%"}},
      {"MTEXT", "{\\fArial|b1;Bold} and \\H2.5x;big\\Pnext\\~line", {"Bold and big", "next line"}},
      {"MTEXT", "\\A1;1\\S1^2; in\\P\\Pafter", {"11/2 in", "after"}},
      {"MTEXT", "back\\\\slash \\{braces\\}", {"back\\slash {braces}"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const auto r = dxf::readDxf(entities(pairs({{0, c.entity}, {10, "0"}, {20, "0"}, {40, "7.5"}, {1, c.value}})), "FIS");
    std::vector<std::string> got;
    for (const auto& t : r.texts) got.push_back(t.text);
    EXPECT_EQ(got, c.texts);
  }
}

TEST(ReadDxf, BlocksFlattenedWithLayerAndColourOfTheReference) {
  // A block whose line is on layer 0 with the colour BYBLOCK, and one line of its own colour;
  // placed on layer DOORS in green (ACI 3), mirrored by a negative x scale, in a 2 x 1 array.
  const std::string file =
      "0\nSECTION\n2\nBLOCKS\n" +
      pairs({{0, "BLOCK"}, {2, "DOOR"}, {10, "1"}, {20, "0"}}) +
      pairs({{0, "LINE"}, {8, "0"}, {62, "0"}, {10, "1"}, {20, "0"}, {11, "2"}, {21, "0"}}) +
      pairs({{0, "LINE"}, {8, "0"}, {62, "5"}, {10, "1"}, {20, "0"}, {11, "1"}, {21, "3"}}) +
      "0\nENDBLK\n0\nENDSEC\n" +
      entities(pairs({{0, "INSERT"}, {8, "DOORS"}, {62, "3"}, {2, "door"}, {10, "100"}, {20, "50"}, {41, "-2"},
                      {70, "2"}, {44, "10"}}));
  // The reference says "door" and the block "DOOR", so names are matched without regard to case.
  // Two columns and, as group 71 is absent, one row make two cells of two lines each. The second
  // cell starts at 100 + 10 = 110: the column spacing of 10 is not multiplied by the scale of -2.
  const auto r = dxf::readDxf(file, "FIS");
  ASSERT_EQ(r.lines.size(), 4u);
  // Cell 0: (1,0)-(2,0) less the base point, scaled by -2, at (100, 50).
  EXPECT_FLOAT_EQ(r.lines[0].x1, 100.0f);
  EXPECT_FLOAT_EQ(r.lines[0].x2, 98.0f);
  EXPECT_FLOAT_EQ(r.lines[0].y1, -50.0f);
  EXPECT_EQ(r.lines[0].colour, 2) << "BYBLOCK takes the reference's green";
  EXPECT_EQ(r.lines[1].colour, 1) << "its own blue";
  // The y scale is not given and counts as 1, so the line's height of 3 leads from 50 to 53, which
  // is -53 in the drawing.
  EXPECT_FLOAT_EQ(r.lines[1].y2, -53.0f);
  EXPECT_EQ(r.lines[0].layer, r.lines[1].layer) << "layer 0 takes the reference's layer";
  // Cell 1: ten units further along the block's x axis, before the scale.
  EXPECT_FLOAT_EQ(r.lines[2].x1, 110.0f);
  EXPECT_TRUE(r.notes().empty());
}

TEST(ReadDxf, MirroredArcsAndPolylinesOfTheObjectSystem) {
  // Extrusion (0, 0, -1): the object's x runs the other way.  The arc 0..90 about (10, 0) of the
  // object seen from above runs from (-20, 0) to (-10, 10), clockwise.
  const auto r = dxf::readDxf(entities(pairs({{0, "ARC"}, {10, "10"}, {20, "0"}, {40, "10"}, {50, "0"}, {51, "90"},
                                              {230, "-1"}})),
                              "FIS");
  // Negating x moves the centre from (10, 0) to (-10, 0), the start from (20, 0) to (-20, 0) and
  // the end from (10, 10) to (-10, 10). The segments keep the order of the object's own angles,
  // and the last y becomes -10 when it is turned over.
  ASSERT_EQ(r.lines.size(), 16u);
  EXPECT_NEAR(r.lines.front().x1, -20.0, 1e-4);
  EXPECT_NEAR(r.lines.front().y1, 0.0, 1e-4);
  EXPECT_NEAR(r.lines.back().x2, -10.0, 1e-4);
  EXPECT_NEAR(r.lines.back().y2, -10.0, 1e-4);
}

// Damaged, strange and hostile files: read without harm, and the notes say what was not read.
TEST(ReadDxf, DamagedFilesSayWhatWasNotRead) {
  // The two cut cases are taken from this text. The search for "11\n6" finds the end point of the
  // second line, so only the first line is complete. Dropping the last five characters leaves the
  // final 0 without its EOF, by which time both lines are complete.
  const std::string good = entities(lineEntity(0, 0, 10, 10) + lineEntity(5, 5, 6, 6));
  struct Case {
    const char* name;
    std::string file;
    std::size_t lines;
    std::vector<std::string> notes;
  } cases[] = {
      {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0", 24), 0, {"Binary DXF, not read"}},
      {"not a DXF", "hello world\n", 0, {"Not a DXF file, not read", "Damaged, stopped at line 1"}},
      {"empty", "", 0, {"Not a DXF file, not read"}},
      {"cut inside a line", good.substr(0, good.find("11\n6")), 1, {"File ends early"}},
      {"cut inside a pair", good.substr(0, good.size() - 5), 2, {"File ends early"}},
      {"a group code that is no number", lineEntity(1, 1, 2, 2).insert(0, "0\nSECTION\n2\nENTITIES\n") + "X1\nLINE\n",
       0, {"Damaged, stopped at line 17", "File ends early"}},
      {"numbers no drawing holds",
       entities(lineEntity(0, 0, 1e300, 0) + lineEntity(0, 0, 2e8, 0) + pairs({{0, "LINE"}, {10, "nan"}}) +
                pairs({{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "-4"}}) + lineEntity(1, 1, 2, 2)),
       1, {"4 with absurd numbers left out"}},
      {"a vertex count no file holds",
       entities(pairs({{0, "LWPOLYLINE"}, {90, "2000000000"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "0"}})), 1, {}},
      {"kinds not read", entities(pairs({{0, "SPLINE"}}) + pairs({{0, "HATCH"}}) + pairs({{0, "SPLINE"}}) + lineEntity(0, 0, 1, 1)),
       1, {"Not read: 2 SPLINE, 1 HATCH"}},
      {"an unknown section",
       "0\nSECTION\n2\nACDSDATA\n0\nLINE\n10\n1\n0\nENDSEC\n" + good, 2, {}},
      {"paper space", entities(lineEntity(0, 0, 1, 1) + pairs({{0, "LINE"}, {67, "1"}, {11, "1"}})), 1,
       {"Paper space not read"}},
      {"a block that places itself",
       "0\nSECTION\n2\nBLOCKS\n" + pairs({{0, "BLOCK"}, {2, "LOOP"}}) + lineEntity(0, 0, 1, 1) +
           pairs({{0, "INSERT"}, {2, "LOOP"}, {10, "1"}}) + "0\nENDBLK\n0\nENDSEC\n" +
           entities(pairs({{0, "INSERT"}, {2, "LOOP"}})),
       1, {"Blocks nested too deep left out"}},
      {"a missing block", entities(pairs({{0, "INSERT"}, {2, "NOWHERE"}})), 0, {"1 missing blocks left out"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = dxf::readDxf(c.file, "FIS");
    EXPECT_EQ(r.lines.size(), c.lines);
    // Notes are compared as a whole list, so their order and the absence of further ones are
    // checked too. The polyline that claims two billion vertices yields one line and no note: what
    // is read follows the vertices present, not the count.
    EXPECT_EQ(r.notes(), c.notes);
    for (const auto& n : r.notes()) EXPECT_LE(n.size(), 33u) << "the message area is 33 characters wide";
  }
}

TEST(ReadDxf, NestedAndArrayedBlocksStopAtTheLimits) {
  // Ten levels of blocks, each placing the one below in a 30 x 30 array: 900^10 lines if followed.
  std::string blocks = "0\nSECTION\n2\nBLOCKS\n" + pairs({{0, "BLOCK"}, {2, "B0"}}) + lineEntity(0, 0, 1, 0) + "0\nENDBLK\n";
  // Each level multiplies the lines by 900. B1 alone holds 900, so a limit of 5000 is reached
  // within the sixth copy of it, after 5 * 900 = 4500 lines.
  for (int i = 1; i <= 10; ++i)
    blocks += pairs({{0, "BLOCK"}, {2, "B" + std::to_string(i)}}) +
              pairs({{0, "INSERT"}, {2, "B" + std::to_string(i - 1)}, {70, "30"}, {71, "30"}, {44, "2"}, {45, "2"}}) +
              "0\nENDBLK\n";
  blocks += "0\nENDSEC\n";
  dxf::Limits limits;
  limits.lines = 5000;
  const auto r = dxf::readDxf(blocks + entities(pairs({{0, "INSERT"}, {2, "B10"}})), "FIS", limits);
  // The limit is exact: the line that would be number 5001 is not stored, and the lines read up to
  // then are kept.
  EXPECT_EQ(r.lines.size(), 5000u);
  EXPECT_TRUE(r.tooBig);
  EXPECT_EQ(r.notes(), std::vector<std::string>{"Too big, the rest not read"});
  // An array of empty blocks is cut off by the work bound, not followed to the end.
  const auto empty = dxf::readDxf("0\nSECTION\n2\nBLOCKS\n" + pairs({{0, "BLOCK"}, {2, "E"}}) + "0\nENDBLK\n0\nENDSEC\n" +
                                      entities(pairs({{0, "INSERT"}, {2, "E"}, {70, "32767"}, {71, "32767"}})),
                                  "FIS");
  // The array has 32767 * 32767 cells, over a thousand million, and adds no entity, so no limit on
  // entities could end it; the work spent has to be counted as well.
  EXPECT_TRUE(empty.tooBig);
}

// Cut anywhere, a file reads what comes before the cut and says it ends early.
TEST(ReadDxf, CutAnywhereReadsWhatComesBefore) {
  freshTables();
  for (int i = 0; i < 20; ++i) db::appendLine(i, 2.0f * i, 100 - i, 3, db::makeAttr(1 + i % 15, 0), 1 + i % 3, false);
  addCircle(5, 5, 5, 1);
  const std::string whole = dxf::writeDrawing();
  // Carries the line count from one cut to the next, since a longer piece of the same file must
  // never yield fewer lines.
  std::size_t previous = 0;
  // Only the last line end may go missing unnoticed.
  for (std::size_t cut = 0; cut + 2 < whole.size(); cut += 13) {
    // Steps of 13 characters put the cuts at varying places: in codes, in values and between CR
    // and LF. The first piece is empty and must give a note too.
    const auto r = dxf::readDxf(std::string_view(whole).substr(0, cut), "FIS");
    EXPECT_GE(r.lines.size(), previous) << cut;
    EXPECT_LE(r.lines.size(), 20u);
    EXPECT_FALSE(r.notes().empty()) << "a cut at " << cut << " went unnoticed";
    previous = r.lines.size();
  }
  // The counterpart to the loop: the complete file gives no note, so the notes above come from the
  // cut alone.
  EXPECT_TRUE(dxf::readDxf(whole, "FIS").notes().empty());
}

TEST(ReadDxf, ADamagedFileIsReadAsFarAsItGoesAndSaysSo) {
  Session s;
  // Cut inside the ENDSEC that would have closed the entities.
  s.writeFile("BAD.DXF", entities(lineEntity(0, 0, 100, 100) + pairs({{0, "SPLINE"}})).substr(0, 70));
  // Counting to the cut at 70: 21 characters open the section, 35 are the LINE and 9 the SPLINE.
  // The 5 left hold the 0 and END of ENDSEC, and that code 0 is enough to close the SPLINE, so it
  // is still counted.
  const auto r = s.run("key Enter\n" + readDxfEvents("bad") + texts(s, "t.json") + "key Space\n" + move(10, 40));
  ASSERT_EQ(r.status, 0) << r.errors;
  // The line names no colour and the file has no layer table, so it becomes 15, white; layer "0"
  // becomes layer 1.
  EXPECT_EQ(r.dump["lines"], json::parse("[[0, 0, 100, -100, 15, 1]]"));
  const auto shown = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(shown, 10, 420, 14, "File ends early"));
  // Notes are shown one below the other, 8 units apart, starting at 420.
  EXPECT_TRUE(hasText(shown, 10, 428, 14, "Not read: 1 SPLINE"));
}

TEST(ReadDxf, ABinaryFileLeavesTheDrawingAsItWas) {
  Session s;
  // The length is given because the data contains zero bytes, which would otherwise end the string
  // early.
  s.writeFile("BIN.DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0\0", 25));
  const auto r = s.run("key Enter\nclick left 100 200\nclick left 200 250\nclick middle\n" + readDxfEvents("bin") +
                       texts(s, "t.json") + "key Space\n" + move(10, 40));
  ASSERT_EQ(r.status, 0) << r.errors;
  // A line is drawn before RX so that there is something to lose: a refused file must replace
  // neither the lines nor the drawing's name.
  EXPECT_EQ(r.dump["lineCount"], 1);
  EXPECT_EQ(r.dump["settings"]["drawingName"], "UNTITLED");
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "Binary DXF, not read"));
}

TEST(ReadDxf, AFileTooBigForTheTablesStopsAtTheLimitAndSaysSo) {
  Session s;
  std::string body;
  // Unit-long lines, 100 to a row, with i / 100 as an integer division giving the row. No two are
  // alike, so none can be dropped as a duplicate. The number has to stay above the line capacity;
  // if the table grows past 12010, raise it, or the limit is never reached.
  for (int i = 0; i < 12010; ++i) body += lineEntity(i % 100, i / 100, i % 100 + 1, i / 100);
  s.writeFile("BIG.DXF", entities(body));
  const auto r = s.run("key Enter\n" + readDxfEvents("big") + texts(s, "t.json") + "key Space\n" + move(10, 40));
  ASSERT_EQ(r.status, 0) << r.errors;
  // The table is filled to its last row and those lines are kept; only the rest of the file is
  // dropped.
  EXPECT_EQ(r.dump["lineCount"], r.dump["lineCapacity"]);
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 452, 15, "Out of memory for lines"));
}

TEST(ReadDxf, ANameNotFoundAndTheDirectoryOfTheChooser) {
  Session s;
  // Made in lower case, as it is typed below, whereas a typed file name such as part is looked up
  // as PART.DXF.
  std::filesystem::create_directory(s.path("dxf"));
  s.writeFile("dxf/PART.DXF", entities(lineEntity(0, 0, 5, 5)));
  // A typed directory becomes dxfDirectory; the file is then found in it by its bare name.
  const auto r = s.run("key Enter\n" + readDxfEvents("nothere") + texts(s, "t.json") + "key Space\n" +
                       "type RX\ntype dxf\\\nkey Enter\ntype part\nkey Enter\n" + move(10, 30));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "File (NOTHERE.DXF) not found"));
  // Stored without the trailing backslash that marked the typed text as a directory.
  EXPECT_EQ(r.dump["settings"]["dxfDirectory"], "dxf");
  EXPECT_EQ(r.dump["lines"], json::parse("[[0, 0, 5, -5, 15, 1]]"));
  // The drawing's name includes the directory, in capitals, although only the bare name was typed.
  EXPECT_EQ(r.dump["settings"]["drawingName"], "DXF\\PART");
}
