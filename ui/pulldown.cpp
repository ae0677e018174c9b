// The pull-down menus at work: the lit bar, the menu boxes, palette picks, the Config page and MM.
#include "ui/pulldown.h"
#include "ui/statusfields.h"

#include <algorithm>
#include <cctype>

#include "ui/commands.h"
#include "ui/helppage.h"
#include "core/database.h"
#include "core/numbertext.h"
#include "ui/menus.h"
#include "input/pointer.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "input/commandline.h"

namespace menus {
namespace {
namespace d = platform::display;
namespace mouse = platform::mouse;
using db::settings;

// Runs the pull-down menus from the lit bar to the picked command. pullDownMenu follows the
// pointer along the bar, menuAtColumn finds the menu under a press, trackMenu shows its box and
// returns a two-letter code, and runPicked hands that to the dispatcher once closeBar has put the
// bar and the pointer's range back. A key typed while only the bar is lit closes it and goes to
// the command line instead. Each item string holds its text in the first ten characters and its
// code in the last two, so the padding must be kept exact.
const std::vector<PullDown> kMenus = {
    {"File", 0, 52, 2,
     {"Dwg load  DL", "Dwg save  DS", "Plot      PL", "DXF out   DF", "Read DXF  RX", "Save txt  ST",
      "Load plot LP", "Data in   DI", "Data out  DO", "Run scriptRS", "Run Progo RP", "Blk save  BS",
      "Blk load  BL", "Shell     SH", "CalculatorCA", "Config    CO", "QUIT      QU", "Exit      !!"}},
    {"Snaps", 53, 116, 50,
     {"Parallel  S=", "Perpindi  S+", "Midpoint  SM", "Intersec  SI", "Center    SC", "Fillet    FL",
      "Extend    XT", "Trim      TR", "Exit      !!"}},
    {"Text", 117, 173, 114,
     {"Place     TP", "Size      TZ", "Width     TW", "Line      TL", "Angle     TA", "Erase     TE",
      "Read      RT", "Date      TD", "Time      TT", "Exit      !!"}},
    {"Dimension", 174, 266, 184,
     {"X-direct  DX", "Y-direct  DY", "Aligned   DA", "Angle     AD", "Arrow pt  AP", "Dim text  DT",
      "Text siz  TZ", "Place textPT", "CumulativeCU", "Dim extendDE", "Y-rotate  YR", "Arrow typeAT",
      "Msure dis MD", "Msure X   MX", "Msure Y   MY", "Msure an  MA", "Exit      !!"}},
    {"Window", 267, 341, 272,
     {"Zoom      ZW", "Erase     WE", "Copy      WC", "Mirror    WR", "Resize    WZ", "Move      WM",
      "Rotate    WO", "Stretch   WS", "Extend    WX", "Change    WG", "Exit      !!"}},
    {"Zoom", 342, 398, 336,
     {"All       ZA", "Window    ZW", "Out       ZO", "In        ZI", "Pan       PA", "Last      ZL",
      "Exit      !!"}},
    {"Edits", 399, 457, 400,
     {"Redraw    RD", "Regen     RG", "Obj eras  OE", "Obj copy  OC", "Obj move  OM", "Obj changeOG",
      "Segm line SL", "Erse las  ER", "Text era  TE", "Win eras  WE", "Erse dwg  ED", "Unerase   UE",
      "Dwg resizeDZ", "Dwg units DU", "Menu flip MF", "Erse win  EW", "Dec placesDP", "Cord disp CD",
      "Exit      !!"}},
    {"Draw", 458, 504, 460,
     {"Rectangl  RE", "Circle    CI", "Polygon   PO", "Arc       AR", "Curve 3   C3", "Curve 4   C4",
      "Draw dbl  DD", "Thicknes  TH", "Line type LT", "Line colorLC", "Curs colo CC", "Rad copy  RC",
      "Blk createBC", "Blk place BP", "Blk angle BA", "Blk unld  BU", "Layer Sel LS", "Layer HideLH",
      "Filet rad FR", "Chamfer   CH", "Exit      !!"}},
};

// Kept out of kMenus, so no bar column leads to it; it opens only through the CO item and uses the
// File menu's place.
const PullDown kConfigPage = {
    "Config", 0, 52, 2,
    {"Mem MethodMM", "Line colorLC", "Curs col  CC", "Curs size CZ", "Text Size TZ", "Text widthTW",
     "Text line TL", "Dwg units DU", "Dec PlacesDP", "Dim extendDE", "Y-rotate  YR", "Cord disp CD",
     "Conf save CS", "Conf load CL", "Exit      !!"}};

// The first column for which (column - 496) / 9 gives 1. At 504 the result would be 0, which is no
// palette cell.
constexpr int kFirstPaletteColumn = 505;

void drawItem(const PullDown& m, int row, bool highlighted) {
  const int g = m.boxLeft;
  d::setWriteMode(d::WriteMode::Replace);
  // Rows count from 1 and are ten pixels high: row 3 fills y 35 to 44 with its text at 36.
  // trackMenu's row formula relies on the same layout.
  d::fillBox(g + 2, 10 * row + 5, g + 68, 10 * row + 14, highlighted ? 7 : 1);
  d::text(g + 5, 10 * row + 6, itemLabel(m.items[static_cast<std::size_t>(row - 1)]), highlighted ? 1 : 7);
}

// Drawn twice at the same place it is gone again, so it never needs saving under.
void arrowMark(int x, int y) {
  // The three strokes need Xor to cancel out on the second call. Replace is put back because the
  // menu drawing expects it.
  d::setWriteMode(d::WriteMode::Xor);
  d::line(x, y, x - 4, y + 4, 15);
  d::line(x, y, x + 4, y + 4, 15);
  d::line(x, y, x, y + 16, 15);
  d::setWriteMode(d::WriteMode::Replace);
}

// Shows one menu box until a press or Escape; returns the picked item's code, "" for Escape.
std::string trackMenu(const PullDown& m) {
  auto& s = settings;
  const int f = static_cast<int>(m.items.size());
  const int g = m.boxLeft;
  // The bottom pixel of the last item: with 7 items 84, which the row formula below still maps to
  // row 7.
  const int lowest = 10 * f + 14;
  int topRow = 16;
  mouse::setLimitsY(topRow, lowest);
  // The saved area takes in the box and its shadow, which reaches g + 74 and 10 * f + 21. Anything
  // drawn beyond it would stay on the screen after restoreRect.
  const auto saved = d::saveRect(g, 14, g + 75, 10 * f + 22);
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(g + 5, 20, g + 74, 10 * f + 21, 7);
  d::fillBox(g, 14, g + 69, 10 * f + 16, 1);
  d::box(g + 1, 14, g + 69, 10 * f + 16, 15);
  for (int z = 1; z <= f; ++z) d::text(g + 5, 10 * z + 6, itemLabel(m.items[static_cast<std::size_t>(z - 1)]), 7);

  int highlighted = 0, chosen = 0;
  bool arrowShown = false;
  int arrowX = 0, arrowY = 0;
  for (;;) {
    input::readPointer();
    const int x = s.cursorX, y = s.cursorY;
    // The arrow is 4 pixels wide to each side, and these limits keep it clear of the saved area, g
    // to g + 75. With g = 50 it appears at x = 45 or less, reaching 49, and at 130 or more,
    // reaching back to 126.
    const bool outside = x < g - 4 || x > g + 79;
    // The old mark is taken away at the place where it was drawn, not at the new position, or Xor
    // would leave two marks behind.
    if (arrowShown && (!outside || x != arrowX || y != arrowY)) {
      arrowMark(arrowX, arrowY);
      arrowShown = false;
    }
    if (outside && !arrowShown) {
      arrowMark(x, y);
      arrowShown = true;
      arrowX = x;
      arrowY = y;
    }
    const int wantTop = outside ? 15 : 16;
    if (wantTop != topRow) {
      topRow = wantTop;
      mouse::setLimitsY(topRow, lowest);
    }
    // Undoes drawItem's layout: y = 35 to 44 gives row 3. The clamp keeps the index within the
    // items, so a row is lit even while the pointer is beside the box.
    const int row = std::clamp((y - 5) / 10, 1, f);
    if (row != highlighted) {
      if (highlighted) drawItem(m, highlighted, false);
      drawItem(m, row, true);
      highlighted = row;
    }
    const std::string key = input::readKey();
    if (key == "\x1b") break;
    // The highlight was brought up to date from this same reading, so the press picks the row
    // under the pointer. Escape is tested first and leaves chosen at 0.
    if (s.buttonState != 0) {
      input::waitRelease();
      s.buttonState = 0;
      chosen = highlighted;
      break;
    }
  }
  // The arrow lies outside the saved area, so restoreRect would not remove it.
  if (arrowShown) arrowMark(arrowX, arrowY);
  d::restoreRect(g, 14, saved);
  return chosen ? itemCode(m.items[static_cast<std::size_t>(chosen - 1)]) : "";
}

void closeBar() {
  d::setWriteMode(d::WriteMode::Replace);
  drawMenuBar(0);
  mouse::setPointerShape(0);
  // trackMenu narrowed the vertical range to its box; without this the pointer could not get back
  // to the whole drawing area.
  restorePointerRange();
}

void runPicked(const std::string& code) {
  commands::dispatch(numbertext::upperCase(code));
  // A finished code is dropped, or a point typed next would be entered with it as its command
  // code.
  if (commands::commandBuffer.size() > 1) commands::commandBuffer.clear();
}

}  // namespace

const std::vector<PullDown>& pullDownMenus() { return kMenus; }
const PullDown& configPage() { return kConfigPage; }

// Only eight of the ten text characters are shown: "Obj changeOG" reads "Obj chan" in the box.
std::string itemLabel(const std::string& item) { return item.substr(0, std::min<std::size_t>(8, item.size())); }
// "Zoom      ZW" gives ZW; an item shorter than 12 characters gives an empty code, which runs
// nothing.
std::string itemCode(const std::string& item) { return item.size() >= 12 ? item.substr(10, 2) : ""; }

// The menus' ranges join without a gap from 0 to 504, right up to the first palette column. Both
// ends belong to the menu, and a column outside them gives nullptr.
const PullDown* menuAtColumn(int column) {
  for (const auto& m : kMenus)
    if (column >= m.barLeft && column <= m.barRight) return &m;
  return nullptr;
}

void restorePointerRange() {
  const auto& s = settings;
  mouse::setLimitsX(0, s.sideMenuOn == db::kTrue ? s.screenRight : s.drawRight);
  mouse::setLimitsY(14, s.drawBottom + 1);
}

void passKeyToCommandLine(const std::string& key) {
  if (key == "?" && commands::commandBuffer.empty()) {
    if (help::showHelpPage()) passKeyToCommandLine("QU");
    return;
  }
  commands::dispatch(key.size() == 1 ? numbertext::upperCase(key) : key);
  if (key == "\x1b") input::pointer.typedPointPending = db::kFalse;
  input::updateReadout();
  if (commands::commandBuffer.size() > 1) commands::commandBuffer.clear();
  input::showEnterCommand();
  commands::idleTimerStart = platform::clock::secondsSinceMidnight();
}

void pullDownMenu() {
  auto& s = settings;
  // The line tool leaves the drawing area as the clip window, which would hide the bar.  The
  // crosshair and a rubber band ending on the top row lie inside that window, so they are drawn
  // the same with or without it.
  d::resetClip();
  d::setWriteMode(d::WriteMode::Replace);
  mouse::setPointerShape(1);
  drawMenuBar(14);
  for (;;) {
    input::readPointer();
    input::updateReadout();
    const std::string key = input::readKey();
    if (!key.empty()) {
      // The bar is closed before the key is dispatched, so that a command it completes starts with
      // the normal pointer range and shape.
      closeBar();
      passKeyToCommandLine(key);
      return;
    }
    // A press is tested before the position, so it counts even if the pointer has just left the
    // bar.
    if (s.buttonState != 0) break;
    if (s.cursorY > 15) {
      closeBar();
      return;
    }
  }
  // Waiting for the release keeps the press that opens a menu from also picking an item in
  // trackMenu.
  input::waitRelease();
  s.buttonState = 0;
  const int column = s.cursorX;
  std::string code;
  if (column >= kFirstPaletteColumn) {
    // Column 535 gives 39 / 9 = 4, the cell that starts at 531. The colour is set directly, with
    // no command run.
    s.currentColour = (column - 496) / 9;
    drawLineTypeField();
  } else {
    const PullDown* menu = menuAtColumn(column);
    // At most two boxes follow each other, because the Config page has no CO item of its own.
    while (menu) {
      code = trackMenu(*menu);
      // Config takes the File menu's place at once; the next press on File shows File again.
      menu = code == "CO" ? &kConfigPage : nullptr;
    }
  }
  closeBar();
  // The Exit items carry the code !! and end here like Escape, with the bar already closed.
  if (!code.empty() && code != "!!") runPicked(code);
  commands::idleTimerStart = platform::clock::secondsSinceMidnight();
}

void memoryMethodDialogue() {
  auto& s = settings;
  const int y = s.commandLineY;
  const std::string title = "Enter Command-Memory Method";
  const std::string current = std::string("Current method = ") +
                              (s.memoryMethod == 1 ? "EMS" : s.memoryMethod == 2 ? "DISK" : "RAM");
  const std::string question = "Memory Method 0=ram 1=ems 2=disk";
  // Typed, the dispatcher has put the code and this title on the command line: it is replaced.
  input::eraseCommandLine();
  d::setWriteMode(d::WriteMode::Replace);
  d::text(10, y, title, 14);
  d::text(10, y + 24, current, 15);
  d::text(10, y + 8, question, 14);
  std::string key;
  for (;;) {
    // The driver keeps following the mouse meanwhile; only the keys answer.
    int mx, my, buttons;
    input::readMouse(mx, my, buttons);
    key = input::readKey();
    // Only these keys end the loop, which keeps the digit conversion at the end within 0 to 2.
    if (key == "0" || key == "1" || key == "2" || key == "\x1b") break;
  }
  d::setWriteMode(d::WriteMode::Replace);
  // The texts are wiped by drawing the same strings in colour 0 at the same places, which is why
  // current is built once, before the method can change.
  d::text(10, y, title, 0);
  d::text(10, y + 24, current, 0);
  d::text(10, y + 8, question, 0);
  // Only remembered: the method in force stays until the next start (after CS has saved it).
  if (key != "\x1b") s.memoryMethod = key[0] - '0';
}

}  // namespace menus
