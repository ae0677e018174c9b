// The file chooser: a paged, sorted list of matching files in a pull-down style box, or a typed name.
#pragma once
#include <string>
#include <vector>

namespace files {

struct ChooserResult {
  bool chosen = false;  // false: cancelled
  std::string name;     // completed as the command expects it
  bool typed = false;   // nameTyped
  std::string wildcard; // as it ended (LP and RX may change directory)
};

// Runs the chooser for a command code.  `names`, when given, is the list to offer instead of
// files (the block commands BP and BU).
ChooserResult fileChooser(const std::string& code, const std::vector<std::string>* names = nullptr);

// The command's initial wildcard.
std::string chooserWildcard(const std::string& code);
// The 12-character entries for a wildcard: names with their extension, upper-cased and padded
// with blanks, sorted by character codes; names that are not 8.3 names are left out.
std::vector<std::string> chooserEntries(const std::string& wildcard);
// The diminishing-gap exchange sort of the list.
void sortEntries(std::vector<std::string>& entries);

}  // namespace files
