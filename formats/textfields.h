// Text files as the program reads and writes them: fields, numbers in free format, CR LF lines.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats::textfields {

// The fields of a text file, in order, as the DOS program's sequential INPUT read them: a field
// ends at a comma or at the end of a line; blanks before it are skipped, blanks after it dropped;
// a field that starts with a double quote runs to the next double quote and may hold commas (what
// follows the closing quote up to the comma or the line's end is skipped).  A line that holds
// nothing gives no field, and a Ctrl+Z ends the text.
std::vector<std::string> splitFields(std::string_view text);
// The fields of a file; false when it cannot be read.
bool readFields(const std::string& dosName, std::vector<std::string>& fields);

// A number as the output routine writes it: a blank before it (a "-" when negative) and one after.
std::string freeNumber(double value);

// The text as file bytes, each line closed by CR LF.
std::vector<std::uint8_t> textLines(const std::vector<std::string>& lines);

}  // namespace formats::textfields
