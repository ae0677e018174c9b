// The side menu: reading menu files, drawing the strip, tracking the pointer in it, MF and MS.
#include "ui/sidemenu.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "ui/commands.h"
#include "core/database.h"
#include "ui/menus.h"
#include "core/numbertext.h"
#include "ui/pulldown.h"
#include "ui/pointertool.h"
#include "input/pointer.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "ui/keypad.h"

namespace menus {

SideMenuPage sidePage;

namespace {
namespace d = platform::display;
namespace mouse = platform::mouse;
using db::settings;
using numbertext::formatNumber;

// The row whose pick is running, so that MS knows it came from the side menu and which page it
// names; 0 at the command line.
int runningRow = 0;

int labelX() { return settings.drawRight + 2; }
int rowY(int row) { return 10 * row + 8; }

void drawRowText(int row, int labelColour) {
  const SideMenuRow& r = sidePage.rows[static_cast<std::size_t>(row)];
  // Row 40 lies on the frame below the drawing area and the keypad's top: it is drawn there all the
  // same, since a menu file has 40 rows to show, and whatever clears the strip repaints that band.
  if (r.label.empty()) return;
  d::setWriteMode(d::WriteMode::Replace);
  d::text(labelX(), rowY(row), r.label, labelColour);
  if (r.firstHotKey) d::text(labelX(), rowY(row), std::string(1, r.firstHotKey), 10);
  if (r.secondHotKey) d::text(labelX() + 8 * r.secondHotKeyIndex, rowY(row), std::string(1, r.secondHotKey), 10);
}

void highlight(int row) {
  const auto& s = settings;
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(s.drawRight + 1, 10 * row + 7, s.screenRight, 10 * row + 16, 15);
  const SideMenuRow& r = sidePage.rows[static_cast<std::size_t>(row)];
  if (!r.label.empty()) d::text(labelX(), rowY(row), r.label, 4);
}

void unhighlight(int row) {
  const auto& s = settings;
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(s.drawRight + 1, 10 * row + 7, s.screenRight, 10 * row + 16, 0);
  drawRowText(row, sidePage.rows[static_cast<std::size_t>(row)].colour);
}

void menuFileMessage(const std::string& text) {
  const auto& s = settings;
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(1, s.commandLineY + 16, 279, s.commandLineY + 23, 0);
  d::text(10, s.commandLineY + 16, text, 15);
  input::beepShort();
}

bool usableCode(const std::string& code) {
  return code.size() == 2 && code[0] != ' ' && code[1] != ' ';
}

}  // namespace

std::string sideMenuFileName(int page) { return "menu" + std::to_string(page) + ".cme"; }

std::string menuFileField(const std::string& raw) {
  std::string f = raw.substr(0, raw.find(','));
  const auto first = f.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = f.find_last_not_of(" \t");
  return f.substr(first, last - first + 1);
}

SideMenuRow parseSideMenuLine(const std::string& field) {
  SideMenuRow row;
  if (field.empty()) return row;
  const auto slash = field.find('/');
  if (slash == std::string::npos) {
    // No code: a heading the user cannot pick.
    row.label = field;
    return row;
  }
  row.label = field.substr(0, slash);
  row.code = field.substr(slash + 1, 2);
  auto part = [&](std::size_t at, std::size_t n) {
    return at < field.size() ? static_cast<int>(numbertext::val(field.substr(at, n))) : 0;
  };
  const int v = part(slash + 3, 1);
  const int dd = part(slash + 4, 2);
  row.descriptor = formatNumber(v) + formatNumber(dd);
  if (v == dd) {
    const std::size_t n = field.size();
    int page = static_cast<int>(numbertext::val(field.substr(n >= 2 ? n - 2 : 0)));
    if (page <= 0) page = static_cast<int>(numbertext::val(field.substr(n - 1)));
    row.descriptor += "/" + std::to_string(page);
  }
  const int size = static_cast<int>(field.size());
  if (v >= 1 && v <= size) row.firstHotKey = field[static_cast<std::size_t>(v - 1)];
  if (dd >= 1 && dd <= size) {
    row.secondHotKey = field[static_cast<std::size_t>(dd - 1)];
    row.secondHotKeyIndex = dd - 1;
  }
  return row;
}

void loadSideMenu() {
  const auto& s = settings;
  const std::string name = sideMenuFileName(s.sideMenuPage);
  sidePage = SideMenuPage{};
  std::vector<std::string> lines;
  const auto path = platform::files::findDataFile(name);
  const bool found = path && platform::files::readHostLines(*path, lines) == platform::files::kOk;
  // The DOS program read 40 lines blindly; a missing or short file shows what it has.
  const int count = std::min<int>(kSideMenuRows, static_cast<int>(lines.size()));
  bool first = true;
  for (int i = 1; i <= count; ++i) {
    const std::string field = menuFileField(lines[static_cast<std::size_t>(i - 1)]);
    if (field.empty()) continue;
    SideMenuRow row = parseSideMenuLine(field);
    row.colour = first ? 14 : i > 23 ? 7 : 2;
    first = false;
    sidePage.rows[static_cast<std::size_t>(i)] = row;
    drawRowText(i, row.colour);
  }
  if (!found)
    menuFileMessage("Menu file " + name + " not found");
  else if (count < kSideMenuRows)
    menuFileMessage(name + " has only " + std::to_string(count) + " of 40 rows");
}

void sideMenu() {
  auto& s = settings;
  // Taken away under the clip it was drawn with (the line tool's, which leaves the strip out).
  input::hideCrosshair();
  d::resetClip();
  mouse::setPointerShape(1);
  mouse::setLimitsY(20, s.drawBottom - 25);
  int shown = 0;
  auto leave = [&] {
    if (shown) unhighlight(shown);
    shown = 0;
    mouse::setPointerShape(0);
    restorePointerRange();
    commands::idleTimerStart = platform::clock::secondsSinceMidnight();
  };
  for (;;) {
    input::readPointer();
    if (s.cursorX <= s.drawRight) break;
    int row = (s.cursorY - 5) / 10;
    if (row < 2 || row > 38) {
      row = row < 2 ? 2 : 38;
      s.cursorY = row == 2 ? 25 : 380;
      input::setPointer(s.cursorX, s.cursorY);
    }
    if (row != shown) {
      if (shown) unhighlight(shown);
      highlight(row);
      shown = row;
    }
    const std::string key = input::readKey();
    if (!key.empty()) {
      leave();
      passKeyToCommandLine(key);
      return;
    }
    if (s.buttonState == 0) continue;
    input::waitRelease();
    s.buttonState = 0;
    const SideMenuRow& picked = sidePage.rows[static_cast<std::size_t>(row)];
    if (row > 34 || picked.label.empty() || !usableCode(picked.code)) continue;
    leave();
    // The command's points are given in the drawing area.
    input::setPointer(s.drawRight - 30, 200);
    s.cursorX = s.drawRight - 30;
    s.cursorY = 200;
    input::updateReadout();
    runningRow = row;
    commands::dispatch(numbertext::upperCase(picked.code));
    runningRow = 0;
    if (commands::commandBuffer.size() > 1) commands::commandBuffer.clear();
    int x, y, buttons;
    input::readMouse(x, y, buttons, platform::Poll::InPassing);
    if (x > s.drawRight) input::setPointer(s.drawRight - 30, y);
    return;
  }
  leave();
}

void pageSwitch() {
  auto& s = settings;
  const SideMenuRow* row = runningRow ? &sidePage.rows[static_cast<std::size_t>(runningRow)] : nullptr;
  const auto slash = row ? row->descriptor.find('/') : std::string::npos;
  input::clearMessageArea();
  if (!row || numbertext::upperCase(row->code) != "MS" || slash == std::string::npos) return;
  d::resetClip();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(s.drawRight + 1, 0, s.screenRight, s.drawBottom, 0);
  // The old page's row 40 lies below the strip, on the frame and the keypad: both are drawn again
  // there, and only there.
  d::setClipKeepOrigin(s.drawRight + 1, s.drawBottom + 1, s.screenRight, s.screenBottom);
  drawFrames();
  menus::drawKeypad();
  d::resetClip();
  s.sideMenuPage = static_cast<int>(numbertext::val(row->descriptor.substr(slash + 1)));
  loadSideMenu();
  // The strip's top rows hold the palette's right end: clearing the strip took it away.
  drawPalette();
}

void menuFlip() {
  auto& s = settings;
  if (s.screenHeight - 1 < 399) return;
  commands::breakChain(false);
  input::hideCrosshair();
  d::resetClip();
  const int oldRight = s.drawRight;
  s.sideMenuOn = static_cast<db::Flag>(~s.sideMenuOn);
  const bool on = s.sideMenuOn != db::kFalse;
  s.drawRight = on ? s.screenWidth - 80 : s.screenWidth - 1;
  d::setWriteMode(d::WriteMode::Replace);
  // Both frame columns are inside the cleared strip, so no edge is left behind either way.
  d::fillBox(std::min(oldRight, s.drawRight), 0, std::max(oldRight, s.drawRight), s.drawBottom, 0);
  d::box(280, s.drawBottom + 1, oldRight, s.screenHeight - 1, 0);
  drawFrames();
  menus::drawKeypad();
  if (on) loadSideMenu();
  drawPalette();
  restorePointerRange();
  input::showCrosshair();
}

}  // namespace menus
