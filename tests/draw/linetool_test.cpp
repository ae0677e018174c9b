// The line tool as a draftsman uses it: chains, square lines, double lines, arrow pointers, SL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/littleendian.h"
#include "support/replay.h"

using replay::Session;

namespace {
using Line = std::array<float, 6>;

// Slots come out in stored order, which the tests rely on when they index the result. In each
// slot, elements 0 to 3 are x1, y1, x2, y2 and element 4 is the colour.
std::vector<Line> lines(const replay::Result& r) {
  std::vector<Line> out;
  for (const auto& l : r.dump["lines"]) {
    Line v{};
    for (int k = 0; k < 6; ++k) v[static_cast<std::size_t>(k)] = l[static_cast<std::size_t>(k)].get<float>();
    out.push_back(v);
  }
  return out;
}

// The final mouse move keeps the crosshair away from the checked pixels.
const char* kPark = "move 600 390\n";

// Ends are compared in stored order, so a line whose two ends are swapped fails even though it
// covers the same pixels. Colour and the sixth value are not looked at here.
void expectLine(const Line& l, float x1, float y1, float x2, float y2, const char* what) {
  EXPECT_FLOAT_EQ(l[0], x1) << what;
  EXPECT_FLOAT_EQ(l[1], y1) << what;
  EXPECT_FLOAT_EQ(l[2], x2) << what;
  EXPECT_FLOAT_EQ(l[3], y2) << what;
}
}  // namespace

// Normalising swaps the ends so that the smaller x comes first: the segment clicked from (200,
// 250) to (150, 300) is stored as 150, 300, 200, 250. With equal x nothing is swapped. Typed y
// counts upwards while screen y counts downwards, so "0,50" from (150, 200) ends at y 150. With
// Ctrl the longer direction wins: from (100, 200) to (150, 300) the offsets are 50 and 100, so x
// stays at 100. In the middle-button cases the click at (300, 300) comes after the chain has ended
// and adds no segment.
TEST(LineTool, ClickedAndTypedChainsAreStoredNormalised) {
  struct Case {
    const char* what;
    std::string events;
    std::vector<std::array<float, 4>> expected;
  } cases[] = {
      {"clicked chain", "click left 100 200\nclick left 200 250\nclick left 150 300\n",
       {{100, 200, 200, 250}, {150, 300, 200, 250}}},
      {"right to left", "click left 300 200\nclick left 100 200\n", {{100, 200, 300, 200}}},
      {"vertical keeps its order", "click left 200 300\nclick left 200 100\n", {{200, 300, 200, 100}}},
      {"typed offsets chain from point to point", "click left 100 200\ntype 50,0\nkey Enter\ntype 0,50\nkey Enter\n",
       {{100, 200, 150, 200}, {150, 200, 150, 150}}},
      {"Ctrl gives a vertical line through the anchor", "click left 100 200\nctrl down\nmove 140 300\nclick left 150 300\n",
       {{100, 200, 100, 300}}},
      {"Ctrl gives a horizontal line through the anchor", "click left 100 200\nctrl down\nmove 300 230\nclick left 300 240\n",
       {{100, 200, 300, 200}}},
      {"the middle button ends the chain", "click left 100 200\nclick left 200 200\nclick middle\nclick left 300 300\n",
       {{100, 200, 200, 200}}},
      {"the middle button right after a typed point ends the chain",
       "click left 100 200\ntype 50,0\nkey Enter\nclick middle\nclick left 300 300\n", {{100, 200, 150, 200}}},
  };
  for (const auto& c : cases) {
    // A new session for each case starts from an empty table, so slot 0 is the first line of that
    // case's own chain.
    Session s;
    const auto r = s.run("key Enter\n" + c.events + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    const auto got = lines(r);
    // The loop below indexes the expected lines by the size of the result, so a size mismatch has
    // to stop the test here.
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const auto& e = c.expected[i];
      expectLine(got[i], e[0], e[1], e[2], e[3], c.what);
      EXPECT_FLOAT_EQ(got[i][4], 15.0f) << c.what;  // the configured line colour, solid
      EXPECT_FLOAT_EQ(got[i][5], 1.0f) << c.what;
    }
  }
}

TEST(LineTool, TheSegmentIsDrawnAndTheUsageRewritten) {
  Session s;
  // The picture is taken before the pointer is parked, because the band follows the pointer: at
  // that moment it runs from (200, 200) to (300, 300), and afterwards to (600, 390).
  const auto r = s.run("key Enter\nclick left 100 200\nclick left 200 200\nmove 300 300\nscreenshot " +
                       s.path("band.png") + "\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // The chain's end pixel carries the start of the exclusive-or rubber band.
  EXPECT_EQ(r.screen.count(100, 200, 199, 200, 15), 100);
  // The white end pixel of the segment, 15, is combined with the band's 7 and shows as 8. That is
  // why the count of white pixels stops at x 199.
  EXPECT_EQ(r.screen.at(200, 200), 15 ^ 7);
  const auto band = replay::readPng(s.path("band.png"));
  EXPECT_EQ(band.at(250, 250), 7);  // halfway along the band to (300, 300)
  EXPECT_EQ(r.dump["settings"]["referencePointX"], 200);
}

TEST(LineTool, ColourZeroPlacesNothing) {
  Session s;
  std::string config = s.readFile("config.fil");
  // The shipped configuration with the line colour (item 6) set to 0.
  std::vector<std::string> items = {" 0 ", " 0 ", " 640 ", " 480 ", " 0 ", " 0 ", " 14 ", "-1 ", " 8 ", " 1 ",
                                    " 1 ", "FIS", " 2 ", " 0 ", " 0 ", " 0 ", " 0 ", " 3 ", " 3 ", " 0 ",
                                    "-1 ", "", "", "", "", "L", "T", "", "ZA", "ZW", "ZL", "PA", "RD", "ER",
                                    "UE", "TP", "DS", "DL"};
  for (const auto& i : items) config += i + "\r\n";
  s.writeFile("config.fil", config);
  const auto r = s.run("key Enter\nclick left 100 200\nclick left 200 200\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lineCount"], 0);
  // An open chain has pointState 1, so 0 shows that the first click was not even kept as an
  // anchor.
  EXPECT_EQ(r.dump["settings"]["pointState"], 0);
}

// Each segment takes two slots, side 1 and then side 2. With the starting offsets 0 and 3.5, side
// 1 lies on the clicked points and side 2 lies 3.5 to the right of travel. As screen y grows
// downwards, that is y + 3.5 going right, x - 3.5 going down and y - 3.5 going left. Both turns
// here are to the right, so side 2 is the inner side and gets shorter at each corner.
TEST(LineTool, DoubleLinesWithJoinedCorners) {
  Session one, two, three;
  const std::string dd = "key Enter\ntype DD\nclick left 100 200\nclick left 200 200\n";
  const auto r1 = one.run(dd + kPark);
  ASSERT_EQ(r1.status, 0) << r1.errors;
  auto l = lines(r1);
  ASSERT_EQ(l.size(), 2u);
  expectLine(l[0], 100, 200, 200, 200, "side 1 lies on the clicked segment");
  expectLine(l[1], 100, 203.5f, 200, 203.5f, "side 2 lies 3.5 to the right of travel");

  const auto r2 = two.run(dd + "click left 200 300\n" + kPark);
  ASSERT_EQ(r2.status, 0) << r2.errors;
  // Adding a segment also rewrites the stored end of the one before: slot 1 ended at x 200 in the
  // first run and now ends at 196.5, where it meets the new side 2.
  l = lines(r2);
  ASSERT_EQ(l.size(), 4u);
  expectLine(l[0], 100, 200, 200, 200, "outer side 1 meets the corner");
  expectLine(l[1], 100, 203.5f, 196.5f, 203.5f, "inner side 2 is cut back to the corner");
  expectLine(l[2], 200, 200, 200, 300, "outer side 1 of the second segment");
  expectLine(l[3], 196.5f, 203.5f, 196.5f, 300, "inner side 2 starts at the corner");
  // The corner is drawn sharp on the screen, without the cut-off part of the inner line.
  EXPECT_EQ(r2.screen.at(198, 203), 0);
  // The vertical inner side at x 196.5 appears in pixel column 196.
  EXPECT_EQ(r2.screen.at(196, 250), 15);
  EXPECT_TRUE(r2.dump["beeps"].empty()) << "a corner that can be joined gives no tone";

  // Three segments, then the chain ends: the last six slots are normalised (x1 <= x2).
  const auto r3 = three.run(dd + "click left 200 300\nclick left 100 300\nclick middle\n" + kPark);
  ASSERT_EQ(r3.status, 0) << r3.errors;
  l = lines(r3);
  ASSERT_EQ(l.size(), 6u);
  expectLine(l[4], 100, 300, 200, 300, "third side 1, normalised");
  // Travel is from right to left, so side 2 runs from the corner at (196.5, 296.5) to x 100 and
  // has its ends swapped when the chain ends.
  expectLine(l[5], 100, 296.5f, 196.5f, 296.5f, "third side 2, joined and normalised");
  // This side first ended at y 300, level with the click. The third segment's corner pulled that
  // end up to 296.5.
  expectLine(l[3], 196.5f, 203.5f, 196.5f, 296.5f, "second side 2 joined at both ends");
  // Ending the chain also leaves double-line mode and clears the segment count, so a later chain
  // does not try to join a corner with this one.
  EXPECT_EQ(r3.dump["settings"]["doubleLineMode"], 0);
  EXPECT_EQ(r3.dump["settings"]["doubleSegmentCount"], 0);
}

TEST(LineTool, ADoubleCornerThatCannotBeJoinedSoundsTheFilletTone) {
  // Straight on: both pairs of sides are parallel, so the fillet run by the line tool refuses, once.
  Session s;
  // The third click continues along y 200, which puts both first sides on y 200 and both second
  // sides on y 203.5. Neither pair has a single crossing point to join at.
  const auto r = s.run("key Enter\ntype DD\nclick left 100 200\nclick left 200 200\nclick left 300 200\n" +
                       std::string(kPark));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto l = lines(r);
  ASSERT_EQ(l.size(), 4u);
  expectLine(l[1], 100, 203.5f, 200, 203.5f, "the first side 2 is left as it was");
  expectLine(l[3], 200, 203.5f, 300, 203.5f, "the second side 2 is left as it was");
  // Two pairs of sides fail to join but only one tone may sound. The size is asserted first
  // because the next lines index the entry.
  ASSERT_EQ(r.dump["beeps"].size(), 1u);
  EXPECT_EQ(r.dump["beeps"][0][0], 2000);
  EXPECT_EQ(r.dump["beeps"][0][1], 2);
}

TEST(LineTool, TakingADoubleCornerApartLeavesTheFramesWhole) {
  // Side 2 runs at y 408.5, below the drawing area, where the frame of the command area lies: the
  // corner wipes the side lines only where they were drawn.
  Session s;
  const auto r = s.run("key Enter\ntype DD\nclick left 100 405\nclick left 200 405\nclick left 200 300\n" +
                       std::string(kPark));
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(lines(r).size(), 4u);
  // The range 90 to 210 reaches past both ends of side 2, including the corner at x 203.5, so a
  // wipe that ran over the frame at either end would lower the count of 121.
  EXPECT_EQ(r.screen.count(90, 408, 210, 408, 2), 121) << "the frame row under the corner";
  // The count stops at x 199 because the corner pixel at x 200 belongs to the other segment too.
  EXPECT_EQ(r.screen.count(100, 405, 199, 405, 15), 100) << "side 1 of the first segment";
}

// The line takes the first slot and the two arms the next two. Both arms start at the first point
// and end 6 along the line and 2 to either side: from (100, 100) towards (200, 100) that gives
// (106, 98) and (106, 102).
TEST(LineTool, ArrowPointerPutsTheHeadAtTheFirstPoint) {
  Session s;
  const auto r = s.run("key Enter\ntype AP\nclick left 100 100\nclick left 200 100\n" + std::string(kPark));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto l = lines(r);
  ASSERT_EQ(l.size(), 3u);
  expectLine(l[0], 100, 100, 200, 100, "the line");
  EXPECT_NEAR(l[1][2], 106, 1e-4);
  EXPECT_NEAR(l[1][3], 98, 1e-4);
  EXPECT_NEAR(l[2][2], 106, 1e-4);
  EXPECT_NEAR(l[2][3], 102, 1e-4);
  EXPECT_FLOAT_EQ(l[1][0], 100);
  EXPECT_FLOAT_EQ(l[1][4], 15);
  EXPECT_EQ(r.screen.at(106, 98), 15);
  // The request for a head is used up by one segment.
  EXPECT_EQ(r.dump["settings"]["arrowPending"], 0);
}

TEST(LineTool, AnArrowheadAtTheTopEdgeStaysInTheDrawingArea) {
  // The arms reach up to row 13, the menu bar's last row: only the part inside the drawing area is drawn.
  Session s;
  // With the tip at y 15 the arms end at y 13 and y 17, so one head tests both an arm that leaves
  // the drawing area and one that stays inside.
  const auto r = s.run("key Enter\ntype AP\nclick left 100 15\nclick left 200 15\n" + std::string(kPark));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto l = lines(r);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_NEAR(l[1][3], 13, 1e-4) << "the upper arm is stored whole";
  EXPECT_EQ(r.screen.count(100, 0, 110, 13, 15), 0) << "nothing of the arm in the menu bar";
  EXPECT_EQ(r.screen.at(106, 17), 15) << "the lower arm";
}

// The picked line is 90 long, so three pieces are 30 each: 90 to 120, 120 to 150 and 150 to 180.
// The picked slot is reused for the last piece and the others are appended, so the table grows by
// the count less one and slot order differs from the order along the line.
TEST(LineTool, SegmentLineDividesThePickedLine) {
  Session s;
  const auto r = s.run("key Enter\nclick left 90 200\nclick left 180 200\nclick middle\ntype SL\nclick left 130 200\n"
                       "type 3\nkey Enter\n" + std::string(kPark));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto l = lines(r);
  ASSERT_EQ(l.size(), 3u);
  expectLine(l[0], 150, 200, 180, 200, "the picked slot becomes the last piece");
  expectLine(l[1], 90, 200, 120, 200, "first piece");
  expectLine(l[2], 120, 200, 150, 200, "second piece");
  // Both ends count, 90 to 180 making 91 pixels, because the middle click ended the chain and no
  // rubber band starts on the last pixel. A gap at a joint would lower the count.
  EXPECT_EQ(r.screen.count(90, 200, 180, 200, 15), 91);  // redrawn in its own colour
}

TEST(LineTool, SegmentLineWithLessThanOneChangesNothing) {
  Session s;
  const auto r = s.run("key Enter\nclick left 90 200\nclick left 180 200\nclick middle\ntype SL\nclick left 130 200\n"
                       "type 0\nkey Enter\n" + std::string(kPark));
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(lines(r).size(), 1u);
  expectLine(lines(r)[0], 90, 200, 180, 200, "unchanged");
}

TEST(LineTool, ThicknessSetsBothOffsetsAndEscapeKeepsThem) {
  Session a, b;
  const auto set = a.run("key Enter\ntype TH\ntype 1\nkey Enter\ntype 2.5\nkey Enter\ntexts " + a.path("t.json") + "\n" + kPark);
  ASSERT_EQ(set.status, 0) << set.errors;
  EXPECT_FLOAT_EQ(set.dump["settings"]["doubleLineOffset1"].get<float>(), 1);
  EXPECT_FLOAT_EQ(set.dump["settings"]["doubleLineOffset2"].get<float>(), 2.5f);
  const auto texts = replay::readTexts(a.path("t.json"));
  // Both texts stand at the same place: the old offsets written in colour 0 and the new ones in
  // colour 14.
  EXPECT_TRUE(replay::hasText(texts, 284, 420, 0, "TH, 0 3.5"));
  EXPECT_TRUE(replay::hasText(texts, 284, 420, 14, "TH, 1 2.5"));
  // Escape comes at the second prompt, after 1 was entered for the first offset. That entry must
  // be dropped as well, so the pair stays 0 and 3.5 rather than becoming 1 and 3.5.
  const auto kept = b.run("key Enter\ntype TH\ntype 1\nkey Enter\nkey Esc\n" + std::string(kPark));
  EXPECT_FLOAT_EQ(kept.dump["settings"]["doubleLineOffset1"].get<float>(), 0);
  EXPECT_FLOAT_EQ(kept.dump["settings"]["doubleLineOffset2"].get<float>(), 3.5f);
}

namespace {
void putFloat(std::string& out, float v) { out += le::Writer().f32(v).str(); }

// A layout-4 drawing of n short lines near the top left corner and no units name; `last` replaces the
// final lines.
std::string fullDrawing(int n, const std::vector<std::array<float, 4>>& last = {}) {
  // The file is a run of 32-bit floats: 13 leading values, the sixth of them the line count, then
  // six columns of n values each, then two closing zeros. For 12000 lines that is 72015 floats.
  std::string f;
  for (float v : {24000.0f, 4.0f, 1.0f, 1.0f, 1.0f, static_cast<float>(n), 0.0f, 600.0f, 20.0f, 400.0f, 1.0f,
                  2.0f, 0.0f})
    putFloat(f, v);
  // The lines are stored by column, not line by line, so the order of the calls below is the file
  // format: colour, x1, y1, x2, y2 and the sixth value. Slots count from 1.
  const auto column = [&](auto value) {
    for (int i = 1; i <= n; ++i) putFloat(f, value(i));
  };
  // With 12000 lines and four replacements this is 11997, so slot 11997 takes last[0]. With no
  // replacements it is n + 1 and every slot gets the filler. The list must not be longer than n.
  const int firstLast = n - static_cast<int>(last.size()) + 1;
  const auto coordinate = [&](int i, std::size_t k, float filler) {
    return i >= firstLast ? last[static_cast<std::size_t>(i - firstLast)][k] : filler;
  };
  column([](int) { return 15.0f; });
  // The filler lines are horizontal and one unit long, with x from 0 to 20 and y from 20 to 38.
  // That keeps them away from the rectangle the full-table test searches for stray pixels.
  column([&](int i) { return coordinate(i, 0, static_cast<float>(i % 20)); });
  column([&](int i) { return coordinate(i, 1, 20.0f + static_cast<float>(i % 19)); });
  column([&](int i) { return coordinate(i, 2, static_cast<float>(i % 20) + 1.0f); });
  column([&](int i) { return coordinate(i, 3, 20.0f + static_cast<float>(i % 19)); });
  column([](int) { return 1.0f; });
  putFloat(f, 0.0f);
  putFloat(f, 0.0f);
  return f;
}
}  // namespace

TEST(LineTool, AFullTableStoresNothingButTheChainGoesOn) {
  // The drawing ends with two vertical and two horizontal lines that a double-line corner would join if
  // it took the last four slots for the chain's own side lines.
  const std::vector<std::array<float, 4>> last = {
      {400, 300, 400, 350}, {420, 300, 420, 350}, {380, 320, 440, 320}, {380, 340, 440, 340}};
  for (const std::string mode : {"", "type DD\n"}) {
    const std::string what = mode.empty() ? "single lines" : "double lines";
    Session s;
    s.writeFile("FULL.DWG", fullDrawing(12000, last));
    const auto r = s.run("key Enter\ntype DL\ntype full\nkey Enter\n" + mode +
                         "click left 100 100\nclick left 200 150\nclick left 300 100\n" + std::string(kPark));
    ASSERT_EQ(r.status, 0) << what << r.errors;
    // This also shows that the drawing was loaded, since the clicks alone could give four lines at
    // most.
    EXPECT_EQ(r.dump["lineCount"], 12000) << what;
    EXPECT_EQ(r.dump["settings"]["pointState"], 1) << what << ": the chain continues";
    // A refused segment still moves the anchor, here to the third click, so the next segment would
    // start where the draftsman last clicked.
    EXPECT_FLOAT_EQ(r.dump["settings"]["anchorPointX"].get<float>(), 300.0f) << what;
    EXPECT_EQ(r.dump["settings"]["doubleSegmentCount"], 0) << what << ": no segment was stored";
    const auto got = lines(r);
    ASSERT_EQ(got.size(), 12000u) << what;
    for (std::size_t k = 0; k < last.size(); ++k) {
      const auto& e = last[k];
      expectLine(got[got.size() - last.size() + k], e[0], e[1], e[2], e[3], "the drawing's last lines are untouched");
    }
    // A refused segment is not drawn: the screen would show lines the drawing does not have.
    EXPECT_EQ(r.screen.count(120, 60, 290, 200, 15), 0) << what;
  }
}

TEST(LineTool, MessagesAndTheReadOutStayVisibleWhileAChainIsOpen) {
  Session s;
  // The picture has to be taken between the typed 5 and Escape, while the entry is still open and
  // the chain's band is on the screen.
  const auto r = s.run("key Enter\nclick left 100 200\nmove 300 300\ntype 5\nscreenshot " + s.path("entry.png") +
                       "\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto entry = replay::readPng(s.path("entry.png"));
  // Counting pixels of colour 14 shows that text is present, not what it says. Both rectangles lie
  // below the drawing area, so the crosshair, which has the same colour, cannot add to the count.
  EXPECT_GT(entry.count(10, 420, 50, 427, 14), 20) << "the typed-point prompt \"x,y 5\"";
  EXPECT_GT(entry.count(2, 471, 279, 478, 14), 20) << "the read-out";
}
