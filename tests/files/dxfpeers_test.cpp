// DF and RX judged by the programs of today: ezdxf reads DF's units, LibreCAD prints DF's files, metric plans keep their size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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
