// The fields of a text file as RT reads them: commas and line ends separate them, quotes keep commas.
#pragma once
#include <string>
#include <vector>

namespace text {

// The fields of a file's content in order.  A field ends at a comma or at the end of its line; blanks
// before it are skipped; a field that starts with a double quote runs to the next double quote (commas
// included, the quotes left out) or to the end of its line, and whatever stands between the closing
// quote and the next comma or line end is dropped.  An empty line gives one empty field.  The end of the
// content, or a DOS end-of-file mark (code 26), ends the reading.
std::vector<std::string> textFields(const std::string& content);

}  // namespace text
