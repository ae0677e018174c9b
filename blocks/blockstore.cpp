// The block directory and the block lines at the top of the line table.
#include "blocks/blockstore.h"

#include <algorithm>
#include <cstdint>

#include "core/numbertext.h"

namespace blockstore {
namespace {

// Slot numbers are 16-bit integers in the directory, and an empty block's firstSlot lies one above
// its lastSlot.
constexpr int kHighestSlot = 32766;

void writeSlot(int slot, const formats::blockfile::BlockLine& l) {
  auto& t = db::lines;
  const auto i = static_cast<std::size_t>(slot);
  t.x1[i] = l.x1;
  t.y1[i] = l.y1;
  t.x2[i] = l.x2;
  t.y2[i] = l.y2;
  t.attr[i] = l.attr;
  t.layer[i] = 1.0f;  // not used by blocks; kept as a fresh slot reads
}

formats::blockfile::BlockLine readSlot(int slot) {
  const auto& t = db::lines;
  const auto i = static_cast<std::size_t>(slot);
  return {t.attr[i], t.x1[i], t.y1[i], t.x2[i], t.y2[i]};
}

}  // namespace

int slotCount(const db::Block& block) { return std::max(0, block.lastSlot - block.firstSlot + 1); }

int slotsInUse() {
  int n = 0;
  for (const auto& b : db::blocks) n += slotCount(b);
  return n;
}

int nextLastSlot() { return db::settings.lineCapacity - slotsInUse(); }

int freeSlots() { return std::max(0, nextLastSlot() - db::settings.lineCount); }

int findBlock(const std::string& name) {
  const std::string wanted = numbertext::upperCase(name);
  for (std::size_t i = 0; i < db::blocks.size(); ++i)
    if (numbertext::upperCase(db::blocks[i].name) == wanted) return static_cast<int>(i);
  return -1;
}

std::vector<formats::blockfile::BlockLine> blockLines(int index) {
  std::vector<formats::blockfile::BlockLine> out;
  if (index < 0 || index >= static_cast<int>(db::blocks.size())) return out;
  const auto& b = db::blocks[static_cast<std::size_t>(index)];
  for (int slot = b.firstSlot; slot <= b.lastSlot; ++slot) out.push_back(readSlot(slot));
  return out;
}

Added addBlock(const std::string& name, const std::vector<formats::blockfile::BlockLine>& lines) {
  auto& s = db::settings;
  if (static_cast<int>(db::blocks.size()) >= db::kMaxBlocks) return Added::TooMany;
  if (findBlock(name) >= 0) return Added::Duplicate;
  const int last = nextLastSlot();
  const auto n = static_cast<long long>(lines.size());
  // The lowest block line must stay above the drawing's last line: lineCount < firstSlot.
  if (s.lineCapacity > kHighestSlot || n > last - s.lineCount) return Added::NoRoom;
  const int first = last - static_cast<int>(n) + 1;
  for (int k = 0; k < static_cast<int>(n); ++k) writeSlot(first + k, lines[static_cast<std::size_t>(k)]);
  db::blocks.push_back(db::Block{numbertext::upperCase(name), static_cast<std::int16_t>(first),
                                 static_cast<std::int16_t>(last)});
  s.blockCount = static_cast<int>(db::blocks.size());
  s.blockLineCount = directoryLineCount();
  return Added::Stored;
}

void unloadBlock(int index) {
  auto& s = db::settings;
  if (index < 0 || index >= static_cast<int>(db::blocks.size())) return;
  const int bottomBefore = nextLastSlot() + 1;  // the lowest block slot before the move
  const int gap = slotCount(db::blocks[static_cast<std::size_t>(index)]);
  // Each later block lies directly below the one before it: moving them in order, each from its
  // last slot down, never overwrites a line that has still to move.
  for (std::size_t j = static_cast<std::size_t>(index) + 1; j < db::blocks.size(); ++j) {
    auto& b = db::blocks[j];
    for (int slot = b.lastSlot; slot >= b.firstSlot; --slot) writeSlot(slot + gap, readSlot(slot));
    b.firstSlot = static_cast<std::int16_t>(b.firstSlot + gap);
    b.lastSlot = static_cast<std::int16_t>(b.lastSlot + gap);
  }
  for (int slot = bottomBefore; slot < bottomBefore + gap; ++slot) writeSlot(slot, formats::blockfile::BlockLine{});
  db::blocks.erase(db::blocks.begin() + index);
  s.blockCount = static_cast<int>(db::blocks.size());
  s.blockLineCount = directoryLineCount();
}

int directoryLineCount() { return slotsInUse(); }

}  // namespace blockstore
