// CS and CL: the confirmation, what config.fil holds after CS, what CL takes back, and the files refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/database.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "support/replay.h"
#include "tools/configcommands.h"

using replay::hasText;
using replay::Session;

namespace {

// Element i holds item i + 1 of the file, so c[8] is item 9. The carriage return of each line is
// taken off here and put back by join(), which lets a test change an item without touching its
// line end. Callers index the result directly and need the shipped file to be there with its full
// 38 lines.
std::vector<std::string> shippedConfig() {
  std::ifstream in(std::string(KORVANE_DATA_DIR) + "/config.fil", std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Every line gets a CR LF, the last one included, so the result can be compared byte for byte with
// what CS writes. An empty vector gives an empty string, the same as readStart() gives for a file
// that does not exist.
std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  return lines;
}

// Every item set away from the shipped values, as a user's saved configuration would be.
std::vector<std::string> usersConfig() {
  auto c = shippedConfig();
  c[4] = " 0 ";       // 5 memory method
  c[5] = " 12 ";      // 6 line colour
  c[6] = " 9 ";       // 7 cursor colour
  c[7] = " 0 ";       // 8 small cursor
  c[8] = " 12 ";      // 9 text size 1.5 in memory
  c[9] = " 1.25 ";    // 10 width factor
  c[10] = " 1.5 ";    // 11 line spacing
  c[11] = "MM";       // 12 units
  c[12] = " 3 ";      // 13 decimal places
  c[17] = " 2.5 ";    // 18
  c[18] = " 4 ";      // 19
  c[19] = "-1 ";      // 20
  c[20] = " 0 ";      // 21
  c[23] = "PLOTS";    // 24
  c[24] = "DXF";      // 25
  c[25] = "A.SWP";    // 26
  c[26] = "B.SWP";    // 27
  return c;
}

// Keys of the "settings" object in a dump. The save-and-load test compares each of them at three
// moments, so a setting that has to survive CS and CL is covered by adding its name here.
const char* kSettings[] = {"memoryMethod", "currentColour", "cursorColour", "cursorSize", "textSize",
                           "textWidthFactor", "textLineSpacing", "unitsName", "decimalPlaces", "extendAway",
                           "extendToward", "extendStretch", "rotateYDimText", "workDirectory", "plotDirectory",
                           "dxfDirectory", "lineSwapFile", "textSwapFile", "screenWidth", "screenHeight"};

const std::string kPark = "move 600 390\n";

}  // namespace

// Three dumps are compared: after the start, after CS, and at the end after CL. Nothing is changed
// in between, so any difference comes from the saving or the loading itself.
TEST(ConfigCommands, SaveThenLoadKeepsEverySettingAndTheFileSaysWhatTheStartRead) {
  Session s;
  const auto config = usersConfig();
  s.writeFile("config.fil", join(config));
  const auto r = s.run("key Enter\n" + replay::dump(s, "start.json") + "type CS\ntype y\n" +
                       replay::dump(s, "saved.json") + "type CL\ntype Y\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto start = replay::readJson(s.path("start.json"));
  // This also proves that the start read the user's file: 12 * 0.125 = 1.5. Without it the
  // comparisons below could pass on settings that never came from the file.
  ASSERT_EQ(start["settings"]["textSize"], 1.5) << "item 9 times 0.125";
  for (const char* name : kSettings) {
    EXPECT_EQ(replay::readJson(s.path("saved.json"))["settings"][name], start["settings"][name]) << name;
    EXPECT_EQ(r.dump["settings"][name], start["settings"][name]) << name;
  }
  // What CS wrote reads as what the start read: the same items, numbers in the file's own form.
  EXPECT_EQ(s.readFile("config.fil"), join(config));
}

// The file is saved first and four settings are then moved away from it: text size, units, decimal
// places and width factor. Only a CL that really reads the file can bring them back, because the
// program's own values differ by then.
TEST(ConfigCommands, LoadBringsBackTheSavedSettingsAndRepaints) {
  Session s;
  s.writeFile("config.fil", join(usersConfig()));
  // Saved, then changed by the commands that set them, then loaded again.
  const auto r = s.run("key Enter\ntype CS\ntype Y\ntype TZ\ntype 16\nkey Enter\ntype DU\ntype FIS\nkey Enter\n"
                       "type DP\ntype 5\nkey Enter\ntype TW\ntype 3\nkey Enter\n" +
                       replay::dump(s, "changed.json") + replay::texts(s, "flush.json") + "type CL\n" +
                       replay::texts(s, "asked.json") + "type y\n" + replay::texts(s, "loaded.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto changed = replay::readJson(s.path("changed.json"));
  // The changes must have worked before the load can be judged: TZ 16 gives 16 * 0.125 = 2.0. If
  // the commands had been ignored, the settings would already equal the file and the checks on the
  // load would prove nothing.
  ASSERT_EQ(changed["settings"]["textSize"], 2.0);
  ASSERT_EQ(changed["settings"]["unitsName"], "FIS");
  // Item 9 went out as 1.5 / 0.125 = 12 and comes back as 12 * 0.125 = 1.5. A factor left out on
  // the way in would give 12, and one applied twice would give 0.1875.
  EXPECT_EQ(r.dump["settings"]["textSize"], 1.5) << "the factor applied once each way";
  EXPECT_EQ(r.dump["settings"]["unitsName"], "MM");
  EXPECT_EQ(r.dump["settings"]["decimalPlaces"], 3);
  EXPECT_EQ(r.dump["settings"]["textWidthFactor"], 1.25);
  EXPECT_TRUE(hasText(replay::readTexts(s.path("asked.json")), 10, 428, 15, "Y to accept, ESC to exit"));
  const auto loaded = replay::readTexts(s.path("loaded.json"));
  // Repainted as RG does: the status fields show the loaded values, the line type in the line colour.
  EXPECT_TRUE(hasText(loaded, 284, 412, 12, "Line Type= solid, Layer= 1"));
  // Text is erased by drawing it again in colour 0, so the same string at the same place shows up
  // in the list once in 15 when asked and once in 0 when answered.
  EXPECT_TRUE(hasText(loaded, 10, 428, 0, "Y to accept, ESC to exit"));
}

// Items 14 to 17, 22 and 28 have to come back character for character, even where the text is no
// valid number. A save that parsed them and wrote them anew would turn " 1.50000 " into " 1.5 "
// and lose "abc" altogether.
TEST(ConfigCommands, TheReservedItemsSurviveASaveWhateverTheyHold) {
  Session s;
  auto config = usersConfig();
  config[13] = "abc";         // 14, an integer item holding none
  config[14] = " 1.50000 ";   // 15, a number in a form CS would not write
  config[15] = "-0";          // 16
  config[16] = "";            // 17
  config[21] = "a, b ";       // 22, a string with a comma and a trailing blank
  config[27] = "  spaced  ";  // 28
  s.writeFile("config.fil", join(config));
  // MM 1 moves item 5 from " 0 " to " 1 ", so the last check can tell a file that CS wrote from
  // one it left alone.
  const auto r = s.run("key Enter\ntype MM\ntype 1\ntype CS\ntype Y\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto written = splitLines(s.readFile("config.fil"));
  // The items below are reached by index, so the line count has to be right before any of them is
  // read.
  ASSERT_EQ(written.size(), 38u);
  for (int item : {14, 15, 16, 17, 22, 28}) EXPECT_EQ(written[item - 1], config[item - 1]) << "item " << item;
  EXPECT_EQ(written[4], " 1 ") << "and the rest from the settings";
}

// Only Y and Escape end the question. In the "other keys wait" case the n, the 3 and Enter must
// neither accept nor cancel: had one of them cancelled, the later y would come too late and no
// file would appear.
TEST(ConfigCommands, TheConfirmationTakesYInEitherCaseAndEscapeTouchesNothing) {
  struct Case {
    const char* name;
    std::string keys;
    bool saved;
  } cases[] = {
      {"lower-case y", "type y\n", true},
      {"upper-case Y", "type Y\n", true},
      {"other keys wait", "type n\ntype 3\nkey Enter\ntype y\n", true},
      {"Escape", "key Esc\n", false},
      {"other keys, then Escape", "type n\nkey Esc\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    // No config.fil of its own: the start read the shipped one, and CS writes the start directory's.
    const auto r = s.run("key Enter\ntype MM\ntype 2\n" + replay::texts(s, "flush.json") + "type CS\n" + c.keys +
                         replay::texts(s, "t.json") + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    // The session starts without a config.fil in its own directory, so the mere existence of one
    // tells whether CS wrote. It is an ASSERT because the next check reads the fifth line of that
    // file.
    ASSERT_EQ(s.exists("config.fil"), c.saved);
    if (c.saved) {
      EXPECT_EQ(splitLines(s.readFile("config.fil"))[4], " 2 ");
    }
    const auto t = replay::readTexts(s.path("t.json"));
    EXPECT_TRUE(hasText(t, 10, 428, 0, "Y to accept, ESC to exit")) << "erased either way";
  }
}

// The setting memoryMethod is what is asked for, while sharedBuffer and diskSwap show what the run
// really uses, with -1 for on and 0 for off. MM, CS and CL may change the first but not the other
// two, and a second run in the same session directory then picks up the saved item 5.
TEST(ConfigCommands, TheMemoryMethodSavedTakesEffectOnlyAtTheNextStart) {
  Session s;
  const auto first = s.run("key Enter\ntype MM\ntype 2\ntype CS\ntype Y\n" + kPark);
  ASSERT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.dump["settings"]["memoryMethod"], 2);
  EXPECT_EQ(first.dump["settings"]["sharedBuffer"], 0) << "still RAM";
  EXPECT_EQ(first.dump["settings"]["diskSwap"], 0);
  // The swap file would be the visible trace of a switch to disk in the middle of the run.
  EXPECT_FALSE(s.exists("LINES.SWP"));
  // CL of the saved file changes nothing either.
  const auto loaded = s.run("key Enter\ntype CL\ntype Y\n" + kPark);
  ASSERT_EQ(loaded.status, 0) << loaded.errors;
  EXPECT_EQ(loaded.dump["settings"]["diskSwap"], -1) << "this start read item 5";

  // The same rule in the other direction: this session starts with item 5 at 2, on disk, and asks
  // for method 0. The request is saved and loaded, yet diskSwap stays -1 until the next start,
  // whose title screen then says RAM.
  Session ram;
  auto config = shippedConfig();
  config[4] = " 2 ";
  ram.writeFile("config.fil", join(config));
  const auto r = ram.run("key Enter\ntype MM\ntype 0\ntype CS\ntype Y\ntype CL\ntype Y\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["memoryMethod"], 0);
  EXPECT_EQ(r.dump["settings"]["diskSwap"], -1) << "the disk method stays for the whole run";
  const auto next = ram.run(replay::texts(ram, "title.json") + "key Enter\n" + kPark);
  ASSERT_EQ(next.status, 0) << next.errors;
  EXPECT_EQ(next.dump["settings"]["sharedBuffer"], 0);
  EXPECT_TRUE(hasText(replay::readTexts(ram.path("title.json")), 115, 204, 4, "RAM"));
}

// Item 29, at index 28, is the code F1 delivers. The first run must write ZA back unchanged when
// it saves, and the second must deliver the ZW put into the file between the runs. A key changed
// in the file while the program is running is covered by the load test on the RefusedFile fixture.
TEST(ConfigCommands, FunctionKeysChangedInTheFileArePickedUpAtTheNextStartOnly) {
  Session s;
  auto config = shippedConfig();
  config[28] = "ZA";  // F1
  s.writeFile("config.fil", join(config));
  const auto r = s.run("key Enter\ntype CS\ntype Y\nkey F1\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "ZA");
  EXPECT_EQ(splitLines(s.readFile("config.fil"))[28], "ZA");
  config[28] = "ZW";
  s.writeFile("config.fil", join(config));
  const auto next = s.run("key Enter\nkey F1\nkey Esc\n" + kPark);
  ASSERT_EQ(next.status, 0) << next.errors;
  EXPECT_EQ(next.dump["settings"]["lastCommand"], "ZW");
}

TEST(ConfigCommands, SavedFromTheConfigMenu) {
  Session s;
  // A menu row is 10 high and is hit at 10 * row + 9: row 16, which opens the Config page, is at y
  // = 169, and row 13 on that page, which starts CS, at y = 139.
  auto itemY = [](int row) { return 10 * row + 9; };
  const std::string configPage = replay::move(20, 14) + replay::click(20, 14) + replay::move(30, itemY(16)) +
                                 replay::click(30, itemY(16));
  const auto r = s.run("key Enter\ntype MM\ntype 1\n" + configPage + replay::move(30, itemY(13)) +
                       replay::click(30, itemY(13)) + "type y\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // The session had no config.fil, so finding one shows that the menu pick reached CS and that the
  // typed y answered its question.
  ASSERT_TRUE(s.exists("config.fil"));
  EXPECT_EQ(splitLines(s.readFile("config.fil"))[4], " 1 ");
}

// The run is started so that its writes fail. The MM 2 before the save would turn item 5 from " 0
// " into " 2 ", so a file that was written in full or in part could not equal the original.
TEST(ConfigCommands, AFailedWriteLeavesTheFileAndSaysWhy) {
  Session s;
  const std::string original = join(usersConfig());
  s.writeFile("config.fil", original);
  const auto r = s.run("key Enter\ntype MM\ntype 2\n" + replay::texts(s, "flush.json") + "type CS\ntype Y\n" +
                           replay::texts(s, "t.json") + kPark + replay::texts(s, "after.json") + "move 600 391\n",
                       {"--fail-writes", "61"});
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(s.readFile("config.fil"), original);
  // What failed stands at y = 428 and the reason one text line below it, at 436. The second list
  // of texts is taken after a further move and must hold the reason in colour 0. One beep in the
  // whole run is expected, no more.
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(t, 10, 428, 14, "config.fil not saved"));
  EXPECT_TRUE(hasText(t, 10, 436, 14, "DISK IS FULL"));
  EXPECT_TRUE(hasText(replay::readTexts(s.path("after.json")), 10, 436, 0, "DISK IS FULL")) << "wiped after its time";
  EXPECT_EQ(r.dump["beeps"], nlohmann::json::parse("[[2000, 2]]"));
}

namespace {

// The commands run in this process, on a start directory and a data directory of their own.
class RefusedFile : public ::testing::Test {
 protected:
  // These tests share one process, so the directories, the settings, the tables and the display
  // are global state that each test has to set up itself. Both temporary directories start empty,
  // and that makes "not found" possible: there is no shipped config.fil in the data directory to
  // fall back on.
  void SetUp() override {
    for (std::string* d : {&start_, &data_}) {
      // mkdtemp writes the chosen name over the X's and returns this same array, so it must be a
      // writable array and its text has to be copied into the string before the array goes out of
      // scope.
      char tmpl[] = "/tmp/korvane-config-XXXXXX";
      *d = ::mkdtemp(tmpl);
    }
    // The old directories must be read before the new ones are set, or TearDown would have nothing
    // to put back.
    startBefore_ = platform::files::startDirectory();
    dataBefore_ = platform::files::dataDirectory();
    platform::files::setStartDirectory(start_);
    platform::files::setDataDirectory(data_);
    platform::hooks().onPoll = nullptr;
    db::settings = db::Settings{};
    db::createTables();
    platform::display::setMode(640, 480);
    platform::display::keepDrawnTexts(true);
    // Throws away the texts gathered so far, so that the first case looks only at what its own
    // command draws.
    platform::display::takeDrawnTexts();
  }
  // Undoes everything that SetUp, the replay or readConfig() may have left in global state. The
  // directories are pointed back before the temporary ones are deleted, so the settings never name
  // a directory that is gone.
  void TearDown() override {
    platform::useBackend({});
    platform::devices::keyboard().queue.clear();
    platform::display::keepDrawnTexts(false);
    platform::files::setStartDirectory(startBefore_);
    platform::files::setDataDirectory(dataBefore_);
    // The keyboard's function keys are indexed from 1, while config::functionKeyCodes is indexed
    // from 0: F1 is functionKeys[1] and functionKeyCodes[0], both taken from item 29.
    for (int n = 1; n <= 10; ++n) platform::devices::keyboard().functionKeys[n].clear();
    config::functionKeyCodes = {};
    db::settings = db::Settings{};
    db::createTables();
    std::filesystem::remove_all(start_);
    std::filesystem::remove_all(data_);
  }
  // Every script ends with moves the command never takes: a replay that runs out of events ends
  // the process.
  void script(const std::string& events) {
    std::vector<platform::headless::Event> parsed;
    std::string error;
    ASSERT_TRUE(platform::headless::parseEvents(events + "move 1 1\nmove 2 2\nmove 3 3\n", parsed, error)) << error;
    platform::headless::start(std::move(parsed), {});
    platform::display::keepDrawnTexts(true);  // the replay keeps texts only for its own "texts" events
  }
  // A file that does not exist reads as an empty string, just like an empty file. Where the
  // difference matters, the test asks for the file's existence as well.
  std::string readStart(const std::string& name) const {
    std::ifstream in(start_ + "/" + name, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    return b.str();
  }
  // The stream is a temporary and closes at the end of the statement, so the bytes are in the file
  // before the command under test opens it. An existing file is replaced.
  void writeStart(const std::string& name, const std::string& bytes) const {
    std::ofstream(start_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string start_, data_, startBefore_, dataBefore_;
};

}  // namespace

// CS is held to the same refusals as CL. In the "short" case 30 lines are kept, so the first one
// missing is item 31. In the "key code" case items 1 to 30 are good, and a load that applied items
// while reading would already have changed the line colour to 12 before it was refused.
TEST_F(RefusedFile, AMissingShortOrMalformedFileIsReportedAndChangesNothing) {
  struct Case {
    const char* name;
    int keep;                  // lines of the user's file kept, 0 for no file at all
    int spoil;                 // item made unreadable, 0 for none
    const char* message;
  } cases[] = {
      {"missing", 0, 0, "config.fil not found"},
      {"short", 30, 0, "config.fil short: item 31 missing"},
      {"an integer item", 38, 13, "config.fil item 13 not an integer"},
      {"a number item", 38, 9, "config.fil item 9 not a number"},
      {"a key code", 38, 31, "config.fil item 31 has no code"},
  };
  for (const char* code : {"CS", "CL"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(code) + ", " + c.name);
      auto lines = usersConfig();
      // Done before the cut below, while all 38 lines are there to be indexed; 0 means no item and
      // must not reach the index. Item 31 is a text, so it is spoilt with blanks, whereas "x1"
      // spoils a number.
      if (c.spoil) lines[static_cast<std::size_t>(c.spoil - 1)] = c.spoil == 31 ? "  " : "x1";
      lines.resize(static_cast<std::size_t>(c.keep));
      std::filesystem::remove(start_ + "/config.fil");
      if (c.keep > 0) writeStart("config.fil", join(lines));
      auto& s = db::settings;
      // Values that differ from those in the user's file (12, 1.5, MM and 0), so even a single
      // item taken from a refused file shows up.
      s.currentColour = 4;
      s.textSize = 0.75f;
      s.unitsName = "IF";
      s.memoryMethod = 1;
      const db::Settings before = s;
      // The sound history grows over all the cases, so each one is judged by how much it adds.
      const auto beeps = platform::sound::history().size();
      script("type y\n");
      tools::configCommand(code);
      // Detaches the replay with its unused moves, so that the next case starts on its own script.
      platform::useBackend({});
      EXPECT_EQ(s.currentColour, before.currentColour);
      EXPECT_EQ(s.textSize, before.textSize);
      EXPECT_EQ(s.unitsName, before.unitsName);
      EXPECT_EQ(s.memoryMethod, before.memoryMethod);
      EXPECT_EQ(readStart("config.fil"), c.keep > 0 ? join(lines) : "") << "the file as it was";
      EXPECT_EQ(std::filesystem::exists(start_ + "/config.fil"), c.keep > 0);
      bool shown = false, wiped = false;
      for (const auto& t : platform::display::takeDrawnTexts()) {
        // Only this case's message at its exact place counts. It must appear in colour 14 first; a
        // drawing in colour 0 is taken as the wiping only after that.
        if (t.x != 10 || t.y != s.commandLineY + 16 || t.text != c.message) continue;
        shown = shown || t.colour == 14;
        wiped = wiped || (shown && t.colour == 0);
      }
      EXPECT_TRUE(shown);
      EXPECT_TRUE(wiped);
      ASSERT_EQ(platform::sound::history().size(), beeps + 1);
      EXPECT_EQ(platform::sound::history().back(), (std::pair<int, int>{2000, 2}));
    }
  }
}

// Plays a start, a change to the file, a CL and a CS through the config functions directly. The
// file asks for 800 by 600 while the display runs at 640 by 480, and F1 changes from ZA to ZW
// after the start, so file and running program disagree on exactly the items that CL must leave
// alone.
TEST_F(RefusedFile, LoadTakesTheItemsButLeavesTheDisplaySizeAndTheFunctionKeys) {
  auto lines = usersConfig();
  lines[0] = " 12 ";   // a display mode
  lines[2] = " 800 ";
  lines[3] = " 600 ";
  lines[28] = "ZA";
  writeStart("config.fil", join(lines));
  std::string error;
  ASSERT_TRUE(config::readConfig(error)) << error;
  auto& s = db::settings;
  s.screenWidth = 640;  // the size the display came up with
  s.screenHeight = 480;
  lines[28] = "ZW";
  lines[8] = " 4 ";
  writeStart("config.fil", join(lines));
  std::string message;
  ASSERT_TRUE(config::loadSettings(message)) << message;
  // Item 9 is now 4, and 4 * 0.125 = 0.5. This shows that the second file was read, so the items
  // left alone below were passed over on purpose.
  EXPECT_EQ(s.textSize, 0.5f);
  EXPECT_EQ(s.displayMode, 12);
  EXPECT_EQ(s.screenWidth, 640) << "applied when the display is next started";
  EXPECT_EQ(s.screenHeight, 480);
  EXPECT_EQ(config::functionKeyCodes[0], "ZA");
  EXPECT_EQ(platform::devices::keyboard().functionKeys[1], "ZA") << "F1 still delivers what the start programmed";
  // And CS writes what is in force: the size in use and the programmed key.
  int writeError = 0;
  ASSERT_TRUE(config::saveSettings(message, writeError)) << message;
  const auto written = splitLines(readStart("config.fil"));
  // The save overwrites the 800 and the ZW that the file held with the values in use, and the text
  // size goes back as 0.5 / 0.125 = 4.
  EXPECT_EQ(written[0], " 12 ");
  EXPECT_EQ(written[2], " 640 ");
  EXPECT_EQ(written[28], "ZA");
  EXPECT_EQ(written[8], " 4 ");
}

// A number is written with a blank or a minus sign in front, a blank behind, and no zero before a
// decimal point: 0.5 becomes " .5 ". The values without a text need many digits or an exponent;
// cut to seven digits, 12345678 would read back as 12345680.
TEST(ConfigItems, ANumberIsWrittenSoThatItReadsBackAsTheSameSingle) {
  struct Case {
    float value;
    const char* text;  // nullptr: only the read-back is checked
  } cases[] = {
      {8.0f, " 8 "},        {-1.0f, "-1 "},   {0.0f, " 0 "},       {0.5f, " .5 "}, {1.25f, " 1.25 "},
      {12.0f, " 12 "},      {1.0f / 3.0f, nullptr}, {1.3333334f, nullptr}, {12345678.0f, nullptr},
      {-0.0001234f, nullptr}, {3.0e-20f, nullptr},
  };
  for (const auto& c : cases) {
    const std::string text = config::numberItem(c.value);
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
    // The shortest item is a sign place, one digit and a blank. The check comes first because
    // front() and back() need a text that is not empty.
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.back(), ' ') << text;
    EXPECT_TRUE(text.front() == ' ' || text.front() == '-') << text;
    float back = 0;
    ASSERT_TRUE(config::parseNumber(text, back)) << text;
    // Compared for exact equality, so that repeated saving and loading cannot make a setting
    // drift.
    EXPECT_EQ(back, c.value) << text;
  }
  // Not a number is unequal even to itself, so it cannot go through the read-back in the table and
  // is checked by its text alone.
  EXPECT_EQ(config::numberItem(std::numeric_limits<float>::quiet_NaN()), " 0 ") << "never a file the start refuses";
}
