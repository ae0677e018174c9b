// Point-data files (.PDI) as text: the record fields DI reads and the drawing as the records ST writes.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace formats::pointdata {

// The values of a record, read from its fourth character on: each is the number at the start of
// the remaining text, and the text after the next comma remains.  Values the text does not give
// keep what they held (the previous record's).  Returns how many it gave.
int readValues(std::string_view text, std::array<float, 4>& values);

// The record that starts a data file with its own origin: "OR" with x from its third character on
// and y after the first comma.  False when the record is not one.
bool originRecord(const std::string& record, float& x, float& y);

// The drawing as a point-data file that DI reads back to the same lines and circles (text strokes
// come back as lines in colour 7; layers are not part of such a file), CR LF line ends.
std::string pointDataText();

}  // namespace formats::pointdata
