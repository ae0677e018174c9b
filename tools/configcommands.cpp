// The configuration commands: the confirmation, the file work of core/config and what the user sees.
#include "tools/configcommands.h"

#include "core/config.h"
#include "core/database.h"
#include "core/numbertext.h"
#include "formats/fileerror.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "ui/menus.h"

namespace tools {
namespace {
namespace d = platform::display;
using db::settings;

constexpr const char* kConfirm = "Y to accept, ESC to exit";

void confirmationLine(int colour) {
  d::setWriteMode(d::WriteMode::Replace);
  d::text(10, settings.commandLineY + 16, kConfirm, colour);
}

// Keys are read until Y (either case) or Escape; the mouse is followed meanwhile.
bool confirmed() {
  confirmationLine(15);
  for (;;) {
    int x, y, buttons;
    input::readMouse(x, y, buttons);
    const std::string key = input::readKey();
    if (numbertext::upperCase(key) == "Y") return true;
    if (key == "\x1b") {
      confirmationLine(0);
      input::clearMessageArea();
      return false;
    }
  }
}

// Shown where the confirmation stood (a write error's line below it), long enough to be read, then wiped.
void refused(const std::string& why, const std::string& detail = "") {
  const int y = settings.commandLineY;
  input::beepLong();
  d::setWriteMode(d::WriteMode::Replace);
  if (!detail.empty()) d::text(10, y + 24, detail, 14);
  input::flashMessage(10, y + 16, why, 14, 4);
  if (!detail.empty()) d::text(10, y + 24, detail, 0);
}

}  // namespace

void configCommand(const std::string& code) {
  if (!confirmed()) return;
  std::string why;
  if (code == "CS") {
    int writeError = 0;
    const bool saved = config::saveSettings(why, writeError);
    confirmationLine(0);
    if (!saved) refused(why, writeError != 0 ? formats::errorLine(writeError) : "");
    return;
  }
  const bool loaded = config::loadSettings(why);
  confirmationLine(0);
  if (!loaded) {
    refused(why);
    return;
  }
  // The status lines show the settings just read; colours, cursor size, text settings, units and
  // decimal places apply at once, the display items and the memory method at the next start.
  menus::regenerateScreen("RG");
  // Taken with an item at its default: said as a refusal is, so it is not missed.
  if (!why.empty()) refused(why);
}

std::vector<commands::Command> configRows() {
  return {
      {.code = "CS", .title = "-Config Save", .run = configCommand, .clearAfter = true, .endsChain = true},
      {.code = "CL", .title = "-Config Load", .run = configCommand, .clearAfter = true, .endsChain = true},
  };
}

}  // namespace tools
