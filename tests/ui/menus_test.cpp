// The pull-down menus as a user meets them: boxes, Config page, palette picks, Escape, picks and MM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "ui/commands.h"
#include "ui/pulldown.h"
#include "support/replay.h"

using replay::hasText;
using replay::Screen;
using replay::Session;
using replay::click;
using replay::differingPixels;
using replay::dump;
using replay::move;
using replay::shot;
using replay::texts;

namespace {

// The menus as the design lists them, written out independently of the program's table.
const std::vector<std::vector<std::string>> kDesignMenus = {
    {"Dwg load  DL", "Dwg save  DS", "Plot      PL", "DXF out   DF", "Read DXF  RX", "Save txt  ST",
     "Load plot LP", "Data in   DI", "Data out  DO", "Run scriptRS", "Run Progo RP", "Blk save  BS",
     "Blk load  BL", "Shell     SH", "CalculatorCA", "Config    CO", "QUIT      QU", "Exit      !!"},
    {"Parallel  S=", "Perpindi  S+", "Midpoint  SM", "Intersec  SI", "Center    SC", "Fillet    FL",
     "Extend    XT", "Trim      TR", "Exit      !!"},
    {"Place     TP", "Size      TZ", "Width     TW", "Line      TL", "Angle     TA", "Erase     TE",
     "Read      RT", "Date      TD", "Time      TT", "Exit      !!"},
    {"X-direct  DX", "Y-direct  DY", "Aligned   DA", "Angle     AD", "Arrow pt  AP", "Dim text  DT",
     "Text siz  TZ", "Place textPT", "CumulativeCU", "Dim extendDE", "Y-rotate  YR", "Arrow typeAT",
     "Msure dis MD", "Msure X   MX", "Msure Y   MY", "Msure an  MA", "Exit      !!"},
    {"Zoom      ZW", "Erase     WE", "Copy      WC", "Mirror    WR", "Resize    WZ", "Move      WM",
     "Rotate    WO", "Stretch   WS", "Extend    WX", "Change    WG", "Exit      !!"},
    {"All       ZA", "Window    ZW", "Out       ZO", "In        ZI", "Pan       PA", "Last      ZL",
     "Exit      !!"},
    {"Redraw    RD", "Regen     RG", "Obj eras  OE", "Obj copy  OC", "Obj move  OM", "Obj changeOG",
     "Segm line SL", "Erse las  ER", "Text era  TE", "Win eras  WE", "Erse dwg  ED", "Unerase   UE",
     "Dwg resizeDZ", "Dwg units DU", "Menu flip MF", "Erse win  EW", "Dec placesDP", "Cord disp CD",
     "Exit      !!"},
    {"Rectangl  RE", "Circle    CI", "Polygon   PO", "Arc       AR", "Curve 3   C3", "Curve 4   C4",
     "Draw dbl  DD", "Thicknes  TH", "Line type LT", "Line colorLC", "Curs colo CC", "Rad copy  RC",
     "Blk createBC", "Blk place BP", "Blk angle BA", "Blk unld  BU", "Layer Sel LS", "Layer HideLH",
     "Filet rad FR", "Chamfer   CH", "Exit      !!"},
};
const std::vector<std::string> kDesignConfig = {
    "Mem MethodMM", "Line colorLC", "Curs col  CC", "Curs size CZ", "Text Size TZ", "Text widthTW", "Text line TL",
    "Dwg units DU", "Dec PlacesDP", "Dim extendDE", "Y-rotate  YR", "Cord disp CD", "Conf save CS", "Conf load CL",
    "Exit      !!"};
// Bar columns and box left edges in bar order.
struct BarSpan {
  int left, right, box;
};
const BarSpan kDesignBar[] = {{0, 52, 2},     {53, 116, 50},   {117, 173, 114}, {174, 266, 184},
                              {267, 341, 272}, {342, 398, 336}, {399, 457, 400}, {458, 504, 460}};

std::string items(const std::vector<const char*>& v) {
  std::string s;
  for (const char* i : v) s += std::string(i) + "|";
  return s;
}
std::string items(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& i : v) s += i + "|";
  return s;
}

// Counts the pixels that differ inside a rectangle; a difference leaves both screens as PNGs.

// Onto the bar's row and a press there: the menu of that column opens.
std::string openAt(int column) { return move(column, 14) + click(column, 14); }
// The y of a menu item's row (rows count from 1).
int itemY(int row) { return 10 * row + 9; }

}  // namespace

TEST(MenuTable, MatchesTheDesign) {
  const auto& menus = menus::pullDownMenus();
  ASSERT_EQ(menus.size(), 8u);
  for (std::size_t m = 0; m < menus.size(); ++m) {
    EXPECT_EQ(items(menus[m].items), items(kDesignMenus[m])) << menus[m].title;
    EXPECT_EQ(menus[m].barLeft, kDesignBar[m].left) << menus[m].title;
    EXPECT_EQ(menus[m].barRight, kDesignBar[m].right) << menus[m].title;
    EXPECT_EQ(menus[m].boxLeft, kDesignBar[m].box) << menus[m].title;
  }
  EXPECT_EQ(items(menus::configPage().items), items(kDesignConfig));
  EXPECT_EQ(menus::configPage().boxLeft, 2);
}

TEST(MenuTable, ItemsSplitIntoLabelAndCode) {
  struct Case {
    const char* item;
    const char* label;
    const char* code;
  } cases[] = {{"Run scriptRS", "Run scri", "RS"}, {"Exit      !!", "Exit    ", "!!"},
               {"CalculatorCA", "Calculat", "CA"}, {"Perpindi  S+", "Perpindi", "S+"},
               {"Curve 3   C3", "Curve 3 ", "C3"}};
  for (const auto& c : cases) {
    EXPECT_EQ(menus::itemLabel(c.item), c.label) << c.item;
    EXPECT_EQ(menus::itemCode(c.item), c.code) << c.item;
  }
}

// A code slip in the table would make a pick run nothing; every pick must name a command.
TEST(MenuTable, EveryPickNamesACommand) {
  app::installCommands();
  auto check = [](const menus::PullDown& m) {
    ASSERT_FALSE(m.items.empty());
    EXPECT_STREQ(m.items.back(), "Exit      !!") << m.title;
    for (const char* item : m.items) {
      EXPECT_EQ(std::string(item).size(), 12u) << m.title << ": " << item;
      const std::string code = menus::itemCode(item);
      if (code == "!!" || (code == "CO" && std::string(m.title) == "File")) continue;
      EXPECT_NE(commands::findCommand(code), nullptr) << m.title << ": " << item;
    }
  };
  for (const auto& m : menus::pullDownMenus()) check(m);
  check(menus::configPage());
}

TEST(MenuTable, BarColumnsChooseTheMenu) {
  for (const auto& span : kDesignBar) {
    for (int column : {span.left, span.right}) {
      const auto* m = menus::menuAtColumn(column);
      ASSERT_NE(m, nullptr) << column;
      EXPECT_EQ(m->boxLeft, span.box) << column;
    }
  }
  EXPECT_EQ(menus::menuAtColumn(505), nullptr);
  EXPECT_EQ(menus::menuAtColumn(639), nullptr);
}

// Every menu opened from an edge column of its title: its box, shadow, labels and highlight, and
// the screen exactly as before once it is closed again.  Columns 52 and 53 are the File/Snaps edge.
TEST(PullDownMenu, EveryMenuDrawsItsBoxAndRestoresTheScreen) {
  const int openColumn[] = {52, 53, 117, 266, 267, 398, 399, 504};
  Session s;
  std::string ev = "key Enter\n" + move(200, 300) + shot(s, "before.png");
  for (int m = 0; m < 8; ++m) {
    const int g = kDesignBar[m].box;
    ev += texts(s, "flush" + std::to_string(m) + ".json") + openAt(openColumn[m]) + move(g + 30, itemY(3)) +
          shot(s, "open" + std::to_string(m) + ".png") + texts(s, "open" + std::to_string(m) + ".json") +
          "key Esc\n" + move(200, 301) + move(200, 300) + shot(s, "after" + std::to_string(m) + ".png");
  }
  const auto r = s.run(ev);
  ASSERT_EQ(r.status, 0) << r.errors;
  const Screen before = replay::readPng(s.path("before.png"));
  ASSERT_EQ(before.width, 640);
  for (int m = 0; m < 8; ++m) {
    SCOPED_TRACE(kDesignMenus[static_cast<std::size_t>(m)].front());
    const int g = kDesignBar[m].box;
    const int f = static_cast<int>(kDesignMenus[static_cast<std::size_t>(m)].size());
    const auto t = replay::readTexts(s.path("open" + std::to_string(m) + ".json"));
    EXPECT_TRUE(hasText(t, 10, 4, 14, "File   Snaps   Text   Dimension   Window   Zoom   Edits  Draw"));
    for (int z = 1; z <= f; ++z) {
      const std::string label = kDesignMenus[static_cast<std::size_t>(m)][static_cast<std::size_t>(z - 1)].substr(0, 8);
      EXPECT_TRUE(hasText(t, g + 5, 10 * z + 6, 7, label)) << label;
    }
    // Row 3 is under the pointer: highlighted, its label in colour 1.
    const std::string third = kDesignMenus[static_cast<std::size_t>(m)][2].substr(0, 8);
    EXPECT_TRUE(hasText(t, g + 5, 36, 1, third));
    const Screen open = replay::readPng(s.path("open" + std::to_string(m) + ".png"));
    EXPECT_EQ(open.at(g, 30), 1) << "box fill left of the frame";
    EXPECT_EQ(open.at(g + 1, 30), 15) << "frame, left";
    EXPECT_EQ(open.at(g + 69, 30), 15) << "frame, right";
    EXPECT_EQ(open.at(g + 30, 10 * f + 16), 15) << "frame, bottom";
    EXPECT_EQ(open.at(g + 72, 10 * f + 20), 7) << "shadow corner";
    EXPECT_EQ(open.at(g + 74, 21), 7) << "shadow, right";
    EXPECT_EQ(open.at(g + 67, 35), 7) << "highlight";
    EXPECT_EQ(open.at(g + 67, 25), 1) << "row 2 not highlighted";
    EXPECT_EQ(open.at(g + 67, 45), 1) << "row 4 not highlighted";
    EXPECT_EQ(open.at(g + 75, 10 * f + 22), before.at(g + 75, 10 * f + 22)) << "outside the shadow";
    differingPixels(before, replay::readPng(s.path("after" + std::to_string(m) + ".png")),
                    "after" + std::to_string(m));
  }
}

TEST(PullDownMenu, ConfigOpensAtOnceInFilesPlaceAndFileComesBack) {
  Session s;
  const auto r = s.run("key Enter\n" + openAt(20) + move(30, itemY(16)) + click(30, itemY(16)) + move(30, itemY(2)) +
                       shot(s, "config.png") + texts(s, "config.json") + "key Esc\n" + move(200, 300) +
                       openAt(20) + move(30, itemY(2)) + texts(s, "file.json") + shot(s, "file.png") + "key Esc\n" +
                       move(200, 300));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "");  // Config itself is not a command
  const auto config = replay::readTexts(s.path("config.json"));
  for (std::size_t z = 1; z <= kDesignConfig.size(); ++z)
    EXPECT_TRUE(hasText(config, 7, static_cast<int>(10 * z + 6), 7, kDesignConfig[z - 1].substr(0, 8)))
        << kDesignConfig[z - 1];
  const Screen c = replay::readPng(s.path("config.png"));
  EXPECT_EQ(c.at(30, 10 * 15 + 16), 15) << "the Config page's frame (15 items)";
  EXPECT_EQ(c.at(30, 10 * 18 + 16), 0) << "the File box (18 items) was taken away";
  const auto file = replay::readTexts(s.path("file.json"));
  EXPECT_TRUE(hasText(file, 7, 16, 7, "Dwg load"));
  EXPECT_TRUE(hasText(file, 7, 186, 7, "Exit    "));
  for (const auto& t : file) EXPECT_NE(t.text, "Mem Meth") << "the Config page again";
  EXPECT_EQ(replay::readPng(s.path("file.png")).at(30, 10 * 18 + 16), 15);
}

TEST(PullDownMenu, PaletteColumnsPickTheLineColour) {
  struct Case {
    int column, colour;
  } cases[] = {{505, 1}, {513, 1}, {514, 2}, {600, 11}, {639, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    Session s;
    const auto r = s.run("key Enter\n" + move(200, 300) + texts(s, "flush.json") + openAt(c.column) +
                         move(200, 300) + texts(s, "t.json"));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["settings"]["currentColour"], c.colour);
    EXPECT_EQ(r.dump["settings"]["lastCommand"], "");
    EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 284, 412, c.colour, "Line Type= solid, Layer= 1"));
    // The field is in the new colour only: not one pixel of the old white is left.
    EXPECT_GT(r.screen.count(284, 412, 500, 419, c.colour), 40);
    if (c.colour != 15) {
      EXPECT_EQ(r.screen.count(284, 412, 500, 419, 15), 0);
    }
    // The bar is back in its normal colours: black text on grey.
    EXPECT_EQ(r.screen.at(5, 7), 7);
    EXPECT_EQ(r.screen.count(0, 1, 500, 13, 14), 0);
    EXPECT_GT(r.screen.count(0, 1, 500, 13, 0), 100);
  }
}

// Escape, the Exit item and other keys in an open menu run nothing; the pointer limits are the
// menu's while it is open (rows 16 or 15 .. 10f + 14) and the drawing area's after.
TEST(PullDownMenu, EscapeAndExitRunNothing) {
  Session s;
  const int exitY = itemY(7);  // Zoom: 7 items, Exit last
  const auto r = s.run("key Enter\n" + move(200, 300) + shot(s, "before.png") + openAt(350) + move(360, 300) +
                       move(361, 300) + dump(s, "low.json") + move(100, 5) + move(100, 4) + dump(s, "outside.json") +
                       shot(s, "arrow.png") + "type Q\nkey Esc\n" + move(200, 301) + move(200, 300) +
                       shot(s, "esc.png") + openAt(350) + move(360, exitY) + click(360, exitY) + move(200, 301) +
                       move(200, 300) + shot(s, "exit.png") + move(100, 470) + dump(s, "after.json"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(replay::readJson(s.path("low.json"))["settings"]["cursorY"], 84);
  EXPECT_EQ(replay::readJson(s.path("outside.json"))["settings"]["cursorY"], 15);
  EXPECT_EQ(replay::readJson(s.path("after.json"))["settings"]["cursorY"], 408);
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "");
  EXPECT_EQ(r.dump["settings"]["commandBuffer"], "");
  EXPECT_FLOAT_EQ(r.dump["settings"]["zoom"].get<float>(), 1.0f);
  // Left of the box the arrow mark follows the pointer: 16 rows down from its tip.
  const Screen arrow = replay::readPng(s.path("arrow.png"));
  EXPECT_EQ(arrow.at(100, 31), 15);
  EXPECT_EQ(arrow.at(96, 19), 15);
  EXPECT_EQ(arrow.at(104, 19), 15);
  const Screen before = replay::readPng(s.path("before.png"));
  differingPixels(before, replay::readPng(s.path("esc.png")), "esc");
  differingPixels(before, replay::readPng(s.path("exit.png")), "exit");
}

// A pick runs its code through the dispatcher exactly as typing it does.
TEST(PullDownMenu, ZoomAllFromTheMenuMatchesTypedZA) {
  const std::string line = "key Enter\n" + click(100, 100) + click(300, 200);
  Session typed, picked;
  const auto t = typed.run(line + move(320, 240) + "type ZA\n" + move(320, 250));
  const auto p = picked.run(line + texts(picked, "flush.json") + openAt(350) + move(360, itemY(1)) +
                            click(360, itemY(1)) + texts(picked, "t.json") + move(320, 250));
  ASSERT_EQ(t.status, 0) << t.errors;
  ASSERT_EQ(p.status, 0) << p.errors;
  ASSERT_NE(t.dump["settings"]["zoom"].get<float>(), 1.0f);
  for (const char* k : {"zoom", "offsetX", "offsetY", "lineCount"})
    EXPECT_EQ(p.dump["settings"][k], t.dump["settings"][k]) << k;
  EXPECT_EQ(p.dump["settings"]["lastCommand"], "ZA");
  EXPECT_TRUE(hasText(replay::readTexts(picked.path("t.json")), 10, 412, 14, "Enter Command ZA-Zoom All"));
}

TEST(PullDownMenu, APickReplacesAHalfTypedCode) {
  Session s;
  const auto r = s.run("key Enter\n" + move(320, 200) + "type Z\n" + openAt(350) + move(360, itemY(4)) +
                       click(360, itemY(4)) + click(320, 200) + move(320, 250));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "ZI");
  EXPECT_GT(r.dump["settings"]["zoom"].get<float>(), 1.0f);
}

// MM only remembers the choice: the method in force is the one chosen at start.
TEST(PullDownMenu, MemoryMethodIsStoredForTheNextStart) {
  struct Case {
    const char* name;
    std::string route;  // how the dialogue is reached
    std::string keys;
    int expected;
    const char* shown;
  } cases[] = {
      {"config page", openAt(20) + move(30, itemY(16)) + click(30, itemY(16)) + move(30, itemY(1)) +
                          click(30, itemY(1)),
       "type 7\ntype 2\n", 2, "Current method = RAM"},
      {"typed", "type MM\n", "type 1\n", 1, "Current method = RAM"},
      {"escaped", "type MM\n", "key Esc\n", 0, "Current method = RAM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    const auto r = s.run("key Enter\n" + move(320, 200) + texts(s, "flush.json") + c.route +
                         texts(s, "asked.json") + c.keys + move(320, 201) + texts(s, "after.json"));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["settings"]["memoryMethod"], c.expected);
    EXPECT_EQ(r.dump["settings"]["sharedBuffer"], 0);
    EXPECT_EQ(r.dump["settings"]["diskSwap"], 0);
    const auto asked = replay::readTexts(s.path("asked.json"));
    EXPECT_TRUE(hasText(asked, 10, 412, 14, "Enter Command-Memory Method"));
    EXPECT_TRUE(hasText(asked, 10, 436, 15, c.shown));
    EXPECT_TRUE(hasText(asked, 10, 420, 14, "Memory Method 0=ram 1=ems 2=disk"));
    const auto after = replay::readTexts(s.path("after.json"));
    EXPECT_TRUE(hasText(after, 10, 412, 0, "Enter Command-Memory Method"));
    EXPECT_TRUE(hasText(after, 10, 436, 0, c.shown));
    EXPECT_TRUE(hasText(after, 10, 420, 0, "Memory Method 0=ram 1=ems 2=disk"));
    // The three lines are gone from the screen, and the command line is back.
    EXPECT_EQ(r.screen.count(10, 420, 279, 443, 14) + r.screen.count(10, 420, 279, 443, 15), 0);
    EXPECT_TRUE(hasText(after, 10, 412, 14, "Enter Command"));
  }
}

// MM's title is shown once, inside the command area: nothing of it runs over the frame at x 280 or
// the "Line Type=" field, typed or picked from the Config page.
TEST(PullDownMenu, MemoryMethodTitleStaysInTheCommandArea) {
  for (const std::string& route : {std::string("type MM\n"), openAt(20) + move(30, itemY(16)) + click(30, itemY(16)) +
                                                                   move(30, itemY(1)) + click(30, itemY(1))}) {
    Session s;
    const auto r = s.run("key Enter\n" + move(320, 200) + shot(s, "before.png") + texts(s, "flush.json") + route +
                         texts(s, "asked.json") + shot(s, "asked.png") + "type 1\n" + move(320, 201));
    ASSERT_EQ(r.status, 0) << r.errors;
    for (const auto& t : replay::readTexts(s.path("asked.json")))
      if (t.y == 412) {
        EXPECT_LE(t.x + 8 * static_cast<int>(t.text.size()), 280) << t.text;
      }
    // The frame and the status area are as they were, while MM asks and after it.
    const Screen before = replay::readPng(s.path("before.png"));
    EXPECT_EQ(replay::differingPixels(before, replay::readPng(s.path("asked.png")), "mm-asked", 280, 408, 514, 479), 0);
    EXPECT_EQ(replay::differingPixels(before, r.screen, "mm-after", 280, 408, 514, 479), 0);
  }
}

TEST(PullDownMenu, MemoryMethodShowsTheCurrentChoice) {
  Session s;
  const auto r = s.run("key Enter\n" + move(320, 200) + "type MM\ntype 2\n" + texts(s, "flush.json") +
                       "type MM\n" + texts(s, "t.json") + "key Esc\n" + move(320, 201));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 436, 15, "Current method = DISK"));
  EXPECT_EQ(r.dump["settings"]["memoryMethod"], 2);
}

// A menu closed in the middle of a chain leaves the chain open and nothing on the frame where the
// rubber band reached the bar's row.
TEST(PullDownMenu, ChainSurvivesAnEscapedMenu) {
  Session s;
  const auto r = s.run("key Enter\n" + click(100, 100) + openAt(200) + move(210, 60) + shot(s, "open.png") +
                       "key Esc\n" + move(300, 301) + click(300, 300) + move(320, 320) + shot(s, "after.png"));
  ASSERT_EQ(r.status, 0) << r.errors;
  // The line tool's clip window does not hide the lit bar.
  EXPECT_GT(replay::readPng(s.path("open.png")).count(0, 1, 500, 13, 14), 100);
  ASSERT_EQ(r.dump["lines"].size(), 1u);
  EXPECT_EQ(r.dump["lines"][0], nlohmann::json({100, 100, 300, 300, 15, 1}));
  const Screen a = replay::readPng(s.path("after.png"));
  for (int x = 1; x <= 638; ++x)
    if (x != 320) {
      EXPECT_EQ(a.at(x, 14), 15) << "frame at column " << x;
    }
}

// A code typed while the pointer rests on the lit bar or in the side strip is not lost: it runs
// as if typed anywhere else.
TEST(PullDownMenu, KeysTypedOverTheMenusReachTheCommandLine) {
  struct Case {
    const char* name;
    std::string where;
  } cases[] = {{"lit bar", move(200, 14)}, {"side strip", "type MF\n" + move(600, 200)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    const auto r = s.run("key Enter\n" + move(300, 300) + c.where + texts(s, "flush.json") + "type ZA\n" +
                         texts(s, "t.json") + move(300, 300));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["settings"]["lastCommand"], "ZA");
    EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 412, 14, "Enter Command ZA-Zoom All"));
    EXPECT_EQ(r.screen.count(0, 1, 500, 13, 14), 0) << "the bar is not left lit";
  }
}
