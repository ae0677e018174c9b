// The undo store on its own: what makes a step, what a step gives back, and how much it may hold.
#include "core/undo.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/database.h"
#include "core/memory.h"
#include "platform/ems.h"

namespace {

using db::settings;

// A fresh RAM drawing, and a store that starts from it.
class UndoStore : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override {
    undo::setByteLimit(undo::kDefaultByteLimit);
    settings = db::Settings{};
    db::createTables();
    undo::begin();
    platform::ems::configure(true, 256);
  }
  static void fresh() {
    settings = db::Settings{};
    db::createTables();
    undo::setByteLimit(undo::kDefaultByteLimit);
    undo::begin();
  }
};

// The tables as plain values, to compare a drawing given back with the one it was.
struct Tables {
  std::vector<std::vector<float>> columns;
  std::array<int, 5> counts{};
  float textSize = 0;
  bool operator==(const Tables&) const = default;
};

Tables tables() {
  Tables t;
  const auto& L = db::lines;
  const auto& C = db::circles;
  for (const auto* c : {&L.x1, &L.y1, &L.x2, &L.y2, &L.attr, &L.layer, &C.cx, &C.cy, &C.radius})
    t.columns.emplace_back(c->begin(), c->end());
  {
    db::StrokeColumns s;
    for (const auto* c : {&s.x1, &s.y1, &s.x2, &s.y2, &s.layer})
      t.columns.emplace_back(c->begin(), c->begin() + settings.textStrokeCount + 1);
  }
  t.columns.emplace_back(C.layer.begin(), C.layer.end());
  t.counts = {settings.lineCount, settings.textStrokeCount, settings.circleCount, settings.lineCapacity,
              settings.textStrokeCapacity};
  t.textSize = settings.textSize;
  return t;
}

// Every line, stroke and circle slot of a full drawing, its values telling the drawing `n` apart.
void fillDrawing(int n) {
  auto& s = settings;
  const auto v = [n](int slot, int column) { return static_cast<float>(n * 100000 + column * 20000 + slot); };
  auto& L = db::lines;
  s.lineCount = s.lineCapacity;
  for (int i = 1; i <= s.lineCount; ++i) {
    L.x1[i] = v(i, 0);
    L.y1[i] = v(i, 1);
    L.x2[i] = v(i, 2);
    L.y2[i] = v(i, 3);
    L.attr[i] = static_cast<float>(1 + (i + n) % 15);
    L.layer[i] = static_cast<float>(1 + (i + n) % 3);
  }
  s.textStrokeCount = s.textStrokeCapacity;
  {
    db::StrokeColumns t;
    for (int i = 1; i <= s.textStrokeCount; ++i) {
      t.x1[i] = v(i, 4);
      t.y1[i] = v(i, 5);
      t.x2[i] = v(i, 6);
      t.y2[i] = v(i, 7);
      t.layer[i] = static_cast<float>(1 + (i + n) % 2);
    }
  }
  auto& C = db::circles;
  s.circleCount = s.circleCapacity - 1;
  for (int i = 1; i <= s.circleCount; ++i) {
    C.cx[i] = v(i, 8);
    C.cy[i] = v(i, 9);
    C.radius[i] = static_cast<float>(1 + n);
    C.layer[i] = static_cast<std::int16_t>(1 + (i + n) % 4);
  }
  s.textSize = 0.125f * static_cast<float>(1 + n % 8);
}

}  // namespace

// 100 loads of one full drawing over another: the store holds all of them within its 64 MB, and
// taking them all back gives the first drawing exactly, giving them all again the last.  Under the
// shared-buffer method the strokes fill the whole line capacity, the largest drawing there is.
TEST_F(UndoStore, AHundredFullDrawingsReplacedFitTheBound) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "EMS" : "RAM");
    fresh();
    if (shared) {
      settings.memoryMethod = 1;
      memory::chooseMemoryMethod();
      ASSERT_EQ(settings.sharedBuffer, db::kTrue);
      undo::begin();
    }
    fillDrawing(0);
    ASSERT_TRUE(undo::closeStep("DL-Drawing Load"));
    const Tables first = tables();
    for (int n = 1; n <= 100; ++n) {
      fillDrawing(n);
      ASSERT_TRUE(undo::closeStep("DL-Drawing Load"));
    }
    const Tables last = tables();
    EXPECT_EQ(undo::undoSteps(), 101u) << "none dropped";
    EXPECT_LE(undo::bytesHeld(), undo::kDefaultByteLimit);
    EXPECT_GT(undo::bytesHeld(), 100u * 12000u * 6u * sizeof(float)) << "each holds a full line table";
    for (int n = 1; n <= 100; ++n) ASSERT_EQ(undo::undoStep(), "DL-Drawing Load");
    EXPECT_TRUE(tables() == first);
    for (int n = 1; n <= 100; ++n) ASSERT_TRUE(undo::redoStep());
    EXPECT_TRUE(tables() == last);
    EXPECT_FALSE(undo::redoStep());
  }
}

// Past the limit the oldest steps go: what is left can still be taken back, and no further.
TEST_F(UndoStore, TheOldestStepsGoFirst) {
  auto& s = settings;
  auto segment = [&](int i) {
    ++s.lineCount;
    db::lines.x1[s.lineCount] = static_cast<float>(i);
    db::lines.y1[s.lineCount] = 1;
    return undo::closeStep("Line segment");
  };
  ASSERT_TRUE(segment(1));
  const std::size_t one = undo::bytesHeld();
  EXPECT_LT(one, 1024u) << "a segment holds its slot, not its table";
  undo::setByteLimit(3 * one);
  for (int i = 2; i <= 10; ++i) ASSERT_TRUE(segment(i));
  EXPECT_LE(undo::bytesHeld(), 3 * one);
  const auto held = undo::undoSteps();
  EXPECT_GE(held, 2u);
  EXPECT_LT(held, 10u);
  while (undo::undoStep()) {
  }
  EXPECT_EQ(s.lineCount, 10 - static_cast<int>(held)) << "the segments whose steps were dropped stay";
  EXPECT_EQ(db::lines.x1[static_cast<std::size_t>(s.lineCount)], static_cast<float>(10 - held));
}

// What makes a step: a change of the drawing itself.  The view, the settings for new text, the erased
// lines above the count alone make none, nor does a change with no name; with a step they come back.
TEST_F(UndoStore, OnlyAChangeOfTheDrawingIsAStep) {
  auto& s = settings;
  auto& L = db::lines;
  s.zoom = 2;
  s.textSize = 0.5f;
  EXPECT_FALSE(undo::closeStep("ZI-Zoom In"));
  L.x1[5] = 5;  // above the count: an erased line's slot
  L.y1[5] = 5;
  EXPECT_FALSE(undo::closeStep("SH-Shell"));
  s.lineCount = 1;
  EXPECT_FALSE(undo::closeStep("")) << "no name, no step";
  EXPECT_EQ(undo::undoSteps(), 0u);

  s.currentLayer = 3;
  EXPECT_TRUE(undo::closeStep("LS-Layer Select"));
  s.lineCount = 2;
  s.textSize = 1.0f;
  s.zoom = 4;
  L.x1[5] = 6;
  ASSERT_TRUE(undo::closeStep("DZ-Drawing Resize"));
  ASSERT_EQ(undo::undoStep(), "DZ-Drawing Resize");
  EXPECT_EQ(s.lineCount, 1);
  EXPECT_EQ(s.textSize, 0.5f);
  EXPECT_EQ(s.zoom, 2) << "the view the step changed comes back";
  EXPECT_EQ(L.x1[5], 5) << "and the erased line above the count as it was";
  ASSERT_EQ(undo::undoStep(), "LS-Layer Select");
  EXPECT_EQ(s.currentLayer, 1);
  EXPECT_EQ(s.lineCount, 1) << "what was taken in without a step stays";
  EXPECT_FALSE(undo::undoStep());
}

// Slots that change their number: a capacity move takes 250 line slots for text, a step gives them back.
TEST_F(UndoStore, ATableThatChangedItsCapacityGetsItBack) {
  auto& s = settings;
  const Tables before = tables();
  s.textStrokeCount = s.textStrokeCapacity;
  ASSERT_TRUE(memory::growCapacity(1));
  s.textStrokeCount += 1;
  db::strokes.x1[static_cast<std::size_t>(s.textStrokeCount)] = 7;
  ASSERT_TRUE(undo::closeStep("TP-Text Place"));
  const Tables after = tables();
  ASSERT_EQ(s.lineCapacity, 11750);
  ASSERT_TRUE(undo::undoStep());
  EXPECT_TRUE(tables() == before);
  EXPECT_EQ(db::lines.x1.size(), 12001u);
  EXPECT_EQ(db::strokes.x1.size(), 1001u);
  ASSERT_TRUE(undo::redoStep());
  EXPECT_TRUE(tables() == after);
}
