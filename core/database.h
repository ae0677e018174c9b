// The drawing database: entity tables of parallel float columns (slot 0 unused) and the settings record.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/zeroed.h"

namespace db {

// Memory for the table columns, zeroed without being written (platform/zeroed.h): a start that
// sets up 12000 slots touches only the pages of the slots it writes.  A new element is left as the zeroed memory holds it (default-initialised), never
// written; code that refills slots within an existing capacity must write them itself.
template <typename T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <typename U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    if (void* p = platform::zeroed::allocate(n * sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, std::size_t n) noexcept { platform::zeroed::release(p, n * sizeof(T)); }
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

template <typename T>
using Column = std::vector<T, ZeroedAllocator<T>>;
using FloatColumn = Column<float>;

using Flag = std::int16_t;  // -1 true, 0 false, as the DOS program kept them
constexpr Flag kTrue = -1;
constexpr Flag kFalse = 0;

struct LineTable {
  FloatColumn x1, y1, x2, y2, attr, layer;  // index 0 .. capacity
  void resize(int capacity);  // keeps the first slots; new slots read layer 1.0
};

struct TextStrokeTable {
  FloatColumn x1, y1, x2, y2, layer;
  void resize(int capacity);
};

struct CircleTable {
  FloatColumn cx, cy, radius;
  Column<std::int16_t> layer;
  void resize(int capacity);
};

struct Block {
  std::string name;
  std::int16_t firstSlot = 0, lastSlot = 0;
};

struct Settings {
  int lineCount = 0, textStrokeCount = 0, circleCount = 0, blockCount = 0;
  int lineCapacity = 12000, textStrokeCapacity = 1000, circleCapacity = 300;
  int initialLineCapacity = 12000, initialTextCapacity = 1000;
  int blockLineCount = 0;
  Flag drawingChanged = kTrue;
  int currentLayer = 1;
  int currentColour = 15;
  int currentLineType = 0;
  int cursorColour = 14;
  Flag cursorSize = kTrue;
  int memoryMethod = 0;
  Flag sharedBuffer = kFalse, diskSwap = kFalse;
  float textSize = 1.0f;
  float textWidthFactor = 1.0f, textLineSpacing = 1.0f;
  float textAngle = 0.0f;
  std::string unitsName = "FIS";
  int decimalPlaces = 2;
  float extendAway = 0.0f, extendToward = 0.0f;
  Flag extendStretch = kFalse;
  Flag rotateYDimText = kFalse;
  int arrowType = 1;
  int dimTextPlacement = 0;
  Flag cumulativeDims = kFalse;
  Flag dimTextOn = kTrue;
  Flag doubleLineMode = kFalse;
  float doubleLineOffset1 = 0.0f, doubleLineOffset2 = 3.5f;
  float referencePointX = 0.0f, referencePointY = 400.0f;
  Flag coordDisplayOn = kTrue;
  float zoom = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
  float previousZoom = 0.0f, previousOffsetX = 0.0f, previousOffsetY = 0.0f;
  int cursorX = 0, cursorY = 0;
  int buttonState = 0;
  int clickKind = 0;
  int screenWidth = 640, screenHeight = 480;
  int drawRight = 639, drawBottom = 407, commandLineY = 412;
  int screenRight = 639, screenBottom = 479;
  Flag sideMenuOn = kFalse;
  int sideMenuPage = 1;
  std::string drawingName = "UNTITLED";
  std::string workDirectory, plotDirectory, dxfDirectory;
  std::string lineSwapFile, textSwapFile;
  int journalCount = 0;
  int displayMode = 0;        // configuration item 1
  int extendedModeCall = 0;   // configuration item 2
};

extern LineTable lines;
extern TextStrokeTable strokes;
extern CircleTable circles;
extern std::vector<Block> blocks;  // BlockDirectory, at most 20
extern Settings settings;

constexpr int kMaxBlocks = 20;

// The stroke columns wherever the memory method keeps them: their own table, or the shared line
// columns, which stay switched to the stroke set for as long as this object lives (the line set is
// then parked: nothing may read the line columns as lines meanwhile).  Every reach into the strokes
// outside the table's own code goes through it.  Switches nest: an inner one moves nothing.
class StrokeColumns {
 public:
  // switchSets false: the caller already holds the stroke set switched in for a longer piece of work.
  explicit StrokeColumns(bool switchSets = true);
  ~StrokeColumns();
  StrokeColumns(const StrokeColumns&) = delete;
  StrokeColumns& operator=(const StrokeColumns&) = delete;

 private:
  bool switched, shared;

 public:
  FloatColumn& x1;
  FloatColumn& y1;
  FloatColumn& x2;
  FloatColumn& y2;
  FloatColumn& layer;
};

// Recreates the tables at their capacities (layers 1.0) without touching the settings.
void createTables();

// Colour and line type packed into attr = colour + lineType / 1000.
int attrColour(float attr);
int attrLineType(float attr);
inline float makeAttr(int colour, int lineType) { return static_cast<float>(colour) + static_cast<float>(lineType) / 1000.0f; }

// True when every value is a finite float: only such values are ever stored in a table.
bool finite(std::initializer_list<float> values);

// Appends a line (world units), exchanging the ends when normalise is set and x1 > x2.
// Returns the slot, or 0 when the table is full and the capacity manager refused, or when a value is
// not finite.
int appendLine(float x1, float y1, float x2, float y2, float attr, float layer, bool normalise = true);
void normaliseLine(int slot);
// Appends a circle (world units) and returns its slot.  The room is the caller's to test: CI and the
// commands like it keep the table's last slot free, the file readers fill it.  0 (nothing stored) when
// a value is not finite.
int appendCircle(float cx, float cy, float radius, int layer);
void eraseLine(int slot);
// ER's and UE's table work: the top line leaves the drawing or comes back; false when there was none.
// The caller draws the change.
bool eraseLast();
bool unerase();
std::string usageText();
void clearDrawing();
// DZ's table work: every coordinate and radius times the factor; false, with nothing changed, when
// the factor or a scaled value would not be finite.
bool scaleDrawing(float factor);

}  // namespace db
