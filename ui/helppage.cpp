// The help page and `korvane --commands`: the command table as the menus group it, the function and Ctrl keys.
#include "ui/helppage.h"

#include <algorithm>
#include <set>

#include "core/config.h"
#include "core/database.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "ui/commands.h"
#include "ui/pulldown.h"

namespace help {
namespace {
namespace d = platform::display;

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// MM's title carries "Enter Command" itself: the menu code writes the whole line.
std::string readableTitle(const commands::Command& c) {
  std::string t = c.title;
  const std::string ownLine = "Enter Command";
  if (t.rfind(ownLine, 0) == 0) t = t.substr(ownLine.size());
  if (!t.empty() && t[0] == '-') t = t.substr(1);
  return t;
}

// Codes with no title and no menu entry to borrow a label from.
std::string typedOnlyTitle(const std::string& code) {
  if (code == "NP") return "Nearest point";
  if (code == "MS") return "Side menu page";
  return "";
}

// The label of the first menu entry that offers the code, "" when none does.
std::string firstMenuLabel(const std::string& code) {
  std::vector<const menus::PullDown*> all;
  for (const auto& m : menus::pullDownMenus()) all.push_back(&m);
  all.push_back(&menus::configPage());
  for (const auto* m : all)
    for (const char* item : m->items)
      if (menus::itemCode(item) == code) return trimmed(menus::itemLabel(item));
  return "";
}

// A command without a title goes by the label of its menu entry.
std::string entryTitle(const commands::Command& c, const std::string& menuLabel) {
  const std::string t = readableTitle(c);
  if (!t.empty()) return t;
  if (!menuLabel.empty()) return menuLabel;
  const std::string label = firstMenuLabel(c.code);
  return label.empty() ? typedOnlyTitle(c.code) : label;
}

Group menuGroup(const menus::PullDown& m, std::set<std::string>& listed) {
  Group g{m.title, {}};
  for (const char* item : m.items) {
    const std::string code = menus::itemCode(item);
    const commands::Command* c = commands::findCommand(code);
    if (!c) continue;  // Exit and Config are no commands
    g.entries.push_back({code, entryTitle(*c, trimmed(menus::itemLabel(item)))});
    listed.insert(code);
  }
  return g;
}

// Screen layout.
constexpr int kCharWidth = 8;
constexpr int kMargin = 4;
constexpr int kColumnsTop = 16;
constexpr int kFooterRows = 24;  // the two key lines at the bottom
constexpr int kBackground = 1, kHeadingColour = 14, kCodeColour = 15, kTitleColour = 7, kKeyColour = 11;

struct Columns {
  int count, pitch;
};

// Lays the groups out top to bottom, column after column; false when they do not fit.
bool placeColumns(const std::vector<Group>& groups, int width, int height, Columns c, std::vector<PlacedText>& out) {
  const int columnWidth = (width - 2 * kMargin) / c.count;
  const int titleOffset = c.count <= 3 ? 3 * kCharWidth : 18;
  const int titleChars = (columnWidth - titleOffset - 2) / kCharWidth;
  const int rows = (height - kFooterRows - kColumnsTop) / c.pitch;
  int column = 0, row = 0;
  auto nextColumn = [&] {
    ++column;
    row = 0;
    return column < c.count;
  };
  for (const Group& g : groups) {
    if (row > 0) ++row;                                    // a blank row between groups
    if (rows - row < 2 && !nextColumn()) return false;     // a heading keeps its first entry
    const int x = kMargin + column * columnWidth;
    out.push_back({x, kColumnsTop + row * c.pitch, kHeadingColour, g.heading});
    ++row;
    for (const Entry& e : g.entries) {
      if (static_cast<int>(e.title.size()) > titleChars) return false;
      if (row >= rows && !nextColumn()) return false;
      const int ex = kMargin + column * columnWidth;
      const int y = kColumnsTop + row * c.pitch;
      out.push_back({ex, y, kCodeColour, e.code});
      out.push_back({ex + titleOffset, y, kTitleColour, e.title});
      ++row;
    }
  }
  return true;
}

std::string joined(const std::vector<std::string>& parts, const std::string& between) {
  std::string s;
  for (const auto& p : parts) s += (s.empty() ? "" : between) + p;
  return s;
}

void drawPage(const std::vector<PlacedText>& page) {
  d::resetClip();
  d::setWriteMode(d::WriteMode::Replace);
  d::clearScreen(kBackground);
  for (const auto& t : page) d::text(t.x, t.y, t.text, t.colour);
}

}  // namespace

std::vector<Group> commandGroups() {
  std::vector<Group> groups;
  std::set<std::string> listed;
  for (const auto& m : menus::pullDownMenus()) groups.push_back(menuGroup(m, listed));
  groups.push_back(menuGroup(menus::configPage(), listed));
  Group typed{"Typed only", {}};
  for (const auto& c : commands::commandTable())
    if (!listed.count(c.code)) typed.entries.push_back({c.code, entryTitle(c, "")});
  if (!typed.entries.empty()) groups.push_back(typed);
  return groups;
}

std::vector<std::string> functionKeyTexts() {
  std::vector<std::string> keys;
  for (std::size_t n = 0; n < config::functionKeyCodes.size(); ++n) {
    const std::string code = trimmed(config::functionKeyCodes[n]);
    if (!code.empty()) keys.push_back("F" + std::to_string(n + 1) + " " + code);
  }
  return keys;
}

std::vector<std::string> otherKeyTexts() {
  return {"? this page", "Ctrl+Z undo", "Ctrl+Y or Ctrl+Shift+Z redo"};
}

std::string commandsText() {
  std::string out = "Korvane commands, grouped as the pull-down menus group them\n";
  for (const Group& g : commandGroups()) {
    out += "\n" + g.heading + "\n";
    for (const Entry& e : g.entries) out += "  " + e.code + "  " + e.title + "\n";
  }
  out += "\nFunction keys (config.fil)\n";
  const auto keys = functionKeyTexts();
  if (keys.empty()) out += "  none bound\n";
  for (const auto& k : keys) {
    const std::string code = k.substr(k.find(' ') + 1);
    const commands::Command* c = commands::findCommand(code);
    std::string name = k.substr(0, k.find(' '));
    name.resize(4, ' ');
    out += "  " + name + code + (c ? "  " + entryTitle(*c, "") : "") + "\n";
  }
  out += "\nOther keys at Enter Command\n";
  for (const auto& k : otherKeyTexts()) out += "  " + k + "\n";
  return out;
}

std::vector<PlacedText> pageLayout(int width, int height) {
  const auto groups = commandGroups();
  std::vector<PlacedText> page;
  bool placed = false;
  for (const Columns c : {Columns{3, 9}, Columns{3, 8}, Columns{4, 9}, Columns{4, 8}}) {
    page.clear();
    if ((placed = placeColumns(groups, width, height, c, page))) break;
  }
  if (!placed) return {};
  const std::string back = "Any key or click: back";
  page.push_back({kMargin, 4, kHeadingColour, "Commands: type the code or pick it from a menu"});
  page.push_back({width - kMargin - static_cast<int>(back.size()) * kCharWidth, 4, kCodeColour, back});
  page.push_back({kMargin, height - 20, kKeyColour, "Keys: " + joined(functionKeyTexts(), "  ")});
  page.push_back({kMargin, height - 10, kKeyColour, joined(otherKeyTexts(), "   ")});
  return page;
}

bool showHelpPage() {
  const auto& s = db::settings;
  const auto page = pageLayout(s.screenWidth, s.screenHeight);
  if (page.empty()) return false;
  const auto mode = d::writeMode();
  const auto clip = d::clipWindow();
  const auto under = d::saveRect(0, 0, s.screenWidth - 1, s.screenHeight - 1);
  drawPage(page);
  bool closing = false;
  for (;;) {
    if (input::takeCloseRequest()) {
      closing = true;
      break;
    }
    int x, y, buttons;
    input::readMouse(x, y, buttons);
    if (buttons != 0) {
      // The click only closes the page: its release must not reach the drawing as a point.
      while (buttons != 0) input::readMouse(x, y, buttons);
      break;
    }
    if (!input::readKey().empty()) break;
  }
  d::restoreRect(0, 0, under);
  d::setWriteMode(mode);
  d::setClipWindow(clip);
  return closing;
}

}  // namespace help
