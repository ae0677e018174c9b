// DS, DL and QU: name entry and its rules, the overwrite question, loading, and disk errors.
#include "files/filecommands.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "files/messagearea.h"
#include "files/nameentry.h"
#include "core/database.h"
#include "core/numbertext.h"
#include "core/view.h"
#include "draw/linetool.h"
#include "files/chooser.h"
#include "formats/drawingfile.h"
#include "files/outside.h"
#include "files/pointdata.h"
#include "files/recovery.h"
#include "files/script.h"
#include "input/commandline.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "text/font.h"
#include "ui/commands.h"
#include "ui/menus.h"
#include "ui/statusfields.h"

namespace files {
namespace {
namespace d = platform::display;
using db::settings;

// What a failed save shows; the drawing and the old file are kept (the DOS program ended here).
void saveFailed(int code) {
  const auto& s = settings;
  const auto under = d::saveRect(200, 200, std::min(s.screenRight, 200 + 8 * 40), 223);
  say(200, 200, errorLine(code), 15);
  say(200, 216, "Drawing not saved, press any key", 14);
  waitKey();
  d::restoreRect(200, 200, under);
}

}  // namespace

[[noreturn]] void fatalFileError(int mode, int code) {
  if (mode == -1) {
    say(200, 200, errorLine(code), 15);
    say(200, 216, "fix problem and restart program", 14);
  } else {
    std::printf("%s\nfix problem and restart program\n", errorLine(code).c_str());
    std::fflush(stdout);
  }
  waitKey();
  text::closeAndRemoveJournal();
  platform::exitProgram(1);
}

bool saveDrawing(const std::string& name, const std::string& code) {
  auto& s = settings;
  std::string file = name;
  if (!platform::files::hasExtension(file)) file += ".dwg";
  file = numbertext::upperCase(file);
  if (platform::files::exists(file)) {
    const std::string question = "(" + file + ") exists, overwrite?";
    say(10, s.commandLineY + 8, question, 14);
    const std::string key = numbertext::upperCase(waitKey());
    say(10, s.commandLineY + 8, question, 0);
    if (key != "Y" && key != "O") {
      menus::drawNameField();
      return false;
    }
  }
  const std::string progress = "Saving, (" + file + ")";
  say(10, s.commandLineY + 33, progress, 15);
  const std::vector<std::uint8_t> bytes = formats::drawingfile::writeDrawing();
  // The new file is written whole under a temporary name and only then takes the old one's place.
  const int error = platform::files::writeAtomic(file, bytes);
  say(10, s.commandLineY + 33, progress, 0);
  if (error != platform::files::kOk) {
    saveFailed(error);
    if (code == "DS") menus::drawNameField();
    return false;
  }
  s.drawingChanged = db::kFalse;
  recovery::markSaved();
  if (code == "DS") menus::drawNameField();
  return true;
}

void resetDrawing() {
  auto& s = settings;
  // The crosshair and a rubber band are exclusive-or drawings: taken away before the drawing area
  // is cleared, or the next pointer move would draw them back over the empty area.
  input::hideCrosshair();
  linetool::breakChain(false);
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(284, s.drawBottom + 21, 500, s.drawBottom + 27, 0);
  formats::drawingfile::resetDrawingDatabase();
  // The point entry starts afresh: an open chain's anchor and its pending double-line segments
  // belonged to the drawing just discarded.
  linetool::startAfresh();
  input::pointer.typedPointPending = db::kFalse;
  input::clearSnap();
  d::fillBox(1, 15, s.drawRight - 1, s.drawBottom, 0);
  menus::drawUsageText();
}

void loadDrawing(const std::string& picked, bool typed) {
  auto& s = settings;
  const std::string name = typed ? numbertext::upperCase(picked) + ".DWG" : numbertext::upperCase(picked);
  if (!platform::files::exists(name)) {
    const std::string message = "File (" + name + ")" + " not found";
    say(10, s.commandLineY + 8, message, 14);
    waitKey();
    say(10, s.commandLineY + 8, message, 0);
    input::eraseCommandLine();
    pointerToMiddle();
    return;
  }
  menus::eraseNameField();
  // Up to the extension: a "." of a directory part ("..\\UP1.DWG") belongs to the name.
  s.drawingName = name.substr(0, platform::files::extensionDot(name));
  const std::string progress = "Loading, (" + name + ")";
  say(10, s.commandLineY + 33, progress, 15);
  resetDrawing();
  std::vector<std::uint8_t> bytes;
  platform::files::readAll(name, bytes);
  const formats::drawingfile::LoadReport report = formats::drawingfile::readDrawing(bytes);
  platform::mouse::setLimitsX(0, s.screenWidth - 1);
  platform::mouse::setLimitsY(14, s.drawBottom + 1);
  say(10, s.commandLineY + 33, progress, 0);
  if (report.version == 4)
    view::fitToExtents({report.extents[0], report.extents[1], report.extents[2], report.extents[3]});
  pointerToMiddle();
  if (report.version == 4) menus::regenerateScreen("RG");
  else menus::drawNameField();
  menus::drawUsageText();
  recovery::markSaved();
  if (report.outOfMemoryForLines) say(10, s.commandLineY + 40, "Out of memory for lines", 15);
  if (report.damaged || !report.note.empty()) {
    // The dispatcher clears the message area as soon as the command ends, so the report waits for
    // a key, as "not found" does.  The chooser's "Path=" still fills the prompt rows after a record
    // layout (nothing is regenerated then).
    d::setWriteMode(d::WriteMode::Replace);
    d::fillBox(2, s.commandLineY + 8, 279, s.commandLineY + 32, 0);
    // The message area is 33 characters wide: the reason goes on the row below.
    const std::string heading = report.damaged ? "Drawing file damaged:" : "";
    const std::string reason = report.note.substr(0, 33);
    for (const int colour : {14, 0}) {
      if (!heading.empty()) say(10, s.commandLineY + 16, heading, colour);
      if (!reason.empty()) say(10, s.commandLineY + 24, reason, colour);
      if (colour == 14) waitKey();
    }
  }
}

void enterFileName(const std::string& code) {
  auto& s = settings;
  if (code == "DS" || code == "ST") {
    std::string entry;
    if (!enterSaveName(code == "DS" || code == "ST", entry)) return;
    if (code == "DS") {
      if (!entry.empty()) {
        menus::eraseNameField();
        s.drawingName = numbertext::upperCase(entry);
      }
      saveDrawing(entry.empty() ? s.drawingName : numbertext::upperCase(entry), "DS");
    }
    if (code == "ST") saveText(entry.empty() ? s.drawingName : numbertext::upperCase(entry));
    pointerToMiddle();
    return;
  }
  const ChooserResult r = fileChooser(code);
  if (r.chosen && code == "DL") loadDrawing(r.name, r.typed);
  if (r.chosen && code == "RS") runScript(r.name, code);
  if (r.chosen && code == "DI") dataIn(r.name);
  if (r.chosen && code == "RP") runProgram(r.name, true);
  if (code != "RS") pointerToMiddle();
}

void drawingSave() { enterFileName("DS"); }
void drawingLoad() { enterFileName("DL"); }

void quitProgram() {
  auto& s = settings;
  const std::string question = "QUIT!!  Save drawing first?";
  say(10, s.commandLineY + 8, question, 14);
  const std::string key = numbertext::upperCase(waitKey());
  say(10, s.commandLineY + 8, question, 0);
  if (key == "Y") {
    input::showCommandLine("DS-Drawing Save");
    enterFileName("DS");
  }
  const std::string last = "(Q)uit or (C)ontinue";
  say(10, s.commandLineY + 8, last, 14);
  const std::string answer = numbertext::upperCase(waitKey());
  // Answered, the question goes, or the prompts that come next are written over it.
  say(10, s.commandLineY + 8, last, 0);
  if (answer != "Q") return;
  text::closeAndRemoveJournal();
  recovery::removeRecoveryFiles();
  platform::exitProgram(0);
}

}  // namespace files

namespace files {

std::vector<commands::Command> commandRows() {
  using commands::plain;
  return {
      {.code = "QU", .title = "-Quit", .run = plain<quitProgram>},
      {.code = "DS", .title = "-Drawing Save", .run = enterFileName, .clearAfter = true},
      {.code = "DL", .title = "-Drawing Load", .run = enterFileName, .clearAfter = true},
  };
}

}  // namespace files
