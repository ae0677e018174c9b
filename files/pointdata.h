// Point-data files (.PDI): DI reads their records into the drawing, ST writes the drawing as one.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace files {

// How a data-in ended.
enum class DataInEnd {
  Read,       // to the end of the file
  NotFound,   // "File not found"
  Cancelled,  // Esc while the origin was being located
  StoreFull,  // a record found the line or circle store full: it and the rest were left out
};

// DI, given the file name (from the chooser or a script's *DI statement).
DataInEnd dataIn(const std::string& name);

// The values of a record, read from its fourth character on: each is the number at the start of
// the remaining text, and the text after the next comma remains.  Values the text does not give
// keep what they held (the previous record's).  Returns how many it gave.
int readValues(std::string_view text, std::array<float, 4>& values);

// The record that starts a data file with its own origin: "OR" with x from its third character on
// and y after the first comma.  False when the record is not one.
bool originRecord(const std::string& record, float& x, float& y);

// A point the user gives by the DOS program's own locate: the prompt at (10, commandLineY + 10)
// in colour 15 (and "Press esc to exit" below it when asked), the read-out following the pointer,
// a left click for the pointer's place, a right click for the nearest line end (NP through the
// dispatcher).  World units; false on Esc.
bool locateWorldPoint(const std::string& prompt, bool escHint, float& worldX, float& worldY);

// ST: the drawing as a point-data file that DI reads back to the same lines and circles (text
// strokes come back as lines in colour 7; layers are not part of such a file).
std::string pointDataText();
// Writes it under the name entry's name (".PDI" appended when it has no "."), asking before an
// existing file is overwritten.  Returns false when nothing was written.
bool saveText(const std::string& name);

}  // namespace files
