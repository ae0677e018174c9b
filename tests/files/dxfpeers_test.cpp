// DF and RX judged by the programs of today: ezdxf reads DF's units, LibreCAD prints DF's files, metric plans keep their size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

#include "formats/dxfreader.h"
#include "formats/dxfwriter.h"
#include "support/peers.h"
#include "support/replay.h"

using replay::move;
using replay::Session;
namespace dxf = formats::dxf;

namespace {

// A line `length` long to the right and one 50 up from its end, drawn by typed offsets in the
// drawing units `units`, then DF.
std::string drawAndWrite(const std::string& units, const std::string& length, const std::string& name) {
  return "key Enter\ntype DU\ntype " + units + "\nkey Enter\n" + "click left 100 200\ntype " + length +
         ",0\nkey Enter\ntype 0,50\nkey Enter\nclick middle\ntype DF\ntype " + name + "\nkey Enter\n" + move(10, 30);
}

// What ezdxf makes of a file's units: "$INSUNITS $MEASUREMENT", the latter "-" when absent.
std::string ezdxfUnits(const std::string& path) {
  return peers::python(
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "print(doc.header.get('$INSUNITS', '-'), doc.header.get('$MEASUREMENT', '-'))\n",
      path);
}

// The length in millimetres that ezdxf gives the file's first line, through the file's units.
double ezdxfLineMillimetres(const std::string& path) {
  const std::string said = peers::python(
      "import sys, ezdxf\n"
      "from ezdxf import units\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "line = doc.modelspace().query('LINE')[0]\n"
      "print(line.dxf.start.distance(line.dxf.end) * units.conversion_factor(doc.units, units.MM))\n",
      path);
  return said.empty() ? -1 : std::stod(said);
}

}  // namespace

TEST(DxfUnits, EachUnitsNameAsTheHeaderNamesIt) {
  struct Case {
    const char* units;
    int insunits, measurement;
  } cases[] = {{"FIS", 1, 0}, {"FIF", 1, 0}, {"FID", 1, 0}, {"IF", 1, 0}, {"in", 1, 0}, {"ft", 2, 0},
               {"mm", 4, 1},  {"CM", 5, 1},  {"m", 6, 1},   {"km", 7, 1}, {"furlongs", 0, -1}, {"", 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    const dxf::DrawingUnits u = dxf::drawingUnits(c.units);
    EXPECT_EQ(u.insunits, c.insunits);
    EXPECT_EQ(u.measurement, c.measurement);
  }
}

// DF in three kinds of units, each file read by ezdxf as the drawing names its unit.
TEST(DxfUnits, EzdxfReadsTheUnitsDfWrites) {
  if (!peers::haveEzdxf()) GTEST_SKIP() << peers::kPython << " cannot import ezdxf (python3-ezdxf)";
  struct Case {
    const char* units;
    const char* said;
  } cases[] = {{"FIS", "1 0"}, {"mm", "4 1"}, {"parsecs", "0 -"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    Session s;
    const auto r = s.run(drawAndWrite(c.units, "100", "plan"));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(ezdxfUnits(s.path("PLAN.DXF")), std::string(c.said) + "\n");
  }
}

// A metric plan (a 1000 mm wall) read into a drawing in feet and inches comes out of DF as 39.37
// inches that say they are inches: 1000 mm again for ezdxf.
TEST(DxfUnits, AMetricPlanGoesInAndOutAtItsSize) {
  Session s;
  std::ostringstream plan;
  plan << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n9\n$MEASUREMENT\n70\n1\n0\nENDSEC\n"
       << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1000\n21\n0\n0\nENDSEC\n0\nEOF\n";
  s.writeFile("METRIC.DXF", plan.str());
  const auto r = s.run("key Enter\ntype RX\ntype metric\nkey Enter\ntype DF\ntype back\nkey Enter\n" + move(10, 30));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto line = r.dump["lines"][0];
  EXPECT_NEAR(line[2].get<double>() - line[0].get<double>(), 1000 / 25.4, 1e-3) << "in inches, the drawing's unit";
  const dxf::Reading back = dxf::readDxf(s.readFile("BACK.DXF"), "mm");
  ASSERT_EQ(back.lines.size(), 1u);
  EXPECT_NEAR(back.lines[0].x2 - back.lines[0].x1, 1000, 1e-2) << "read again by a metric drawing";
  if (!peers::haveEzdxf()) GTEST_SKIP() << peers::kPython << " cannot import ezdxf: its reading was skipped";
  EXPECT_NEAR(ezdxfLineMillimetres(s.path("BACK.DXF")), 1000, 1e-2);
}

// LibreCAD prints a DF file of a 100 mm line at 1:1 as a line 100 mm long on its page (centred: it
// leaves out a drawing of no height when it centres).
TEST(DxfPeers, LibreCadPrintsADfFile) {
  if (!peers::have("librecad") || !peers::have("pdftoppm")) GTEST_SKIP() << "librecad or pdftoppm is missing";
  Session s;
  const auto r = s.run(drawAndWrite("mm", "100", "plan"));
  ASSERT_EQ(r.status, 0) << r.errors;
  std::string said;
  const int status = peers::run("cd " + s.dir() + " && QT_QPA_PLATFORM=offscreen timeout 60 librecad dxf2pdf -c -s 1 PLAN.DXF", said);
  ASSERT_EQ(status, 0) << said;
  ASSERT_TRUE(s.exists("PLAN.pdf")) << said;
  // One pixel a millimetre.
  ASSERT_EQ(std::system(("pdftoppm -gray -r 25.4 -singlefile " + s.path("PLAN.pdf") + " " + s.path("page")).c_str()), 0);
  const std::string pgm = s.readFile("page.pgm");
  std::istringstream in(pgm);
  std::string magic;
  int width = 0, height = 0, most = 0;
  in >> magic >> width >> height >> most;
  in.get();
  const std::string pixels = pgm.substr(static_cast<std::size_t>(in.tellg()));
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  int left = width, right = -1;
  for (std::size_t i = 0; i < pixels.size(); ++i)
    if (static_cast<unsigned char>(pixels[i]) < 128) {
      left = std::min(left, static_cast<int>(i % static_cast<std::size_t>(width)));
      right = std::max(right, static_cast<int>(i % static_cast<std::size_t>(width)));
    }
  ASSERT_GE(right, 0) << "LibreCAD printed nothing";
  EXPECT_NEAR(right - left, 100, 2) << "millimetres on LibreCAD's page";
}

// ---------------------------------------------------------------------------------------------
// RX keeps what it cannot simply store, or says so.

namespace {

std::string pairs(std::initializer_list<std::pair<int, std::string>> list) {
  std::string out;
  for (const auto& [code, value] : list) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}

std::string entities(const std::string& body) { return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n"; }

std::string line(double x1, double y1, double x2, double y2) {
  std::ostringstream o;
  o.precision(17);
  o << "0\nLINE\n8\n0\n10\n" << x1 << "\n20\n" << y1 << "\n11\n" << x2 << "\n21\n" << y2 << "\n";
  return o.str();
}

}  // namespace

// A site plan in map coordinates (metres, 5.4 million north): single precision cannot hold it
// where it stands, so it is moved near the origin by a round amount, and the message says by how
// much; its own measures stay to the millimetre.
TEST(ReadDxf, ADrawingFarFromTheOriginIsMovedNearItAndSaysSo) {
  const std::string header = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n";
  std::string body;
  for (int k = 0; k < 3; ++k) body += line(512345.25 + k, 5412345.5, 512355.25 + k, 5412349.5);
  body += pairs({{0, "CIRCLE"}, {8, "0"}, {10, "512350"}, {20, "5412347"}, {40, "0.5"}});
  const std::string file = header + entities(body).substr(0);
  struct Case {
    const char* units;
    double metre;  // drawing units per metre
    const char* note;
  } cases[] = {{"m", 1, "x -500000 y -5400000"},
               {"mm", 1000, "x -512400000 y -5412300000"},
               {"FIS", 1000 / 25.4, "x -20200000 y -213100000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    const dxf::Reading r = dxf::readDxf(file, c.units);
    ASSERT_EQ(r.lines.size(), 3u) << (r.notes().empty() ? "" : r.notes().front());
    ASSERT_EQ(r.circles.size(), 1u);
    EXPECT_EQ(r.notes(), (std::vector<std::string>{"Far from 0,0, moved near it by", c.note}));
    // Every coordinate plus the move is where the file put it, and the measures are kept.
    const dxf::Line& l = r.lines[1];
    EXPECT_NEAR(l.x1 - r.movedX, 512346.25 * c.metre, 1e-6 * 512346.25 * c.metre);
    EXPECT_NEAR(-(l.y1 - r.movedY), 5412345.5 * c.metre, 1e-6 * 5412345.5 * c.metre);
    EXPECT_NEAR(l.x2 - l.x1, 10 * c.metre, 1e-3 * c.metre) << "to the millimetre";
    EXPECT_NEAR(l.y1 - l.y2, 4 * c.metre, 1e-3 * c.metre);
    EXPECT_NEAR(r.circles[0].radius, 0.5 * c.metre, 1e-6 * c.metre);
    EXPECT_LT(std::fabs(l.x1), 1e5 * c.metre) << "near the origin";
  }
  // Read again as DF writes the moved drawing: nothing moves a second time.
  const dxf::Reading once = dxf::readDxf(file, "m");
  std::string again;
  for (const auto& l : once.lines) again += line(l.x1, -l.y1, l.x2, -l.y2);
  const dxf::Reading twice = dxf::readDxf(entities(again), "m");
  EXPECT_TRUE(twice.notes().empty());
  EXPECT_EQ(twice.movedX, 0);
  EXPECT_EQ(twice.lines[0].x1, once.lines[0].x1);
}

// Every kind not read is named, over as many rows as it takes, none cut inside a word; an XREF
// with the file it points to; a zero-radius ARC is a point, not an absurd number.
TEST(ReadDxf, EveryKindNotReadIsNamedOnWholeRows) {
  const std::string blocks = "0\nSECTION\n2\nBLOCKS\n" +
                             pairs({{0, "BLOCK"}, {2, "SITE"}, {70, "4"}, {1, "..\\maps\\site.dwg"}, {10, "0"}, {20, "0"}}) +
                             "0\nENDBLK\n0\nENDSEC\n";
  std::string body;
  for (const char* kind : {"ELLIPSE", "SPLINE", "ELLIPSE", "HATCH", "LEADER", "MLINE", "IMAGE", "WIPEOUT", "TOLERANCE"})
    body += pairs({{0, kind}, {8, "0"}});
  body += pairs({{0, "INSERT"}, {8, "0"}, {2, "SITE"}, {10, "0"}, {20, "0"}});
  body += pairs({{0, "ARC"}, {8, "0"}, {10, "5"}, {20, "5"}, {40, "0"}, {50, "0"}, {51, "90"}});
  body += line(0, 0, 10, 10);
  const dxf::Reading r = dxf::readDxf(blocks + entities(body).substr(0), "FIS");
  EXPECT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.absurd, 0) << "the zero-radius arc";
  const std::vector<std::string> expected = {
      "Not read: 2 ELLIPSE, 1 SPLINE,",
      "1 HATCH, 1 LEADER, 1 MLINE,",
      "1 IMAGE, 1 WIPEOUT, 1 TOLERANCE,",
      "1 XREF SITE (..\\maps\\site.dwg)"};
  EXPECT_EQ(r.notes(), expected);
  for (const auto& n : r.notes()) EXPECT_LE(n.size(), 33u);

  // On the screen, each row in the message area, until a key.
  Session s;
  s.writeFile("KINDS.DXF", blocks + entities(body));
  const auto shown = s.run("key Enter\ntype RX\ntype kinds\nkey Enter\n" + replay::texts(s, "t.json") + "key Space\n" + move(10, 30));
  ASSERT_EQ(shown.status, 0) << shown.errors;
  const auto drawn = replay::readTexts(s.path("t.json"));
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(replay::hasText(drawn, 10, 420 + 8 * static_cast<int>(i), 14, expected[i])) << expected[i];
}

// The reader holds one piece of the file at a time: any piece size reads the same, lines longer
// than a piece included, and a value far longer than any DXF holds keeps only its first part.
TEST(ReadDxf, ReadInPiecesOfAnySizeAsAWhole) {
  const std::string dir = std::string(KORVANE_SOURCE_DIR) + "/tests/files/fixtures/dxf/";
  std::string longText(200000, 'A');
  const std::string made = entities(pairs({{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, longText}}) +
                                    line(0, 0, 1, 1));
  for (const std::string& name : {std::string("insert_R12.dxf"), std::string("mtext_R2010.dxf"), std::string("many_kinds.dxf")}) {
    SCOPED_TRACE(name);
    std::ifstream in(dir + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    const dxf::Reading whole = dxf::readDxf(bytes, "FIS");
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      SCOPED_TRACE(piece);
      std::size_t at = 0;
      const dxf::Reading r = dxf::readDxf(
          [&](char* into, std::size_t most) {
            const std::size_t n = std::min({most, piece, bytes.size() - at});
            std::copy_n(bytes.data() + at, n, into);
            at += n;
            return n;
          },
          "FIS");
      ASSERT_EQ(r.lines.size(), whole.lines.size());
      for (std::size_t i = 0; i < r.lines.size(); ++i) EXPECT_EQ(r.lines[i].x2, whole.lines[i].x2);
      EXPECT_EQ(r.strokes.size(), whole.strokes.size());
      EXPECT_EQ(r.circles.size(), whole.circles.size());
      ASSERT_EQ(r.texts.size(), whole.texts.size());
      for (std::size_t i = 0; i < r.texts.size(); ++i) EXPECT_EQ(r.texts[i].text, whole.texts[i].text);
      EXPECT_EQ(r.notes(), whole.notes());
    }
  }
  const dxf::Reading r = dxf::readDxf(made, "FIS");
  EXPECT_EQ(r.lines.size(), 1u) << "the line after the long text";
  ASSERT_EQ(r.texts.size(), 1u);
  EXPECT_EQ(r.texts[0].text.size(), 65536u);
}

// A file of LibreCAD's own part library (release 2007, millimetres): every line where ezdxf reads
// it, in the drawing's inches, and nothing left unsaid.
TEST(ReadDxf, LibreCadsOwnFileWhereEzdxfReadsIt) {
  const std::string path = std::string(KORVANE_SOURCE_DIR) + "/tests/files/fixtures/peers/librecad_meter.dxf";
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const dxf::Reading r = dxf::readDxf(bytes, "FIS");
  EXPECT_TRUE(r.notes().empty()) << r.notes().front();
  EXPECT_EQ(r.circles.size(), 1u);
  EXPECT_NEAR(r.unitScale, 1 / 25.4, 1e-12);
  if (!peers::haveEzdxf()) GTEST_SKIP() << peers::kPython << " cannot import ezdxf: the comparison was skipped";
  const std::string said = peers::python(
      "import sys, ezdxf\n"
      "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('LINE'):\n"
      "    print(e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y)\n",
      path);
  std::istringstream lines(said);
  std::vector<std::array<double, 4>> theirs;
  for (std::array<double, 4> l{}; lines >> l[0] >> l[1] >> l[2] >> l[3];) theirs.push_back(l);
  ASSERT_FALSE(theirs.empty());
  // Our lines: the LINEs in file order after the arc's segments (the arc's are the first ones).
  ASSERT_GE(r.lines.size(), theirs.size());
  const std::size_t first = r.lines.size() - theirs.size();
  for (std::size_t i = 0; i < theirs.size(); ++i) {
    SCOPED_TRACE(i);
    const dxf::Line& l = r.lines[first + i];
    EXPECT_NEAR(l.x1, theirs[i][0] / 25.4, 1e-4);
    EXPECT_NEAR(-l.y1, theirs[i][1] / 25.4, 1e-4);
    EXPECT_NEAR(l.x2, theirs[i][2] / 25.4, 1e-4);
    EXPECT_NEAR(-l.y2, theirs[i][3] / 25.4, 1e-4);
  }
}
