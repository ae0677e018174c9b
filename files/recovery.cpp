// Unsaved work survives a killed run: the work file is written in the restore layout, with the
// drawing's name beside it and the marker that makes the next start restore it.
#include "files/recovery.h"

#include <cstdio>

#include "ui/commands.h"
#include "core/database.h"
#include "core/memory.h"
#include "ui/menus.h"
#include "ui/statusfields.h"
#include "core/numbertext.h"
#include "formats/drawingfile.h"
#include "input/pointer.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "text/font.h"
#include "input/commandline.h"

namespace recovery {
namespace {
using db::settings;

bool gUnsaved = false;
double gLastWrite = -1;


std::vector<std::uint8_t> textBytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

std::string workPrefix() {
  std::string w = settings.workDirectory;
  if (w.empty()) return "";
  if (w.back() != '\\' && w.back() != '/') w += '\\';
  return w;
}

void installSignalHandlers() { platform::signals::catchTermination(); }

bool hasUnsavedWork() { return gUnsaved; }

void markSaved() {
  gUnsaved = false;
  gLastWrite = platform::clock::secondsSinceMidnight();
  // Files written before this save or load hold a drawing that is no longer the one on the
  // screen; left behind, a killed run would restore them at the next start.
  removeRecoveryFiles();
}

void tick() {
  // Start-up sets drawingChanged, as the DOS program did, so an untouched empty drawing would
  // count as work: only a drawing with something in it does.
  const auto& s = settings;
  if (s.drawingChanged == db::kTrue && s.lineCount + s.textStrokeCount + s.circleCount > 0) gUnsaved = true;
  if (const int sig = platform::signals::takeCaught(); sig != 0) {
    if (gUnsaved) writeRecoveryFiles();
    text::closeAndRemoveJournal();
    platform::exitProgram(128 + sig);
  }
  const double now = platform::clock::secondsSinceMidnight();
  if (gLastWrite < 0) gLastWrite = now;
  double elapsed = now - gLastWrite;
  if (elapsed < 0) elapsed += 86400;  // past midnight
  if (gUnsaved && elapsed >= 300) {
    writeRecoveryFiles();
    gLastWrite = now;
  }
}

bool writeRecoveryFiles(bool beforeOutsideProgram) {
  namespace f = platform::files;
  // It may run between two keys of text entry, with the stroke set in the shared columns.
  const memory::LineSetResident linesBack;
  const std::string w = workPrefix();
  // The work file first: the marker only ever points at a complete one.
  if (f::writeAtomic(w + "plotwork.fil", formats::drawingfile::writeRestoreFile()) != f::kOk) return false;
  const std::string mark = beforeOutsideProgram ? " 1 " : " 0 ";
  if (f::writeAtomic(w + "name", textBytes(settings.drawingName + "\r\n" + mark + "\r\n")) != f::kOk) return false;
  return f::writeAtomic(w + "chaiback", textBytes("\r\n")) == f::kOk;
}

void removeRecoveryFiles() {
  const std::string w = workPrefix();
  for (const char* n : {"plotwork.fil", "name", "chaiback"}) platform::files::remove(w + n);
  platform::files::remove("chaiback");
}

bool chainBackPresent() {
  return platform::files::exists("chaiback") || platform::files::exists(workPrefix() + "chaiback");
}

void restoreSession() {
  namespace d = platform::display;
  auto& s = settings;
  s.drawingChanged = db::kFalse;
  d::setWriteMode(d::WriteMode::Replace);
  d::text(10, s.commandLineY + 16, "Working... please wait", 15);
  input::setPointer(numbertext::roundEven(s.drawRight * 0.5), numbertext::roundEven(s.drawBottom * 0.5));
  // Read back at once: the regeneration of ZA below draws the crosshair where the pointer was last
  // read, and before any read that is (0, 0), which also means "no crosshair drawn", so it would
  // never be taken away.
  input::readPointer(platform::Poll::InPassing);
  s.buttonState = 0;
  const std::string w = workPrefix();
  std::vector<std::string> nameLines;
  if (platform::files::readLines(w + "name", nameLines) == platform::files::kOk && !nameLines.empty())
    s.drawingName = nameLines[0];
  // The second line of "name" tells what left the work behind: 0 a run that was killed, anything
  // else the program itself before it ran an outside program.
  const bool afterKilledRun = nameLines.size() < 2 || numbertext::val(nameLines[1]) == 0;
  std::vector<std::uint8_t> bytes;
  platform::files::readAll(w + "plotwork.fil", bytes);
  formats::drawingfile::readRestoreFile(bytes);
  menus::drawNameField();
  commands::dispatch("ZA");
  d::setWriteMode(d::WriteMode::Replace);
  d::text(10, s.commandLineY + 16, "Working... please wait", 0);
  if (afterKilledRun) d::text(10, s.commandLineY + 16, "Recovered unsaved drawing " + s.drawingName, 15);
  input::showEnterCommand();
  platform::files::remove("chaiback");
  platform::files::remove(w + "chaiback");
  // ZA cleared the read-out with the message area; drawn afresh with the crosshair.
  input::readPointer(platform::Poll::InPassing);
  s.buttonState = 0;
  input::hideCrosshair();
  input::updateReadout();
  // The restored drawing is still not saved anywhere else: keep it safe.
  gUnsaved = s.lineCount + s.textStrokeCount + s.circleCount > 0;
}

}  // namespace recovery
