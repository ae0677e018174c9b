// The palette dialogue of LC and CC (and of the colour step of OG and WG).
#include "tools/colours.h"

#include <algorithm>
#include <cmath>

#include "core/database.h"
#include "ui/menus.h"
#include "ui/statusfields.h"
#include "core/numbertext.h"
#include "ui/pulldown.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace colours {
namespace {
namespace d = platform::display;
namespace mouse = platform::mouse;
using db::settings;

// The number is written with its leading blank, so the digits sit inside the mark box at 462.
void rowNumber(int row, int boxColour, int numberColour) {
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(462, 10 * row + 5, 478, 10 * row + 14, boxColour);
  d::text(455, 10 * row + 6, numbertext::formatNumber(row), numberColour);
}
void markRow(int row) { rowNumber(row, 7, 1); }
void unmarkRow(int row) { rowNumber(row, 1, 7); }

void drawPaletteBox() {
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(465, 19, 534, 171, 7);
  d::box(461, 14, 529, 166, 15);
  for (int c = 1; c <= 15; ++c) {
    d::fillBox(480, 10 * c + 5, 528, 10 * c + 14, c);
    d::box(480, 10 * c + 5, 528, 10 * c + 14, 1);
    // Drawn as a row looks once the pointer has left it, so every number can be read at once.
    unmarkRow(c);
  }
}

enum class Outcome { Row, Like, Cancelled };

}  // namespace

int chooseColour(const std::string& commandCode) {
  auto& s = settings;
  const bool forCursor = commandCode == "CC";
  // The crosshair is taken away under the clip it was drawn with and shown again on the whole
  // screen, where the dialogue draws.
  input::hideCrosshair();
  d::resetClip();
  input::showCrosshair();
  const auto saved = d::saveRect(460, 14, 535, 172);
  drawPaletteBox();
  mouse::setLimitsX(461, 529);
  mouse::setLimitsY(15, 164);
  mouse::setPosition(461, 15);
  const std::string prompt = forCursor ? "Select cursor color" : "Select line color, or L for like";
  input::showPrompt(prompt);

  Outcome outcome = Outcome::Cancelled;
  int marked = 0;
  for (;;) {
    int x, y, buttons;
    input::readMouse(x, y, buttons);
    const int row = std::clamp((y - 5) / 10, 1, 15);
    if (row != marked) {
      if (marked) unmarkRow(marked);
      markRow(row);
      marked = row;
    }
    const std::string key = input::readKey();
    if (key == "\x1b") break;
    if (!forCursor && (key == "L" || key == "l")) {
      outcome = Outcome::Like;
      break;
    }
    if (buttons != 0) {
      do input::readMouse(x, y, buttons);
      while (buttons != 0);
      outcome = Outcome::Row;
      break;
    }
  }
  d::restoreRect(460, 14, saved);
  menus::restorePointerRange();

  int colour = -1;
  if (outcome == Outcome::Row) {
    colour = marked;
  } else if (outcome == Outcome::Like) {
    input::wipePrompt(prompt);
    std::string pickPrompt = "Color like what line ?";
    int index = 0;
    float px = 0, py = 0;
    db::Flag cancelled = db::kFalse;
    input::pickObject(index, px, py, pickPrompt, 0, cancelled);
    if (cancelled != db::kTrue && index > 0) colour = static_cast<int>(std::floor(db::lines.attr[index]));
  }
  // Drawn once in the old cursor colour and once in the one now in force.  The whole screen stays
  // the clip window: the messages below must reach the command area even while a chain is open.
  input::hideCrosshair();
  if (colour < 0) {
    input::wipePrompt(prompt);
    input::showCrosshair();
    input::setPointer(s.cursorX, s.cursorY);
    return -1;
  }
  if (forCursor) {
    s.cursorColour = colour;
  } else {
    s.currentColour = colour;
  }
  if (commandCode == "LC") {
    if (s.currentLineType != 0) s.currentLineType = 204;
    menus::drawLineTypeField();
  }
  input::wipePrompt(prompt);
  input::clearSnap();
  s.buttonState = 0;
  input::showCrosshair();
  input::setPointer(s.cursorX, s.cursorY);
  return colour;
}

void lineColour() {
  settings.drawingChanged = db::kTrue;
  chooseColour("LC");
}

void cursorColour() {
  settings.drawingChanged = db::kTrue;
  chooseColour("CC");
}

}  // namespace colours
