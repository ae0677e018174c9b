// The dialogue that changes the colour or the line type of a line already drawn (OG, and WG for a window).
#include "tools/lineattributes.h"

#include <cmath>

#include "core/database.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "input/drawscope.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "tools/colours.h"

namespace tools {
namespace {
using db::settings;

void drawOwn(int slot) {
  const float attr = db::lines.attr[slot];
  input::drawSlot(slot, db::attrColour(attr), db::attrLineType(attr));
}

enum class Choice { Cancelled, Colour, LineType };

// "Change line 1=color 2=type": a left click or 1 for the colour, a right click or 2 for the line type.
Choice askWhatToChange() {
  auto& s = settings;
  const std::string prompt = "Change line 1=color 2=type";
  for (;;) {
    input::showPrompt(prompt);
    s.buttonState = 0;
    for (;;) {
      input::readPointer();
      input::updateReadout();
      if (s.buttonState != 0) break;
      const std::string key = input::readKey();
      if (key.empty()) continue;
      input::wipePrompt(prompt);
      if (key == "\x1b") return Choice::Cancelled;
      std::string buffer, code = "  ";
      float x = 0, y = 0;
      db::Flag cancelled = db::kFalse;
      input::EntryFlags flags;
      flags.keepPointer = db::kTrue;
      const int keptX = s.cursorX, keptY = s.cursorY;
      input::editTypedEntry(key, buffer, prompt + " " + key, code, flags, x, y, cancelled);
      // The entry is a choice, not a point: the crosshair stays where the mouse is.
      s.cursorX = keptX;
      s.cursorY = keptY;
      s.buttonState = 0;
      input::pointer.typedPointPending = db::kFalse;
      if (cancelled == db::kTrue) return Choice::Cancelled;
      if (x == 1) return Choice::Colour;
      if (x == 2) return Choice::LineType;
      break;  // any other figure asks again
    }
    if (s.buttonState == 0) continue;
    input::waitRelease();
    const bool right = (s.buttonState & 2) != 0;
    s.buttonState = 0;
    input::wipePrompt(prompt);
    return right ? Choice::LineType : Choice::Colour;
  }
}

// The colour from the palette (or like another line); -1 when cancelled.  The colour of new lines is
// left as it was.
float askColour(const std::string& commandCode) {
  auto& s = settings;
  const int saved = s.currentColour;
  const int chosen = colours::chooseColour(commandCode);
  s.currentColour = saved;
  return chosen < 0 ? -1.0f : static_cast<float>(chosen);
}

// 0 solid, 1 dashed, or the type of a picked line; false when cancelled.
bool askLineType(float& value) {
  const std::string prompt = "(0)=solid, (1)=dashed, (L)=like ";
  std::string text;
  if (!input::readNumberText(prompt, text)) return false;
  const auto first = text.find_first_not_of(' ');
  if (first != std::string::npos && (text[first] == 'L' || text[first] == 'l')) {
    std::string pickPrompt = "Line type like what?";
    int index = 0;
    float px = 0, py = 0;
    db::Flag cancelled = db::kFalse;
    input::pickObject(index, px, py, pickPrompt, 0, cancelled);
    if (cancelled == db::kTrue || index == 0) return false;
    value = db::attrLineType(db::lines.attr[index]) != 0 ? 1.0f : 0.0f;
    return true;
  }
  value = static_cast<float>(numbertext::val(text));
  return true;
}

}  // namespace

bool changeLineAttributes(int slot, const std::string& commandCode) {
  auto& s = settings;
  if (slot < 1 || slot >= static_cast<int>(db::lines.x1.size())) return false;
  auto& attr = db::lines.attr[slot];
  input::drawSlot(slot, 15, db::attrLineType(attr));
  const Choice choice = askWhatToChange();
  if (choice == Choice::Cancelled) {
    drawOwn(slot);
    return false;
  }
  float value = 0;
  for (;;) {
    bool answered;
    if (choice == Choice::Colour) {
      value = askColour(commandCode);
      answered = value >= 0;
    } else {
      answered = askLineType(value);
    }
    if (!answered) {
      drawOwn(slot);
      input::clearMessageArea();
      return false;
    }
    if (choice == Choice::Colour ? value <= 15 : value <= 1) break;
  }
  const int t = numbertext::roundEven(std::fabs(value));
  input::drawSlot(slot, 0, 0);
  const float whole = std::floor(attr);
  if (choice == Choice::Colour)
    attr = (attr - whole) + static_cast<float>(t);
  else
    attr = t != 0 ? whole + 0.204f : whole;
  s.drawingChanged = db::kTrue;
  drawOwn(slot);
  input::clearMessageArea();
  return true;
}

}  // namespace tools
