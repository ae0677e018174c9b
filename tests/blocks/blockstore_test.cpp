// The block directory on the line table: stacking, refusals, unloading, and the drawing kept below the blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/blockcommands.h"
#include "blocks/blockstore.h"
#include "edit/windowselect.h"
#include "core/database.h"

using formats::blockfile::BlockLine;
using blockstore::Added;

namespace {

class BlockStore : public ::testing::Test {
 protected:
  // A small line table, so that the block area and the drawing meet after a few lines.
  void SetUp() override { fresh(12000); }
  static void fresh(int capacity) {
    db::settings = db::Settings{};
    db::settings.lineCapacity = capacity;
    db::createTables();
  }
  static std::vector<BlockLine> make(int n, float tag) {
    std::vector<BlockLine> out;
    for (int k = 1; k <= n; ++k) out.push_back({tag, tag * 100 + k, 1.0f + k, tag * 100 + k + 5, -3.0f * k});
    return out;
  }
  static void draw(int n) {
    for (int k = 1; k <= n; ++k) ASSERT_NE(db::appendLine(5.0f * k, 7, 5.0f * k + 1, 9, 15, 1), 0);
  }
};

}  // namespace

TEST_F(BlockStore, BlocksStackDownwardFromTheTopOfTheTable) {
  ASSERT_EQ(blockstore::addBlock("door", make(2, 1)), Added::Stored);
  ASSERT_EQ(blockstore::addBlock("Win_2", make(3, 2)), Added::Stored);
  ASSERT_EQ(db::blocks.size(), 2u);
  EXPECT_EQ(db::blocks[0].name, "DOOR");
  EXPECT_EQ(db::blocks[0].firstSlot, 11999);
  EXPECT_EQ(db::blocks[0].lastSlot, 12000);
  EXPECT_EQ(db::blocks[1].name, "WIN_2");
  EXPECT_EQ(db::blocks[1].firstSlot, 11996);
  EXPECT_EQ(db::blocks[1].lastSlot, 11998);
  EXPECT_EQ(db::settings.blockCount, 2);
  EXPECT_EQ(db::settings.blockLineCount, 5);
  EXPECT_EQ(blockstore::blockLines(0), make(2, 1));
  EXPECT_EQ(blockstore::blockLines(1), make(3, 2));
  EXPECT_EQ(db::lines.x1[11996], 201.0f) << "slot order is the order given";
  EXPECT_EQ(blockstore::findBlock("win_2"), 1);
  EXPECT_EQ(blockstore::findBlock("WIN"), -1);
  EXPECT_EQ(db::settings.lineCount, 0) << "a block is no part of the drawing";
}

TEST_F(BlockStore, RefusalsChangeNothing) {
  fresh(20);
  draw(10);
  ASSERT_EQ(blockstore::addBlock("A", make(4, 1)), Added::Stored);
  EXPECT_EQ(blockstore::addBlock("a", make(1, 2)), Added::Duplicate);
  EXPECT_EQ(blockstore::addBlock("B", make(7, 2)), Added::NoRoom) << "slots 10..16 would take the drawing's line 10";
  EXPECT_EQ(db::settings.blockLineCount, 4);
  ASSERT_EQ(blockstore::addBlock("B", make(6, 2)), Added::Stored) << "slots 11..16 fit exactly above the drawing";
  EXPECT_EQ(db::blocks[1].firstSlot, 11);
  EXPECT_EQ(blockstore::addBlock("C", make(1, 3)), Added::NoRoom);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(db::lines.x1[i], 5.0f * i) << "drawing line " << i;
  EXPECT_EQ(blockstore::blockLines(0), make(4, 1));
}

TEST_F(BlockStore, TwentyBlocksAtMost) {
  for (int k = 1; k <= db::kMaxBlocks; ++k)
    ASSERT_EQ(blockstore::addBlock("B" + std::to_string(k), make(1, static_cast<float>(k))), Added::Stored);
  EXPECT_EQ(blockstore::addBlock("B21", make(1, 21)), Added::TooMany);
  EXPECT_EQ(blockstore::addBlock("EMPTY", {}), Added::TooMany);
  EXPECT_EQ(db::blocks.size(), 20u);
  EXPECT_EQ(db::settings.blockLineCount, 20);
}

TEST_F(BlockStore, AppendingNeverReachesIntoTheBlocks) {
  fresh(10);
  ASSERT_EQ(blockstore::addBlock("A", make(4, 1)), Added::Stored);  // slots 7..10
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(db::appendLine(1, 2, 3, 4, 15, 1), k);
  EXPECT_EQ(db::appendLine(1, 2, 3, 4, 15, 1), 0) << "the seventh line would take the block's first slot";
  EXPECT_EQ(db::settings.lineCount, 6);
  EXPECT_EQ(blockstore::blockLines(0), make(4, 1));
  EXPECT_EQ(blockstore::freeSlots(), 0);
}

// Unloading the middle of three blocks: the lower one moves up over it, its lines unchanged, and
// the slots given up read as never used.
TEST_F(BlockStore, UnloadingClosesTheGap) {
  fresh(20);
  draw(6);
  ASSERT_EQ(blockstore::addBlock("A", make(2, 1)), Added::Stored);  // 19..20
  ASSERT_EQ(blockstore::addBlock("B", make(3, 2)), Added::Stored);  // 16..18
  ASSERT_EQ(blockstore::addBlock("C", make(4, 3)), Added::Stored);  // 12..15
  blockstore::unloadBlock(1);
  ASSERT_EQ(db::blocks.size(), 2u);
  EXPECT_EQ(db::blocks[0].name, "A");
  EXPECT_EQ(db::blocks[1].name, "C");
  EXPECT_EQ(db::blocks[1].firstSlot, 15);
  EXPECT_EQ(db::blocks[1].lastSlot, 18);
  EXPECT_EQ(db::settings.blockCount, 2);
  EXPECT_EQ(db::settings.blockLineCount, 6);
  EXPECT_EQ(blockstore::blockLines(0), make(2, 1));
  EXPECT_EQ(blockstore::blockLines(1), make(4, 3));
  for (int slot = 12; slot <= 14; ++slot) {
    EXPECT_EQ(db::lines.x1[slot], 0.0f) << slot;
    EXPECT_EQ(db::lines.y1[slot], 0.0f) << slot;
    EXPECT_EQ(db::lines.layer[slot], 1.0f) << slot;
  }
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(db::lines.x1[i], 5.0f * i) << "drawing line " << i;

  blockstore::unloadBlock(0);
  ASSERT_EQ(db::blocks.size(), 1u);
  EXPECT_EQ(db::blocks[0].firstSlot, 17);
  EXPECT_EQ(db::blocks[0].lastSlot, 20);
  EXPECT_EQ(blockstore::blockLines(0), make(4, 3));
  blockstore::unloadBlock(0);
  EXPECT_TRUE(db::blocks.empty());
  EXPECT_EQ(db::settings.blockLineCount, 0);
  EXPECT_EQ(db::settings.blockCount, 0);
  for (int slot = 7; slot <= 20; ++slot) EXPECT_EQ(db::lines.x1[slot], 0.0f) << slot;
}

// Erased lines wait above the drawing for unerase, up to the first empty slot.  A block loaded
// right above them and unloaded again must not leave its lines there for unerase to take into the
// drawing (they are relative to the block's base point).
TEST_F(BlockStore, UneraseNeverTakesTheLinesOfAnUnloadedBlock) {
  fresh(12);
  draw(6);
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(db::eraseLast());
  ASSERT_EQ(blockstore::addBlock("A", make(2, 1)), Added::Stored);  // 11..12
  ASSERT_EQ(blockstore::addBlock("B", make(4, 2)), Added::Stored);  // 7..10, right above line 6
  blockstore::unloadBlock(1);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(db::unerase());
  EXPECT_EQ(db::settings.lineCount, 6);
  EXPECT_FALSE(db::unerase()) << "slot 7 held B's first line";
  EXPECT_EQ(db::settings.lineCount, 6);
}

// An empty block (a window that held nothing) takes no slot: it places and saves nothing, and the
// blocks around it stack and unload as if it were not there.
TEST_F(BlockStore, AnEmptyBlockTakesNoSlot) {
  fresh(20);
  ASSERT_EQ(blockstore::addBlock("A", make(2, 1)), Added::Stored);
  ASSERT_EQ(blockstore::addBlock("E", {}), Added::Stored);
  EXPECT_EQ(db::blocks[1].lastSlot, 18);
  EXPECT_EQ(db::blocks[1].firstSlot, 19);
  EXPECT_EQ(blockstore::slotCount(db::blocks[1]), 0);
  EXPECT_TRUE(blockstore::blockLines(1).empty());
  EXPECT_EQ(db::settings.blockLineCount, 2);
  ASSERT_EQ(blockstore::addBlock("B", make(3, 2)), Added::Stored);
  EXPECT_EQ(db::blocks[2].firstSlot, 16);
  EXPECT_EQ(db::blocks[2].lastSlot, 18);
  blockstore::unloadBlock(1);
  EXPECT_EQ(blockstore::blockLines(1), make(3, 2));
  EXPECT_EQ(db::blocks[1].firstSlot, 16);
  EXPECT_EQ(db::settings.blockLineCount, 5);
  // A full table still takes an empty block, and its range stays outside the drawing.
  fresh(4);
  draw(4);
  ASSERT_EQ(blockstore::addBlock("E", {}), Added::Stored);
  EXPECT_EQ(db::blocks[0].lastSlot, 4);
  EXPECT_EQ(db::blocks[0].firstSlot, 5);
  EXPECT_EQ(db::settings.blockLineCount, 0);
}

TEST(BlockWindow, OnlyWhatLiesStrictlyInsideOnAShownLayer) {
  const edit::Window w{100, 200, 50, 150};
  const auto strict = edit::Rule::Strict;
  struct Case {
    const char* what;
    float x1, y1, x2, y2, layer;
    bool inside;
  } cases[] = {
      {"inside", 110, 60, 190, 140, 1, true},
      {"y in either order", 110, 140, 190, 60, 1, true},
      {"x1 on the left edge", 100, 60, 190, 140, 1, false},
      {"x2 on the right edge", 110, 60, 200, 140, 1, false},
      {"y on the top edge", 110, 50, 190, 140, 1, false},
      {"y on the bottom edge", 110, 60, 190, 150, 1, false},
      {"one end outside", 110, 60, 250, 140, 1, false},
      {"hidden layer", 110, 60, 190, 140, -1, false},
      {"layer 0", 110, 60, 190, 140, 0, false},
      // Stored right to left: x1 is still tested against the left edge only, as the window
      // commands test it.
      {"x1 > x2, both inside", 190, 60, 110, 140, 1, true},
      {"x1 > x2, x1 past the right edge", 250, 60, 110, 140, 1, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(edit::lineSelected(w, strict, c.x1, c.y1, c.x2, c.y2, c.layer), c.inside) << c.what;
  EXPECT_TRUE(edit::circleSelected(w, strict, 150, 100, 1));
  EXPECT_FALSE(edit::circleSelected(w, strict, 100, 100, 1));
  EXPECT_FALSE(edit::circleSelected(w, strict, 150, 100, 0));
}

TEST(BlockPlacing, EndsAreMovedToThePointThenTurnedAboutIt) {
  const BlockLine line{15, 10, 0, 20, 10};
  struct Case {
    float px, py, angle;
    float x1, y1, x2, y2;
  } cases[] = {
      {0, 0, 0, 10, 0, 20, 10},
      {200, 200, 0, 210, 200, 220, 210},
      // Counter-clockwise on the screen, where y grows downward: right turns to up.
      {200, 200, 90, 200, 190, 210, 180},
      {200, 200, 180, 190, 200, 180, 190},
      {200, 200, -90, 200, 210, 190, 220},
  };
  for (const auto& c : cases) {
    const auto e = blocks::placedEnds(line, c.px, c.py, c.angle);
    EXPECT_NEAR(e.x1, c.x1, 1e-4) << c.angle;
    EXPECT_NEAR(e.y1, c.y1, 1e-4) << c.angle;
    EXPECT_NEAR(e.x2, c.x2, 1e-4) << c.angle;
    EXPECT_NEAR(e.y2, c.y2, 1e-4) << c.angle;
  }
}
