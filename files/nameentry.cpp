// The file commands' shared dialogue pieces.
#include "files/nameentry.h"

#include <algorithm>

#include "core/database.h"
#include "core/numbertext.h"
#include "files/messagearea.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"

namespace files {

void say(int x, int y, const std::string& text, int colour) {
  namespace d = platform::display;
  d::setWriteMode(d::WriteMode::Replace);
  d::text(x, y, text, colour);
}

void pointerToMiddle() {
  auto& s = db::settings;
  input::setPointer(numbertext::roundEven(s.drawRight * 0.5), numbertext::roundEven(s.drawBottom * 0.5));
  input::readPointer(platform::Poll::InPassing);
  s.buttonState = 0;
  input::updateReadout();
}

void nameError(const std::string& message) {
  input::beepShort();
  input::flashMessage(10, db::settings.commandLineY + 16, message, 14, 4);
  input::readKey(platform::Poll::InPassing);
}

// Lower case fails, so callers capitalise first; an empty name passes, since all_of holds for an
// empty range.
bool legalBareName(const std::string& bare) {
  static const std::string kOthers = "0123456789_-";
  return std::all_of(bare.begin(), bare.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || kOthers.find(c) != std::string::npos;
  });
}

bool enterSaveName(bool showHint, std::string& entry) {
  const auto& s = db::settings;
  entry.clear();
  for (;;) {
    const std::string hint = "Enter saves as (" + s.drawingName + ")";
    const bool hinted = showHint && !s.drawingName.empty();
    if (hinted) say(10, s.commandLineY + 20, hint, 14);
    const bool entered = input::readText("File name ", entry);
    if (hinted) say(10, s.commandLineY + 20, hint, 0);
    if (!entered) return false;
    if (!entry.empty() || !s.drawingName.empty()) break;
  }
  if (entry.empty()) return true;
  const auto slash = entry.find_last_of("\\/");
  std::string bare = slash == std::string::npos ? entry : entry.substr(slash + 1);
  if (const auto dot = bare.find('.'); dot != std::string::npos) {
    bare = bare.substr(0, dot);
    entry = bare;  // a typed drive or directory survives only without an extension
  } else if (bare.empty()) {
    // A directory alone ("\\", "SUB\\") names no file: saved, it would be ".DWG" in that directory.
    nameError("Illegal letter (use A-Z 0-9)");
    return false;
  }
  bare = numbertext::upperCase(bare);
  if (bare.size() > 8) {
    nameError("Only 8 letters allowed in name");
    return false;
  }
  if (!legalBareName(bare)) {
    nameError("Illegal letter (use A-Z 0-9)");
    return false;
  }
  return true;
}

bool overwriteAnswered(const std::string& file) {
  const auto& s = db::settings;
  const std::string question = "(" + file + ") exists, overwrite?";
  say(10, s.commandLineY + 8, question, 14);
  const std::string key = numbertext::upperCase(waitKey());
  say(10, s.commandLineY + 8, question, 0);
  return key == "Y" || key == "O";
}

}  // namespace files
