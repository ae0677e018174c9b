// Point-data files (.PDI): DI reads their records into the drawing, ST writes the drawing as one.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "formats/pointdata.h"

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

// The record fields and the ST text (formats/pointdata.h), under the names DI and ST use.
using formats::pointdata::originRecord;
using formats::pointdata::readValues;

// A point the user gives by the DOS program's own locate: the prompt at (10, commandLineY + 10)
// in colour 15 (and "Press esc to exit" below it when asked), the read-out following the pointer,
// a left click for the pointer's place, a right click for the nearest line end (NP through the
// dispatcher).  World units; false on Esc.
bool locateWorldPoint(const std::string& prompt, bool escHint, float& worldX, float& worldY);

using formats::pointdata::pointDataText;
// ST: the drawing as a point-data file (formats/pointdata.h), written under the name entry's name (".PDI" appended when it has no "."), asking before an
// existing file is overwritten.  Returns false when nothing was written.
bool saveText(const std::string& name);

}  // namespace files
