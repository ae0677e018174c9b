// Start-up: the tables, the font and journal, config.fil, the adapter check, the screen and a restored session.
#include "app/startup.h"

#include <cstdio>

#include "core/config.h"
#include "core/database.h"
#include "draw/commandrows.h"
#include "draw/linetool.h"
#include "files/filecommands.h"
#include "files/recovery.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "text/font.h"
#include "text/textcommands.h"
#include "tools/commandrows.h"
#include "ui/commandrows.h"
#include "ui/commands.h"
#include "ui/keypad.h"
#include "ui/mainloop.h"
#include "ui/menus.h"
#include "ui/pointertool.h"
#include "ui/statusfields.h"

namespace app {
namespace {

// Commands in the table whose work is not built yet: the dispatcher shows their title and nothing else.
std::vector<commands::Command> rowsNotBuiltYet() {
  return {
      {.code = "ED", .title = "-Erase Drawing"},
      {.code = "OE", .title = "-Object Erase", .titleOnlyWithLines = true},
      {.code = "OG", .title = "-Object Change", .titleOnlyWithLines = true},
      {.code = "OC", .title = "-Object Copy"},
      {.code = "OM", .title = "-Object Move"},
      {.code = "DF", .title = "-DXF Out"},
      {.code = "ST", .title = "-Save TXT"},
      {.code = "RX", .title = "-Read DXF"},
      {.code = "PL", .title = "-Plot"},
      {.code = "BS", .title = "-Block Save"},
      {.code = "DO", .title = "-Data Out"},
      {.code = "SH", .title = "-Shell"},
      {.code = "CA", .title = "-Calculator"},
      {.code = "MX", .title = "-Measure X"},
      {.code = "MY", .title = "-Measure Y"},
      {.code = "MD", .title = "-Measure Distance"},
      {.code = "MA", .title = "-Measure Angle"},
      {.code = "AD", .title = "-Angle Dimension"},
      {.code = "DX", .title = "-Dimension X"},
      {.code = "DY", .title = "-Dimension Y"},
      {.code = "DA", .title = "-Dimension Aligned"},
      {.code = "DT", .title = "-Dimension Text"},
      {.code = "PT", .title = "-Place Text"},
      {.code = "AT", .title = "-Arrow type"},
      {.code = "CU", .title = ""},
      {.code = "DE", .title = "-Dim. Extend"},
      {.code = "YR", .title = "-Y rotate"},
      {.code = "AR", .title = "-Arc"},
      {.code = "TE", .title = "-Text Erase"},
      {.code = "RT", .title = "-Read Text"},
      {.code = "TD", .title = "-Text Date"},
      {.code = "TT", .title = "-Text Time"},
      {.code = "BA", .title = "-Block Angle"},
      {.code = "XT", .title = "-Extend"},
      {.code = "TR", .title = "-Trim"},
      {.code = "FR", .title = "-Fillet Radius"},
      {.code = "CH", .title = "-Chamfer"},
      {.code = "CI", .title = "-Circle"},
      {.code = "PO", .title = "-Polygon"},
      {.code = "C3", .title = "-Curve 3 point"},
      {.code = "C4", .title = "-Curve 4 point"},
      {.code = "LT", .title = "-Line Type"},
      {.code = "LS", .title = "-Layer Select"},
      {.code = "LH", .title = "-Layer Hide"},
      {.code = "RC", .title = "-Radial Copy"},
      {.code = "BC", .title = "-Block Create"},
      {.code = "BP", .title = "-Block Place"},
      {.code = "BU", .title = "-Block Unload"},
      {.code = "WE", .title = "-Window Erase"},
      {.code = "EW", .title = "-Erase Window"},
      {.code = "WC", .title = "-Window Copy"},
      {.code = "WR", .title = "-Window Mirror"},
      {.code = "WZ", .title = "-Window Resize"},
      {.code = "WM", .title = "-Window Move"},
      {.code = "WO", .title = "-Window Rotate"},
      {.code = "WS", .title = "-Window Stretch"},
      {.code = "WX", .title = "-Window Extend"},
      {.code = "WG", .title = "-Window Change"},
      {.code = "DZ", .title = "-Drawing Resize"},
      {.code = "CS", .title = "-Config Save"},
      {.code = "CL", .title = "-Config Load"},
  };
}

}  // namespace

void installCommands() {
  std::vector<commands::Command> table;
  for (auto rows : {ui::commandRows(), draw::commandRows(), text::commandRows(), files::commandRows(),
                    tools::commandRows(), rowsNotBuiltYet()})
    table.insert(table.end(), rows.begin(), rows.end());
  commands::installCommands(std::move(table));
  commands::usePointerTool(linetool::asPointerTool());
}

int startup() {
  auto& s = db::settings;
  installCommands();
  s.lineCapacity = s.initialLineCapacity = 12000;
  s.textStrokeCapacity = s.initialTextCapacity = 1000;
  s.circleCapacity = 300;
  s.sideMenuPage = 1;
  s.drawingChanged = db::kTrue;
  db::createTables();
  s.sideMenuOn = db::kFalse;
  s.zoom = 1.0f;
  s.arrowType = 1;
  s.doubleLineOffset2 = 3.5f;
  s.referencePointX = 0;
  s.referencePointY = 400;
  s.coordDisplayOn = db::kTrue;
  s.currentLineType = 0;
  s.currentLayer = 1;
  commands::idleTimerStart = platform::clock::secondsSinceMidnight();
  // The font and the journal stay open for the whole run.
  std::string error;
  if (!text::openTextFiles(error)) {
    std::fprintf(stderr, "korvane: %s\n", error.c_str());
    return 2;
  }
  if (!config::readConfig(error)) {
    std::fprintf(stderr, "korvane: %s\n", error.c_str());
    return 2;
  }
  // Only the RAM method is built: both tables stay resident whatever item 5 asks for.
  s.sharedBuffer = db::kFalse;
  s.diskSwap = db::kFalse;
  const int adapter = platform::display::adapterType();
  if (adapter != 4 && adapter != 5 && adapter != 7 && adapter != 9 && adapter != 11) {
    std::printf("Program requires Color VGA 640X480, will not run with this adaptor.\n");
    return 1;
  }
  const bool restoring = recovery::chainBackPresent();
  commands::displayStartup("", !restoring);
  s.textSize = s.textSize * 0.125f;
  menus::drawMenuBar(0);
  menus::drawAllStatusFields();
  menus::drawKeypad();
  recovery::installSignalHandlers();
  platform::hooks().onPoll = recovery::tick;
  // Started again with work left in the work file.
  if (restoring) {
    recovery::restoreSession();
    commands::commandBuffer.clear();
  }
  return 0;
}

}  // namespace app
