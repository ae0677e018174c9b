// HP-GL plot files read and written directly: the field reader, the direct pass, the conversion, the full reader, PL's writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "core/database.h"
#include "formats/plotfile.h"

#include "support/fixtures.h"

namespace pf = formats::plotfile;

namespace {

pf::Plot fresh(int capacity = 12000, int colour = 15) { return pf::Plot(capacity, 300, colour, 1.0f, 1.0f); }
bool never() { return false; }

std::string fixture(const std::string& name) { return fixtures::plot(name); }

// The lines of a reading with their ends in the stored order (x1 <= x2), as LP leaves them.
struct Seg {
  float x1, y1, x2, y2;
  int colour;
};
std::vector<Seg> normalised(const pf::Plot& p) {
  std::vector<Seg> out;
  for (int i = 1; i <= p.count; ++i) {
    pf::Slot s = p.slots[static_cast<std::size_t>(i)];
    if (s.x1 > s.x2) std::swap(s.x1, s.x2), std::swap(s.y1, s.y2);
    out.push_back({s.x1, s.y1, s.x2, s.y2, s.colour});
  }
  return out;
}

void expectSeg(const Seg& s, float x1, float y1, float x2, float y2, int colour, const std::string& what) {
  EXPECT_NEAR(s.x1, x1, 1e-4) << what;
  EXPECT_NEAR(s.y1, y1, 1e-4) << what;
  EXPECT_NEAR(s.x2, x2, 1e-4) << what;
  EXPECT_NEAR(s.y2, y2, 1e-4) << what;
  EXPECT_EQ(s.colour, colour) << what;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace

TEST(PlotFieldReader, FieldsEndAtCommasAndLineEndsAndQuotesHoldCommas) {
  pf::FieldReader in("  PU 100,200;\r\nIN;\n\"A, B\" tail,x\rlast");
  EXPECT_EQ(in.text(), "PU 100");
  EXPECT_EQ(in.number(), 200.0) << "the number read takes the leading number and the whole field";
  EXPECT_EQ(in.text(), "IN;");
  EXPECT_EQ(in.text(), "A, B") << "what follows the closing quote is dropped";
  EXPECT_EQ(in.text(), "x");
  EXPECT_FALSE(in.atEnd());
  EXPECT_EQ(in.text(), "last");
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(in.text(), "") << "nothing is read past the end";
  EXPECT_EQ(in.number(), 0.0);

  pf::FieldReader z("SP1;\r\n\x1aPD 5,5\r\n");
  EXPECT_EQ(z.text(), "SP1;");
  EXPECT_TRUE(z.atEnd()) << "Ctrl-Z ends a DOS text file";
}

TEST(PlotFieldReader, TheFirstFieldDecidesTheWayIn) {
  EXPECT_FALSE(pf::firstFieldTooLong("IN;\r\nSP1;"));
  EXPECT_FALSE(pf::firstFieldTooLong("IN;SP1;PU;PA100,200;PD300,400;PU;")) << "its first field is IN;SP1;PU;PA100";
  EXPECT_TRUE(pf::firstFieldTooLong("IN;SP1;PU;PW0.35;PA100,200;"));
}

TEST(PlotColours, PenNumbersGiveLineColours) {
  struct Case {
    double pen;
    int colour;
  } cases[] = {{-3, 14}, {0, 14}, {1, 14}, {1.9, 14}, {2, 2}, {3, 3}, {15, 15}, {16, 0}, {17, 1}, {33, 1}, {2.5, 2}, {1e30, 0}};
  for (const auto& c : cases) EXPECT_EQ(pf::penColour(c.pen), c.colour) << c.pen;
  for (int colour = 0; colour <= 15; ++colour) EXPECT_EQ(pf::penColour(pf::colourPen(colour)), colour) << colour;
}

// The cases the old reader's layout is known by, read by the direct pass.
TEST(PlotDirectPass, TheReadersOwnLayout) {
  {
    pf::Plot p = fresh();
    pf::directPass("IN;\r\nSP1;\r\nPU 100,200;\r\nPD 300,400;\r\n", true, p, never);
    ASSERT_EQ(p.count, 1);
    expectSeg(normalised(p)[0], 5, 340, 15, 330, 14, "pen 1 draws in 14");
  }
  {
    pf::Plot p = fresh();
    pf::directPass("IN;\r\nSP3;\r\nPU 100,200;\r\nPD 300,400;\r\n", true, p, never);
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.slots[1].colour, 3);
    EXPECT_EQ(p.colour, 3);
  }
  {
    pf::Plot p = fresh();
    pf::directPass("SP1;\r\nPU 100,200;\r\nPD 300,400;\r\n", true, p, never);
    EXPECT_EQ(p.count, 0) << "the first field (here the pen selection) is only the length test";
  }
  {
    pf::Plot p = fresh();
    pf::directPass("IN;\r\nSP0;\r\nPU 100,200;\r\nPD 300,400;\r\n", true, p, never);
    EXPECT_EQ(p.count, 0) << "no pen above 0: no lines";
  }
  {
    pf::Plot p = fresh();
    pf::directPass("IN;\r\nSP;SP2;\r\nPU 100,200;\r\nPD 300,400;\r\n", true, p, never);
    ASSERT_EQ(p.count, 1) << "SP without a pen, then a second SP";
    EXPECT_EQ(p.slots[1].colour, 2);
  }
  {
    pf::Plot p = fresh();
    pf::directPass("IN;\r\nSP2;\r\nPU 100,200;\r\nPD 300,400;\r\nPD 500,100;\r\n", true, p, never);
    ASSERT_EQ(p.count, 2) << "two pen-down points after one pen-up: two joined lines";
    expectSeg(normalised(p)[0], 5, 340, 15, 330, 2, "first");
    expectSeg(normalised(p)[1], 15, 330, 25, 345, 2, "second starts where the first ends");
  }
  {
    pf::Plot p = fresh();
    pf::directPass("IN;\r\nSP1;\r\nPU 100,200;\r\nPU;LBTEXT\r\n", true, p, never);
    EXPECT_EQ(p.count, 0);
    ASSERT_EQ(p.labels.size(), 1u);
    EXPECT_EQ(p.labels[0].text, "TEXT");
    EXPECT_FLOAT_EQ(p.labels[0].x, 5);
    EXPECT_FLOAT_EQ(p.labels[0].y, 340);
  }
  {
    pf::Plot p = fresh();
    pf::directPass("IN;\r\nSI.5\r\n", true, p, never);
    EXPECT_NEAR(p.textSize, 1.923, 1e-3);
    EXPECT_NEAR(p.textSize / 0.125, 15.4, 0.05) << "the entered size";
  }
}

TEST(PlotDirectPass, PenUpAndAbsoluteMovesKeepTheStartWaitingInTheNextSlot) {
  pf::Plot p = fresh();
  pf::directPass("IN;\r\nSP5;\r\nPU;PA100,200;\r\nPD;PA300,400;\r\nPA500,400;\r\nPU 700,800;\r\n", true, p, never);
  ASSERT_EQ(p.count, 2);
  expectSeg(normalised(p)[0], 5, 340, 15, 330, 5, "PU;PA then PD;PA");
  expectSeg(normalised(p)[1], 15, 330, 25, 330, 5, "an absolute move with the pen down continues");
  EXPECT_FLOAT_EQ(p.slots[3].x1, 35) << "the last pen-up point is the next line's start";
  EXPECT_FLOAT_EQ(p.slots[3].y1, 310);
}

TEST(PlotConversion, OneLineIsRewrittenOneInstructionPerLine) {
  const std::string file = "IN;SP1;PU;PA100,200;PD300,400;PU;";
  pf::Plot first = fresh();
  pf::directPass(file, true, first, never);
  EXPECT_EQ(first.count, 0) << "its first field is skipped and the rest stores nothing";
  const std::string work = pf::convert(file);
  EXPECT_EQ(lines(work), (std::vector<std::string>{"SP1;PU;PA100", "PU 100,200", "PD 300,400", "PU;"}));
  EXPECT_NE(work.find("\r\n"), std::string::npos) << "a DOS text file";
  pf::Plot second = fresh();
  pf::directPass(work, false, second, never);
  ASSERT_EQ(second.count, 1);
  expectSeg(normalised(second)[0], 5, 340, 15, 330, 14, "after conversion");
}

TEST(PlotConversion, AFieldWithoutItsSemicolonIsLostAndTheRestGoesOn) {
  // "PD300" asks for the next field up to its ";": "400" has none, so PD300 stays as it was.
  EXPECT_EQ(lines(pf::convert("SP2;PD300,400\r\nPU5,6;\r\n")),
            (std::vector<std::string>{"SP2;PD300", "SP2;PD300", "PU 5,6"}));
}

TEST(PlotDirectPass, EscEndsTheReadingAndWhatWasReadStays) {
  const std::string file = "IN;\r\nSP2;\r\nPU 0,0;\r\nPD 100,0;\r\nPD 200,0;\r\nPD 300,0;\r\nPD 400,0;\r\n";
  // Polled at the first field and every kPollEvery fields after.
  int polls = 0;
  pf::Plot p = fresh();
  pf::directPass(file, true, p, [&] { return ++polls == 1; });
  EXPECT_TRUE(p.escaped);
  EXPECT_EQ(p.count, 0);
  EXPECT_EQ(polls, 1);
  std::string longFile = "IN;\r\nSP2;\r\nPU 0,0;\r\n";
  for (int k = 1; k <= 100; ++k) longFile += "PD " + std::to_string(k * 10) + ",0;\r\n";
  polls = 0;
  pf::Plot some = fresh();
  pf::directPass(longFile, true, some, [&] { return ++polls == 2; });
  EXPECT_TRUE(some.escaped);
  // Fields: SP2; | PU 0 | PD 10 | ... (each y read with its move): the second poll is at field 65.
  EXPECT_EQ(some.count, pf::kPollEvery - 2) << "the lines read before the Esc stay";

  pf::Plot all = fresh();
  pf::directPass(file, true, all, never);
  EXPECT_EQ(all.count, 4);
}

TEST(PlotDirectPass, AFullLineStoreStopsTheReading) {
  std::string file = "IN;\r\nSP2;\r\nPU 0,0;\r\n";
  for (int i = 1; i <= 20; ++i) file += "PD " + std::to_string(i * 10) + ",0;\r\n";
  pf::Plot p = fresh(6);
  pf::directPass(file, true, p, never);
  EXPECT_EQ(p.count, 5) << "lineCount + 1 reaches lineCapacity";
  pf::Plot h = pf::readHpgl(file, fresh(6), never);
  EXPECT_EQ(h.count, 5) << "the full reader stops at the same place";
  EXPECT_TRUE(pf::sameDrawing(p, h));
}

// The full reader on the layouts that plotting programs write, hand-made and generated.  The
// expected figures are read off the files: the first and the last pen-down segment (ends in the
// stored order) and the counts of pen-down segments, circles and labels.
TEST(PlotFullReader, RealWorldLayouts) {
  struct Case {
    const char* file;
    int segments, circles, labels;
    Seg first, last;
  } cases[] = {
      // "PD200,0,200,100,0,100,0,0": four sides from one instruction.
      {"multipr.plt", 4, 0, 0, {0, 350, 10, 350, 2}, {0, 345, 0, 350, 2}},
      // PR: PD200,0,0,200 from (1000,1000), then PU-200,0 and PD-200,-200.
      {"relative.plt", 3, 0, 0, {50, 300, 60, 300, 3}, {40, 300, 50, 290, 3}},
      // Only "SP4;PU100,100;PD300,100;" and "PD300,300;" draw, in the user units of SC0,10000,0,7500
      // on the A4 sheet's P1 (603,521) and P2 (10603,7721).
      {"unknown.plt", 2, 0, 0, {35.15f, 319.15f, 45.15f, 319.15f, 4}, {45.15f, 319.15f, 45.15f, 309.55f, 4}},
      // pstoedit: "PU1411,1411;PD4233,1411;..." on one line, "LBHello^C;", a circle as PD points,
      // "SP;" at the end.
      {"pstoedit.plt", 43, 0, 1, {70.55f, 279.45f, 211.65f, 279.45f, 14}, {176.35f, -1.0f, 176.35f, -2.75f, 14}},
      // gnuplot: escapes, "PU;PA..." / "PD;PA..." and bare "PA" lines, labels ended by ETX, "PUSP0;".
      // Its SC0,10000,0,7500 on the A4 sheet: x + 603, y * 0.96 + 521.
      {"gnuplot.plt", 238, 0, 16, {39.9f, 318.19f, 45.25f, 318.19f, 14}, {39.9f, -33.122f, 525.6f, -33.122f, 14}},
      // plotutils (HP-GL/2): an EA rectangle first, PA with many pairs in polygon mode, CI circles,
      // all in the user units of IP0,0,8128,8128;SC0,10000,0,10000 (0.8128 plotter units each).
      {"plotutil.plt", 810, 4, 0, {81.28f, 268.72f, 325.12f, 268.72f, 14}, {243.84f, 207.76f, 325.12f, 24.88f, 14}},
  };
  for (const auto& c : cases) {
    const pf::Plot p = pf::readHpgl(fixture(c.file), fresh(), never);
    EXPECT_EQ(p.count, c.segments) << c.file;
    EXPECT_EQ(static_cast<int>(p.circles.size()), c.circles) << c.file;
    EXPECT_EQ(static_cast<int>(p.labels.size()), c.labels) << c.file;
    EXPECT_FALSE(p.escaped);
    if (p.count < 1) continue;
    const auto segs = normalised(p);
    expectSeg(segs.front(), c.first.x1, c.first.y1, c.first.x2, c.first.y2, c.first.colour, std::string(c.file) + " first");
    expectSeg(segs.back(), c.last.x1, c.last.y1, c.last.x2, c.last.y2, c.last.colour, std::string(c.file) + " last");
  }
  const pf::Plot utils = pf::readHpgl(fixture("plotutil.plt"), fresh(), never);
  ASSERT_EQ(utils.circles.size(), 4u);
  EXPECT_NEAR(utils.circles[0].cx, 81.28, 1e-4) << "CI56 at PA2000,2000";
  EXPECT_NEAR(utils.circles[0].cy, 268.72, 1e-4);
  EXPECT_NEAR(utils.circles[0].radius, 56 * 0.8128 / 20, 1e-4);
  const pf::Plot gnuplot = pf::readHpgl(fixture("gnuplot.plt"), fresh(), never);
  EXPECT_EQ(gnuplot.labels[0].text, "-1") << "LB-1^C";
  EXPECT_NEAR(gnuplot.labels[0].x, (105 + 603) / 20.0, 1e-4) << "at PU;PA105,105";
  EXPECT_EQ(gnuplot.colour, 14) << "SP0 at the end";
}

TEST(PlotFullReader, LabelsTakeThePenAndMoveItOn) {
  pf::Plot start = fresh();
  start.textSize = 2;
  const pf::Plot p = pf::readHpgl(fixture("labels.plt"), start, never);
  ASSERT_EQ(p.labels.size(), 2u);
  EXPECT_EQ(p.labels[0].text, "Hello");
  EXPECT_FLOAT_EQ(p.labels[0].x, 5);
  EXPECT_FLOAT_EQ(p.labels[0].y, 340);
  EXPECT_EQ(p.labels[1].text, "World") << "ended by the DT character";
  EXPECT_FLOAT_EQ(p.labels[1].x, 15);
  EXPECT_EQ(p.count, 0);

  // After a label the pen stands past its characters: 7.6 glyph units each.
  const pf::Plot after = pf::readHpgl("IN;SP2;PU0,0;LBab\x03PD;PR0,20;", start, never);
  ASSERT_EQ(after.count, 1);
  EXPECT_NEAR(after.slots[1].x1, 2 * 7.6 * 2, 1e-4);
  EXPECT_NEAR(after.slots[1].x2, 2 * 7.6 * 2, 1e-4);
  EXPECT_NEAR(after.slots[1].y2, 349, 1e-4);
  // Control characters would be keys to the text placer: they are left out.
  EXPECT_EQ(pf::readHpgl("LBa\bb\tc\x03", start, never).labels[0].text, "abc");
}

TEST(PlotFullReader, ThePenInHandDecidesWhatDraws) {
  // No pen, the pen put away, then a pen again.
  const pf::Plot p = pf::readHpgl("IN;PU0,0;PD100,0;SP2;PD200,0;SP0;PD300,0;SP3;PD400,0;", fresh(), never);
  ASSERT_EQ(p.count, 2);
  expectSeg(normalised(p)[0], 5, 350, 10, 350, 2, "pen 2");
  expectSeg(normalised(p)[1], 15, 350, 20, 350, 3, "pen 3, from where the pen was moved without drawing");
  // Rectangles and arcs are pen-down segments too.
  const pf::Plot shapes = pf::readHpgl("IN;SP2;PA0,0;ER200,100;PU200,0;PD;AA0,0,90,30;", fresh(), never);
  ASSERT_EQ(shapes.count, 4 + 3);
  expectSeg(normalised(shapes)[1], 10, 350, 10, 345, 2, "ER: the second side");
  // AA: 90 degrees about the origin from (200, 0) in chords of 30; the last from 60 degrees to (0, 200).
  expectSeg(normalised(shapes)[6], 0, 340, 5, 350 - 173.20508f / 20, 2, "AA: the last chord");
}

TEST(PlotFullReader, DamagedBytesNeverReadPastTheFileNorBreakTheDrawing) {
  std::mt19937 random(7);
  const std::string seeds[] = {fixture("gnuplot.plt"), fixture("plotutil.plt"), fixture("labels.plt")};
  for (int round = 0; round < 200; ++round) {
    std::string file = seeds[round % 3];
    for (int k = 0; k < 20; ++k) file[random() % file.size()] = static_cast<char>(random() % 256);
    file.resize(random() % file.size());
    const pf::Plot p = pf::readHpgl(file, fresh(300), never);
    ASSERT_LE(p.count, 299);
    for (int i = 1; i <= p.count; ++i) {
      const auto& s = p.slots[static_cast<std::size_t>(i)];
      ASSERT_TRUE(std::isfinite(s.x1) && std::isfinite(s.y1) && std::isfinite(s.x2) && std::isfinite(s.y2));
      ASSERT_GE(s.colour, 0);
      ASSERT_LE(s.colour, 15);
    }
    pf::Plot d = fresh(300);
    pf::directPass(file, true, d, never);
    ASSERT_LE(d.count, 299);
    pf::directPass(pf::convert(file), false, d, never);
    ASSERT_LE(d.count, 299);
  }
  // Digits beyond any float stay finite.
  const pf::Plot huge = pf::readHpgl("SP1;PD" + std::string(400, '9') + ",-" + std::string(400, '9') + ";", fresh(), never);
  ASSERT_EQ(huge.count, 1);
  EXPECT_FLOAT_EQ(huge.slots[1].x2, static_cast<float>(pf::kPlotterLimit) / 20.0f);
}

TEST(PlotReadings, TheSameDrawing) {
  pf::Plot a = fresh(10);
  a.count = 1;
  a.slots[1] = {1, 2, 3, 4, 5};
  a.labels.push_back({1, 1, "A", 1});
  struct Case {
    const char* what;
    void (*change)(pf::Plot&);
    bool same;
  } cases[] = {
      {"itself", [](pf::Plot&) {}, true},
      {"ends the other way round", [](pf::Plot& p) { p.slots[1] = {3, 4, 1, 2, 5}; }, true},
      {"a ten-thousandth off", [](pf::Plot& p) { p.slots[1].x1 += 1e-4f; }, true},
      {"a hundredth off", [](pf::Plot& p) { p.slots[1].y2 += 0.01f; }, false},
      {"another colour", [](pf::Plot& p) { p.slots[1].colour = 6; }, false},
      {"one line more", [](pf::Plot& p) { p.count = 2; }, false},
      {"another label text", [](pf::Plot& p) { p.labels[0].text = "B"; }, false},
      {"another label size", [](pf::Plot& p) { p.labels[0].textSize = 2; }, false},
      {"a circle more", [](pf::Plot& p) { p.circles.push_back({0, 0, 1}); }, false},
      {"only the settings differ", [](pf::Plot& p) { p.colour = 3, p.textSize = 9; }, true},
  };
  for (const auto& c : cases) {
    pf::Plot b = a;
    c.change(b);
    EXPECT_EQ(pf::sameDrawing(a, b), c.same) << c.what;
  }
}

// PL's HP-GL reads back as the same lines, whichever reader reads it.
TEST(PlotWriter, WhatPlWritesLpReadsBack) {
  const std::vector<pf::Segment> segments = {
      {10, 20, 110, 20, 2, false},   {110, 20, 110, 120, 2, false},  // a chain: one PU, two PD
      {300.3f, 50.26f, 200.01f, 80, 9, true},                       // dashed, drawn right to left
      {5, 5, 5, 5, 12, false},                                      // a dot
      {-40.5f, 400, -10, 420.75f, 0, false}, {0, 0, 30, -30, 1, false},
      {110, 120, 60, 170, 2, false},  // continues the chain of colour 2 after other colours
  };
  const std::vector<pf::Circle> circles = {{100, 100, 25}};
  const std::string hpgl = pf::writeHpgl(segments, circles);
  EXPECT_EQ(hpgl.rfind("IN;\r\n", 0), 0u) << "the first field is only the length test";
  EXPECT_NE(hpgl.find("SP16;"), std::string::npos) << "colour 0";
  EXPECT_NE(hpgl.find("SP17;"), std::string::npos) << "colour 1";
  EXPECT_NE(hpgl.find("LT2,1;"), std::string::npos) << "dashed lines dash on a plotter";
  EXPECT_EQ(hpgl.find("SP2;"), hpgl.rfind("SP2;")) << "each pen once";

  pf::Plot direct = fresh();
  pf::directPass(hpgl, true, direct, never);
  const pf::Plot full = pf::readHpgl(hpgl, fresh(), never);
  ASSERT_EQ(full.circles.size(), 1u);
  EXPECT_NEAR(full.circles[0].cx, 100, 0.05);
  EXPECT_NEAR(full.circles[0].radius, 25, 0.05);
  for (const pf::Plot* p : {static_cast<const pf::Plot*>(&direct), &full}) {
    ASSERT_EQ(p->count, static_cast<int>(segments.size()));
    // Grouped by pen in the order the pens first draw: 2, 2, 2, 9, 12, 0, 1.
    const int order[] = {0, 1, 6, 2, 3, 4, 5};
    const auto got = normalised(*p);
    for (int i = 0; i < 7; ++i) {
      pf::Segment want = segments[static_cast<std::size_t>(order[i])];
      if (want.x1 > want.x2) std::swap(want.x1, want.x2), std::swap(want.y1, want.y2);
      const Seg& g = got[static_cast<std::size_t>(i)];
      EXPECT_NEAR(g.x1, want.x1, 0.05) << i;
      EXPECT_NEAR(g.y1, want.y1, 0.05) << i;
      EXPECT_NEAR(g.x2, want.x2, 0.05) << i;
      EXPECT_NEAR(g.y2, want.y2, 0.05) << i;
      EXPECT_EQ(g.colour, want.colour) << i;
    }
  }
  // The chain of colour 2 is one pen-up and three pen-down moves.
  const auto sp2 = hpgl.find("SP2;");
  const auto nextPen = hpgl.find("SP", sp2 + 1);
  const std::string pen2 = hpgl.substr(sp2, nextPen - sp2);
  EXPECT_EQ(std::count(pen2.begin(), pen2.end(), 'U'), 1) << pen2;
  EXPECT_EQ(lines(pen2), (std::vector<std::string>{"SP2;", "LT;", "PU;PA200,6600;", "PD 2200,6600;", "PD 2200,4600;",
                                                   "PD 1200,3600;"}));
}

TEST(PlotWriter, OnlyVisibleLayersArePlotted) {
  db::settings = db::Settings{};
  db::createTables();
  auto& s = db::settings;
  auto& l = db::lines;
  const float rows[][6] = {{1, 2, 3, 4, 9.0f, 1}, {5, 6, 7, 8, 10.204f, -2}, {9, 10, 11, 12, 11.204f, 3}};
  for (int i = 1; i <= 3; ++i) {
    const auto k = static_cast<std::size_t>(i);
    l.x1[k] = rows[i - 1][0], l.y1[k] = rows[i - 1][1], l.x2[k] = rows[i - 1][2], l.y2[k] = rows[i - 1][3];
    l.attr[k] = rows[i - 1][4], l.layer[k] = rows[i - 1][5];
  }
  s.lineCount = 3;
  db::strokes.x1[1] = 20, db::strokes.x2[1] = 21, db::strokes.layer[1] = 1;
  db::strokes.x1[2] = 30, db::strokes.x2[2] = 31, db::strokes.layer[2] = -1;
  s.textStrokeCount = 2;
  db::circles.cx[1] = 40, db::circles.radius[1] = 5, db::circles.layer[1] = 1;
  db::circles.cx[2] = 50, db::circles.radius[2] = 5, db::circles.layer[2] = -1;
  s.circleCount = 2;
  const auto segments = pf::visibleSegments();
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].x1, 1);
  EXPECT_EQ(segments[0].colour, 9);
  EXPECT_FALSE(segments[0].dashed);
  EXPECT_EQ(segments[1].x1, 9) << "the hidden layer's line is left out";
  EXPECT_EQ(segments[1].colour, 11);
  EXPECT_TRUE(segments[1].dashed);
  EXPECT_EQ(segments[2].x1, 20) << "a stroke, in colour 7";
  EXPECT_EQ(segments[2].colour, 7);
  const auto circles = pf::visibleCircles();
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].cx, 40);
}
