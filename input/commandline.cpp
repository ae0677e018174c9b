// The command line: what it shows is remembered so that the next text can erase exactly the old one.
#include "input/commandline.h"

#include "core/database.h"
#include "platform/display.h"

namespace input {
namespace {
namespace d = platform::display;

std::string shownCommandLine;  // what the command line shows after "Enter Command "

}  // namespace

void commandLineText(const std::string& text, int colour) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::text(10, db::settings.commandLineY, text, colour);
  d::setWriteMode(mode);
}

void showCommandLine(const std::string& text) {
  if (!shownCommandLine.empty()) commandLineText("Enter Command " + shownCommandLine, 0);
  commandLineText("Enter Command " + text, 14);
  shownCommandLine = text;
}

void eraseCommandLine() {
  commandLineText("Enter Command " + shownCommandLine, 0);
  shownCommandLine.clear();
}

void forgetCommandLine() { shownCommandLine.clear(); }

void showEnterCommand() { commandLineText("Enter Command", 14); }

}  // namespace input
