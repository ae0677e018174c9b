// "config.fil": the 38 settings items read at start (and written back by the configuration commands).
#pragma once
#include <string>
#include <vector>

namespace config {

// The lines of the file as read, so reserved items can be written back unchanged.
extern std::vector<std::string> itemLines;
// Host path of the file that was read.
extern std::string loadedFrom;

// Reads all 38 items into the settings; false with a message naming the file, the item number and
// what was expected.
bool readConfig(std::string& error);
// Rereads items 1 to 4 (display mode, extended-mode call, width, height).
bool readDisplayItems(std::string& error);

// Parsing of one item, exposed for tests.
bool parseInteger(const std::string& line, int& value);
bool parseNumber(const std::string& line, float& value);
std::string parseString(const std::string& line);
std::string parseTwoCharacters(const std::string& line);

}  // namespace config
