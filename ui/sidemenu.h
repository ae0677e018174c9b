// The side menu at the right edge: pages read from the menu files, row picks, MF and MS.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace menus {

constexpr int kSideMenuRows = 40;

struct SideMenuRow {
  std::string label;       // drawn in the strip
  std::string code;        // the command code a pick runs
  std::string descriptor;  // number texts of v and DD, and "/" + page for a page-switch row
  char firstHotKey = 0;    // drawn in colour 10 over the label's first character
  char secondHotKey = 0;   // drawn in colour 10 at its own place in the label
  int secondHotKeyIndex = 0;
  int colour = 0;          // the label's colour when not highlighted
};

// Rows 1..40 (index 0 unused), as read from the page's menu file.
struct SideMenuPage {
  std::array<SideMenuRow, kSideMenuRows + 1> rows;
};
extern SideMenuPage sidePage;

// "menu" + page + ".cme".
std::string sideMenuFileName(int page);
// One line of a menu file, already read as one field: LABEL "/" CC v DD [NN].
SideMenuRow parseSideMenuLine(const std::string& field);
// A raw file line read the way the DOS program's INPUT read it: blanks before and after dropped,
// cut at the first comma.
std::string menuFileField(const std::string& raw);

// Reads the menu file of sideMenuPage and draws its rows in the strip.
void loadSideMenu();
// Called by the main loop while the side menu is shown and the pointer is right of drawRight.
void sideMenu();

// Commands.
void menuFlip();    // MF
void pageSwitch();  // MS

}  // namespace menus
