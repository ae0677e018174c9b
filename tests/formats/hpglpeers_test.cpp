// LP's full HP-GL reading judged by hp2xx: scaling (IP, SC, IW), labels (SR, SI, DI, DR), lower-case mnemonics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <unistd.h>

#include "formats/plotfile.h"
#include "support/fixtures.h"
#include "support/peers.h"

namespace pf = formats::plotfile;

namespace {

pf::Plot fresh() { return pf::Plot(12000, 300, 15, 1.0f, 1.0f); }
bool never() { return false; }

// The peers' files have a "_" in their names.
std::string fixture(const std::string& name) {
  return fixtures::read((name.find('_') != std::string::npos ? "peers/" : "plot/") + name);
}

struct Segment {
  double x1, y1, x2, y2;  // plotter units, ends in a fixed order
};

Segment ordered(double x1, double y1, double x2, double y2) {
  if (x1 > x2 || (x1 == x2 && y1 > y2)) return {x2, y2, x1, y1};
  return {x1, y1, x2, y2};
}

// Each set moved so that its lowest x and lowest y are 0 (hp2xx -t writes its picture so, its
// circles included: `low` gives ours), sorted.
void placeAtOrigin(std::vector<Segment>& v, double lowX = 1e300, double lowY = 1e300) {
  double mx = lowX, my = lowY;
  for (const auto& s : v) mx = std::min({mx, s.x1, s.x2}), my = std::min({my, s.y1, s.y2});
  for (auto& s : v) s = ordered(s.x1 - mx, s.y1 - my, s.x2 - mx, s.y2 - my);
  std::sort(v.begin(), v.end(), [](const Segment& a, const Segment& b) {
    return std::tie(a.x1, a.y1, a.x2, a.y2) < std::tie(b.x1, b.y1, b.x2, b.y2);
  });
}

// Our pen-down segments in plotter units.
std::vector<Segment> ours(const pf::Plot& p) {
  std::vector<Segment> out;
  for (int i = 1; i <= p.count; ++i) {
    const pf::Slot& s = p.slots[static_cast<std::size_t>(i)];
    out.push_back(ordered(s.x1 * 20.0, (350.0 - s.y1) * 20.0, s.x2 * 20.0, (350.0 - s.y2) * 20.0));
  }
  double lowX = 1e300, lowY = 1e300;
  for (const pf::Circle& c : p.circles) {
    lowX = std::min(lowX, (c.cx - c.radius) * 20.0);
    lowY = std::min(lowY, (350.0 - c.cy - c.radius) * 20.0);
  }
  placeAtOrigin(out, lowX, lowY);
  return out;
}

// hp2xx's pen-down segments of a file at its true size ("-t"), as its HP-GL output gives them.
std::vector<Segment> hp2xx(const std::string& file) {
  const auto dir = std::filesystem::temp_directory_path() / ("korvane-hp2xx-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "in.plt", std::ios::binary);
    out << file;
  }
  std::string said;
  const int status = peers::run("hp2xx -q -t -m hpgl -f " + (dir / "out.hpgl").string() + " " + (dir / "in.plt").string(), said);
  EXPECT_EQ(status, 0) << said;
  std::ifstream in(dir / "out.hpgl");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir);
  std::vector<Segment> out;
  const std::regex move("P([UD])(-?[0-9.]+),(-?[0-9.]+);");
  double x = 0, y = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), move); it != std::sregex_iterator(); ++it) {
    const double nx = std::stod((*it)[2]), ny = std::stod((*it)[3]);
    // hp2xx marks where a pen went down with a dot of its own (a fraction of a unit): not a segment.
    if ((*it)[1] == "D" && std::hypot(nx - x, ny - y) >= 1) out.push_back(ordered(x, y, nx, ny));
    x = nx, y = ny;
  }
  placeAtOrigin(out);
  return out;
}

}  // namespace

// Files that scale, move relatively, clip and turn, and the plotutils fixture (IP0,0,8128,8128 and
// SC0,10000,0,10000: each unit 0.8128 plotter units): every pen-down segment where hp2xx puts it.
TEST(HpglPeers, EveryPenDownSegmentLandsWhereHp2xxPutsIt) {
  if (!peers::have("hp2xx")) GTEST_SKIP() << "hp2xx is missing";
  struct Case {
    const char* name;
    std::string file;
    bool more = false;  // hp2xx draws more (circles as chords, polygons edged again): ours are among its
  } cases[] = {
      {"plotutils", fixture("plotutil.plt"), true},
      {"plotutils graph, a polygon edged", fixture("plotutils_graph.plt"), true},
      {"pstoedit", fixture("pstoedit_path.plt")},
      {"relative moves", fixture("relative.plt")},
      {"several pairs", fixture("multipr.plt")},
      {"hand-scaled, relative under scaling",
       "IN;IP1000,1000,5000,3000;SC0,100,0,50;SP1;PA10,10;PD;PR20,0,0,20;PA50,25;PD90,45;PU;PA0,0;PD100,0,100,50;"},
      {"scaled downward and leftward", "IN;IP0,0,4000,4000;SC100,0,100,0;SP1;PU0,0;PD100,50,30,80;"},
      {"isotropic", "IN;IP1000,1000,5000,2000;SC0,10,0,10,1;SP1;PU0,0;PD10,10,10,0,0,0;"},
      {"factor scaling", "IN;SC0,12.5,0,25,2;SP1;PU0,0;PD100,40;PU;PA-20,-20;PD;PR10,0;"},
      {"lower case", "in;ip0,0,2000,2000;sc0,10,0,10;sp1;pu1,1;pd9,1,9,9;pu;"},
      {"a window clips", "IN;SP1;IW1000,1000,3000,3000;PU0,0;PD4000,4000;PU0,2000;PD4000,2000;PU500,500;PD800,900;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto mine = ours(pf::readHpgl(c.file, fresh(), never));
    const auto theirs = hp2xx(c.file);
    ASSERT_FALSE(theirs.empty());
    if (c.more) {
      // Within half a plotter unit (LP keeps world units in single floats).
      const auto close = [](const Segment& a, const Segment& b) {
        return std::fabs(a.x1 - b.x1) <= 0.5 && std::fabs(a.y1 - b.y1) <= 0.5 && std::fabs(a.x2 - b.x2) <= 0.5 &&
               std::fabs(a.y2 - b.y2) <= 0.5;
      };
      int missing = 0;
      for (const auto& m : mine)
        if (std::none_of(theirs.begin(), theirs.end(), [&](const Segment& t) { return close(m, t); })) ++missing;
      EXPECT_EQ(missing, 0) << "of " << mine.size() << " segments";
      continue;
    }
    ASSERT_EQ(mine.size(), theirs.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
      SCOPED_TRACE(i);
      // Within half a plotter unit (LP keeps world units in single floats).
      EXPECT_NEAR(mine[i].x1, theirs[i].x1, 0.5);
      EXPECT_NEAR(mine[i].y1, theirs[i].y1, 0.5);
      EXPECT_NEAR(mine[i].x2, theirs[i].x2, 0.5);
      EXPECT_NEAR(mine[i].y2, theirs[i].y2, 0.5);
    }
  }
}

// gnuplot's labels: SR gives the height as a share of P1 to P2, DI and DR the direction; the pen
// moves on along the label.  Capitals of our font stand 7.5 text-size units.
TEST(HpglLabels, SizeFromSrAndDirectionFromDiAndDr) {
  struct Case {
    const char* name;
    std::string file;
    float size, angle;
  } cases[] = {
      // gnuplot: SC0,10000,0,7500 on the A4 sheet (P2 - P1 = 10000 by 7200), SR0.2,0.4.
      {"SR", "IN;SC0,10000,0,7500;SR0.2,0.4;SP1;PU;PA100,100;LBtic\x03", 0.004f * 7200 / 20 / 7.5f, 0},
      {"DI0,1 stands up", "IN;SR0.2,0.4;DI0,1;SP1;PU;PA100,100;LBy\x03", 0.004f * 7200 / 20 / 7.5f, 90},
      {"DI-1,0 upside down", "IN;DI-1,0;SP1;PU;PA100,100;LBx\x03", 1.0f, 180},
      {"DR in shares of P2 - P1", "IN;DR1,1;SP1;PU;PA100,100;LBd\x03", 1.0f,
       static_cast<float>(std::atan2(7200.0, 10000.0) * 180 / 3.14159265358979)},
      {"SI after SR", "IN;SR1,2;SI.13,.2;SP1;PU;PA100,100;LBs\x03", 0.5f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const pf::Plot p = pf::readHpgl(c.file, fresh(), never);
    ASSERT_EQ(p.labels.size(), 1u);
    EXPECT_NEAR(p.labels[0].textSize, c.size, 1e-4);
    EXPECT_NEAR(p.labels[0].angle, c.angle, 1e-3);
  }
  // The pen moves along the label: a vertical label's next one stands above it.
  const pf::Plot up = pf::readHpgl("IN;DI0,1;SP1;PU;PA100,100;LBab\x03LBc\x03", fresh(), never);
  ASSERT_EQ(up.labels.size(), 2u);
  EXPECT_NEAR(up.labels[1].x, up.labels[0].x, 1e-4);
  EXPECT_NEAR(up.labels[0].y - up.labels[1].y, 2 * 7.6, 1e-3) << "two characters of 7.6 units, upward";
  // The gnuplot fixtures: their labels small, the y-axis title standing up, the x-axis one lying.
  const pf::Plot g = pf::readHpgl(fixture("gnuplot.plt"), fresh(), never);
  ASSERT_FALSE(g.labels.empty());
  EXPECT_NEAR(g.labels[0].textSize, 0.004f * 7200 / 20 / 7.5f, 1e-4);
  const pf::Plot titles = pf::readHpgl(fixture("gnuplot_labels.plt"), fresh(), never);
  int standing = 0, lying = 0;
  for (const auto& l : titles.labels) {
    if (l.text == "Up") standing += std::fabs(l.angle - 90) < 1e-3;
    if (l.text == "Across") lying += std::fabs(l.angle) < 1e-3;
  }
  EXPECT_EQ(standing, 1);
  EXPECT_EQ(lying, 1);
}

// Lower-case mnemonics read as capitals do (hp2xx and plotters take them); the label's own
// letters keep their case.
TEST(HpglLowerCase, ReadsAsUpperCase) {
  const pf::Plot lower = pf::readHpgl("in;sp3;pu100,200;pd300,400,500,400;pu;lbMixed Case\x03", fresh(), never);
  const pf::Plot upper = pf::readHpgl("IN;SP3;PU100,200;PD300,400,500,400;PU;LBMixed Case\x03", fresh(), never);
  EXPECT_EQ(lower.count, 2);
  EXPECT_TRUE(pf::sameDrawing(lower, upper));
  ASSERT_EQ(lower.labels.size(), 1u);
  EXPECT_EQ(lower.labels[0].text, "Mixed Case");
  // Through the whole reading, as LP takes it: the DOS reading finds nothing, the full one the lines.
  const pf::Plot whole = pf::readPlotFile("in;sp3;pu100,200;pd300,400,500,400;pu;", fresh(), {});
  EXPECT_EQ(whole.count, 2);
  EXPECT_EQ(whole.slots[1].colour, 3);
}

// The layout PL writes is read once, by the direct pass: the full reader would give the same, and
// Esc is asked for once in kPollEvery fields.
TEST(HpglOnce, ThePlainLayoutIsReadOnceAndPolledSparingly) {
  std::string file = "IN;\r\nSP2;\r\nLT;\r\nPU;PA100,200;\r\n";
  for (int k = 1; k <= 500; ++k) file += "PD " + std::to_string(100 + k * 3) + "," + std::to_string(200 + (k % 7) * 5) + ";\r\n";
  file += "SP5;\r\nPU;PA-40,7;\r\nPD 0,0;\r\nPU;\r\n";
  int polls = 0;
  pf::PlotReading how;
  how.escape = [&] {
    ++polls;
    return false;
  };
  bool converted = false;
  how.converting = [&] { converted = true; };
  const pf::Plot once = pf::readPlotFile(file, fresh(), how);
  EXPECT_EQ(once.count, 501);
  EXPECT_FALSE(converted);
  EXPECT_LE(polls, 504 / pf::kPollEvery + 1) << "only the direct pass, polled once in kPollEvery fields";
  EXPECT_TRUE(pf::sameDrawing(once, pf::readHpgl(file, fresh(), never)));
  // Plainness is never claimed for what the DOS reading misreads.
  for (const char* other : {"IN;\r\nSP1;\r\nPU -100,200;\r\nPD 300,400;\r\n", "IN;\r\nSP1;\r\nPD 300,400;\r\n",
                            "IN;\r\nSP1;\r\nPU;PA5,5;\r\nPD 3,4,5,6;\r\n", "IN;\r\nSP0;\r\nPU;PA5,5;\r\nPD 300,400;\r\n"}) {
    SCOPED_TRACE(other);
    pf::Plot p = fresh();
    pf::directPass(other, true, p, never, true);
    EXPECT_FALSE(p.plain && p.count > 0 && !pf::sameDrawing(p, pf::readHpgl(other, fresh(), never)));
  }
}
