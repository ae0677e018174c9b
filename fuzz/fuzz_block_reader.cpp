// libFuzzer entry: arbitrary bytes through the block-file reader and into the block store, which must neither crash nor overrun.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/blockfile.h"
#include "blocks/blockstore.h"
#include "core/database.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "block reader broke a rule: %s\n", what);
  __builtin_trap();
}

bool finite(const formats::blockfile::BlockLine& l) {
  return std::isfinite(l.attr) && std::isfinite(l.x1) && std::isfinite(l.y1) && std::isfinite(l.x2) &&
         std::isfinite(l.y2);
}

// Seven significant digits: what the text keeps of a float.
bool close(float a, float b) {
  return a == b || std::fabs(a - b) <= 1e-6f * std::max(std::fabs(a), std::fabs(b)) + 1e-44f;
}

void checkRead(const formats::blockfile::ReadResult& r, int limit) {
  if (static_cast<int>(r.lines.size()) > limit) fail("more lines than the limit");
  if (!r.hasCount && (!r.lines.empty() || !r.damaged)) fail("lines kept from a file without a count");
  if (r.overLimit && static_cast<int>(r.lines.size()) != limit) fail("over the limit before reaching it");
  if (r.damaged && r.note.empty()) fail("damage without a note");
  if (r.note.size() > 33) fail("a note wider than the message area");
  for (const auto& l : r.lines)
    if (!finite(l)) fail("a kept line holds a non-number");
}

// A small table with a drawing and one block already loaded, so that a few kilobytes of input
// reach the point where a block no longer fits.
constexpr int kCapacity = 60;
constexpr int kDrawing = 10;

void resetTable() {
  db::settings = db::Settings{};
  db::settings.lineCapacity = kCapacity;
  db::createTables();
  for (int k = 1; k <= kDrawing; ++k) db::appendLine(static_cast<float>(k), 2, 100, 4, 15, 1);
  std::vector<formats::blockfile::BlockLine> first;
  for (int k = 1; k <= 5; ++k) first.push_back({7, static_cast<float>(k), 1, 2, 3});
  if (blockstore::addBlock("FIRST", first) != blockstore::Added::Stored) fail("the first block did not fit");
}

// The directory and the table agree, the blocks stack from the top without overlapping, and the
// drawing's lines stay below them.
void checkStore() {
  const auto& s = db::settings;
  if (s.blockCount != static_cast<int>(db::blocks.size())) fail("blockCount differs from the directory");
  if (s.blockCount > db::kMaxBlocks) fail("more than 20 blocks");
  int top = s.lineCapacity, used = 0;
  for (const auto& b : db::blocks) {
    if (b.lastSlot != top) fail("a block does not lie directly below the one before");
    const int n = blockstore::slotCount(b);
    if (b.firstSlot != b.lastSlot - n + 1) fail("a block range is not whole");
    top -= n;
    used += n;
  }
  if (s.blockLineCount != used) fail("blockLineCount differs from the blocks' slots");
  if (s.lineCount + s.blockLineCount > s.lineCapacity) fail("the drawing reaches into the blocks");
  for (int k = 1; k <= kDrawing; ++k)
    if (db::lines.x1[static_cast<std::size_t>(k)] != static_cast<float>(k)) fail("a drawing line was overwritten");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  for (int limit : {0, 1, 3, 1000}) checkRead(formats::blockfile::readBlockFile(bytes, limit), limit);

  resetTable();
  const auto before = blockstore::blockLines(0);
  const int room = blockstore::freeSlots();
  const auto r = formats::blockfile::readBlockFile(bytes, room);
  checkRead(r, room);
  if (r.hasCount && !r.overLimit) {
    if (blockstore::addBlock("FUZZ", r.lines) != blockstore::Added::Stored) fail("a block within the room refused");
    checkStore();
    const int index = blockstore::findBlock("fuzz");
    if (blockstore::blockLines(index) != r.lines) fail("the block does not hold what was read");
    // What BS writes of it reads back whole, to seven digits.
    const auto again = formats::blockfile::readBlockFile(formats::blockfile::writeBlockFile(r.lines), 1000);
    if (again.damaged || again.lines.size() != r.lines.size()) fail("a written block reads back damaged");
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
      const auto &a = r.lines[i], &b = again.lines[i];
      if (!close(a.attr, b.attr) || !close(a.x1, b.x1) || !close(a.y1, b.y1) || !close(a.x2, b.x2) ||
          !close(a.y2, b.y2))
        fail("a written block reads back different");
    }
    // Unloading the block above it moves it up whole.
    blockstore::unloadBlock(0);
    checkStore();
    if (blockstore::blockLines(0) != r.lines) fail("unloading the block above changed its lines");
  } else {
    checkStore();
    if (blockstore::blockLines(0) != before) fail("a refused load changed a block");
  }
  return 0;
}
