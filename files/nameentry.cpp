// The file commands' shared dialogue pieces.
#include "files/nameentry.h"

#include <algorithm>

#include "core/database.h"
#include "core/numbertext.h"
#include "input/pointer.h"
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
  input::readPointer();
  s.buttonState = 0;
  input::updateReadout();
}

void nameError(const std::string& message) {
  input::beepShort();
  input::flashMessage(10, db::settings.commandLineY + 16, message, 14, 4);
  input::readKey();
}

bool legalBareName(const std::string& bare) {
  static const std::string kOthers = "0123456789_-";
  return std::all_of(bare.begin(), bare.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || kOthers.find(c) != std::string::npos;
  });
}

}  // namespace files
