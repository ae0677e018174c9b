// The eight pull-down menus of the menu bar, the Config page, the palette picks and the MM dialogue.
#pragma once
#include <string>
#include <vector>

namespace menus {

// One pull-down menu: the bar columns that open it, its box's left edge and its 12-character
// items (label in characters 1..8, command code in 11..12).
struct PullDown {
  const char* title;
  int barLeft, barRight;
  int boxLeft;
  std::vector<const char*> items;
};

// The eight menus in bar order, then the Config page (opened from the File menu's place).
const std::vector<PullDown>& pullDownMenus();
const PullDown& configPage();
std::string itemLabel(const std::string& item);
std::string itemCode(const std::string& item);
// The menu a press on this bar column opens; nullptr for the palette columns.
const PullDown* menuAtColumn(int column);

// Called by the main loop while the pointer rests on the top row of its range.
void pullDownMenu();

// MM: asks for the memory method to use at the next start.
void memoryMethodDialogue();

// A key typed while a menu has the pointer: it goes to the command line as if the pointer had
// been elsewhere, so that no keystroke is lost.
void passKeyToCommandLine(const std::string& key);

// The pointer's normal range: rows 14..drawBottom + 1, the drawing width, and the whole width
// while the side menu is shown so that its strip stays reachable.
void restorePointerRange();

}  // namespace menus
