// korvane convert and korvane info run as a user runs them: every layout, DXF and HP-GL to every output, read back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/batch.h"
#include "core/database.h"
#include "core/littleendian.h"
#include "files/plotcommands.h"
#include "formats/drawingfile.h"
#include "formats/dxfreader.h"
#include "formats/plotfile.h"
#include "support/fixtures.h"
#include "support/replay.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct ToolRun {
  int status = -1;
  std::string output, errors;
  std::vector<std::string> lines;
};

// Runs `korvane` with the arguments in `dir` as the current directory.
ToolRun korvane(const replay::Session& s, const std::string& args) {
  const std::string cmd = "cd '" + s.dir() + "' && timeout 60 '" + KORVANE_BINARY + "' " + args + " >'" +
                          s.path(".out") + "' 2>'" + s.path(".err") + "'";
  ToolRun r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.output = s.readFile(".out");
  r.errors = s.readFile(".err");
  std::istringstream in(r.output);
  for (std::string l; std::getline(in, l);) r.lines.push_back(l);
  fs::remove(s.path(".out"));
  fs::remove(s.path(".err"));
  return r;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Bytes fileBytes(const std::string& path) {
  const std::string t = fileText(path);
  return Bytes(t.begin(), t.end());
}

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// A record-layout drawing (versions 0 to 3) as the DOS program wrote them: a hidden layer, a dashed
// line, text strokes and circles, and the units trailer.
Bytes recordLayout(int version) {
  le::Writer out;
  if (version > 0) out.i16(24000).i16(version);
  if (version >= 2) out.i16(2);
  if (version >= 3) out.f32(1.0f).f32(1.5f);
  const float lines[][6] = {{db::makeAttr(12, 0), 10, 20, 300, 200, 1},
                            {db::makeAttr(14, 204), 300, 200, 400, 50, 2},
                            {db::makeAttr(9, 0), 50, 250, 120, 260, -3}};
  out.i16(3);
  out.f32(0).f32(640).f32(0).f32(480);  // the view floats, never read
  for (const auto& l : lines)
    for (float v : l) out.f32(v);
  const float strokes[][5] = {{100, 100, 110, 90, 1}, {110, 90, 120, 100, 1}};
  out.i16(2);
  for (const auto& k : strokes)
    for (float v : k) out.f32(v);
  out.i16(2);
  out.f32(200).f32(150).f32(40).i16(1);
  out.f32(350).f32(300).f32(12.5f).i16(2);
  out.f32(0.25f).i16(3).i16(2).i16('M').i16('M');
  return std::move(out).bytes();
}

// The current layout, written by the program's own writer (its bytes are pinned by the drawing-file tests).
Bytes currentLayout() {
  formats::drawingfile::resetDrawingDatabase();
  auto& s = db::settings;
  db::appendLine(-40, 10, 60, 10, db::makeAttr(7, 0), 1, false);
  db::appendLine(60, 10, 60, -70.25f, db::makeAttr(4, 204), 1, false);
  db::appendLine(0, 0, 5, 5, db::makeAttr(2, 0), -2, false);
  {
    db::StrokeColumns t;
    const auto k = static_cast<std::size_t>(++s.textStrokeCount);
    t.x1[k] = 1;
    t.y1[k] = 2;
    t.x2[k] = 3;
    t.y2[k] = 4;
    t.layer[k] = 1;
  }
  db::appendCircle(20, -20, 15, 1);
  s.unitsName = "IN";
  return formats::drawingfile::writeDrawing();
}

// What the program holds after loading a file, slot by slot.
struct Drawing {
  std::vector<std::vector<float>> lines, strokes, circles;
  int visibleSegments = 0, visibleCircles = 0;
  std::string units;
};

Drawing held() {
  const auto& s = db::settings;
  Drawing d;
  for (int i = 1; i <= s.lineCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const auto& L = db::lines;
    d.lines.push_back({L.x1[k], L.y1[k], L.x2[k], L.y2[k], L.attr[k], L.layer[k]});
  }
  if (s.textStrokeCount > 0) {
    db::StrokeColumns t;
    for (int i = 1; i <= s.textStrokeCount; ++i) {
      const auto k = static_cast<std::size_t>(i);
      d.strokes.push_back({t.x1[k], t.y1[k], t.x2[k], t.y2[k], t.layer[k]});
    }
  }
  for (int i = 1; i <= s.circleCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const auto& C = db::circles;
    d.circles.push_back({C.cx[k], C.cy[k], C.radius[k], static_cast<float>(C.layer[k])});
  }
  d.visibleSegments = static_cast<int>(formats::plotfile::visibleSegments().size());
  d.visibleCircles = static_cast<int>(formats::plotfile::visibleCircles().size());
  d.units = s.unitsName;
  return d;
}

std::string countsOf(const Drawing& d) {
  auto n = [](std::size_t k, const char* one, const char* many) { return std::to_string(k) + " " + (k == 1 ? one : many); };
  return n(d.lines.size(), "line", "lines") + ", " + n(d.circles.size(), "circle", "circles") + ", " +
         n(d.strokes.size(), "text stroke", "text strokes");
}

// Pixels that are not white paper in a greyscale PGM (P5, 8 bits) as pdftoppm writes it; -1 when
// it is not one.  Thin light-coloured lines come out pale at a low resolution.
int inkedPixels(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  if (magic != "P5" || w <= 0 || h <= 0 || max != 255) return -1;
  int dark = 0;
  for (long i = 0; i < static_cast<long>(w) * h; ++i)
    if (in.get() < 250) ++dark;
  return in ? dark : -1;
}

// Each file is converted by a process of its own, starting from the configuration: so is it here.
batch::Loaded freshLoad(const std::string& path) {
  std::string error;
  EXPECT_TRUE(batch::prepare(KORVANE_DATA_DIR, "", error)) << error;
  return batch::load(path);
}

class ConvertTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(batch::prepare(KORVANE_DATA_DIR, "", error)) << error;
  }
  // The inputs of every kind the program reads, in the session, with what loading each one holds.
  std::map<std::string, Drawing> writeInputs(const replay::Session& s) {
    std::map<std::string, Bytes> files;
    for (int v = 0; v <= 3; ++v) files["LAYOUT" + std::to_string(v) + ".DWG"] = recordLayout(v);
    files["LAYOUT4.DWG"] = currentLayout();
    const std::string fixtures = std::string(KORVANE_SOURCE_DIR) + "/tests/files/fixtures/";
    files["MANY.DXF"] = fileBytes(fixtures + "dxf/many_kinds.dxf");
    files["GNUPLOT.PLT"] = fileBytes(fixtures + "plot/gnuplot.plt");
    files["LABELS.PLT"] = fileBytes(fixtures + "plot/labels.plt");
    std::map<std::string, Drawing> expected;
    for (const auto& [name, bytes] : files) {
      s.writeFile(name, std::string(bytes.begin(), bytes.end()));
      const batch::Loaded loaded = freshLoad(s.path(name));
      EXPECT_TRUE(loaded.ok) << name << ": " << loaded.failure;
      expected[name] = held();
    }
    return expected;
  }
};

TEST_F(ConvertTool, EveryInputToEveryOutputReadsBack) {
  replay::Session s;
  const auto expected = writeInputs(s);
  ASSERT_GT(expected.at("LAYOUT4.DWG").lines.size(), 0u);
  ASSERT_GT(expected.at("GNUPLOT.PLT").lines.size(), 0u);
  ASSERT_GT(expected.at("MANY.DXF").strokes.size(), 0u);
  std::string inputs;
  for (const auto& [name, d] : expected) inputs += " " + name;
  const bool pdftoppm = have("pdftoppm"), rsvg = have("rsvg-convert");
  if (!pdftoppm) std::cout << "pdftoppm not installed (poppler-utils): PDF pages not rendered back\n";
  if (!rsvg) std::cout << "rsvg-convert not installed (librsvg2-bin): SVG pages not rendered back\n";

  for (const std::string to : {"dwg", "dxf", "plt", "png", "pdf", "svg"}) {
    SCOPED_TRACE(to);
    const ToolRun r = korvane(s, "convert --to " + to + " --out OUT -j 3" + inputs);
    ASSERT_EQ(r.status, 0) << r.output << r.errors;
    ASSERT_EQ(r.lines.size(), expected.size()) << r.output;
    std::set<std::string> said(r.lines.begin(), r.lines.end());
    for (const auto& [name, d] : expected) {
      SCOPED_TRACE(name);
      const std::string stem = fs::path(name).stem().string();
      std::string lower = stem;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const std::string out = s.path("OUT/" + lower + "." + to);
      const std::string line = name + " -> OUT/" + lower + "." + to + ": " + countsOf(d);
      bool found = false;
      for (const auto& l : said) found = found || l.rfind(line, 0) == 0;
      EXPECT_TRUE(found) << "no line starting \"" << line << "\" in\n" << r.output;
      ASSERT_TRUE(fs::exists(out));

      if (to == std::string("dwg")) {
        // Read back as DL reads it: the same slots exactly.
        const auto report = formats::drawingfile::readDrawing(fileBytes(out));
        EXPECT_EQ(report.version, 4);
        EXPECT_FALSE(report.damaged) << report.note;
        const Drawing back = held();
        EXPECT_EQ(back.lines, d.lines);
        EXPECT_EQ(back.strokes, d.strokes);
        EXPECT_EQ(back.circles, d.circles);
        EXPECT_EQ(back.units, d.units);
      } else if (to == std::string("dxf")) {
        // Read back as RX reads it: every line, stroke and circle, at its place.
        const std::string text = fileText(out);
        const auto reading = formats::dxf::readDxf(text, d.units);
        EXPECT_EQ(reading.lines.size(), d.lines.size());
        EXPECT_EQ(reading.strokes.size(), d.strokes.size());
        EXPECT_EQ(reading.circles.size(), d.circles.size());
        if (!reading.lines.empty() && !d.lines.empty()) {
          const auto& a = reading.lines.front();
          const auto& b = d.lines.front();
          EXPECT_NEAR(a.x1, b[0], 1e-3);
          EXPECT_NEAR(a.y1, b[1], 1e-3);
          EXPECT_NEAR(a.x2, b[2], 1e-3);
          EXPECT_NEAR(a.y2, b[3], 1e-3);
        }
      } else if (to == std::string("plt")) {
        // Read back as LP reads it: one line a visible segment, the visible circles.
        const std::string text = fileText(out);
        const auto plot = formats::plotfile::readPlotFile(text, files::plotStart(), {});
        EXPECT_EQ(plot.count, d.visibleSegments);
        EXPECT_EQ(static_cast<int>(plot.circles.size()), d.visibleCircles);
      } else if (to == std::string("png")) {
        // Read back with libpng: the drawing area as ZA paints it, pixel for pixel.
        const replay::Screen png = replay::readPng(out);
        ASSERT_TRUE(freshLoad(s.path(name)).ok);
        batch::zoomAll();
        const batch::Picture picture = batch::drawingAreaPicture();
        EXPECT_EQ(png.width, picture.width);
        EXPECT_EQ(png.height, picture.height);
        EXPECT_EQ(png.pixels, picture.pixels);
        int drawn = 0;
        for (auto p : png.pixels) drawn += p != 0;
        EXPECT_GT(drawn, 0);
      } else if (to == std::string("pdf") && pdftoppm) {
        const std::string base = s.path("OUT/" + lower + "-page");
        ASSERT_EQ(std::system(("pdftoppm -r 30 -gray -singlefile '" + out + "' '" + base + "'").c_str()), 0);
        EXPECT_GT(inkedPixels(base + ".pgm"), 0) << "a blank page";
      } else if (to == std::string("svg")) {
        EXPECT_NE(fileText(out).find("<path"), std::string::npos);
        if (rsvg) {
          EXPECT_EQ(std::system(("rsvg-convert -o '" + out + ".png' '" + out + "'").c_str()), 0);
        }
      }
    }
  }
}

TEST_F(ConvertTool, ADamagedFileFailsAloneWithItsReason) {
  replay::Session s;
  const Bytes good = currentLayout();
  s.writeFile("GOOD.DWG", std::string(good.begin(), good.end()));
  // The file ends inside its line columns.
  s.writeFile("BAD.DWG", std::string(good.begin(), good.begin() + 60));
  s.writeFile("NOTDXF.DXF", std::string("\x00\x01\x02 not a drawing at all", 23));
  s.writeFile("ALSO.PLT", fileText(std::string(KORVANE_SOURCE_DIR) + "/tests/files/fixtures/plot/gnuplot.plt"));
  const ToolRun r = korvane(s, "convert --to dxf --out OUT BAD.DWG GOOD.DWG NOTDXF.DXF MISSING.DWG ALSO.PLT");
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.lines.size(), 5u) << r.output;
  std::map<std::string, std::string> byInput;
  for (const auto& l : r.lines) byInput[l.substr(0, l.find_first_of(": "))] = l;
  EXPECT_EQ(byInput["BAD.DWG"].rfind("BAD.DWG: Drawing file damaged: ", 0), 0u) << byInput["BAD.DWG"];
  EXPECT_EQ(byInput["MISSING.DWG"], "MISSING.DWG: File (MISSING.DWG) not found");
  EXPECT_EQ(byInput["NOTDXF.DXF"].rfind("NOTDXF.DXF: ", 0), 0u);
  EXPECT_EQ(byInput["GOOD.DWG"].rfind("GOOD.DWG -> OUT/good.dxf: 3 lines, 1 circle, 1 text stroke", 0), 0u)
      << byInput["GOOD.DWG"];
  EXPECT_EQ(byInput["ALSO.PLT"].rfind("ALSO.PLT -> OUT/also.dxf: ", 0), 0u) << byInput["ALSO.PLT"];
  EXPECT_TRUE(fs::exists(s.path("OUT/good.dxf")));
  EXPECT_TRUE(fs::exists(s.path("OUT/also.dxf")));
  EXPECT_FALSE(fs::exists(s.path("OUT/bad.dxf")));
  EXPECT_FALSE(fs::exists(s.path("OUT/notdxf.dxf")));

  // All of them readable: status 0.
  EXPECT_EQ(korvane(s, "convert --to dxf --out OUT GOOD.DWG ALSO.PLT").status, 0);
}

// SOURCE_DATE_EPOCH set for one scope, and unset after it (the runs inherit it).
class SourceDateEpoch {
 public:
  explicit SourceDateEpoch(const char* value) {
    if (value) setenv("SOURCE_DATE_EPOCH", value, 1);
    else unsetenv("SOURCE_DATE_EPOCH");
  }
  ~SourceDateEpoch() { unsetenv("SOURCE_DATE_EPOCH"); }
  SourceDateEpoch(const SourceDateEpoch&) = delete;
  SourceDateEpoch& operator=(const SourceDateEpoch&) = delete;
};

TEST_F(ConvertTool, ParallelWorkersWriteTheSameFilesAsOne) {
  replay::Session s;
  const auto expected = writeInputs(s);
  std::string inputs;
  for (const auto& [name, d] : expected) inputs += " " + name;
  // No date from outside: the pages take their drawings' times, and the runs are a second apart.
  const SourceDateEpoch none(nullptr);
  for (const std::string to : {"dwg", "dxf", "png", "pdf", "svg"}) {
    SCOPED_TRACE(to);
    ASSERT_EQ(korvane(s, "convert --to " + to + " -j 1 --out ONE" + inputs).status, 0);
    if (to == "pdf") std::system("sleep 1.1");
    ASSERT_EQ(korvane(s, "convert --to " + to + " -j 5 --out MANY" + inputs).status, 0);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(s.path("ONE"))) {
      const std::string name = entry.path().filename().string();
      ASSERT_TRUE(fs::exists(s.path("MANY/" + name))) << name;
      EXPECT_TRUE(fileText(entry.path().string()) == fileText(s.path("MANY/" + name))) << name << " differs";
      ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(expected.size()));
    fs::remove_all(s.path("ONE"));
    fs::remove_all(s.path("MANY"));
  }
}

// The date a PDF carries: SOURCE_DATE_EPOCH when set, else the drawing's modification time.
TEST_F(ConvertTool, APageCarriesTheDateOfItsDrawing) {
  replay::Session s;
  const Bytes good = currentLayout();
  s.writeFile("A.DWG", std::string(good.begin(), good.end()));
  fs::last_write_time(s.path("A.DWG"), fs::file_time_type::clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{1000000000}}));
  const struct {
    const char* epoch;
    std::string date;  // as PDF dates write it, whatever writes the page
  } cases[] = {{nullptr, "20010909014640"}, {"1700000000", "20231114221320"}, {"951782400", "20000229000000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.epoch ? c.epoch : "unset");
    const SourceDateEpoch epoch(c.epoch);
    ASSERT_EQ(korvane(s, "convert -o A.PDF A.DWG").status, 0);
    const std::string pdf = fileText(s.path("A.PDF"));
    const auto at = pdf.find("/CreationDate");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(pdf.substr(at, 40).find(c.date), pdf.substr(at, 40).find_first_of("0123456789")) << pdf.substr(at, 40);
  }
}

// Convert's page is PL's, answered as convert's options say: the same bytes, read as DL and RX
// read the drawing.
TEST_F(ConvertTool, PagesAreThoseOfPlAnsweredTheSame) {
  replay::Session s;
  const Bytes good = currentLayout();
  s.writeFile("HOUSE.DWG", std::string(good.begin(), good.end()));
  s.writeFile("MANY.DXF", fileText(std::string(KORVANE_SOURCE_DIR) + "/tests/files/fixtures/dxf/many_kinds.dxf"));
  const SourceDateEpoch epoch("1700000000");
  fs::create_directories(s.path("OUT"));
  const struct {
    std::string load, convertArgs, paper, scale;
  } cases[] = {
      {"type DL\ntype house\nkey Enter\nmove 10 30\n", "HOUSE.DWG", "", ""},
      {"type DL\ntype house\nkey Enter\nmove 10 30\n", "--paper a3p HOUSE.DWG", "a3p", ""},
      {"type DL\ntype house\nkey Enter\nmove 10 30\n", "--paper LETTER --scale 0.5 HOUSE.DWG", "LETTER", "0.5"},
      {"type DL\ntype house\nkey Enter\nmove 10 30\n", "--paper view --scale 0.25 HOUSE.DWG", "view", "0.25"},
      // RX tells what it left out and waits for a key.
      {"type RX\ntype many\nkey Enter\nkey Space\nmove 10 30\n", "--paper TABLOIDL MANY.DXF", "TABLOIDL", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.convertArgs);
    fs::remove(s.path("PAGE.PDF"));
    const auto typed = [](const std::string& t) { return (t.empty() ? "" : "type " + t + "\n") + "key Enter\n"; };
    const auto r = s.run("key Enter\n" + c.load + "type ZA\ntype PL\ntype P\n" + typed(c.paper) + typed(c.scale) +
                         typed("page") + "move 10 30\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_TRUE(s.exists("PAGE.PDF"));
    ASSERT_EQ(korvane(s, "convert -o OUT/convert.pdf " + c.convertArgs).status, 0);
    EXPECT_TRUE(s.readFile("PAGE.PDF") == s.readFile("OUT/convert.pdf")) << "PL's page and convert's differ";
  }
}

// The paper asked for is the page's size, read back by pdfinfo.
TEST_F(ConvertTool, ThePaperOptionGivesThePageAsked) {
  if (!have("pdfinfo")) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed: the pages were not read back";
  replay::Session s;
  const Bytes good = currentLayout();  // a drawing wider than it is high
  s.writeFile("A.DWG", std::string(good.begin(), good.end()));
  const struct {
    std::string args, size;
  } cases[] = {
      {"", "841.89 x 595.276"},                 // A4, lying as the drawing does
      {"--paper a4", "841.89 x 595.276"},
      {"--paper A4P", "595.276 x 841.89"},
      {"--paper a3p", "841.89 x 1190.55"},
      {"--paper A0L", "3370.39 x 2383.94"},
      {"--paper ' letter '", "792 x 612"},
      {"--paper LEGALP", "612 x 1008"},
      {"--paper tabloidp --scale 2", "792 x 1224"},  // cut at the margins, the paper kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    ASSERT_EQ(korvane(s, "convert -o A.PDF " + c.args + " A.DWG").status, 0);
    ASSERT_EQ(std::system(("pdfinfo '" + s.path("A.PDF") + "' >'" + s.path("info") + "'").c_str()), 0);
    const std::string info = fileText(s.path("info"));
    EXPECT_NE(info.find("Page size:       " + c.size + " pts"), std::string::npos) << info;
  }
  const ToolRun r = korvane(s, "convert -o B.PDF --paper B5 A.DWG");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("--paper takes A4"), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(s.path("B.PDF")));
}

TEST_F(ConvertTool, LeavesNothingButItsOutputs) {
  replay::Session s;
  const Bytes good = currentLayout();
  s.writeFile("HOUSE.DWG", std::string(good.begin(), good.end()));
  s.writeFile("NOTES.PLT", fileText(std::string(KORVANE_SOURCE_DIR) + "/tests/files/fixtures/plot/labels.plt"));
  auto listing = [](const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().lexically_relative(dir).string());
    return names;
  };
  const auto dataBefore = listing(KORVANE_DATA_DIR);
  const ToolRun r = korvane(s, "convert --to pdf HOUSE.DWG NOTES.PLT");
  ASSERT_EQ(r.status, 0) << r.output << r.errors;
  EXPECT_EQ(listing(s.dir()), (std::set<std::string>{"HOUSE.DWG", "NOTES.PLT", "house.pdf", "notes.pdf"}));
  EXPECT_EQ(listing(KORVANE_DATA_DIR), dataBefore);
  // Not a terminal: no progress line.
  EXPECT_EQ(r.errors, "");
}

TEST_F(ConvertTool, OnATerminalAProgressLineCountsTheFiles) {
  if (!have("script")) GTEST_SKIP() << "script (bsdutils) is not installed: no terminal to run in";
  replay::Session s;
  const Bytes good = currentLayout();
  s.writeFile("A.DWG", std::string(good.begin(), good.end()));
  s.writeFile("B.DWG", std::string(good.begin(), good.begin() + 50));
  // script gives the program a terminal and copies what it shows to the typescript file.
  const std::string cmd = "cd '" + s.dir() + "' && script -q -e -c \"'" + std::string(KORVANE_BINARY) +
                          "' convert --to dxf -j 1 B.DWG A.DWG\" '" + s.path("typescript") + "' >/dev/null 2>&1";
  std::system(cmd.c_str());
  const std::string shown = s.readFile("typescript");
  EXPECT_NE(shown.find("\r1/2 done, 1 failed"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r2/2 done, 1 failed"), std::string::npos) << shown;
  // The result lines are whole: the progress line is wiped before each.
  EXPECT_NE(shown.find("\r\033[KA.DWG -> a.dxf: 3 lines"), std::string::npos) << shown;
}

TEST_F(ConvertTool, AThumbnailGoesToTheNamedFileWithinTheSize) {
  replay::Session s;
  const Bytes good = currentLayout();
  s.writeFile("HOUSE.DWG", std::string(good.begin(), good.end()));
  for (const int size : {16, 128, 256, 5000}) {
    SCOPED_TRACE(size);
    const std::string name = "thumb" + std::to_string(size) + ".png";
    const ToolRun r = korvane(s, "convert --to png --size " + std::to_string(size) + " -o " + name + " HOUSE.DWG");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.lines, (std::vector<std::string>{"HOUSE.DWG -> " + name + ": 3 lines, 1 circle, 1 text stroke"}));
    const replay::Screen png = replay::readPng(s.path(name));
    ASSERT_GT(png.width, 0);
    EXPECT_LE(std::max(png.width, png.height), size);
    EXPECT_EQ(std::max(png.width, png.height), std::min(size, 638));
    int drawn = 0;
    for (auto p : png.pixels) drawn += p != 0;
    EXPECT_GT(drawn, 0) << "the lines vanished in the shrinking";
  }
}

TEST_F(ConvertTool, WithoutToTheOutputFileNamesTheFormat) {
  replay::Session s;
  const Bytes good = currentLayout();
  s.writeFile("HOUSE.DWG", std::string(good.begin(), good.end()));
  const struct {
    std::string args, file, starts;
  } cases[] = {
      {"-o plan.dxf", "plan.dxf", "  0\r\nSECTION"},
      {"-o plan.PNG", "plan.PNG", "\x89PNG"},
      {"-o plan.svg", "plan.svg", "<?xml"},
      {"-o plan", "plan", "%PDF"},                       // no extension: the default
      {"--to dxf -o plan.pdf", "plan.pdf", "  0\r\nSECTION"},  // --to wins
      {"", "house.pdf", "%PDF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    ASSERT_EQ(korvane(s, "convert " + c.args + " HOUSE.DWG").status, 0);
    EXPECT_EQ(s.readFile(c.file).rfind(c.starts, 0), 0u) << s.readFile(c.file).substr(0, 20);
    fs::remove(s.path(c.file));
  }
}

TEST_F(ConvertTool, WrongCommandLinesAreRefused) {
  replay::Session s;
  const Bytes good = currentLayout();
  s.writeFile("A.DWG", std::string(good.begin(), good.end()));
  s.writeFile("B.DWG", std::string(good.begin(), good.end()));
  const struct {
    std::string args, says;
  } cases[] = {
      {"convert --to jpg A.DWG", "--to takes dxf, pdf, svg, plt, png or dwg"},
      {"convert -o X.PDF A.DWG B.DWG", "-o names the output of a single input"},
      {"convert -j 0 A.DWG", "-j needs a whole number"},
      {"convert --scale -1 A.DWG", "--scale needs millimetres"},
      {"convert", "no files to convert"},
      {"convert --config NOSUCH.FIL A.DWG", "NOSUCH.FIL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun r = korvane(s, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
  }
  // Two inputs that would write one output: the second is not converted.
  s.writeFile("SUB/A.DWG", std::string(good.begin(), good.end()));
  const ToolRun r = korvane(s, "convert --to dxf A.DWG SUB/A.DWG");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::set<std::string>(r.lines.begin(), r.lines.end()),
            (std::set<std::string>{"A.DWG -> a.dxf: 3 lines, 1 circle, 1 text stroke",
                                   "SUB/A.DWG: a.dxf is written from A.DWG already, not converted"}));
  EXPECT_NE(korvane(s, "convert --help").output.find("-o FILE"), std::string::npos);
}

TEST_F(ConvertTool, TheConfigDecidesTheTextOfAPlot) {
  replay::Session s;
  s.writeFile("L.PLT", fileText(std::string(KORVANE_SOURCE_DIR) + "/tests/files/fixtures/plot/labels.plt"));
  // Item 10 is the text size: a plot's labels are placed in it until the file sets its own.
  s.writeFile("BIG.FIL", fixtures::shippedConfigWith({{10, " 40 "}}));
  ASSERT_EQ(korvane(s, "convert --to dwg --out A L.PLT").status, 0);
  ASSERT_EQ(korvane(s, "convert --to dwg --out B --config BIG.FIL L.PLT").status, 0);
  EXPECT_NE(fileText(s.path("A/l.dwg")), fileText(s.path("B/l.dwg")));
}

TEST(Shrink, ThinLinesStayAndTheLongerSideFits) {
  batch::Picture p;
  p.width = 400;
  p.height = 100;
  p.pixels.assign(400 * 100, 0);
  for (int x = 0; x < 400; ++x) p.pixels[static_cast<std::size_t>(50 * 400 + x)] = 12;  // one row of colour 12
  p.pixels[static_cast<std::size_t>(10 * 400 + 7)] = 3;                                 // and a lone pixel
  const batch::Picture small = batch::shrink(p, 40);
  EXPECT_EQ(small.width, 40);
  EXPECT_EQ(small.height, 10);
  int twelve = 0, three = 0;
  for (auto c : small.pixels) {
    twelve += c == 12;
    three += c == 3;
  }
  EXPECT_EQ(twelve, 40);  // the row survives whole
  EXPECT_EQ(three, 1);
  EXPECT_EQ(batch::shrink(p, 1000).pixels, p.pixels);  // never enlarged
}

TEST_F(ConvertTool, InfoJsonReadsBack) {
  replay::Session s;
  const Bytes record = recordLayout(3);
  s.writeFile("OLD.DWG", std::string(record.begin(), record.end()));
  const ToolRun r = korvane(s, "info --json OLD.DWG");
  ASSERT_EQ(r.status, 0) << r.errors;
  const nlohmann::json j = nlohmann::json::parse(r.output);
  EXPECT_EQ(j["kind"], "drawing");
  EXPECT_EQ(j["layout"], 3);
  EXPECT_EQ(j["damaged"], false);
  EXPECT_EQ(j["lines"], 3);
  EXPECT_EQ(j["textStrokes"], 2);
  EXPECT_EQ(j["circles"], 2);
  EXPECT_EQ(j["units"], "MM");
  EXPECT_EQ(j["decimalPlaces"], 3);
  ASSERT_TRUE(j["extents"].is_object());
  EXPECT_FLOAT_EQ(j["extents"]["xMin"].get<float>(), 10);
  EXPECT_FLOAT_EQ(j["extents"]["xMax"].get<float>(), 400);
  std::map<int, std::pair<int, bool>> layers;  // layer -> lines, hidden
  for (const auto& l : j["layers"]) layers[l["layer"].get<int>()] = {l["lines"].get<int>(), l["hidden"].get<bool>()};
  EXPECT_EQ(layers, (std::map<int, std::pair<int, bool>>{{1, {1, false}}, {2, {1, false}}, {3, {1, true}}}));
  // The file is not touched.
  EXPECT_EQ(s.readFile("OLD.DWG"), std::string(record.begin(), record.end()));

  // Damage is reported with the program's words, and the status says it.
  s.writeFile("BAD.DWG", std::string(record.begin(), record.begin() + 40));
  const ToolRun bad = korvane(s, "info --json BAD.DWG");
  EXPECT_EQ(bad.status, 1);
  const nlohmann::json b = nlohmann::json::parse(bad.output);
  EXPECT_EQ(b["damaged"], true);
  EXPECT_EQ(b["failure"].get<std::string>().rfind("Drawing file damaged: ", 0), 0u) << b["failure"];

  const ToolRun text = korvane(s, "info OLD.DWG");
  EXPECT_NE(text.output.find("Layout: 3\n"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("Layers: 1 2 3 (hidden)\n"), std::string::npos) << text.output;
}

}  // namespace
