// Unsaved work survives a killed run: the work file is written in the restore layout, with the
// drawing's name beside it and the marker that makes the next start restore it.
#include "files/recovery.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

const char* const kWorkFile = "plotwork.fil";

std::vector<std::uint8_t> textBytes(const std::string& s) { return {s.begin(), s.end()}; }

// Start-up sets drawingChanged, as the DOS program did, so an untouched empty drawing would count
// as work: only a drawing with something in it does.
void noteUnsavedWork() {
  const auto& s = settings;
  if (s.drawingChanged == db::kTrue && s.lineCount + s.textStrokeCount + s.circleCount > 0) gUnsaved = true;
}

// The work file first: the marker only ever points at a complete one.  Returns a DOS error number
// and the name of the file that failed.
int writeAll(bool beforeOutsideProgram, std::string& failed) {
  namespace f = platform::files;
  // It may run between two keys of text entry, with the stroke set in the shared columns.
  const memory::LineSetResident linesBack;
  const std::string w = workPrefix();
  const std::string mark = beforeOutsideProgram ? " 1 " : " 0 ";
  const struct {
    std::string name;
    std::vector<std::uint8_t> bytes;
  } files[] = {{w + kWorkFile, formats::drawingfile::writeRestoreFile()},
               {w + "name", textBytes(settings.drawingName + "\r\n" + mark + "\r\n")},
               {w + "chaiback", textBytes("\r\n")}};
  for (const auto& file : files) {
    if (const int e = f::writeAtomic(file.name, file.bytes); e != f::kOk) {
      failed = file.name;
      return e;
    }
  }
  return f::kOk;
}

std::string reasonText(int code) {
  namespace f = platform::files;
  if (code == f::kDiskFull) return "the disk is full";
  if (code == f::kPathNotFound) return "the directory does not exist";
  if (code == f::kAccessDenied) return "access denied";
  return "DOS error " + std::to_string(code);
}

// The run ends without asking the user: whatever is unsaved goes to the recovery files, and when
// it cannot, the terminal hears why (the screen may be gone, and the run is over anyway).  After an
// end nobody asked for, it also hears where the drawing went.
void keepWorkAtTheEnd(const std::string& why, bool sayWhereItWent) {
  noteUnsavedWork();
  if (!gUnsaved) return;
  std::string failed;
  if (const int e = writeAll(false, failed); e != platform::files::kOk) {
    std::fprintf(stderr, "korvane: %s; the unsaved drawing could not be kept: %s cannot be written (%s)\n",
                 why.c_str(), failed.c_str(), reasonText(e).c_str());
  } else if (sayWhereItWent) {
    std::fprintf(stderr, "korvane: %s; the unsaved drawing is kept in %s%s and comes back at the next start\n",
                 why.c_str(), workPrefix().c_str(), kWorkFile);
  }
  std::fflush(stderr);
}

// Registered with atexit: an end that did not go through the program's own exit (the X server
// gone, the window killed: the display library then ends the process itself) still keeps the work.
void keepWorkAtAnUnexpectedEnd() {
  if (platform::endingOnPurpose()) return;
  keepWorkAtTheEnd("the display went away", true);
}

}  // namespace

std::string workPrefix() {
  std::string w = settings.workDirectory;
  if (w.empty()) return "";
  if (w.back() != '\\' && w.back() != '/') w += '\\';
  return w;
}

void installSignalHandlers() {
  platform::signals::catchTermination();
  static bool registered = false;
  if (!registered) std::atexit(keepWorkAtAnUnexpectedEnd);
  registered = true;
}

bool hasUnsavedWork() { return gUnsaved; }

void markSaved() {
  gUnsaved = false;
  gLastWrite = platform::clock::secondsSinceMidnight();
  // Files written before this save or load hold a drawing that is no longer the one on the
  // screen; left behind, a killed run would restore them at the next start.
  removeRecoveryFiles();
}

void tick() {
  noteUnsavedWork();
  if (const int sig = platform::signals::takeCaught(); sig != 0) {
    keepWorkAtTheEnd("a signal ended the run", false);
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
  std::string failed;
  return writeAll(beforeOutsideProgram, failed) == platform::files::kOk;
}

void removeRecoveryFiles() {
  const std::string w = workPrefix();
  for (const char* n : {"plotwork.fil", "name", "chaiback"}) platform::files::remove(w + n);
  platform::files::remove("chaiback");
}

bool chainBackPresent() {
  // Without a work directory both names are the same file.
  const std::string w = workPrefix();
  return platform::files::exists("chaiback") || (!w.empty() && platform::files::exists(w + "chaiback"));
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
  const int readError = platform::files::readAll(w + kWorkFile, bytes);
  const auto report = formats::drawingfile::readRestoreFile(bytes);
  menus::drawNameField();
  commands::dispatch("ZA");
  d::setWriteMode(d::WriteMode::Replace);
  d::text(10, s.commandLineY + 16, "Working... please wait", 0);
  if (readError != platform::files::kOk) {
    d::text(10, s.commandLineY + 16, "File (" + w + kWorkFile + ")" + " not found", 14);
  } else if (report.damaged || bytes.empty()) {
    // As DL says it: what could be read is on the screen, and the reason below (the message area
    // is 33 characters wide).  An empty work file holds nothing to read at all.
    d::text(10, s.commandLineY + 16, "Drawing file damaged:", 14);
    d::text(10, s.commandLineY + 24, (bytes.empty() ? std::string(kWorkFile) + " is empty" : report.note).substr(0, 33),
            14);
  } else if (afterKilledRun) {
    d::text(10, s.commandLineY + 16, "Recovered unsaved drawing " + s.drawingName, 15);
  }
  input::showEnterCommand();
  // The recovery files stay until the drawing is saved, loaded over or quit: should this run end
  // the same way, the next start brings back at least what this one did.
  // ZA cleared the read-out with the message area; drawn afresh with the crosshair.
  input::readPointer(platform::Poll::InPassing);
  s.buttonState = 0;
  input::hideCrosshair();
  input::updateReadout();
  // The restored drawing is still not saved anywhere else: keep it safe.
  gUnsaved = s.lineCount + s.textStrokeCount + s.circleCount > 0;
}

}  // namespace recovery
