// RP and SH: the drawing is kept on disk, the window steps aside for the outside program, and the
// screen is set up again when it returns.
#include "files/outside.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/database.h"
#include "core/memory.h"
#include "files/messagearea.h"
#include "files/recovery.h"
#include "input/pointer.h"
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "ui/mainloop.h"
#include "ui/menus.h"

namespace files {
namespace {
namespace d = platform::display;
using db::settings;

void tellError(const std::string& text) { tellUntilKey(24, text, 14); }

// Only a backend with a window has one to hide; the replay has none, and no terminal to lend.
bool windowed() { return static_cast<bool>(platform::backend().hideWindow); }

// A batch file written on DOS ends its lines with CR LF; the interpreter would keep each CR as part
// of the line's last word (`echo ran > RAN.TXT` made "RAN.TXT\r").  Such a file is run as its commands
// mean, from its text with the line ends mended; the file itself is left as it is.
int runBatch(const std::string& hostScript, platform::process::Terminal terminal) {
  std::vector<std::uint8_t> bytes;
  if (hostScript.empty() || platform::files::readHostFile(hostScript, bytes) != platform::files::kOk ||
      std::find(bytes.begin(), bytes.end(), '\r') == bytes.end())
    return platform::process::runShell(hostScript, terminal);
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = static_cast<char>(bytes[i]);
    if (c == 0x1a) break;  // Ctrl-Z ended a DOS text file
    if (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] == '\n' || bytes[i + 1] == 0x1a)) continue;
    text += c;
  }
  return platform::process::runCommands(text, hostScript, terminal);
}

// Runs the interpreter (with hostScript, or on its own when it is empty) and sets the screen up
// again afterwards.
void handOver(const std::string& code, const std::string& hostScript, bool regenerate) {
  auto& s = settings;
  // The drawing goes to the work file first: should the machine go down while the outside program
  // has it, the next start brings the drawing back.  Marked as kept on purpose, so that start does
  // not call it recovered.  Work files a periodic save had left are put back as they were after.
  const bool keptBefore = recovery::chainBackPresent();
  if (!recovery::writeRecoveryFiles(true)) {
    input::beepLong();
    tellError("Drawing not kept: nothing run");
    return;
  }
  const int width = s.screenWidth, height = s.screenHeight;
  const auto screen = d::saveRect(0, 0, s.screenRight, s.screenBottom);
  const bool parkLines = code == "SH" && s.sharedBuffer == db::kTrue;
  if (parkLines) memory::swapSets(5);

  const bool shown = windowed();
  if (shown) platform::backend().hideWindow();
  const auto terminal = shown && platform::process::haveTerminal() ? platform::process::Terminal::Shared
                                                                  : platform::process::Terminal::None;
  if (code == "SH") std::fprintf(stderr, "Korvane: type exit to return to the drawing\n");
  const int status = runBatch(hostScript, terminal);
  if (shown) platform::backend().showWindow();

  if (parkLines) memory::swapSets(6);
  commands::displayStartup(code);
  platform::mouse::setLimitsY(14, s.drawBottom + 1);
  platform::mouse::setLimitsX(0, s.screenRight);
  platform::mouse::setDoubleSpeedThreshold(100);
  platform::mouse::setPointerShape(0);
  // The DOS program came back to a cleared screen from text mode; here the picture was never lost,
  // so a run that is not regenerated shows the screen as it was, side menu included.
  if (regenerate || s.screenWidth != width || s.screenHeight != height) {
    menus::regenerateScreen("RG");
  } else {
    d::setWriteMode(d::WriteMode::Replace);
    d::restoreRect(0, 0, screen);
  }
  recovery::removeRecoveryFiles();
  if (keptBefore) recovery::writeRecoveryFiles();
  if (status < 0) tellError("Program could not be started");
}

}  // namespace

std::string batchFileName(const std::string& name) {
  std::string file = name;
  if (file.find_first_of("\\/") == std::string::npos) file = "SCRIPT\\" + file;
  const auto slash = file.find_last_of("\\/");
  if (file.find('.', slash + 1) == std::string::npos) file += ".BAT";
  return file;
}

void runProgram(const std::string& name, bool regenerate) {
  const std::string file = batchFileName(name);
  const auto host = platform::files::findExisting(file);
  if (!host || !platform::files::exists(file)) {
    tellError("File not found");
    return;
  }
  handOver("RP", *host, regenerate);
}

void shellOut() {
  if (!windowed()) {
    tellError("No shell in headless mode");
    return;
  }
  if (!platform::process::haveTerminal()) {
    tellError("No terminal to run the shell in");
    return;
  }
  handOver("SH", "", true);
}

}  // namespace files
