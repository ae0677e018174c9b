// "config.fil": the 38 settings items read at start, written back by CS and reread by CL.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace config {

// The lines of the file as read, so reserved items can be written back unchanged.
extern std::vector<std::string> itemLines;
// Host path of the file that was read.
extern std::string loadedFrom;
// The codes of F1..F10 (items 29 to 38) as the start programmed them: CL leaves them, CS writes them.
extern std::array<std::string, 10> functionKeyCodes;

// Reads all 38 items into the settings; false with a message naming the file, the item number and
// what was expected.  A numeric item that single precision cannot hold or that lies outside what its
// setting can mean (colours 0 to 15, decimal places 0 to 6, sizes) takes its default instead, and
// `notices` gets one line naming each such item.
struct Notice {
  std::string full;   // for the terminal: the file, the item, what it held, the range and the default
  std::string brief;  // for the message area (at most 33 characters)
};
bool readConfig(std::string& error, std::vector<Notice>* notices = nullptr);
// A host file read from now on instead of the config.fil start-up would find (the convert tool's
// --config); "" goes back to finding it.
void readFrom(const std::string& hostPath);
// Rereads items 1 to 4 (display mode, extended-mode call, width, height).
bool readDisplayItems(std::string& error);

// CL: items 1 to 28 into the settings (textSize x 0.125; the reserved items, the display size in
// use and the function keys left as they are).  CS: config.fil rewritten in the start directory
// with the settings in memory and the reserved items 14 to 17, 22 and 28 exactly as the file held
// them, under a temporary name first.  Both read the file start-up would read (the start directory's
// or else the shipped one) and accept only one that start-up accepts: otherwise, and when CS cannot
// write (`writeError` then holds the DOS error number), they change nothing and `message` says why
// in a line that fits the message area.  CL that took a file with an item fallen back to its default
// returns true with `message` naming the item.
bool loadSettings(std::string& message);
bool saveSettings(std::string& message, int& writeError);

// The 38 lines CS writes, given the lines of the file it read.
std::vector<std::string> settingsLines(const std::vector<std::string>& fileLines);
// A number item as CS writes it: a blank or "-", the shortest form that reads back as the same
// single, a blank.
std::string numberItem(float value);

// Parsing of one item, exposed for tests.  parseFigure takes any decimal figure (also one beyond the
// float range); parseNumber only one a float holds.
bool parseFigure(const std::string& line, double& value);
bool parseInteger(const std::string& line, int& value);
bool parseNumber(const std::string& line, float& value);
std::string parseString(const std::string& line);
std::string parseTwoCharacters(const std::string& line);

}  // namespace config
