// Start-up as a user sees it: the title screen, the main screen's furniture and the refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <filesystem>

#include "support/replay.h"

using replay::hasText;
using replay::Session;

namespace {
// 38 lines of a valid configuration; tests spoil single items.
std::vector<std::string> goodConfig() {
  return {" 0 ", " 0 ", " 640 ", " 480 ", " 0 ", " 15 ", " 14 ", "-1 ", " 8 ", " 1 ", " 1 ", "FIS", " 2 ",
          " 0 ", " 0 ", " 0 ", " 0 ", " 3 ", " 3 ", " 0 ", "-1 ", "", "", "", "", "L.SWP", "T.SWP", "",
          "ZA", "ZW", "ZL", "PA", "RD", "ER", "UE", "TP", "DS", "DL"};
}
std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}
}  // namespace

TEST(Startup, TitleScreenShowsTheProductSizeAndMemoryLine) {
  Session s;
  const auto r = s.run("screenshot " + s.path("title.png") + "\ntexts " + s.path("title.json") + "\nkey Enter\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto texts = replay::readTexts(s.path("title.json"));
  EXPECT_TRUE(hasText(texts, 115, 100, 1, "Korvane v2.1a"));
  EXPECT_TRUE(hasText(texts, 107, 186, 1, " 640x 480"));
  EXPECT_TRUE(hasText(texts, 115, 204, 4, "RAM"));
  EXPECT_TRUE(hasText(texts, 210, 407, 1, "press any key to continue"));
  const auto title = replay::readPng(s.path("title.png"));
  ASSERT_EQ(title.width, 640);
  EXPECT_EQ(title.at(300, 300), 7);   // cleared to light grey
  EXPECT_EQ(title.at(0, 240), 1);     // outer frame
  EXPECT_EQ(title.at(5, 240), 1);     // inner frame
  EXPECT_EQ(title.at(320, 135), 1);   // the underline box
  EXPECT_EQ(title.at(320, 137), 7);   // outlined, not filled
  // Scaled four times: the title's first letter covers a 32-pixel cell.
  EXPECT_GT(title.count(115, 100, 146, 131, 1), 100);
}

TEST(Startup, TheTitleTakesOnePendingKey) {
  Session s;
  // The first key ends the title; only "ZA" reaches the dispatcher, never a stray "Q".
  const auto r = s.run("key Q\ntype ZA\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "ZA");
}

TEST(Startup, MainScreenFurniture) {
  Session s;
  const auto r = s.run("key Enter\ntexts " + s.path("t.json") + "\nmove 600 300\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto texts = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(texts, 10, 412, 14, "Enter Command "));
  EXPECT_TRUE(hasText(texts, 10, 4, 0, "File   Snaps   Text   Dimension   Window   Zoom   Edits  Draw"));
  EXPECT_TRUE(hasText(texts, 284, 412, 15, "Line Type= solid, Layer= 1"));
  EXPECT_TRUE(hasText(texts, 284, 420, 14, "TH, 0 3.5"));
  EXPECT_TRUE(hasText(texts, 284, 428, 14, "lines  0% Text 0%"));
  EXPECT_TRUE(hasText(texts, 284, 436, 14, "Dim text  ON"));
  EXPECT_TRUE(hasText(texts, 284, 444, 14, "Text size = 8"));
  EXPECT_TRUE(hasText(texts, 284, 452, 14, "Text angle = 0"));
  EXPECT_TRUE(hasText(texts, 284, 460, 14, "Dwg name UNTITLED.DWG"));
  const auto& sc = r.screen;
  for (int c = 1; c <= 15; ++c) {
    EXPECT_EQ(sc.at(495 + 9 * c, 1), 0) << "swatch frame " << c;
    EXPECT_EQ(sc.at(499 + 9 * c, 7), c) << "swatch " << c;
  }
  EXPECT_EQ(sc.at(200, 1), 7);     // menu bar background
  EXPECT_EQ(sc.at(200, 0), 0);     // row 0 is not part of it
  EXPECT_EQ(sc.at(0, 100), 15);    // drawing-area frame
  EXPECT_EQ(sc.at(639, 100), 15);
  EXPECT_EQ(sc.at(100, 408), 2);   // the command-area box is drawn over the frame's bottom row
  EXPECT_EQ(sc.at(0, 450), 2);
  EXPECT_EQ(sc.at(280, 450), 2);
  EXPECT_EQ(sc.at(100, 479), 2);
  EXPECT_EQ(sc.at(300, 479), 2);
  // The crosshair follows the mouse across the whole drawing width.
  EXPECT_EQ(sc.at(100, 300), 14);
  EXPECT_EQ(sc.at(600, 100), 14);
}

TEST(Startup, RefusedAdapterEndsWithTheMessage) {
  Session s;
  const auto r = s.run("key Enter\n", {"--adapter", "3"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("Program requires Color VGA 640X480, will not run with this adaptor."), std::string::npos);
}

TEST(Startup, AdapterFiveGivesTheShortScreen) {
  Session s;
  const auto r = s.run("key Enter\nmove 10 20\n", {"--adapter", "5"});
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.screen.height, 350);
  EXPECT_EQ(r.dump["settings"]["drawBottom"], 277);
  EXPECT_EQ(r.dump["settings"]["commandLineY"], 282);
}

TEST(Startup, MissingMouseDriverHaltsAfterAKey) {
  Session s;
  const auto r = s.run("key Enter\ntexts " + s.path("t.json") + "\nkey Enter\n", {"--no-mouse"});
  EXPECT_NE(r.status, 0);
  const auto texts = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(texts, 10, 100, 14, "System halted, could not find mouse driver "));
  EXPECT_TRUE(hasText(texts, 10, 116, 14, "Load your mouse driver then try again (Press any key)"));
}

TEST(Startup, BadConfigurationStopsWithTheItemNamed) {
  struct Case {
    const char* what;
    int item;        // 0: file cut short
    std::string value;
    std::string expect;
  } cases[] = {
      {"short", 0, "", "item 21"},
      {"not an integer", 6, " red ", "item 6"},
      {"not a number", 9, " big", "item 9"},
      {"empty key code", 31, "", "item 31"},
  };
  for (const auto& c : cases) {
    Session s;
    auto lines = goodConfig();
    if (c.item == 0) lines.resize(20);
    else lines[static_cast<std::size_t>(c.item - 1)] = c.value;
    s.writeFile("CONFIG.FIL", join(lines));  // found whatever the case of its name
    const auto r = s.run("key Enter\n");
    EXPECT_NE(r.status, 0) << c.what;
    EXPECT_NE(r.errors.find("CONFIG.FIL"), std::string::npos) << c.what << ": " << r.errors;
    EXPECT_NE(r.errors.find(c.expect), std::string::npos) << c.what << ": " << r.errors;
  }
}

// An empty or cut font is said at start, naming the file, on the terminal and in the message area;
// the program starts all the same (lines can still be drawn).
TEST(Startup, AnEmptyOrTruncatedFontIsReportedNamingTheFile) {
  std::string whole;
  {
    std::ifstream in(std::string(KORVANE_DATA_DIR) + "/text.fnt", std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_EQ(whole.size(), 126u * 60u);
  struct Case {
    std::string font;
    const char* terminal;
    const char* screen;
  } cases[] = {
      {"", "the font is empty", "text.fnt is empty"},
      {whole.substr(0, 40 * 60 + 17), "40 of its 126 characters", "text.fnt short: 40 of 126 chars"},
      {whole.substr(0, 125 * 60 + 59), "125 of its 126 characters", "text.fnt short: 125 of 126 chars"},
  };
  for (const auto& c : cases) {
    Session s;
    s.writeFile("text.fnt", c.font);
    const auto r = s.run("key Enter\ntexts " + s.path("t.json") + "\nclick left 100 200\nclick left 200 200\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find(s.path("text.fnt")), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find(c.terminal), std::string::npos) << r.errors;
    EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 428, 15, c.screen)) << c.screen;
    EXPECT_EQ(r.dump["lineCount"], 1);
  }
  // A whole font says nothing.
  Session s;
  s.writeFile("text.fnt", whole);
  const auto r = s.run("key Enter\n");
  EXPECT_EQ(r.errors.find("font"), std::string::npos) << r.errors;
}

TEST(Startup, StartDirectoryConfigurationWinsOverTheShippedOne) {
  Session s;
  auto lines = goodConfig();
  lines[5] = " 12 ";  // line colour
  lines[11] = "mm";
  s.writeFile("config.fil", join(lines));
  const auto r = s.run("key Enter\nmove 1 20\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["currentColour"], 12);
  EXPECT_EQ(r.dump["settings"]["unitsName"], "mm");
  EXPECT_FLOAT_EQ(r.dump["settings"]["textSize"].get<float>(), 1.0f);  // 8 x 0.125
}

TEST(Startup, ReservedItemsAreSkippedWhateverTheyHold) {
  Session s;
  auto lines = goodConfig();
  for (int item = 14; item <= 17; ++item) lines[static_cast<std::size_t>(item - 1)] = "kept as it is";
  s.writeFile("config.fil", join(lines));
  const auto r = s.run("key Enter\nmove 1 20\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["currentColour"], 15);
}

TEST(Startup, MissingConfigurationNamesBothPlacesLookedIn) {
  Session s;
  // A lone copy of the program has no data directory beside it.
  std::filesystem::create_directories(s.path("lone/bin"));
  std::filesystem::copy_file(KORVANE_BINARY, s.path("lone/bin/korvane"));
  std::filesystem::create_directories(s.path("work"));
  // The font is opened first; give it one so that the configuration is what is missing.
  std::filesystem::copy_file(std::string(KORVANE_DATA_DIR) + "/text.fnt", s.path("work/text.fnt"));
  const std::string cmd = "'" + s.path("lone/bin/korvane") + "' --headless '" + s.path("work") + "' 2>'" +
                          s.path("err") + "' >/dev/null";
  const int raw = std::system(cmd.c_str());
  EXPECT_NE(raw, 0);
  const std::string err = s.readFile("err");
  EXPECT_NE(err.find("config.fil"), std::string::npos) << err;
  EXPECT_NE(err.find(s.path("work")), std::string::npos) << err;
  EXPECT_NE(err.find("lone/bin"), std::string::npos) << err;
}

TEST(Replay, AnEventTheProgramNeverTakesEndsTheRunNamingItsLine) {
  Session s;
  // The press is seen with the key read in the same pass; then, while the button is held, the
  // program only watches the mouse, so the second key is never read.
  const auto r = s.run("key Enter\npress left\nkey A\nkey B\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.errors.find("line 4"), std::string::npos) << r.errors;
  // The run ends as any other does: its scratch journal, with the text typed so far, goes with it.
  EXPECT_FALSE(s.exists("text1.tmp"));
}

TEST(Replay, AMalformedEventsFileIsRefusedBeforeStart) {
  struct Case {
    const char* events;
    const char* line;
  } cases[] = {{"key Enter\nmove 10\n", "line 2"},
               {"# a comment\n\nclick sideways\n", "line 3"},
               {"key NoSuchKey\n", "line 1"},
               {"wait soon\n", "line 1"}};
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run(c.events);
    EXPECT_EQ(r.status, 2) << c.events;
    EXPECT_NE(r.errors.find(c.line), std::string::npos) << r.errors;
    EXPECT_FALSE(s.exists("text1.tmp")) << "refused before the program started";
  }
}
