// Start-up: the tables, the font and journal, config.fil, the adapter check, the screen and a restored session.
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "blocks/blockcommands.h"
#include "core/config.h"
#include "core/database.h"
#include "core/memory.h"
#include "dimension/dimensions.h"
#include "dimension/measure.h"
#include "draw/commandrows.h"
#include "draw/curves.h"
#include "draw/linetool.h"
#include "draw/shapes.h"
#include "edit/corners.h"
#include "edit/objectedit.h"
#include "edit/windowops.h"
#include "files/dxf.h"
#include "files/filecommands.h"
#include "files/plotcommands.h"
#include "files/scriptcommands.h"
#include "files/recovery.h"
#include "input/commandline.h"
#include "input/pointer.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "text/font.h"
#include "text/textcommands.h"
#include "tools/commandrows.h"
#include "tools/configcommands.h"
#include "tools/layers.h"
#include "ui/commandrows.h"
#include "ui/commands.h"
#include "ui/keypad.h"
#include "ui/mainloop.h"
#include "ui/menus.h"
#include "ui/pointertool.h"
#include "ui/statusfields.h"

namespace app {
namespace {

// A swap file that cannot be written or read ends the run, as every disk error of the DOS program
// did; the drawing goes to the work file first, so that the next start brings it back.
void swapStoreFailed(int code) {
  const auto& s = db::settings;
  if (s.lineCount + s.textStrokeCount + s.circleCount > 0) recovery::writeRecoveryFiles();
  files::fatalFileError(0, code);
}

}  // namespace

void installCommands() {
  std::vector<commands::Command> table;
  // A row whose handler is not built yet shows its title and does nothing else.
  for (auto rows : {ui::commandRows(), draw::commandRows(), draw::curveRows(), draw::shapeRows(),
                    edit::objectEditRows(), edit::windowRows(), edit::cornerRows(), text::commandRows(),
                    dimension::measureRows(), dimension::dimensionRows(), blocks::blockRows(),
                    files::commandRows(), files::plotRows(), files::scriptRows(), files::dxfRows(),
                    tools::commandRows(), tools::layerRows(), tools::configRows()})
    table.insert(table.end(), rows.begin(), rows.end());
  commands::installCommands(std::move(table));
  commands::usePointerTool(linetool::asPointerTool());
}

namespace {
bool restoredAtStart = false;
}  // namespace

void openAtStart(const std::string& name) {
  // Loading marks the drawing saved, which removes the recovery files: the restored work would go.
  if (restoredAtStart) {
    std::fprintf(stderr, "korvane: unsaved work was restored; %s is not loaded over it\n", name.c_str());
    return;
  }
  files::loadDrawing(name, false);
  input::showEnterCommand();
}

void createStartingTables() {
  auto& s = db::settings;
  s.lineCapacity = s.initialLineCapacity = 12000;
  s.textStrokeCapacity = s.initialTextCapacity = 1000;
  s.circleCapacity = 300;
  db::createTables();
  s.sideMenuOn = db::kFalse;
  s.zoom = 1.0f;
  s.arrowType = 1;
  s.doubleLineOffset2 = 3.5f;
  s.currentLineType = 0;
  s.currentLayer = 1;
}

int startup() {
  auto& s = db::settings;
  // The look-ups of the start (the font, the journal, config.fil, the chain-back marker) come one
  // after another before any input: each directory is read once for all of them.
  std::optional<platform::files::ListingsHeld> startLookups(std::in_place);
  installCommands();
  s.sideMenuPage = 1;
  s.drawingChanged = db::kTrue;
  createStartingTables();
  s.referencePointX = 0;
  s.referencePointY = 400;
  s.coordDisplayOn = db::kTrue;
  commands::idleTimerStart = platform::clock::secondsSinceMidnight();
  // From the first moment, before the journal exists: a signal at any later point (the title screen
  // included) ends the run through the program's own end, which removes the journal and keeps
  // unsaved work.
  recovery::installSignalHandlers();
  platform::hooks().onPoll = recovery::tick;
  // The font and the journal stay open for the whole run.
  std::string error;
  if (!text::openTextFiles(error)) {
    std::fprintf(stderr, "korvane: %s\n", error.c_str());
    return 2;
  }
  // However the run ends (QU, a replay's last event, a refusal below), the scratch journal goes.
  std::atexit(text::closeAndRemoveJournal);
  std::vector<config::Notice> notices;
  if (!config::readConfig(error, &notices)) {
    std::fprintf(stderr, "korvane: %s\n", error.c_str());
    return 2;
  }
  {
    config::Notice font;
    if (text::fontShort(font.full, font.brief)) notices.insert(notices.begin(), font);
  }
  for (const auto& n : notices) std::fprintf(stderr, "korvane: %s\n", n.full.c_str());
  memory::setFatalErrorHandler(swapStoreFailed);
  memory::chooseMemoryMethod();
  const int adapter = platform::display::adapterType();
  if (adapter != 4 && adapter != 5 && adapter != 7 && adapter != 9 && adapter != 11) {
    std::printf("Program requires Color VGA 640X480, will not run with this adaptor.\n");
    return 1;
  }
  const bool restoring = recovery::chainBackPresent();
  restoredAtStart = restoring;
  startLookups.reset();  // from the title screen on, input comes and outside programs may run
  commands::displayStartup("", !restoring);
  s.textSize = s.textSize * 0.125f;
  menus::drawMenuBar(0);
  menus::drawAllStatusFields();
  menus::drawKeypad();
  // What the start had to make do with stays in the message area until the first command clears it.
  if (!notices.empty()) {
    platform::display::setWriteMode(platform::display::WriteMode::Replace);
    platform::display::text(10, s.commandLineY + 16, notices.front().brief, 15);
    input::beepShort();
  }
  // Started again with work left in the work file.
  if (restoring) {
    recovery::restoreSession();
    commands::commandBuffer.clear();
  }
  return 0;
}

}  // namespace app
