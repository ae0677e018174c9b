// The text commands: TP, the settings dialogue, text from a file, date and time, and the window erases.
#include "text/textcommands.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/numbertext.h"
#include "input/commandline.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "text/placetext.h"
#include "text/textfile.h"
#include "text/windowerase.h"
#include "ui/statusfields.h"

namespace text {

// Carries out the text commands: commandRows ties each code to a handler, and the handlers shared
// by several codes branch on the one they receive. Values typed in textSettingDialog are kept in
// db::settings, or in blockAngle for BA. File, date and time text take one path in
// placeTextFromSource: any file is read first, the user then locates a start point, and each
// string goes to placeText, which does the drawing.
float blockAngle = 0.0f;

namespace {
namespace d = platform::display;
using db::settings;

// Draws in Replace mode whatever mode is current, then restores that mode. Callers remove a text
// by drawing it again in colour 0, which under exclusive-or would change no pixels.
void textInColour(int x, int y, const std::string& text, int colour) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::text(x, y, text, colour);
  d::setWriteMode(mode);
}

// The last prompt serves TL, and also any code not tested before it.
std::string settingPrompt(const std::string& code) {
  if (code == "TZ") return "Input text size ";
  if (code == "TA") return "Input text angle ";
  if (code == "BA") return "Input block angle ";
  if (code == "TW") return "Input text width factor ";
  return "Input text line spacing ";
}

// Follows the pointer with the read-out until a button is pressed; false on Escape.
bool locateStart(const std::string& prompt) {
  auto& s = settings;
  input::showPrompt(prompt);
  input::limitPointerToDrawingArea();
  // Clears a press left from earlier, which would otherwise end the loop at once and be taken as
  // the point.
  s.buttonState = 0;
  for (;;) {
    input::readPointer();
    input::updateReadout();
    // Tested before the button, so Escape wins when both arrive in the same pass.
    if (input::readKey() == "\x1b") {
      input::wipePrompt(prompt);
      return false;
    }
    if (s.buttonState != 0) break;
  }
  // Waits for the button to come up so that this click is not read again as a new press.
  input::waitRelease();
  s.buttonState = 0;
  input::wipePrompt(prompt);
  return true;
}

// The fields of the named file, false with the message shown when there is no such file.
bool readFields(std::vector<std::string>& fields) {
  const auto& s = settings;
  std::string name;
  if (!input::readText("Enter TEXT file name ", name)) return false;
  name = numbertext::upperCase(name);
  std::vector<std::uint8_t> bytes;
  if (!platform::files::exists(name) || platform::files::readAll(name, bytes) != platform::files::kOk) {
    const std::string message = "File (" + name + ")" + " not found";
    textInColour(10, s.commandLineY + 8, message, 14);
    while (input::readKey().empty()) {
    }
    textInColour(10, s.commandLineY + 8, message, 0);
    input::eraseCommandLine();
    return false;
  }
  // Only the bytes read decide the fields; an empty file succeeds with no fields, and nothing is
  // then placed.
  fields = textFields(std::string(bytes.begin(), bytes.end()));
  return true;
}

}  // namespace

void textPlace() {
  const auto& s = settings;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(284, s.drawBottom + 21, 500, s.drawBottom + 27, 0);
  d::setWriteMode(mode);
  // The empty string selects interactive entry, so the two zeros are not read as a position.
  placeText(0, 0, "", "TP");
  menus::drawUsageText();
}

void textSettingDialog(const std::string& code) {
  auto& s = settings;
  std::string current;
  if (code == "TW") current = "Currrent width =" + numbertext::formatNumber(s.textWidthFactor);
  if (code == "TL") current = "Currrent line spacing =" + numbertext::formatNumber(s.textLineSpacing);
  if (!current.empty()) textInColour(10, s.commandLineY + 24, current, 15);
  std::string entry;
  const bool entered = input::readNumberText(settingPrompt(code), entry);
  if (!current.empty()) textInColour(10, s.commandLineY + 24, current, 0);
  if (!entered) return;
  const float value = static_cast<float>(numbertext::val(entry));
  if (code == "TZ" && !(value > 0)) return;
  if (code == "TZ") s.textSize = std::fabs(value) * 0.125f;
  else if (code == "TA") s.textAngle = value;
  else if (code == "BA") blockAngle = value;
  else if (code == "TW") s.textWidthFactor = std::fabs(value);
  else s.textLineSpacing = std::fabs(value);
  // Both fields are written again, whichever setting changed.
  menus::drawTextSizeField();
  menus::drawTextAngleField();
}

void placeTextFromSource(const std::string& code) {
  auto& s = settings;
  s.drawingChanged = db::kTrue;
  std::vector<std::string> fields;
  if (code == "RT" && !readFields(fields)) return;
  if (locateStart("Locate text starting point")) {
    input::hideCrosshair();
    const int x0 = s.cursorX, y0 = s.cursorY;
    if (code == "TD") {
      placeText(static_cast<float>(x0), static_cast<float>(y0), "DATE: " + platform::clock::dateText() + "\x1b", code);
    } else if (code == "TT") {
      placeText(static_cast<float>(x0), static_cast<float>(y0),
                "TIME: " + platform::clock::timeText().substr(0, 5) + "\x1b", code);
    } else {
      // The settings are read once: placing a field does not change them.
      const double pitch = 13.0 * s.textSize * s.textLineSpacing * s.zoom;
      const double a = s.textAngle * 3.14159265358979323846 / 180.0;
      for (std::size_t k = 0; k < fields.size(); ++k) {
        if (input::readKey(platform::Poll::InPassing) == "\x1b") break;
        const double step = static_cast<double>(k) * pitch;
        const int x = numbertext::roundEven(x0 + step * std::sin(a));
        const int y = numbertext::roundEven(y0 + step * std::cos(a));
        placeText(static_cast<float>(x), static_cast<float>(y), fields[k] + "\x1b", code);
      }
      input::setPointer(x0, y0);
    }
    input::showCrosshair();
  }
  input::releasePointerLimit();
  menus::drawUsageText();
}

// A new row for textSettingDialog needs its own branch there, because a code it does not test sets
// the line spacing.
std::vector<commands::Command> commandRows() {
  using commands::plain;
  return {
      {.code = "TP", .title = "-Text Place", .run = plain<textPlace>, .clearAfter = true},
      {.code = "TZ", .title = "-Text Size", .run = textSettingDialog, .clearAfter = true},
      {.code = "TA", .title = "-Text Angle", .run = textSettingDialog, .clearAfter = true},
      {.code = "TW", .title = "-Text Width Factor", .run = textSettingDialog, .clearAfter = true},
      {.code = "TL", .title = "-Text Line Spacing", .run = textSettingDialog, .clearAfter = true},
      {.code = "BA", .title = "-Block Angle", .run = textSettingDialog, .clearAfter = true},
      {.code = "RT", .title = "-Read Text", .run = placeTextFromSource, .clearAfter = true, .endsChain = true},
      {.code = "TD", .title = "-Text Date", .run = placeTextFromSource, .clearAfter = true, .endsChain = true},
      {.code = "TT", .title = "-Text Time", .run = placeTextFromSource, .clearAfter = true, .endsChain = true},
      {.code = "TE", .title = "-Text Erase", .run = eraseInWindow, .clearAfter = true, .endsChain = true},
      {.code = "WE", .title = "-Window Erase", .run = eraseInWindow, .clearAfter = true, .endsChain = true},
      {.code = "EW", .title = "-Erase Window", .run = eraseInWindow, .clearAfter = true, .endsChain = true},
  };
}

}  // namespace text
