// HP-GL plot files as text: the field reader of LP with its conversion, the full HP-GL reader, and the PL writer.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace formats::plotfile {

// A plotter point (X, Y) in the world: x = X / 20, y = 350 - Y / 20 (world y grows downward).
float worldX(double plotterX);
float worldY(double plotterY);
// Every number a plot file gives is held within this many plotter units (or pens, or sizes), so
// that whatever the digits say the drawing stays finite.
constexpr double kPlotterLimit = 1.0e9;
double plotterNumber(double value);
// The line colour a pen gives: pens below 2 draw in 14; pens above 15 wrap round the 16 colours.
int penColour(double pen);

// One line slot as a reading left it (colour 0 in a slot never stored).
struct Slot {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int colour = 0;
};
// A label: the text (without the Escape placeText wants) at a world point, in the text size then in force.
struct Label {
  float x = 0, y = 0;
  std::string text;
  float textSize = 0;
  float angle = 0;  // degrees, counter-clockwise: the label direction (DI, DR); 0 along x
};
struct Circle {
  float cx = 0, cy = 0, radius = 0;
};

// What a reading gives the drawing.  The slots mirror LineTable after a reset: slot 0 unused,
// 1..count the lines, and count + 1 where the field reader keeps a pen-up point waiting as the
// start of the next line.
struct Plot {
  Plot(int lineCapacity, int circleCapacity, int colour, float textSize, float textWidthFactor);
  std::vector<Slot> slots;     // lineCapacity + 1
  int count = 0;
  std::vector<Label> labels;
  std::vector<Circle> circles;
  int circleCapacity;          // circles are kept while count + 2 <= this, as the circle command keeps them
  int colour;                  // currentColour as the file leaves it
  float textSize;              // textSize (internal form) as the file leaves it
  float textWidthFactor;       // how far a label moves the pen: 7.6 glyph units of this width a character
  bool escaped = false;        // the Esc key ended the reading
  // The full reader met what the DOS reading cannot read (scaling, relative moves, several pairs
  // or several moves to a line, lower-case mnemonics, shapes): its reading is the file's.
  bool beyondDos = false;
  // The direct pass met only fields that both readings read alike (see directPass).
  bool plain = true;
  int lineCapacity() const { return static_cast<int>(slots.size()) - 1; }
};

// Polled at the first field (or instruction) and then every kPollEvery of them, and by the full
// reader within every 64 KB of text as well (one move may hold any number of pairs): true ends the
// reading.  A field takes well under a microsecond, so Esc is answered within a millisecond.
using EscapePoll = std::function<bool()>;
constexpr int kPollEvery = 64;

// The plot file read as text field by field: a field ends at a comma or at the end of a line, its
// leading blanks skipped; one that starts with a double quote runs to the next double quote.  A
// Ctrl-Z ends the file, as it ends a DOS text file.  Nothing is read past the text.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : text_(text) {}
  bool atEnd() const;
  std::string text();  // the whole next field ("" at the end)
  std::string_view view();  // the same, seen in place in the text
  double number();     // VAL of the next field, which is consumed whole (0 at the end)
  // Whether the next field is a plain number ended by ";" (the y of a move), without reading it.
  bool peekNumberEnd() const;
  std::size_t position() const { return at_; }
  // The same text grown at its end (a text still being written), read on from where the reader is.
  void retarget(std::string_view longer) { text_ = longer; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The first field decides the way in: longer than 20 characters, the file goes to the conversion.
bool firstFieldTooLong(std::string_view file);
// The direct pass over one instruction per line.  skipFirst: the plot file's first field, read only
// for the length test, is not read again (the work file is read from its start).  Adds to `plot`.
// With `plainOnly`, the pass stops at the first field that is not plain (plot.plain false then):
// plain fields are those the full reader reads exactly alike, in the layout PL writes ("IN;",
// "SPn;" with n >= 1, "LT...", "PU;", "PU;PAx" and "PDx" each with its "y;" field, a pen-down
// point continuing a line or starting at a waiting pen-up point).
void directPass(std::string_view file, bool skipFirst, Plot& plot, const EscapePoll& escape, bool plainOnly = false);
// The work file "workplt.plt": other layouts rewritten one instruction per line (CR LF ends).
std::string convert(std::string_view file);

// The HP-GL that plotting and conversion programs write: several coordinate pairs to an instruction,
// several instructions to a line, relative moves, labels ended by ETX (or the DT character, or the
// end of the line), rectangles, circles and arcs, device-control escapes and instructions of any
// other kind stepped over.  Every pen-down segment drawn with a pen in hand is one line; a label
// takes the pen position and moves the pen past its characters.
Plot readHpgl(std::string_view file, Plot start, const EscapePoll& escape);

// The same lines (ends in either order, colour), labels and circles, each value within a thousandth
// of a unit (of itself, beyond one unit).
bool sameDrawing(const Plot& a, const Plot& b);

// The whole reading of a plot file as LP reads it: the direct pass when the first field is short;
// the conversion and a second direct pass when it is long or the first pass drew nothing; and the
// full HP-GL reader, whose drawing is taken when the two disagree (the file holds what the old
// reader could not read).  Each reading goes only as far as it must: a file in the layout PL
// writes is read by the direct pass alone, one with what the DOS reading cannot read by the full
// reader alone, and the DOS reading stops at the first line that shows it disagrees.
// `converting`, when given, is told that the conversion starts, and `converted` that its reading
// starts; `workFile`, when given, takes the whole conversion when the DOS reading is made to its
// end and returns what to read (LP keeps it on disk as "workplt.plt" meanwhile, as the DOS program
// did).  Esc (the poll) ends the reading where it is.
struct PlotReading {
  EscapePoll escape;
  std::function<std::string(const std::string& converted)> workFile;
  std::function<void()> converting;
  std::function<void()> converted;
};
Plot readPlotFile(std::string_view file, const Plot& start, const PlotReading& how);

// ---------------------------------------------------------------------------------------------
// Writing (PL).

struct Segment {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int colour = 0;
  bool dashed = false;
};
// The pen that LP reads back as this colour (16 and 17 for colours 0 and 1).
int colourPen(int colour);
// The visible drawing: lines in slot order, then the text strokes (colour 7, solid); circles apart.
std::vector<Segment> visibleSegments();
std::vector<Circle> visibleCircles();
// HP-GL/1, one instruction to a line in the layout LP reads directly: "IN;", then each colour's
// pen once with its segments as "PU;PA X,Y;" and "PD X,Y;" (a segment that starts where the last
// one ended continues it with one more "PD"), the circles in pen 7 ("CI R;"), and "PU;".  Plotter units are whole: a point moves by at most 1/40 unit.
std::string writeHpgl(const std::vector<Segment>& segments, const std::vector<Circle>& circles);

}  // namespace formats::plotfile
