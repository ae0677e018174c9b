// The capacity manager (250-slot moves between the line and stroke tables) and the swap manager
// (the set that is not resident parked in emulated expanded memory or in two swap files).
#include "core/memory.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/floattext.h"
#include "platform/display.h"
#include "platform/ems.h"
#include "platform/files.h"

namespace memory {
namespace {
namespace d = platform::display;
namespace f = platform::files;
using db::settings;
using Column = db::FloatColumn;

constexpr int kStep = 250;
constexpr int kEmsPagesNeeded = 34;  // the EMS method needs more free pages than this
constexpr int kEmptySetSlots = 10;   // an empty set still takes ten slots of expanded memory
constexpr int kOutOfMemory = 7;      // BASIC's "Out of memory"
constexpr int kPastEnd = 62;         // BASIC's "Input past end of file"

FatalErrorHandler gFatal = nullptr;
StrokeSetWatcher gStrokeWatcher = nullptr;

// ---- The two sets ----

// The line set in the order of its swap file; the stroke set as it lies in the line columns while
// switched in (it leaves attr alone), and as the stroke table keeps it in RAM.
std::array<Column*, 6> lineSet() {
  auto& L = db::lines;
  return {&L.attr, &L.x1, &L.y1, &L.x2, &L.y2, &L.layer};
}
std::array<Column*, 5> strokesInLineColumns() {
  auto& L = db::lines;
  return {&L.x1, &L.y1, &L.x2, &L.y2, &L.layer};
}
std::array<Column*, 5> strokeTableColumns(db::TextStrokeTable& t) { return {&t.x1, &t.y1, &t.x2, &t.y2, &t.layer}; }

// Slots 1..count of a column, never beyond its end.
int slotsIn(const Column& c, int count) { return std::clamp(count, 0, static_cast<int>(c.size()) - 1); }

enum class Resident { Lines, Strokes, Neither };

using SwapFile = f::HeldFile;

struct EmsSet {
  std::vector<int> handles;
  int count = -1;  // slots it holds; -1 when nothing is parked
};

struct Store {
  Resident resident = Resident::Lines;
  int depth = 0;          // nesting of requests 1 and 2
  int linesParked = 0;    // lineCount when the line set was parked
  // The line slots above lineCount: the erased lines UE brings back and the block lines at the top.
  // The stroke set may run over them while it is switched in, so they are kept aside meanwhile.
  std::array<Column, 5> above;
  EmsSet emsLines, emsStrokes;
  // Open from the preparing of the store on: the names a later CL reads change nothing, and a
  // switch costs no more than its reads and writes.
  SwapFile lineFile, strokeFile;
  int savedLines = -1, savedStrokes = -1;  // savedLineCount, savedTextCount; -1 not written yet
  std::uint64_t lineDigest = 0, strokeDigest = 0;
};
Store gStore;

// A digest of slots 1..count of a set: the disk method writes a set again only when it changed,
// and this notices a change that did not set drawingChanged.  Two running sums per lane, the second
// summing the first (a checksum of the Fletcher kind): any one changed value changes it, and so do
// values moved between slots.  One pass over the columns, eight lanes over pairs of singles.
template <std::size_t N>
std::uint64_t digest(const std::array<Column*, N>& set, int count) {
  constexpr std::uint64_t kPrime = 0x100000001B3ull;
  std::uint64_t result = 0xCBF29CE484222325ull ^ static_cast<std::uint64_t>(count);
  for (const Column* c : set) {
    const float* p = c->data() + 1;
    const auto n = static_cast<std::size_t>(slotsIn(*c, count));
    std::uint64_t sum[8] = {1, 2, 3, 4, 5, 6, 7, 8}, weighted[8] = {};
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)
      for (std::size_t k = 0; k < 8; ++k) {
        std::uint64_t w;
        std::memcpy(&w, p + i + 2 * k, sizeof w);
        sum[k] += w;
        weighted[k] += sum[k];
      }
    for (; i < n; ++i) {
      sum[0] += floattext::bitCast<std::uint32_t>(p[i]);
      weighted[0] += sum[0];
    }
    for (std::size_t k = 0; k < 8; ++k) result = (((result ^ sum[k]) * kPrime) ^ weighted[k]) * kPrime;
  }
  return result;
}

// ---- Expanded memory: one allocation per column ----

void release(EmsSet& set) {
  for (int h : set.handles) platform::ems::release(h);
  set.handles.clear();
  set.count = -1;
}

template <std::size_t N>
bool park(EmsSet& set, const std::array<Column*, N>& columns, int count) {
  release(set);
  const int slots = count > 0 ? count : kEmptySetSlots;
  for (const Column* c : columns) {
    const int h = platform::ems::allocate(static_cast<std::size_t>(slots));
    if (h == 0) {
      release(set);
      return false;
    }
    set.handles.push_back(h);
    if (!platform::ems::copyIn(h, c->data() + 1, static_cast<std::size_t>(slotsIn(*c, slots)))) {
      release(set);
      return false;
    }
  }
  set.count = count;
  return true;
}

// Copies count slots back (no more than were parked) and lets the allocations go.  Nothing parked
// gives nothing back.
template <std::size_t N>
bool unpark(EmsSet& set, const std::array<Column*, N>& columns, int count) {
  if (set.count < 0) return true;
  bool ok = set.handles.size() == N;
  const int n = std::min(count, set.count);
  for (std::size_t k = 0; ok && k < N; ++k)
    ok = platform::ems::copyOut(set.handles[k], columns[k]->data() + 1,
                                static_cast<std::size_t>(slotsIn(*columns[k], n)));
  release(set);
  return ok;
}

// ---- Swap files: one block per column, count x 4 bytes, little-endian singles ----

// The swap files hold little-endian floats whatever the host (GCC and clang both say which it is).
constexpr bool kBigEndianHost = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

void toLittleEndian(float* values, std::size_t n) {
  if constexpr (kBigEndianHost) {
    for (std::size_t i = 0; i < n; ++i) {
      const auto b = floattext::bitCast<std::uint32_t>(values[i]);
      values[i] = floattext::bitCast<float>((b >> 24) | ((b >> 8) & 0xFF00u) | ((b << 8) & 0xFF0000u) | (b << 24));
    }
  }
}

int writeBlock(SwapFile& file, std::size_t offset, const float* values, std::size_t n) {
  if constexpr (kBigEndianHost) {
    std::vector<float> swapped(values, values + n);
    toLittleEndian(swapped.data(), n);
    return file.writeAt(offset, swapped.data(), n * sizeof(float));
  }
  return file.writeAt(offset, values, n * sizeof(float));
}

// Writes the set's blocks from the start of the file, which is rewritten in place: never recreated,
// never truncated.
template <std::size_t N>
int writeSet(SwapFile& file, const std::array<Column*, N>& columns, int count) {
  if (const int injected = f::injectedWriteError()) return injected;
  if (!file.isOpen()) return f::kAccessDenied;
  std::size_t offset = 0;
  for (const Column* c : columns) {
    const auto n = static_cast<std::size_t>(slotsIn(*c, count));
    if (const int e = writeBlock(file, offset, c->data() + 1, n)) return e;
    offset += n * sizeof(float);
  }
  return f::kOk;
}

// Reads `count` slots of each block; the blocks are `blockSlots` long, the count they were written with.
template <std::size_t N>
int readSet(SwapFile& file, const std::array<Column*, N>& columns, int count, int blockSlots) {
  if (!file.isOpen()) return f::kFileNotFound;
  for (std::size_t k = 0; k < N; ++k) {
    Column& c = *columns[k];
    const auto n = static_cast<std::size_t>(slotsIn(c, count));
    const std::size_t at = k * static_cast<std::size_t>(blockSlots) * sizeof(float);
    if (!file.readAt(at, c.data() + 1, n * sizeof(float))) return kPastEnd;
    toLittleEndian(c.data() + 1, n);
  }
  return f::kOk;
}

// A swap file that exists is kept with what it holds; a missing one is created at its full size at
// once, so that later writes never need room the disk may no longer have.  One found shorter than
// that (cut short by a full disk, or written by someone else) is filled up to it now, while there
// is no drawing to lose yet.  A link in a swap file's place is refused: the file is written in
// place, and through the link it would overwrite whatever the link points at.
int reserve(const std::string& dosName, int blocks, SwapFile& file) {
  file.close();
  if (dosName.empty()) return f::kPathNotFound;
  const auto slots = static_cast<std::size_t>(std::max(1, settings.initialLineCapacity));
  const std::size_t bytes = static_cast<std::size_t>(blocks) * slots * sizeof(float);
  if (auto existing = f::findExisting(dosName)) {
    if (f::isSymbolicLink(*existing)) {
      std::fprintf(stderr, "korvane: the swap file %s is a symbolic link; a swap file is never written through one\n",
                   existing->c_str());
      return f::kAccessDenied;
    }
    if (const int e = file.open(*existing)) return e;
    if (const int e = file.reserveAtLeast(bytes)) {
      file.close();
      std::fprintf(stderr, "korvane: the swap file %s is shorter than %zu bytes and cannot be filled up to them\n",
                   existing->c_str(), bytes);
      return e;
    }
    return f::kOk;
  }
  int error = f::kOk;
  const std::string hostPath = f::pathForCreate(dosName, &error);
  if (hostPath.empty()) return error != f::kOk ? error : f::kPathNotFound;
  return file.create(hostPath, bytes);
}

// ---- The slots above the line count ----

void keepAbove(int lineCount) {
  const auto columns = strokesInLineColumns();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const Column& c = *columns[k];
    const auto from = static_cast<std::size_t>(std::clamp(lineCount + 1, 1, static_cast<int>(c.size())));
    gStore.above[k].assign(c.begin() + static_cast<long>(from), c.end());
  }
}

void putAbove(int lineCount) {
  const auto columns = strokesInLineColumns();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    Column& c = *columns[k];
    const auto from = static_cast<std::size_t>(std::clamp(lineCount + 1, 1, static_cast<int>(c.size())));
    const std::size_t n = std::min(gStore.above[k].size(), c.size() - from);
    std::copy_n(gStore.above[k].begin(), n, c.begin() + static_cast<long>(from));
    gStore.above[k].clear();
  }
}

// ---- A store that failed ----

// Both sets back in memory as the RAM method keeps them, so that whatever ends the run can still
// write the drawing out; what can no longer be read is lost, nothing else.
void fallBackToRam() {
  auto& s = settings;
  Store& st = gStore;
  const bool disk = s.diskSwap == db::kTrue;
  db::TextStrokeTable strokes;
  strokes.resize(std::max(s.textStrokeCapacity, 1));
  const auto into = strokeTableColumns(strokes);
  const int t = std::clamp(s.textStrokeCount, 0, static_cast<int>(strokes.x1.size()) - 1);
  if (st.resident == Resident::Strokes) {
    const auto from = strokesInLineColumns();
    for (std::size_t k = 0; k < from.size(); ++k)
      std::copy_n(from[k]->begin() + 1, slotsIn(*from[k], t), into[k]->begin() + 1);
  } else if (disk) {
    if (t > 0 && st.savedStrokes > 0) readSet(st.strokeFile, into, std::min(t, st.savedStrokes), st.savedStrokes);
  } else {
    unpark(st.emsStrokes, into, t);
  }
  if (st.resident != Resident::Lines) {
    if (st.resident == Resident::Strokes) putAbove(st.linesParked);
    if (disk) {
      if (st.linesParked > 0 && st.savedLines > 0)
        readSet(st.lineFile, lineSet(), std::min(st.linesParked, st.savedLines), st.savedLines);
    } else {
      unpark(st.emsLines, lineSet(), st.linesParked);
    }
  }
  release(st.emsLines);
  release(st.emsStrokes);
  db::strokes = std::move(strokes);
  s.textStrokeCapacity = static_cast<int>(db::strokes.x1.size()) - 1;
  s.sharedBuffer = db::kFalse;
  s.diskSwap = db::kFalse;
  st = Store{};
}

void fail(int code) {
  fallBackToRam();
  if (gFatal) gFatal(code);
  else std::fprintf(stderr, "korvane: the swap store failed (error %d); going on in RAM\n", code);
}

// ---- The requests ----

void switchStrokesIn() {
  auto& s = settings;
  Store& st = gStore;
  const bool disk = s.diskSwap == db::kTrue;
  const int lines = slotsIn(db::lines.x1, s.lineCount);
  st.linesParked = lines;
  if (disk) {
    const std::uint64_t now = digest(lineSet(), lines);
    if (s.drawingChanged == db::kTrue || (lines > 0 && lines != st.savedLines) || now != st.lineDigest) {
      if (const int e = writeSet(st.lineFile, lineSet(), lines)) return fail(e);
      st.savedLines = lines;
      st.lineDigest = now;
      s.drawingChanged = db::kFalse;
    }
  } else if (!park(st.emsLines, lineSet(), lines)) {
    return fail(kOutOfMemory);
  }
  keepAbove(lines);
  st.resident = Resident::Strokes;
  const int t = slotsIn(db::lines.x1, s.textStrokeCount);
  if (disk) {
    if (t > 0 && st.savedStrokes > 0)
      if (const int e = readSet(st.strokeFile, strokesInLineColumns(), std::min(t, st.savedStrokes), st.savedStrokes))
        return fail(e);
  } else if (!unpark(st.emsStrokes, strokesInLineColumns(), t)) {
    return fail(kOutOfMemory);
  }
}

void switchLinesBack() {
  auto& s = settings;
  Store& st = gStore;
  const bool disk = s.diskSwap == db::kTrue;
  const int t = slotsIn(db::lines.x1, s.textStrokeCount);
  if (gStrokeWatcher) gStrokeWatcher();
  if (disk) {
    const std::uint64_t now = digest(strokesInLineColumns(), t);
    if (s.drawingChanged == db::kTrue || (t > 0 && t != st.savedStrokes) || now != st.strokeDigest) {
      if (const int e = writeSet(st.strokeFile, strokesInLineColumns(), t)) return fail(e);
      st.savedStrokes = t;
      st.strokeDigest = now;
      s.drawingChanged = db::kFalse;
    }
  } else if (!park(st.emsStrokes, strokesInLineColumns(), t)) {
    return fail(kOutOfMemory);
  }
  putAbove(st.linesParked);
  st.resident = Resident::Lines;
  if (disk) {
    if (st.linesParked > 0 && st.savedLines > 0)
      if (const int e = readSet(st.lineFile, lineSet(), std::min(st.linesParked, st.savedLines), st.savedLines))
        return fail(e);
  } else if (!unpark(st.emsLines, lineSet(), st.linesParked)) {
    return fail(kOutOfMemory);
  }
}

void prepare() {
  auto& s = settings;
  Store& st = gStore;
  release(st.emsLines);
  release(st.emsStrokes);
  st = Store{};
  if (s.diskSwap == db::kTrue) {
    if (const int e = reserve(s.lineSwapFile, 6, st.lineFile)) return fail(e);
    if (const int e = reserve(s.textSwapFile, 5, st.strokeFile)) return fail(e);
  } else if (!park(st.emsStrokes, strokesInLineColumns(), 0)) {
    fail(kOutOfMemory);
  }
}

void parkLinesAlone() {
  auto& s = settings;
  Store& st = gStore;
  const int lines = slotsIn(db::lines.x1, s.lineCount);
  st.linesParked = lines;
  if (s.diskSwap == db::kTrue) {
    if (lines > 0) {
      if (const int e = writeSet(st.lineFile, lineSet(), lines)) return fail(e);
      st.savedLines = lines;
      st.lineDigest = digest(lineSet(), lines);
    }
  } else if (!park(st.emsLines, lineSet(), lines)) {
    return fail(kOutOfMemory);
  }
  st.resident = Resident::Neither;
}

void bringLinesBack() {
  auto& s = settings;
  Store& st = gStore;
  st.resident = Resident::Lines;
  if (s.diskSwap == db::kTrue) {
    if (st.linesParked > 0 && st.savedLines > 0)
      if (const int e = readSet(st.lineFile, lineSet(), std::min(st.linesParked, st.savedLines), st.savedLines))
        fail(e);
  } else if (!unpark(st.emsLines, lineSet(), st.linesParked)) {
    fail(kOutOfMemory);
  }
}

// ---- Capacity ----

void refuseText() {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::text(10, settings.commandLineY + 40, "Out of memory for text", 15);
  d::setWriteMode(mode);
}

void resetLayers(Column& layer, int after, int slots) {
  const int from = std::clamp(after + 1, 1, static_cast<int>(layer.size()));
  const int to = std::clamp(after + slots + 1, from, static_cast<int>(layer.size()));
  std::fill(layer.begin() + from, layer.begin() + to, 1.0f);
}

// Block lines sit at the top of the line table, where a move of slots would run over them.
bool blockLoaded() { return settings.blockCount > 0 || settings.blockLineCount > 0; }

// 250 slots from the line table to the stroke table.  The arguments name the real quantities,
// wherever the caller keeps them (request 2 has them exchanged).
bool strokesTakeRoom(int& lineCapacity, int& strokeCapacity, int lineCount, int& strokeCount, bool advance) {
  const int d = lineCapacity - kStep;
  if (blockLoaded() || !(lineCount < d && strokeCapacity + kStep < d)) {
    refuseText();
    return false;
  }
  lineCapacity = d;
  strokeCapacity += kStep;
  db::lines.resize(lineCapacity);
  db::strokes.resize(strokeCapacity);
  resetLayers(db::strokes.layer, strokeCount, kStep);
  if (advance) ++strokeCount;
  return true;
}

bool linesTakeRoom() {
  auto& s = settings;
  if (blockLoaded() || !(s.textStrokeCount < s.textStrokeCapacity - 2 * kStep &&
                            s.lineCapacity + 2 * kStep < s.initialLineCapacity))
    return false;
  s.lineCapacity += kStep;
  s.textStrokeCapacity -= kStep;
  db::lines.resize(s.lineCapacity);
  db::strokes.resize(s.textStrokeCapacity);
  resetLayers(db::lines.layer, s.lineCount, kStep);
  ++s.lineCount;
  return true;
}

}  // namespace

void chooseMemoryMethod() {
  auto& s = settings;
  s.sharedBuffer = db::kFalse;
  s.diskSwap = db::kFalse;
  // Any value but 1 and 2 asks for nothing the program knows: the tables stay in RAM.
  if (s.memoryMethod != 1 && s.memoryMethod != 2) return;
  const bool emsOffered = platform::ems::present() && platform::ems::freePages() > kEmsPagesNeeded;
  s.sharedBuffer = db::kTrue;
  s.diskSwap = emsOffered && s.memoryMethod == 1 ? db::kFalse : db::kTrue;
  s.textStrokeCapacity = s.lineCapacity;
  db::strokes.resize(1);
  swapSets(3);
}

bool growCapacity(int request) {
  auto& s = settings;
  if (s.sharedBuffer == db::kTrue) return false;
  switch (request) {
    case 1: return strokesTakeRoom(s.lineCapacity, s.textStrokeCapacity, s.lineCount, s.textStrokeCount, false);
    case 2: return strokesTakeRoom(s.textStrokeCapacity, s.lineCapacity, s.textStrokeCount, s.lineCount, true);
    case 3: return linesTakeRoom();
    default: return false;
  }
}

void swapSets(int request) {
  if (settings.sharedBuffer != db::kTrue) return;
  Store& st = gStore;
  switch (request) {
    case 1:
      if (st.depth++ == 0 && st.resident == Resident::Lines) switchStrokesIn();
      break;
    case 2:
      if (st.depth == 0) break;
      if (--st.depth == 0 && st.resident == Resident::Strokes) switchLinesBack();
      break;
    case 3: prepare(); break;
    case 4: release(st.emsStrokes); break;
    case 5:
      if (st.depth == 0 && st.resident == Resident::Lines) parkLinesAlone();
      break;
    case 6:
      if (st.resident == Resident::Neither) bringLinesBack();
      break;
    default: break;
  }
}

bool strokeSetSwitchedIn() { return gStore.resident == Resident::Strokes; }

LineSetResident::LineSetResident() {
  Store& st = gStore;
  if (settings.sharedBuffer != db::kTrue || st.resident != Resident::Strokes) return;
  heldDepth_ = st.depth;
  st.depth = 0;
  switchLinesBack();
}

LineSetResident::~LineSetResident() {
  Store& st = gStore;
  if (heldDepth_ == 0 || settings.sharedBuffer != db::kTrue || st.resident != Resident::Lines) return;
  switchStrokesIn();
  if (settings.sharedBuffer == db::kTrue) st.depth = heldDepth_;
}

void setFatalErrorHandler(FatalErrorHandler handler) { gFatal = handler; }
void setStrokeSetWatcher(StrokeSetWatcher watcher) { gStrokeWatcher = watcher; }

}  // namespace memory
