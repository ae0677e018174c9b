// The help page: every command code with its title, grouped as the menus group them, and the keys.
#pragma once
#include <string>
#include <vector>

namespace help {

struct Entry {
  std::string code;
  std::string title;  // as a reader wants it: the command's title without its "-", or its menu label
};

struct Group {
  std::string heading;  // the menu's title, or "Typed only"
  std::vector<Entry> entries;
};

// The command table as the pull-down menus group it (a code in several menus is listed in each),
// then the Config page, then the commands no menu offers.  Read from the installed table.
std::vector<Group> commandGroups();
// "F1 ZA" ... as config.fil bound the function keys; an unbound key is left out.
std::vector<std::string> functionKeyTexts();
// The keys that are no command code: the help page itself, undo and redo.
std::vector<std::string> otherKeyTexts();

// What `korvane --commands` prints: the same lists as the page, as plain text.
std::string commandsText();

struct PlacedText {
  int x, y, colour;
  std::string text;
};
// The page laid out in columns of the 8x8 screen font for a screen of that size (640x480 or
// 640x350); empty when it cannot fit.
std::vector<PlacedText> pageLayout(int width, int height);

// `?` at "Enter Command": shows the page over the screen until a key or a click, then puts the
// screen back exactly as it was.  Returns true when the window's close request ended it, which
// the caller then answers as it answers a close at the command line.
bool showHelpPage();

}  // namespace help
