// Read DXF: an ASCII DXF of release 12 or later turned into lines, strokes, circles and texts to place.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace formats::dxf {

// What the file holds, in world units (y growing downward, drawing units).  A layer number is
// negative when the file's layer is switched off or frozen.
struct Line {
  float x1, y1, x2, y2;
  int colour;    // 0..15
  int lineType;  // 0 solid, 204 dashed
  int layer;
};
struct Stroke {
  float x1, y1, x2, y2;
  int layer;
};
struct Circle {
  float cx, cy, radius;
  int layer;
};
// One line of text, to be placed by placeText at its locating point.
struct Text {
  float x, y;         // the locating point (the top of the first line's cell), world units
  float size;         // textSize: one glyph unit in world units
  float angle;        // degrees, counter-clockwise
  float widthFactor;
  std::string text;   // printable characters only, without the closing Escape
  int layer;
};

// How much the reader keeps at most; beyond, it stops and says the drawing is too big.  `work`
// bounds the entities visited, block references counted every time they are placed, so that
// nested or arrayed blocks cannot make the reading endless.
struct Limits {
  int lines = 32767, strokes = 32767, circles = 32767, texts = 32767;
  long characters = 200000;
  long work = 4000000;
};

struct Reading {
  std::vector<Line> lines;
  std::vector<Stroke> strokes;
  std::vector<Circle> circles;
  std::vector<Text> texts;
  bool binary = false;     // a binary DXF: nothing read
  bool notDxf = false;     // no section at all: nothing read
  int damagedLine = 0;     // the file line whose group code is not a number; reading stopped there
  bool truncated = false;  // the file ends inside a section or without EOF
  bool tooBig = false;     // a limit was reached: the rest was left out
  bool tooDeep = false;    // blocks nested too deep or inserting themselves: those were left out
  int absurd = 0;          // entities left out for numbers no drawing holds
  int missingBlocks = 0;   // references to blocks the file does not define
  int paperSpace = 0;      // entities of the paper space, left out
  std::vector<std::pair<std::string, int>> skipped;  // entity kinds not read, with their counts
  double unitScale = 1.0;  // drawing units per file unit ($INSUNITS against unitsName)
  // What was added to every coordinate to bring a drawing that lay far off near the origin (world
  // units, y growing downward); 0 when it was not moved.
  double movedX = 0, movedY = 0;

  // The message-area lines (33 characters at most each, never cut inside a word that fits a line)
  // saying what was moved and what was not read; empty when all was read as it stands.
  std::vector<std::string> notes() const;
};

// Coordinates beyond this (in world units) are taken for a damaged number.
constexpr double kMaxCoordinate = 1e8;

// Gives the next bytes of a file into `into` (at most `most`), 0 at its end.
using ReadChunk = std::function<std::size_t(char* into, std::size_t most)>;

// Reads a DXF file piece by piece, holding only what it keeps (and the blocks, which entities
// refer to): memory does not grow with the part of the file that is left out.  Sections are read
// in the order they come, as every program writes them (header, tables, blocks, entities).
Reading readDxf(const ReadChunk& read, const std::string& unitsName, const Limits& limits = {});

// Reads the bytes of a DXF file.  unitsName is the drawing's (FIS, FIF, FID and IF count in
// inches; mm, cm, m, in, ft ... as named; anything else has no known length and no conversion).
// Never reads past the bytes and never keeps more than the limits, whatever the bytes are.
Reading readDxf(std::string_view bytes, const std::string& unitsName, const Limits& limits = {});

// The length of one drawing unit in millimetres for a units name, 0 when it has none.
double unitMillimetres(const std::string& unitsName);

}  // namespace formats::dxf
