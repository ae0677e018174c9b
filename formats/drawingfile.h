// The binary drawing file (.DWG, layouts 0 to 4) and the restore file, as bytes over the drawing database.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace formats::drawingfile {

// The float that opens every file written since layout 4; its first two bytes read as the
// integer -32768, which is how a reader tells it from the older integer-led layouts.
constexpr float kMarker = 24000.0f;
constexpr int kRecordMarker = 24000;
constexpr float kCurrentVersion = 4.0f;
// The restore file moves line and text columns in chunks of this many floats.
constexpr int kRestoreChunk = 2000;
// Counts were 16-bit integers in every layout; a larger count cannot come from a real drawing.
constexpr int kMaxCount = 32767;
// unitsName lengths from this value on are not followed by their codes in a version-4 file.
constexpr int kMaxUnitsName = 99;

// xMin, xMax, yMin, yMax in world units; 32000, 0, 32000, 0 when nothing contributes.
struct Extents {
  float xMin = 32000.0f, xMax = 0.0f, yMin = 32000.0f, yMax = 0.0f;
};

// The zoom-all extents: each table skips its leading hidden entities (all strokes count when all
// are hidden); lines seed the box, strokes and circles only widen it, so a drawing of strokes or
// circles alone is measured from the empty values.  The saved header and ZA use the same numbers.
Extents drawingExtents();

// The drawing database in layout 4, byte for byte, little-endian whatever the host.  The caller
// (saveDrawing) clears drawingChanged and handles the file itself.
std::vector<std::uint8_t> writeDrawing();

struct LoadReport {
  // 0 to 3 for the record layouts (the version integer as stored for 1-3), 4 for the current
  // layout and the restore file, -1 when the file is too short to hold its first integer.
  int version = -1;
  // The file broke a rule that files written by this program never break; what could be kept
  // was kept and `note` says what went wrong first.
  bool damaged = false;
  // The record layouts' line-store enlargement asked the capacity manager for room and was refused:
  // the caller shows "Out of memory for lines" (the lines are loaded all the same).
  bool outOfMemoryForLines = false;
  // Layout 4 and the restore file: the stored extents for the view fit (when one is NaN the file
  // is damaged and the extents of what was loaded take their place; they may be infinite).  Record
  // layouts: the empty extents, since their view floats are skipped and no fit follows.
  float extents[4] = {32000.0f, 0.0f, 32000.0f, 0.0f};
  // Short text for the message area.  Also set, with damaged false, when an intact file held more
  // than the shared line buffers take and only its first lines or strokes were loaded.
  std::string note;
};

// Empties the drawing database (resetDrawingDatabase) and loads the file, telling the layout by its
// first 16-bit integer.  Never reads past the buffer nor writes past a table, whatever the bytes.
LoadReport readDrawing(const std::vector<std::uint8_t>& bytes);

// The database part of resetDrawing: tables recreated at the initial capacities with every layer
// 1.0, counts, block directory, current line type and journal count 0, zoom 1 and offsets 0.
void resetDrawingDatabase();

// Makes room for t strokes by taking slots from the line store (never below lineCount and the
// block lines).  Returns how many strokes the text store can now hold, at most t; less than t only
// when the line store cannot give enough.  Nothing moves while the strokes share the line buffers.
int fitTextStore(int t);

// The restore file "plotwork.fil": the layout-4 header and sections with every line and text column
// padded with zeros to whole chunks of kRestoreChunk floats; circle columns are not padded.
std::vector<std::uint8_t> writeRestoreFile();
LoadReport readRestoreFile(const std::vector<std::uint8_t>& bytes);

}  // namespace formats::drawingfile
