// The memory methods: the capacity manager's moves between the tables, the swap manager's parked
// sets in expanded memory and in swap files, and the same drawing under every method.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/memory.h"
#include "platform/display.h"
#include "platform/ems.h"
#include "platform/files.h"
#include "support/fixtures.h"
#include "support/replay.h"

using replay::hasText;
using replay::Session;

namespace {

// Puts the process-wide settings and tables back to a known state. The whole Settings object is
// replaced, so counts, a loaded block and the memory method of an earlier test go too. The initial
// capacities are set along with the current ones because the limits of growCapacity are tested
// against the starting sizes, and all of this must precede createTables.
void freshTables(int lineCapacity = 12000, int textCapacity = 1000) {
  auto& s = db::settings;
  s = db::Settings{};
  s.lineCapacity = s.initialLineCapacity = lineCapacity;
  s.textStrokeCapacity = s.initialTextCapacity = textCapacity;
  db::createTables();
}

// A value that tells slot, column and table apart.
float mark(int table, int column, int slot) { return static_cast<float>(table * 100000 + column * 20000 + slot); }

void markLines(int from, int to) {
  auto& L = db::lines;
  for (int i = from; i <= to; ++i) {
    L.x1[i] = mark(1, 0, i);
    L.y1[i] = mark(1, 1, i);
    L.x2[i] = mark(1, 2, i);
    L.y2[i] = mark(1, 3, i);
    L.attr[i] = static_cast<float>(i % 16) + 0.204f * static_cast<float>(i % 2);
    L.layer[i] = static_cast<float>(1 + i % 3);
  }
}

// Written through the accessor every stroke access uses, wherever the method keeps the strokes.
void markStrokes(int from, int to) {
  // Under the shared buffer, making the accessor switches the strokes in and destroying it brings
  // the lines back. Holding one object for the whole loop costs one switch instead of one per
  // slot.
  db::StrokeColumns t;
  for (int i = from; i <= to; ++i) {
    t.x1[i] = mark(2, 0, i);
    t.y1[i] = mark(2, 1, i);
    t.x2[i] = mark(2, 2, i);
    t.y2[i] = mark(2, 3, i);
    // Strokes get negative layers and lines positive ones, so a layer column from the wrong set is
    // noticed.
    t.layer[i] = static_cast<float>(-(1 + i % 4));
  }
}

// A line set and a stroke set of these counts, every slot marked.
void markSets(int lineCount, int strokeCount) {
  // Each count is set before the strokes are touched. The parked sets are laid out by these
  // counts, so the switch inside markStrokes has to find the number of lines it must keep and, on
  // the way back, the number of strokes.
  db::settings.lineCount = lineCount;
  markLines(1, lineCount);
  db::settings.textStrokeCount = strokeCount;
  markStrokes(1, strokeCount);
}

// The first slot in from..to that does not hold its mark, 0 when all do.
int firstWrongLine(int from, int to) {
  // The checks use the expressions that wrote the marks, so exact comparison is right: a stored
  // value is only ever moved, not computed with.
  const auto& L = db::lines;
  for (int i = from; i <= to; ++i)
    if (L.x1[i] != mark(1, 0, i) || L.y1[i] != mark(1, 1, i) || L.x2[i] != mark(1, 2, i) || L.y2[i] != mark(1, 3, i) ||
        L.attr[i] != static_cast<float>(i % 16) + 0.204f * static_cast<float>(i % 2) ||
        L.layer[i] != static_cast<float>(1 + i % 3))
      return i;
  return 0;
}

// The counterpart of firstWrongLine, and 0 likewise means that all slots are right or that the
// range is empty. It reads through the accessor, so under the shared buffer a call made outside
// any other switch is itself a full round trip of both sets.
int firstWrongStroke(int from, int to) {
  const db::StrokeColumns t;
  for (int i = from; i <= to; ++i)
    if (t.x1[i] != mark(2, 0, i) || t.y1[i] != mark(2, 1, i) || t.x2[i] != mark(2, 2, i) || t.y2[i] != mark(2, 3, i) ||
        t.layer[i] != static_cast<float>(-(1 + i % 4)))
      return i;
  return 0;
}

// Counts the refusal message by place, colour and text, so other output does not disturb it.
// Taking the texts empties the record: a later call counts only what was drawn since.
int textMessages() {
  int n = 0;
  for (const auto& t : platform::display::takeDrawnTexts())
    if (t.x == 10 && t.y == db::settings.commandLineY + 40 && t.colour == 15 && t.text == "Out of memory for text") ++n;
  return n;
}

// Starts each test on default tables with drawn texts recorded, which is how refusals are
// observed. Settings, tables and display belong to the process, so TearDown switches the recording
// off and rebuilds the tables for whatever test runs next.
class CapacityManager : public ::testing::Test {
 protected:
  void SetUp() override {
    freshTables();
    platform::display::setMode(640, 480);
    platform::display::keepDrawnTexts(true);
  }
  void TearDown() override {
    platform::display::keepDrawnTexts(false);
    freshTables();
  }
};

}  // namespace

TEST_F(CapacityManager, StrokesTakeRoomFromTheLinesTwoHundredFiftySlotsAtATimeUpToTheirLimit) {
  auto& s = db::settings;
  // The strokes start full at 1000, while ten lines leave the line table free to shrink all the
  // way.
  markSets(10, 1000);
  std::vector<std::array<int, 2>> steps;
  // The loop ends at the first refusal, which is the one that draws the message counted at the
  // end.
  while (memory::growCapacity(1)) {
    steps.push_back({s.lineCapacity, s.textStrokeCapacity});
    // The columns hold one element more than the capacity because slots are numbered from 1 and
    // element 0 is not used.
    ASSERT_EQ(db::lines.x1.size(), static_cast<std::size_t>(s.lineCapacity) + 1);
    ASSERT_EQ(db::strokes.x1.size(), static_cast<std::size_t>(s.textStrokeCapacity) + 1);
    // Only the new slots are marked, before the count takes them in. The check of 1 to 6250 after
    // the loop thus covers strokes that were carried through up to 20 further moves.
    markStrokes(s.textStrokeCount + 1, s.textStrokeCapacity);
    s.textStrokeCount = s.textStrokeCapacity;
  }
  // From 1000 to 6250 in steps of 250 is 21 grants. The lines pay for each one, 12000 - 21 * 250 =
  // 6750, and the two capacities keep their sum of 13000.
  ASSERT_EQ(steps.size(), 21u);
  EXPECT_EQ(steps.front(), (std::array<int, 2>{11750, 1250}));
  EXPECT_EQ(steps.back(), (std::array<int, 2>{6750, 6250}));
  EXPECT_EQ(s.lineCapacity, 6750);
  EXPECT_EQ(s.textStrokeCapacity, 6250);
  EXPECT_EQ(s.textStrokeCount, 6250) << "a grant of request 1 leaves the count to the caller";
  EXPECT_EQ(firstWrongLine(1, 10), 0) << "the lines kept through every move";
  EXPECT_EQ(firstWrongStroke(1, 6250), 0) << "the strokes kept through every move";
  EXPECT_EQ(textMessages(), 1) << "the refusal at the limit says so";
}

// The rows work as pairs on each side of a limit. Request 1 would end the lines at 11750: 11749
// lines fit below that and 11750 do not. Request 3 would cut the strokes from 2000 to 1750 and
// wants more than 250 slots left over: 1499 strokes are accepted, 1500 refused. Lines may grow
// back to 11500, which is 500 short of their starting size.
TEST_F(CapacityManager, EachRequestGrantsOrRefusesByItsRule) {
  struct Case {
    const char* name;
    // Request 1 is the one for stroke room and request 3 the one for line room. They differ in
    // their result: a granted request 3 has already counted the new line, 11000 becoming 11001,
    // while request 1 leaves the count alone. Only a refused request 1 shows the message here, and
    // not under the shared buffer.
    int request, lineCapacity, textCapacity, lineCount, textCount;
    bool blockLoaded, shared;
    bool granted;
    int lineCapacityAfter, textCapacityAfter, lineCountAfter, textCountAfter;
    int messages;
  } cases[] = {
      {"strokes full, lines below the new end", 1, 12000, 1000, 11749, 1000, false, false, true, 11750, 1250, 11749, 1000, 0},
      {"strokes full, lines reach the new end", 1, 12000, 1000, 11750, 1000, false, false, false, 12000, 1000, 11750, 1000, 1},
      {"the last step", 1, 7000, 6000, 10, 6000, false, false, true, 6750, 6250, 10, 6000, 0},
      {"strokes at their limit", 1, 6750, 6250, 10, 6250, false, false, false, 6750, 6250, 10, 6250, 1},
      {"a block loaded", 1, 12000, 1000, 10, 1000, true, false, false, 12000, 1000, 10, 1000, 1},
      {"the shared buffer", 1, 12000, 12000, 10, 12000, false, true, false, 12000, 12000, 10, 12000, 0},
      {"lines full at the start size", 3, 12000, 1000, 12000, 10, false, false, false, 12000, 1000, 12000, 10, 0},
      {"lines full after strokes grew", 3, 11000, 2000, 11000, 1499, false, false, true, 11250, 1750, 11001, 1499, 0},
      {"too many strokes to give", 3, 11000, 2000, 11000, 1500, false, false, false, 11000, 2000, 11000, 1500, 0},
      {"one step below the top", 3, 11250, 1750, 11250, 10, false, false, true, 11500, 1500, 11251, 10, 0},
      {"lines never past the start size less 500", 3, 11500, 1500, 11500, 10, false, false, false, 11500, 1500, 11500, 10, 0},
      {"a block loaded, lines", 3, 11000, 2000, 10990, 10, true, false, false, 11000, 2000, 10990, 10, 0},
      {"the shared buffer, lines", 3, 11000, 11000, 11000, 10, false, true, false, 11000, 11000, 11000, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    freshTables();
    auto& s = db::settings;
    // The current capacities are changed after freshTables, so the starting sizes stay 12000 and
    // 1000, as if room had been moved before. The columns are resized to match, because the
    // manager moves real slots.
    s.lineCapacity = c.lineCapacity;
    s.textStrokeCapacity = c.textCapacity;
    db::lines.resize(c.lineCapacity);
    db::strokes.resize(c.textCapacity);
    s.lineCount = c.lineCount;
    s.textStrokeCount = c.textCount;
    // Only the flag is set, not a working store; that is enough for a request that has to be
    // refused because of it.
    s.sharedBuffer = c.shared ? db::kTrue : db::kFalse;
    if (c.blockLoaded) {
      s.blockCount = 1;
      // A loaded block keeps its lines at the top of the line table, so in the row with 10990
      // lines and 10 of the block all 11000 slots are taken.
      s.blockLineCount = 10;
    }
    // Throws away texts left from the previous case so that only this request is counted.
    platform::display::takeDrawnTexts();
    EXPECT_EQ(memory::growCapacity(c.request), c.granted);
    EXPECT_EQ(s.lineCapacity, c.lineCapacityAfter);
    EXPECT_EQ(s.textStrokeCapacity, c.textCapacityAfter);
    EXPECT_EQ(s.lineCount, c.lineCountAfter);
    EXPECT_EQ(s.textStrokeCount, c.textCountAfter);
    // Under the shared buffer the stroke columns do not follow textStrokeCapacity, so their size
    // says nothing there.
    if (!c.shared) {
      EXPECT_EQ(db::lines.layer.size(), static_cast<std::size_t>(c.lineCapacityAfter) + 1);
      EXPECT_EQ(db::strokes.layer.size(), static_cast<std::size_t>(c.textCapacityAfter) + 1);
    }
    EXPECT_EQ(textMessages(), c.messages);
  }
}

TEST_F(CapacityManager, TheSlotsAboveTheCountAreGivenLayerOne) {
  // Slots left over from erased entities read layer 1.0 again once room is moved, as new slots do.
  auto& s = db::settings;
  s.lineCount = 10;
  s.textStrokeCount = 900;
  // Everything above the 900 strokes gets a layer that is neither a mark nor the default, so a
  // slot that was not reset is recognised. The 250 slots above the count, 901 to 1150, are then
  // checked.
  std::fill(db::strokes.layer.begin() + 901, db::strokes.layer.end(), -5.0f);
  ASSERT_TRUE(memory::growCapacity(1));
  for (int i = 901; i <= 1150; ++i) ASSERT_EQ(db::strokes.layer[i], 1.0f) << i;

  // The same for the lines, with capacities as they stand after strokes have grown. Here the grant
  // also raises the count, so slot 10991 is part of the range that must read layer 1.
  freshTables();
  s.lineCapacity = 11000;
  s.textStrokeCapacity = 2000;
  db::lines.resize(11000);
  db::strokes.resize(2000);
  s.lineCount = 10990;
  std::fill(db::lines.layer.begin() + 10991, db::lines.layer.end(), -5.0f);
  ASSERT_TRUE(memory::growCapacity(3));
  EXPECT_EQ(s.lineCount, 10991) << "the slot asked for";
  for (int i = 10991; i <= 11240; ++i) ASSERT_EQ(db::lines.layer[i], 1.0f) << i;
}

TEST(TableColumns, SlotsATableTakesBackReadZeroAndLayerOneWhateverTheyHeldBefore) {
  // The columns' memory is handed out zeroed and new slots are not written: every way a slot can
  // come back (new memory, memory kept from before, memory a copy left spare) must still read so.
  struct Case {
    const char* name;
    void (*shrink)(db::LineTable&);
  };
  const Case cases[] = {
      {"given up and taken back", [](db::LineTable& t) { t.resize(100); }},
      {"copied over from a smaller table", [](db::LineTable& t) {
         db::LineTable small;
         small.resize(100);
         t = small;
       }},
      {"cut short by hand", [](db::LineTable& t) {
         for (auto* c : {&t.x1, &t.y1, &t.x2, &t.y2, &t.attr, &t.layer}) c->resize(101);
       }},
  };
  for (const auto& c : cases) {
    db::LineTable t;
    t.resize(3000);
    for (auto* col : {&t.x1, &t.y1, &t.x2, &t.y2, &t.attr, &t.layer}) std::fill(col->begin(), col->end(), 7.5f);
    c.shrink(t);
    t.resize(2500);
    ASSERT_EQ(t.x1.size(), 2501u) << c.name;
    for (int i = 101; i <= 2500; ++i) {
      ASSERT_EQ(t.x1[i], 0.0f) << c.name << " slot " << i;
      ASSERT_EQ(t.y2[i], 0.0f) << c.name << " slot " << i;
      ASSERT_EQ(t.attr[i], 0.0f) << c.name << " slot " << i;
      ASSERT_EQ(t.layer[i], 1.0f) << c.name << " slot " << i;
    }
  }
}

// With counts and capacities exchanged, the request sees a full "line" table of 1000 slots beside
// a "text" table of 12000. The columns themselves are not exchanged, so the manager has to enlarge
// the stroke columns and shrink the line columns, as the sizes checked below show.
TEST_F(CapacityManager, RequestTwoWorksOnTheExchangedCountsAsTheWindowCopiesAskIt) {
  auto& s = db::settings;
  markSets(20, 1000);
  // The stroke pass of a window copy asks through the line code with the two exchanged.
  std::swap(s.lineCount, s.textStrokeCount);
  std::swap(s.lineCapacity, s.textStrokeCapacity);
  const bool granted = memory::growCapacity(2);
  // Exchanged back before anything is asserted, since a failing ASSERT leaves the test at once.
  std::swap(s.lineCount, s.textStrokeCount);
  std::swap(s.lineCapacity, s.textStrokeCapacity);
  ASSERT_TRUE(granted);
  EXPECT_EQ(s.lineCapacity, 11750);
  EXPECT_EQ(s.textStrokeCapacity, 1250);
  // Unlike request 1, a granted request 2 counts the new slot itself.
  EXPECT_EQ(s.textStrokeCount, 1001) << "the stroke slot asked for";
  EXPECT_EQ(s.lineCount, 20);
  EXPECT_EQ(db::lines.x1.size(), 11751u);
  EXPECT_EQ(db::strokes.x1.size(), 1251u);
  EXPECT_EQ(firstWrongLine(1, 20), 0);
  EXPECT_EQ(firstWrongStroke(1, 1000), 0);

  // With a block loaded the exchanged request is refused too, and says so.
  s.blockCount = 1;
  std::swap(s.lineCount, s.textStrokeCount);
  std::swap(s.lineCapacity, s.textStrokeCapacity);
  platform::display::takeDrawnTexts();
  EXPECT_FALSE(memory::growCapacity(2));
  std::swap(s.lineCount, s.textStrokeCount);
  std::swap(s.lineCapacity, s.textStrokeCapacity);
  EXPECT_EQ(s.textStrokeCapacity, 1250);
  // A refusal leaves the count untouched, so the caller has no slot to fill.
  EXPECT_EQ(s.textStrokeCount, 1001);
  EXPECT_EQ(textMessages(), 1);
}

TEST_F(CapacityManager, AFullLineTableAppendsThroughTheManager) {
  // appendLine asks for request 3 and stores the line in the slot the grant counted.
  auto& s = db::settings;
  s.lineCapacity = 11000;
  s.textStrokeCapacity = 2000;
  db::lines.resize(11000);
  db::strokes.resize(2000);
  s.lineCount = 11000;
  // The table is full at 11000, so appendLine has to obtain room first; 250 slots come from the
  // strokes. It returns the slot used, and 0 when there is no room.
  EXPECT_EQ(db::appendLine(5, 6, 7, 8, 15, 1), 11001);
  EXPECT_EQ(s.lineCount, 11001);
  EXPECT_EQ(s.lineCapacity, 11250);
  EXPECT_EQ(db::lines.x2[11001], 7.0f);
  // A loaded block keeps the guard: the table is full below it and nothing moves.
  s.lineCount = 11240;
  s.blockCount = 1;
  // 11240 lines and the block's 10 take up all 11250 slots, so the table counts as full although
  // the line count alone is below the capacity.
  s.blockLineCount = 10;
  EXPECT_EQ(db::appendLine(5, 6, 7, 8, 15, 1), 0);
  EXPECT_EQ(s.lineCount, 11240);
  EXPECT_EQ(s.lineCapacity, 11250);
}

// The rows fix the choice: method 1 uses expanded memory when it is present with at least 35 pages
// and otherwise falls back to disk; method 2 uses disk whatever memory is on offer; other values,
// 3 and -1 included, keep separate tables.
TEST(MemoryMethod, ChosenFromTheRequestAndTheExpandedMemoryOnOffer) {
  struct Case {
    int method;
    bool present;
    int pages;
    db::Flag shared, disk;
  } cases[] = {
      {0, true, 256, db::kFalse, db::kFalse}, {0, false, 0, db::kFalse, db::kFalse},
      {1, true, 35, db::kTrue, db::kFalse},   {1, true, 34, db::kTrue, db::kTrue},
      {1, false, 256, db::kTrue, db::kTrue},  {2, true, 256, db::kTrue, db::kTrue},
      {2, false, 0, db::kTrue, db::kTrue},    {3, true, 256, db::kFalse, db::kFalse},
      {-1, true, 256, db::kFalse, db::kFalse},
  };
  // mkdtemp replaces the X characters in place, so this has to be a writable array, made anew for
  // each use.
  char tmpl[] = "/tmp/korvane-memory-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  const std::string before = platform::files::startDirectory();
  // The swap files have relative names and are created in the start directory, so it is moved to
  // the scratch directory first and put back at the end.
  platform::files::setStartDirectory(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + (c.present ? " with " : " without ") + std::to_string(c.pages) + " pages");
    freshTables();
    auto& s = db::settings;
    s.memoryMethod = c.method;
    s.lineSwapFile = "LINES.SWP";
    s.textSwapFile = "TEXT.SWP";
    // Presence and page count are set apart: the row with 256 pages but no expanded memory present
    // must still end on disk.
    platform::ems::configure(c.present, c.pages);
    memory::chooseMemoryMethod();
    EXPECT_EQ(s.sharedBuffer, c.shared);
    EXPECT_EQ(s.diskSwap, c.disk);
    if (c.shared == db::kTrue) {
      // One buffer serves both sets in turn, so strokes may be as many as lines.
      EXPECT_EQ(s.textStrokeCapacity, s.lineCapacity);
      EXPECT_EQ(db::strokes.x1.size(), 2u) << "the stroke columns shrink to one slot";
    } else {
      EXPECT_EQ(s.textStrokeCapacity, 1000);
    }
    // The files must exist exactly when the disk method is in force. They are removed afterwards
    // so that the next case does not find them.
    EXPECT_EQ(std::filesystem::exists(dir + "/LINES.SWP"), c.disk == db::kTrue);
    std::filesystem::remove(dir + "/LINES.SWP");
    std::filesystem::remove(dir + "/TEXT.SWP");
  }
  platform::ems::configure(true, 256);
  platform::files::setStartDirectory(before);
  freshTables();
  std::filesystem::remove_all(dir);
}

namespace {

// The two shared-buffer methods worked in this process, their swap files in a scratch directory.
class SwapStore : public ::testing::TestWithParam<bool> {
 protected:
  // The order matters to the tests: start directory, expanded memory and error handler are in
  // place before start() chooses a method, because that choice already allocates pages or creates
  // files.
  void SetUp() override {
    char tmpl[] = "/tmp/korvane-swap-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    before_ = platform::files::startDirectory();
    platform::files::setStartDirectory(dir_);
    platform::ems::configure(true, 256);
    fatalCodes().clear();
    // Recording the code instead of ending the run lets a test go on and look at the tables after
    // a failure.
    memory::setFatalErrorHandler([](int code) { fatalCodes().push_back(code); });
  }
  void TearDown() override {
    // The injected error is cleared first, so that nothing done while cleaning up can run into it.
    // The old start directory is back in force before the scratch directory is deleted.
    platform::files::injectWriteError(0);
    memory::setFatalErrorHandler(nullptr);
    platform::ems::configure(true, 256);
    platform::files::setStartDirectory(before_);
    freshTables();
    std::filesystem::remove_all(dir_);
  }
  // The handlers are lambdas without captures and cannot reach the fixture object, so the codes
  // live in a function-level static that SetUp empties for each test.
  static std::vector<int>& fatalCodes() {
    static std::vector<int> codes;
    return codes;
  }
  bool disk() const { return GetParam(); }
  // The method chosen as the start chooses it, on tables of the given size.
  void start(int lineCapacity = 12000) {
    // The tables are built first, then the method and file names are set, and only then is the
    // method chosen. An ASSERT that fails in here leaves start() but not the test that called it.
    freshTables(lineCapacity);
    auto& s = db::settings;
    s.memoryMethod = disk() ? 2 : 1;
    s.lineSwapFile = "LINES.SWP";
    s.textSwapFile = "TEXT.SWP";
    memory::chooseMemoryMethod();
    ASSERT_EQ(s.sharedBuffer, db::kTrue);
    ASSERT_EQ(s.diskSwap, disk() ? db::kTrue : db::kFalse);
  }
  std::string file(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    return b.str();
  }
  void writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string dir_, before_;
};

std::string methodName(const ::testing::TestParamInfo<bool>& p) { return p.param ? "Disk" : "Ems"; }

}  // namespace

INSTANTIATE_TEST_SUITE_P(BothMethods, SwapStore, ::testing::Values(false, true), methodName);

TEST_P(SwapStore, EachSetComesBackAsItWasAndSoDoTheSlotsAboveTheLines) {
  // A small table: 10 lines, three erased lines above them that UE would bring back, a block's
  // five lines at the top, and strokes filling every slot, so the stroke set runs over all of them
  // while it is switched in.
  start(50);
  auto& s = db::settings;
  markLines(1, 13);
  markLines(46, 50);
  s.lineCount = 10;
  s.blockCount = 1;
  s.blockLineCount = 5;
  ASSERT_EQ(s.textStrokeCapacity, 50);
  s.textStrokeCount = 50;
  markStrokes(1, 50);
  EXPECT_FALSE(memory::strokeSetSwitchedIn());
  EXPECT_EQ(firstWrongLine(1, 13), 0) << "drawing and erased lines";
  EXPECT_EQ(firstWrongLine(46, 50), 0) << "the block's lines";
  {
    const db::StrokeColumns t;
    EXPECT_TRUE(memory::strokeSetSwitchedIn());
    // Comparing addresses proves that the buffer really is shared, which comparing values could
    // not.
    EXPECT_EQ(&t.x1, &db::lines.x1) << "the strokes are in the line columns";
  }
  EXPECT_EQ(firstWrongStroke(1, 50), 0);
  EXPECT_EQ(firstWrongLine(1, 13), 0);
  EXPECT_EQ(firstWrongLine(46, 50), 0);
  // unerase only raises the count from 10 to 11, so what it brings back is whatever the switches
  // left in slot 11.
  EXPECT_TRUE(db::unerase()) << "the erased line above the drawing is still there to bring back";
  EXPECT_EQ(s.lineCount, 11);
  EXPECT_EQ(fatalCodes().size(), 0u);
}

// The switches are counted. A second accessor, or swapSets(1) inside an existing switch, only goes
// one level deeper, and the sets move when the outermost level is opened or closed. Without that,
// the end of the inner accessor would put lines under the references the outer one still holds.
TEST_P(SwapStore, SwitchesNestAndOnlyTheOutermostPairMovesTheSets) {
  start();
  markSets(30, 40);
  {
    db::StrokeColumns outer;
    {
      const db::StrokeColumns inner;
      EXPECT_EQ(inner.x1[7], mark(2, 0, 7));
    }
    EXPECT_TRUE(memory::strokeSetSwitchedIn()) << "the inner switch back did not move the lines in";
    outer.x2[40] = 1234.5f;
    // Request 1 switches the strokes in and request 2 switches back. Both are nested here, so the
    // value written just before must still be in place.
    memory::swapSets(1);  // placeText's own switch inside a longer piece of work
    memory::swapSets(2);
    EXPECT_EQ(outer.x2[40], 1234.5f);
  }
  EXPECT_FALSE(memory::strokeSetSwitchedIn());
  EXPECT_EQ(firstWrongLine(1, 30), 0);
  memory::swapSets(2);  // one too many: nothing happens
  EXPECT_EQ(firstWrongLine(1, 30), 0);
  const db::StrokeColumns t;
  EXPECT_EQ(t.x2[40], 1234.5f);
  // Slot 40 is left out because its x2 was overwritten above.
  EXPECT_EQ(firstWrongStroke(1, 39), 0);
}

TEST_P(SwapStore, AGuardBringsTheLinesBackInTheMiddleOfTextWork) {
  start();
  auto& s = db::settings;
  markSets(15, 30);
  {
    db::StrokeColumns entry;  // text being placed
    // The count goes up before the guard is made. The stroke set is parked by its count, so slot
    // 31 has to be counted to survive the lines coming in over it.
    ++s.textStrokeCount;
    entry.x1[31] = mark(2, 0, 31);
    entry.y1[31] = mark(2, 1, 31);
    entry.x2[31] = mark(2, 2, 31);
    entry.y2[31] = mark(2, 3, 31);
    entry.layer[31] = static_cast<float>(-(1 + 31 % 4));
    s.drawingChanged = db::kTrue;
    {
      const memory::LineSetResident guard;  // a save of the work file meanwhile
      EXPECT_FALSE(memory::strokeSetSwitchedIn());
      EXPECT_EQ(firstWrongLine(1, 15), 0) << "lines read as lines";
      // Reading strokes under the guard opens a switch of its own, which has to work although an
      // outer switch is merely suspended.
      EXPECT_EQ(firstWrongStroke(1, 31), 0) << "and the strokes, the one just placed included";
    }
    // The end of the guard restores the earlier state, strokes in the buffer, so the references in
    // entry mean strokes again and can be written through.
    EXPECT_TRUE(memory::strokeSetSwitchedIn());
    EXPECT_EQ(entry.y2[31], mark(2, 3, 31));
    entry.x1[5] = 4321.0f;
  }
  EXPECT_EQ(firstWrongLine(1, 15), 0);
  const db::StrokeColumns t;
  EXPECT_EQ(t.x1[5], 4321.0f);
  // Starts at 6 because slot 5 was given a different x1 on purpose.
  EXPECT_EQ(firstWrongStroke(6, 31), 0);
  EXPECT_EQ(fatalCodes().size(), 0u);
}

TEST_P(SwapStore, ClearingTheDrawingEmptiesTheStoreAndPreparesItAgain) {
  start();
  auto& s = db::settings;
  markSets(5, 7);
  // Taken while the seven strokes are parked. If clearing prepared a new store without letting go
  // of the old one, fewer pages would be free afterwards.
  const int pages = platform::ems::freePages();
  db::clearDrawing();
  EXPECT_EQ(s.textStrokeCapacity, s.lineCapacity);
  EXPECT_EQ(platform::ems::freePages(), pages) << "the parked set let go and an empty one parked";
  // New sets are marked and read back to show that the emptied store still works, not just that
  // its sizes are right.
  markSets(2, 3);
  EXPECT_EQ(firstWrongStroke(1, 3), 0);
  EXPECT_EQ(firstWrongLine(1, 2), 0);
  EXPECT_EQ(fatalCodes().size(), 0u);
}

TEST_P(SwapStore, AroundAnOutsideProgramTheLineSetIsParkedAlone) {
  start();
  auto& s = db::settings;
  markSets(25, 9);
  // Request 5 parks the line set and request 6 brings it back. The strokes are already parked at
  // this point, as no accessor is alive.
  memory::swapSets(5);
  // The line columns are given up while the outside program runs.
  db::lines.resize(s.lineCount);
  // The zeros make sure that the marks found later come from the store and not from memory that
  // happened to keep its content.
  std::fill(db::lines.x1.begin(), db::lines.x1.end(), 0.0f);
  // The columns get their full size back before request 6 fills them.
  db::lines.resize(s.lineCapacity);
  memory::swapSets(6);
  EXPECT_EQ(firstWrongLine(1, 25), 0);
  EXPECT_EQ(firstWrongStroke(1, 9), 0);
  EXPECT_EQ(fatalCodes().size(), 0u);
}

TEST_P(SwapStore, AFailureBringsBothSetsIntoMemoryBeforeItIsReported) {
  start();
  auto& s = db::settings;
  markSets(12, 20);
  if (disk()) {
    // The error is armed after both sets are marked, so the first switch that has to write is the
    // one that fails.
    platform::files::injectWriteError(61);
    s.drawingChanged = db::kTrue;
  } else {
    // Expanded memory that another program took meanwhile.
    while (platform::ems::allocate(4096) != 0) {
    }
  }
  // Static, because a handler without captures can reach nothing else. They record the state at
  // the moment of the report, as the program may end there and must by then have both sets in
  // memory.
  static bool sharedWhenReported = true;
  static int linesRightWhenReported = -1, strokesRightWhenReported = -1;
  memory::setFatalErrorHandler([](int code) {
    fatalCodes().push_back(code);
    // The shared buffer is already given up when the handler runs, so firstWrongStroke below reads
    // the separate stroke table and starts no new switch.
    sharedWhenReported = db::settings.sharedBuffer == db::kTrue;
    linesRightWhenReported = firstWrongLine(1, 12);
    strokesRightWhenReported = firstWrongStroke(1, 20);
  });
  {
    db::StrokeColumns t;
    EXPECT_EQ(&t.x1, &db::strokes.x1) << "after the failure the strokes are in their own table";
  }
  // Exactly one report, with the code of its cause: 61 as injected for the disk, 7 for expanded
  // memory that ran out.
  ASSERT_EQ(fatalCodes(), (std::vector<int>{disk() ? 61 : 7}));
  EXPECT_FALSE(sharedWhenReported);
  EXPECT_EQ(linesRightWhenReported, 0);
  EXPECT_EQ(strokesRightWhenReported, 0);
  EXPECT_EQ(s.diskSwap, db::kFalse);
  EXPECT_FALSE(memory::strokeSetSwitchedIn());
}

TEST_P(SwapStore, AFailureWhileTheStrokesAreSwitchedInKeepsThemToo) {
  start();
  auto& s = db::settings;
  markSets(12, 20);
  {
    db::StrokeColumns t;
    // Stroke 21 is added while the strokes are in the buffer. It exists nowhere else at that
    // moment, so a recovery that fetched the older parked copy would lose it.
    ++s.textStrokeCount;
    t.x1[21] = mark(2, 0, 21);
    t.y1[21] = mark(2, 1, 21);
    t.x2[21] = mark(2, 2, 21);
    t.y2[21] = mark(2, 3, 21);
    t.layer[21] = -(1 + 21 % 4);
    s.drawingChanged = db::kTrue;
    // Armed only after the strokes have come in, so the failure strikes at the end of this scope,
    // when they are to be parked and the lines brought back.
    if (disk()) platform::files::injectWriteError(61);
    else
      while (platform::ems::allocate(4096) != 0) {
      }
  }
  ASSERT_EQ(fatalCodes(), (std::vector<int>{disk() ? 61 : 7}));
  EXPECT_EQ(s.sharedBuffer, db::kFalse);
  // The lines were the parked set when the error struck, so they have to be recovered from the
  // store, while the strokes are kept from the buffer.
  EXPECT_EQ(firstWrongLine(1, 12), 0);
  EXPECT_EQ(firstWrongStroke(1, 21), 0);
}

// Pages are 16 KB. Six line columns of 12000 floats are 288000 bytes, 17.6 pages, so 18; five
// stroke columns are 240000 bytes, 14.6 pages, so 15. Together that is 33 of the 35.
TEST(SwapStoreEms, TheThirtyFivePagesTheMethodAsksForHoldBothFullSetsDuringASwitch) {
  // The most a switch holds at once: the full line set parked (18 pages) and the full stroke set
  // not yet let go (15), beside nothing else.
  char tmpl[] = "/tmp/korvane-swap-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  const std::string before = platform::files::startDirectory();
  platform::files::setStartDirectory(dir);
  static std::vector<int> codes;
  codes.clear();
  memory::setFatalErrorHandler([](int code) { codes.push_back(code); });
  platform::ems::configure(true, 35);
  freshTables();
  auto& s = db::settings;
  s.memoryMethod = 1;
  memory::chooseMemoryMethod();
  ASSERT_EQ(s.diskSwap, db::kFalse);
  // Marking full sets already performs a complete switch there and back, so a shortage would have
  // called the handler by now.
  markSets(12000, 12000);
  EXPECT_TRUE(codes.empty());
  EXPECT_EQ(firstWrongStroke(1, 12000), 0);
  EXPECT_EQ(firstWrongLine(1, 12000), 0);
  // After the switch back the lines are in the buffer and their pages are free again, leaving 20.
  EXPECT_EQ(platform::ems::freePages(), 35 - 15) << "only the stroke set stays parked";
  memory::setFatalErrorHandler(nullptr);
  platform::ems::configure(true, 256);
  platform::files::setStartDirectory(before);
  freshTables();
  std::filesystem::remove_all(dir);
}

TEST(SwapFiles, ReservedAtFullSizeOnceAndWrittenInPlace) {
  char tmpl[] = "/tmp/korvane-swap-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  const std::string before = platform::files::startDirectory();
  platform::files::setStartDirectory(dir);
  auto read = [&](const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    return b.str();
  };
  auto start = [&] {
    freshTables();
    auto& s = db::settings;
    s.memoryMethod = 2;
    s.lineSwapFile = "LINES.SWP";
    s.textSwapFile = "TEXT.SWP";
    memory::chooseMemoryMethod();
  };
  start();
  ASSERT_EQ(read("LINES.SWP"), std::string(6 * 12000 * 4, '\0'));
  ASSERT_EQ(read("TEXT.SWP"), std::string(5 * 12000 * 4, '\0'));

  // The line file's blocks: attr, x1, y1, x2, y2, layer, lineCount singles each, low byte first.
  markSets(3, 2);
  const std::string lines = read("LINES.SWP");
  ASSERT_EQ(lines.size(), 6u * 12000 * 4) << "written in place, never truncated";
  auto single = [&](const std::string& bytes, int block, int count, int slot) {
    const std::size_t at = (static_cast<std::size_t>(block) * count + static_cast<std::size_t>(slot - 1)) * 4;
    std::uint32_t bits = 0;
    for (int k = 3; k >= 0; --k) bits = (bits << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  };
  const std::array<const db::FloatColumn*, 6> order = {&db::lines.attr, &db::lines.x1, &db::lines.y1,
                                                         &db::lines.x2, &db::lines.y2, &db::lines.layer};
  for (int block = 0; block < 6; ++block)
    for (int slot = 1; slot <= 3; ++slot)
      EXPECT_EQ(single(lines, block, 3, slot), (*order[static_cast<std::size_t>(block)])[static_cast<std::size_t>(slot)])
          << "block " << block << " slot " << slot;
  const std::string text = read("TEXT.SWP");
  ASSERT_EQ(text.size(), 5u * 12000 * 4);
  for (int block = 0; block < 5; ++block)
    for (int slot = 1; slot <= 2; ++slot) {
      const float expected = block == 4 ? static_cast<float>(-(1 + slot % 4)) : mark(2, block, slot);
      EXPECT_EQ(single(text, block, 2, slot), expected) << "block " << block << " slot " << slot;
    }

  // Files that are there already are neither recreated nor truncated; one shorter than the full
  // size is filled up to it with zero bytes after what it holds.
  std::ofstream(dir + "/LINES.SWP", std::ios::binary) << "keep these bytes";
  std::filesystem::remove(dir + "/TEXT.SWP");
  std::ofstream(dir + "/text.swp", std::ios::binary) << "and these";
  start();
  EXPECT_EQ(read("LINES.SWP"), "keep these bytes" + std::string(6 * 12000 * 4 - 16, '\0'));
  EXPECT_EQ(read("text.swp"), "and these" + std::string(5 * 12000 * 4 - 9, '\0'))
      << "found whatever the case of its name";
  EXPECT_FALSE(std::filesystem::exists(dir + "/TEXT.SWP"));

  platform::files::setStartDirectory(before);
  freshTables();
  std::filesystem::remove_all(dir);
}

TEST(SwapFiles, AnUnchangedSetIsNotWrittenAgain) {
  char tmpl[] = "/tmp/korvane-swap-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  const std::string before = platform::files::startDirectory();
  platform::files::setStartDirectory(dir);
  static std::vector<int> codes;
  codes.clear();
  memory::setFatalErrorHandler([](int code) { codes.push_back(code); });
  freshTables();
  auto& s = db::settings;
  s.memoryMethod = 2;
  s.lineSwapFile = "LINES.SWP";
  s.textSwapFile = "TEXT.SWP";
  memory::chooseMemoryMethod();
  // Brings both files up to date, which the rest of the test depends on.
  markSets(40, 8);
  EXPECT_EQ(s.drawingChanged, db::kFalse) << "cleared once a set was written";
  // From here every write fails: a switch that writes nothing goes through.
  platform::files::injectWriteError(61);
  for (int k = 0; k < 3; ++k) {
    const db::StrokeColumns t;
    EXPECT_EQ(t.x1[8], mark(2, 0, 8));
  }
  EXPECT_TRUE(codes.empty()) << "repeated switches only read";
  EXPECT_EQ(firstWrongLine(1, 40), 0);
  // A line changed without drawingChanged being set is written all the same.
  db::lines.y2[17] = -1.0f;
  { const db::StrokeColumns t; }
  // The lines no longer match their file, so the switch has to write them and meets the error,
  // even though drawingChanged was not set.
  EXPECT_EQ(codes, (std::vector<int>{61}));
  EXPECT_EQ(db::lines.y2[17], -1.0f) << "and not lost when the write failed";
  // The injected error and the handler outlast the test unless reset, and would hit the tests
  // after it.
  platform::files::injectWriteError(0);
  memory::setFatalErrorHandler(nullptr);
  platform::files::setStartDirectory(before);
  freshTables();
  std::filesystem::remove_all(dir);
}

// ---- The whole program ----

namespace {

// The shipped configuration with item 5 (the memory method) set, and item 27 (the text swap file)
// when one is given.
std::string configWithMethod(int method, const std::string& textSwapFile = "") {
  std::vector<std::pair<int, std::string>> items = {{5, " " + std::to_string(method) + " "}};
  if (!textSwapFile.empty()) items.emplace_back(27, textSwapFile);
  return fixtures::shippedConfigWith(items);
}

// Lines, a circle, text placed twice with an erased line under it and brought back afterwards, a
// window copy over lines and text, a text erase and a save and load: every kind of stroke access.
std::string session(const Session& s) {
  // The script is plain text, one command per line. The dump to before.json comes ahead of DS and
  // DL, so the state before the save can be compared with the state at the end of the run, after
  // the load.
  return "key Enter\n" + replay::click(100, 100) + replay::click(200, 150) + replay::click(250, 100) +
         "click middle 250 100\n" + replay::click(60, 60) + replay::click(90, 90) + "click middle 90 90\n" +
         "type ER\n" + "type CI\n" + replay::click(300, 200) + replay::click(330, 200) + "type TP\n" +
         replay::click(120, 300) + "type HELLO\nkey Esc\n" + "type UE\n" + "type WC\n" + replay::click(90, 280) +
         replay::click(200, 320) + replay::click(120, 300) + replay::click(120, 340) + "type 2\nkey Enter\n" +
         "type TP\n" + replay::click(300, 120) + "type MORE TEXT\nkey Enter\ntype AND A LINE\nkey Esc\n" +
         "type WE\n" + replay::click(280, 100) + replay::click(400, 150) + replay::dump(s, "before.json") +
         "type DS\ntype same\nkey Enter\ntype DL\ntype same\nkey Enter\n" + replay::move(320, 240);
}

}  // namespace

// The rows repeat the limit of 35 pages on the whole program and show that the fallback is
// reported: method 1 with 34 pages gives the same two texts as method 2. Switching expanded memory
// off changes nothing for method 0.
TEST(MemoryMethods, TheTitleScreenNamesTheMethodInForce) {
  struct Case {
    int method;
    std::vector<std::string> args;
    const char* first;
    const char* second;  // nullptr: nothing on the next row
    int shared, disk;
  } cases[] = {
      {0, {}, "RAM", nullptr, 0, 0},
      {0, {"--no-ems"}, "RAM", nullptr, 0, 0},
      {1, {}, "EMS enabled", nullptr, -1, 0},
      {1, {"--ems-pages", "35"}, "EMS enabled", nullptr, -1, 0},
      {1, {"--ems-pages", "34"}, "EMS not present", "Disk overflow active", -1, -1},
      {1, {"--no-ems"}, "EMS not present", "Disk overflow active", -1, -1},
      {2, {}, "EMS not present", "Disk overflow active", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + (c.args.empty() ? "" : " " + c.args[0]) +
                 (c.args.size() > 1 ? " " + c.args[1] : ""));
    Session s;
    s.writeFile("config.fil", configWithMethod(c.method));
    // The texts are taken before Enter is pressed, while the title screen is still up.
    const auto r = s.run(replay::texts(s, "title.json") + "key Enter\n", c.args);
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto t = replay::readTexts(s.path("title.json"));
    EXPECT_TRUE(hasText(t, 115, 204, 4, c.first));
    // Counts whatever is drawn at the start of the second row, so a text that should not be there
    // is caught whatever it says.
    int below = 0;
    for (const auto& d : t)
      if (d.x == 115 && d.y == 222) ++below;
    if (c.second) EXPECT_TRUE(hasText(t, 115, 222, 4, c.second));
    else EXPECT_EQ(below, 0);
    EXPECT_EQ(r.dump["settings"]["sharedBuffer"], c.shared);
    EXPECT_EQ(r.dump["settings"]["diskSwap"], c.disk);
    EXPECT_EQ(s.exists("LINES.SWP"), c.disk != 0);
    EXPECT_EQ(s.exists("TEXT.SWP"), c.disk != 0);
  }
}

TEST(MemoryMethods, TheSameSessionEndsWithTheSameTablesUnderEveryMethod) {
  // Indexed by method. Method 0, with its separate tables, is the reference for the other two.
  nlohmann::json before[3], after[3];
  for (int method = 0; method < 3; ++method) {
    SCOPED_TRACE("method " + std::to_string(method));
    Session s;
    s.writeFile("config.fil", configWithMethod(method));
    const auto r = s.run(session(s));
    ASSERT_EQ(r.status, 0) << r.errors;
    before[method] = replay::readJson(s.path("before.json"));
    after[method] = r.dump;
    ASSERT_EQ(r.dump["settings"]["sharedBuffer"], method == 0 ? 0 : -1);
  }
  // The session did what it set out to: lines with the erased one back, a circle, text copied twice.
  ASSERT_EQ(before[0]["lineCount"], 3);
  // Without these checks, three runs that all drew nothing would agree and pass.
  ASSERT_EQ(before[0]["circleCount"], 1);
  ASSERT_GT(before[0]["textStrokeCount"], 40);
  for (const char* table : {"lines", "strokes", "circles", "blocks"}) {
    SCOPED_TRACE(table);
    for (int method = 1; method < 3; ++method) {
      EXPECT_EQ(before[method][table], before[0][table]) << "method " << method << " before the save";
      EXPECT_EQ(after[method][table], after[0][table]) << "method " << method << " after the load";
    }
    EXPECT_EQ(after[0][table], before[0][table]) << "the load brought back what was saved";
  }
}

TEST(MemoryMethods, ExistingSwapFilesAreKeptAndFilledUpToTheirFullSizeAtStart) {
  Session s;
  s.writeFile("config.fil", configWithMethod(2));
  s.writeFile("LINES.SWP", std::string(40, 'o'));
  s.writeFile("TEXT.SWP", std::string(5 * 12000 * 4 + 100, 'x'));
  // Text placed at once: the first switch of the sets writes the line file.
  const auto r = s.run("key Enter\n" + replay::click(100, 100) + replay::click(200, 150) + "click middle 200 150\n" +
                       "type TP\n" + replay::click(120, 300) + "type AB\nkey Esc\n" + replay::move(300, 300));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["diskSwap"], -1);
  EXPECT_EQ(r.dump["lineCount"], 1);
  EXPECT_GT(r.dump["textStrokeCount"], 4);
  const std::string lines = s.readFile("LINES.SWP");
  EXPECT_EQ(lines.size(), 6u * 12000 * 4) << "reserved again before the first switch needs the room";
  EXPECT_EQ(lines.substr(24), std::string(16, 'o') + std::string(lines.size() - 40, '\0'))
      << "the six blocks of one line first, then the old bytes that were there, then zeros";
  EXPECT_EQ(s.readFile("TEXT.SWP").size(), 5u * 12000 * 4 + 100) << "a longer file is not cut";
}

namespace {

// The disk takes at most `bytes` in any one file while it is in force: what a full disk does to the
// writes that need more (SIGXFSZ ignored, so a write past the limit fails with EFBIG).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

}  // namespace

// A disk that fills up while the swap files are reserved: the start ends with the fatal report and
// leaves no file that the next start would take for a reserved one.
TEST(MemoryMethods, AReservationTheDiskCannotTakeEndsTheStartAndLeavesNoPartialFile) {
  struct Case {
    const char* what;
    std::string linesBefore;  // "" none
    bool linesAfter;
  } cases[] = {
      {"no swap files yet", "", false},
      {"a line file cut short", "an old line file", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.writeFile("config.fil", configWithMethod(2));
    if (!c.linesBefore.empty()) s.writeFile("LINES.SWP", c.linesBefore);
    replay::Result r;
    {
      const FileSizeLimit full(100000);  // less than either swap file, more than any other file written
      r = s.run("key Enter\n" + replay::move(300, 300));
    }
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_NE(r.output.find("DISK IS FULL\nfix problem and restart program"), std::string::npos) << r.output;
    EXPECT_EQ(s.exists("LINES.SWP"), c.linesAfter);
    if (c.linesAfter) {
      EXPECT_EQ(s.readFile("LINES.SWP"), c.linesBefore) << "cut back to what it held";
    }
    EXPECT_FALSE(s.exists("TEXT.SWP"));
    EXPECT_FALSE(s.exists("text1.tmp"));
  }
}

TEST(MemoryMethods, AFullStrokeTableTakesItsRoomFromTheLinesUnlessABlockIsLoaded) {
  // Four rows of 70 four-stroke letters: 1120 strokes, more than the 1000 the table starts with.
  std::string text = "type TP\n" + replay::click(20, 40);
  // Four rows of 70 letters with four strokes each are 4 * 70 * 4 = 1120 strokes.
  for (const char* letters : {"W", "M", "E", "W"}) text += "type " + std::string(70, letters[0]) + "\nkey Enter\n";
  text += "key Esc\n";
  for (const bool block : {false, true}) {
    SCOPED_TRACE(block ? "with a block loaded" : "no block");
    Session s;
    std::filesystem::create_directories(s.path("BLK"));
    // A block of a single line is enough, since any loaded block stops the exchange.
    s.writeFile("BLK/DOOR.BLK", " 1 \r\n 15 \r\n 1  2  3  4 \r\n");
    const auto r = s.run("key Enter\n" + std::string(block ? "type BL\ntype door\nkey Enter\n" : "") +
                         replay::texts(s, "flush.json") + text + replay::texts(s, "t.json") + replay::move(300, 300));
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto t = replay::readTexts(s.path("t.json"));
    // With a block loaded the table stays at 1000 and the last 120 strokes find no room. Without
    // one a single grant of 250 is enough: 1250 strokes, and 11750 lines left.
    if (block) {
      ASSERT_EQ(r.dump["blockCount"], 1);
      EXPECT_EQ(r.dump["textStrokeCount"], 1000);
      EXPECT_EQ(r.dump["textStrokeCapacity"], 1000);
      EXPECT_EQ(r.dump["lineCapacity"], 12000);
      EXPECT_TRUE(hasText(t, 10, 452, 15, "Out of memory for text"));
    } else {
      EXPECT_EQ(r.dump["textStrokeCount"], 1120);
      EXPECT_EQ(r.dump["textStrokeCapacity"], 1250);
      EXPECT_EQ(r.dump["lineCapacity"], 11750);
      EXPECT_FALSE(hasText(t, 10, 452, 15, "Out of memory for text"));
    }
  }
}

TEST(MemoryMethods, ASwapFileThatCannotBeWrittenEndsTheRunWithTheDrawingKept) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full, a file whose disk is always full";
  Session s;
  // The text swap file on a full disk: it opens, and the first write of the stroke set fails.
  s.writeFile("config.fil", configWithMethod(2, "\\dev\\full"));
  // Kept apart because the same drawing is made twice: in the run that fails and in the one that
  // supplies the expected tables.
  const std::string drawing = "key Enter\n" + replay::click(100, 100) + replay::click(200, 150) +
                              "click middle 200 150\n" + "type TP\n" + replay::click(120, 300) + "type KEPT\nkey Esc\n";
  const auto r = s.run(drawing + "key Enter\n" + replay::move(300, 300));
  EXPECT_EQ(r.status, 1) << r.errors;
  EXPECT_NE(r.output.find("DISK IS FULL\nfix problem and restart program"), std::string::npos) << r.output;
  // These files carry the drawing over to the next start, so both have to be there although the
  // run ended with an error.
  ASSERT_TRUE(s.exists("chaiback"));
  ASSERT_TRUE(s.exists("plotwork.fil"));

  // The next start, in RAM, brings back the line and the text.
  s.writeFile("config.fil", configWithMethod(0));
  // Run in the same session directory, so RD finds what the failed run left behind. Only the
  // configuration has changed, to a method that needs no swap files.
  const auto back = s.run("type RD\n" + replay::move(300, 300));
  ASSERT_EQ(back.status, 0) << back.errors;
  // A second session with a directory of its own gives the reference, untouched by the files of
  // the first.
  Session ram;
  const auto expected = ram.run(drawing + replay::move(300, 300));
  ASSERT_EQ(expected.status, 0) << expected.errors;
  ASSERT_EQ(expected.dump["lineCount"], 1);
  ASSERT_GT(expected.dump["textStrokeCount"], 8);
  EXPECT_EQ(back.dump["lines"], expected.dump["lines"]);
  EXPECT_EQ(back.dump["strokes"], expected.dump["strokes"]);
}

// Both files are opened when the method is chosen, so a bad name ends the program before any input
// is handled. That is unlike the full disk, which shows only at the first write and by then has a
// drawing to keep.
TEST(MemoryMethods, ASwapFileThatCannotBeOpenedEndsTheStart) {
  struct Case {
    const char* name;
    std::string textSwapFile;
    bool directory;
    const char* line;
  } cases[] = {
      {"a directory in its place", "TEXT.SWP", true, "Error 75 Occured"},
      {"a directory that does not exist", "NODIR\\TEXT.SWP", false, "PATH NOT FOUND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.writeFile("config.fil", configWithMethod(2, c.textSwapFile));
    // A directory with the name of the swap file exists but cannot be opened as a file, which
    // tells this case from the one with a bad path.
    if (c.directory) std::filesystem::create_directories(s.path(c.textSwapFile));
    const auto r = s.run("key Enter\n" + replay::move(300, 300));
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_NE(r.output.find(std::string(c.line) + "\nfix problem and restart program"), std::string::npos) << r.output;
    EXPECT_FALSE(s.exists("chaiback")) << "nothing drawn, nothing to keep";
  }
}
