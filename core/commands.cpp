// The program's spine: start-up, the polling main loop, the dispatcher and the command table.
#include "core/commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/config.h"
#include "core/database.h"
#include "core/menus.h"
#include "core/numbertext.h"
#include "core/pulldown.h"
#include "core/sidemenu.h"
#include "core/units.h"
#include "core/view.h"
#include "draw/box.h"
#include "files/filecommands.h"
#include "files/recovery.h"
#include "draw/linetool.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "tools/calculator.h"
#include "tools/colours.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "text/font.h"
#include "text/textcommands.h"

namespace commands {

// Turns keys and mouse buttons into command runs. startup fills the settings, reads the font and
// the configuration and brings up the display; mainLoop relies on all of that and then polls
// without ever returning. A key goes to dispatch, which either hands it to the typed-entry editor
// or gathers it in commandBuffer until two characters name a row of kTable, whose function it
// runs. cancel is the common way back to a neutral state. Buttons travel through the shared
// settings: buttonState holds the buttons of the current pass, clickKind the one click made of
// them.
std::string commandBuffer;
// The last two-character code typed, upper-cased. It is stored before the table lookup, so a code
// the table does not know is repeated by the space key as well.
std::string lastCommand;
// Seconds since midnight at the last key or pointer move; mainLoop blanks the screen once more
// than 900 seconds, a quarter of an hour, have gone by.
double idleTimerStart = 0;

namespace {
namespace d = platform::display;
using db::settings;

// It has to match what is on the screen, because text is erased by drawing the same text again in
// colour 0.
std::string shownCommandLine;   // what the command line shows after "Enter Command "
// Cleared before each key is dispatched and again by cancel, so mainLoop can tell whether the key
// just handled ran a view command to its end.
std::string lastRunCode;        // the code the dispatcher ran last
// With no line in the drawing these three codes are shown bare: ER then reads "ER" instead of
// "ER-Erase Last".
bool titleOnlyWhenLines(const std::string& code) { return code == "ER" || code == "OE" || code == "OG"; }

// ER and UE end a chain first; the crosshair is lifted around the line they draw in replace mode,
// or taking the crosshair away later would leave its colour on the line.
void eraseLastCommand() {
  // With nothing to erase, the chain and drawingChanged stay as they are.
  if (settings.lineCount <= 0) return;
  settings.drawingChanged = db::kTrue;
  linetool::breakChain(false);
  input::hideCrosshair();
  db::eraseLast();
  input::showCrosshair();
}
// FL as the line tool runs it after a double-line segment; the corner commands themselves are not
// built yet, so a typed FL shows its title only.
void fillet() {
  if (linetool::tool.cornerPending) linetool::joinDoubleCorner();
}
void unerase() {
  linetool::breakChain(false);
  input::hideCrosshair();
  // The db:: qualifier is needed: a plain unerase() would find this function itself and recurse.
  db::unerase();
  input::showCrosshair();
}

// Codes must be two upper-case characters, since dispatch looks a code up only at that length and
// after upper-casing it. The search runs from the top, so the first of two rows with the same code
// would win. A row that ends in true has its title wiped with the message area after the run; with
// false the title stays until the next text replaces it.
const std::vector<Command> kTable = {
    {"QU", "-Quit", files::quitProgram, false},
    {"ED", "-Erase Drawing", nullptr, false},
    {"RD", "", view::redraw, true},
    {"RG", "", view::regen, true},
    {"ER", "-Erase Last", eraseLastCommand, true},
    {"OE", "-Object Erase", nullptr, false},
    {"OG", "-Object Change", nullptr, false},
    {"UE", "-Unerase", unerase, true},
    {"OC", "-Object Copy", nullptr, false},
    {"OM", "-Object Move", nullptr, false},
    {"DS", "-Drawing Save", files::drawingSave, true},
    {"DL", "-Drawing Load", files::drawingLoad, true},
    {"DF", "-DXF Out", nullptr, false},
    {"ST", "-Save TXT", nullptr, false},
    {"RX", "-Read DXF", nullptr, false},
    {"PL", "-Plot", nullptr, false},
    {"LP", "-Load Plot", files::chooseOnly, true},
    {"BS", "-Block Save", nullptr, false},
    {"BL", "-Block Load", files::chooseOnly, true},
    {"DI", "-Data In", files::chooseOnly, true},
    {"DO", "-Data Out", nullptr, false},
    {"RS", "-Run Script", files::chooseOnly, true},
    {"RP", "-Run Program", files::chooseOnly, true},
    {"SH", "-Shell", nullptr, false},
    {"CA", "-Calculator", nullptr, false},
    {"MX", "-Measure X", nullptr, false},
    {"MY", "-Measure Y", nullptr, false},
    {"MD", "-Measure Distance", nullptr, false},
    {"MA", "-Measure Angle", nullptr, false},
    {"AD", "-Angle Dimension", nullptr, false},
    {"DX", "-Dimension X", nullptr, false},
    {"DY", "-Dimension Y", nullptr, false},
    {"DA", "-Dimension Aligned", nullptr, false},
    {"DT", "-Dimension Text", nullptr, false},
    {"AP", "-Arrow Pointer", linetool::arrowPointer, true},
    {"PT", "-Place Text", nullptr, false},
    {"AT", "-Arrow type", nullptr, false},
    {"CU", "", nullptr, false},
    {"DE", "-Dim. Extend", nullptr, false},
    {"YR", "-Y rotate", nullptr, false},
    {"AR", "-Arc", nullptr, false},
    {"ZI", "-Zoom In", view::zoomIn, true},
    {"ZO", "-Zoom Out", view::zoomOut, true},
    {"ZA", "-Zoom All", view::zoomAll, true},
    {"ZW", "-Zoom Window", view::zoomWindow, true},
    {"ZL", "-Zoom Last", view::zoomLast, true},
    {"PA", "-Pan", view::pan, true},
    {"TP", "-Text Place", text::textPlace, true},
    {"TZ", "-Text Size", text::textSize, true},
    {"TA", "-Text Angle", text::textAngle, true},
    {"TW", "-Text Width Factor", text::textWidth, true},
    {"TL", "-Text Line Spacing", text::textLineSpacing, true},
    {"TE", "-Text Erase", nullptr, false},
    {"RT", "-Read Text", nullptr, false},
    {"TD", "-Text Date", nullptr, false},
    {"TT", "-Text Time", nullptr, false},
    {"BA", "-Block Angle", nullptr, false},
    {"NP", "", input::nearestPointCommand, false},
    {"SM", "-Snap Midpoint", input::snapMidpoint, false},
    {"SI", "-Snap Intersection", input::snapIntersection, false},
    {"SC", "-Snap Center", input::snapCenter, false},
    {"S=", "-Snap Parallel", input::snapParallel, false},
    {"S+", "-Snap Perpend.", input::snapPerpendicular, false},
    {"FL", "-Fillet", fillet, false},
    {"XT", "-Extend", nullptr, false},
    {"TR", "-Trim", nullptr, false},
    {"FR", "-Fillet Radius", nullptr, false},
    {"CH", "-Chamfer", nullptr, false},
    {"RE", "-Rectangle", box::rectangleCommand, true},
    {"CI", "-Circle", nullptr, false},
    {"PO", "-Polygon", nullptr, false},
    {"C3", "-Curve 3 point", nullptr, false},
    {"C4", "-Curve 4 point", nullptr, false},
    {"DD", "-Double Draw", linetool::doubleDraw, false},
    {"TH", "-Thickness", linetool::thickness, false},
    {"SL", "-Segment Line", linetool::segmentLine, true},
    {"LT", "-Line Type", nullptr, false},
    {"LC", "-Line Color", colours::lineColour, true},
    {"CC", "-Cursor Color", colours::cursorColour, true},
    {"LS", "-Layer Select", nullptr, false},
    {"LH", "-Layer Hide", nullptr, false},
    {"RC", "-Radial Copy", nullptr, false},
    {"BC", "-Block Create", nullptr, false},
    {"BP", "-Block Place", nullptr, false},
    {"BU", "-Block Unload", nullptr, false},
    {"WE", "-Window Erase", nullptr, false},
    {"EW", "-Erase Window", nullptr, false},
    {"WC", "-Window Copy", nullptr, false},
    {"WR", "-Window Mirror", nullptr, false},
    {"WZ", "-Window Resize", nullptr, false},
    {"WM", "-Window Move", nullptr, false},
    {"WO", "-Window Rotate", nullptr, false},
    {"WS", "-Window Stretch", nullptr, false},
    {"WX", "-Window Extend", nullptr, false},
    {"WG", "-Window Change", nullptr, false},
    {"DZ", "-Drawing Resize", nullptr, false},
    {"DU", "-Drawing Units", units::drawingUnits, true},
    {"DP", "-Decimal Places", units::decimalPlaces, false},
    {"CD", "", units::coordinateDisplay, true},
    {"CZ", "", units::cursorSize, true},
    {"MF", "-Menu Flip", menus::menuFlip, false},
    {"MS", "", menus::pageSwitch, false},
    {"MM", "Enter Command-Memory Method", menus::memoryMethodDialogue, true},
    {"CS", "-Config Save", nullptr, false},
    {"CL", "-Config Load", nullptr, false},
};

// Draws in Replace mode, which the erasing in colour 0 depends on, and puts the caller's write
// mode back, so it can be called in the middle of a command that draws in another mode.
void commandLineText(const std::string& text, int colour) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::text(10, settings.commandLineY, text, colour);
  d::setWriteMode(mode);
}

// Passes on the key that opened the entry as its first character. The editor gets a copy of
// commandBuffer, and the x and y it returns are not used here; only the cancelled flag is acted
// on.
void runTypedPoint(const std::string& key, const std::string& prompt) {
  std::string buffer, code = commandBuffer;
  float x = 0, y = 0;
  db::Flag cancelled = db::kFalse;
  input::editTypedEntry(key, buffer, prompt, code, input::EntryFlags{}, x, y, cancelled);
  if (cancelled == db::kTrue) cancel();
}

// These are the codes after which mainLoop may take up a line chain that the repaint ended.
bool isViewCommand(const std::string& code) {
  static const char* kViews[] = {"ZW", "ZL", "ZA", "ZO", "ZI", "PA", "RD", "RG"};
  return std::any_of(std::begin(kViews), std::end(kViews), [&](const char* v) { return code == v; });
}

// The idle blanking: the screen stays dark until the mouse moves or a key is pressed.
void blankScreen() {
  auto& s = settings;
  linetool::resetForCancel();
  d::resetClip();
  d::clearScreen(0);
  int x0 = 0, y0 = 0, b = 0;
  // The position at the moment of blanking is the reference: one pixel of movement against it, or
  // any button, ends the wait.
  platform::mouse::read(x0, y0, b);
  for (;;) {
    int x, y;
    platform::mouse::read(x, y, b);
    // The settings follow the pointer while the screen is dark, so they hold its true position
    // when the drawing comes back.
    s.cursorX = x;
    s.cursorY = y;
    if (x != x0 || y != y0 || b != 0) break;
    // The key that wakes the screen is used up here and never reaches dispatch.
    if (!platform::keyboard::readKey().empty()) break;
  }
  menus::regenerateScreen("RG");
  showEnterCommand();
  idleTimerStart = platform::clock::secondsSinceMidnight();
  // A button reported in the same pass as the blanking is dropped, so mainLoop goes on polling
  // instead of handling a click.
  s.buttonState = 0;
}

void titleScreen() {
  const auto& s = settings;
  d::setWriteMode(d::WriteMode::Replace);
  d::clearScreen(7);
  d::text(115, 100, "Korvane v2.1a", 1, 4);
  d::box(110, 135, 531, 140, 1);
  d::box(0, 0, s.screenRight, s.screenBottom, 1);
  d::box(5, 5, s.screenRight - 5, s.screenBottom - 5, 1);
  d::text(107, 186, numbertext::formatNumber(s.screenWidth) + "x" + numbertext::formatNumber(s.screenHeight), 1);
  // diskSwap outranks sharedBuffer: with both set the screen reports the disk overflow, with
  // neither it shows RAM.
  if (s.sharedBuffer == db::kTrue && s.diskSwap != db::kTrue) {
    d::text(115, 204, "EMS enabled", 4);
  } else if (s.diskSwap == db::kTrue) {
    d::text(115, 204, "EMS not present", 4);
    d::text(115, 222, "Disk overflow active", 4);
  } else {
    d::text(115, 204, "RAM", 4);
  }
  d::text(210, s.drawBottom, "press any key to continue", 1);
  platform::clock::waitSeconds(5);
  // Takes a key pressed during the wait, which would otherwise be read later as the first letter
  // of a command.
  platform::keyboard::readKey();
}

}  // namespace

const std::vector<Command>& commandTable() { return kTable; }

// The match is exact, so the caller upper-cases first. The pointer leads into the constant table
// and stays valid for the whole run; an unknown code gives nullptr.
const Command* findCommand(const std::string& code) {
  for (const auto& c : kTable)
    if (code == c.code) return &c;
  return nullptr;
}

// The old text has to be drawn in colour 0 before the new one is drawn, or the two would overlap.
// dispatch calls this once with the letters typed so far and again with the code and its title.
void showCommandLine(const std::string& text) {
  if (!shownCommandLine.empty()) commandLineText("Enter Command " + shownCommandLine, 0);
  commandLineText("Enter Command " + text, 14);
  shownCommandLine = text;
}

// The prompt goes along with the text, so showEnterCommand is needed afterwards to bring it back.
void eraseCommandLine() {
  commandLineText("Enter Command " + shownCommandLine, 0);
  shownCommandLine.clear();
}

// Leaves shownCommandLine alone: a code or title standing after the prompt stays known and can
// still be erased later.
void showEnterCommand() {
  commandLineText("Enter Command", 14);
}

// Undoes whatever a command may have left half done: pending arrow, chain, snap, click, typed
// point, pointer limit and clip. It leaves the command line without its prompt, which mainLoop
// draws again after a key or a middle click.
void cancel() {
  auto& s = settings;
  linetool::tool.arrowPending = db::kFalse;
  eraseCommandLine();
  linetool::drawOffsets(14);
  linetool::resetForCancel();
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  // Covers the strip under the drawing, command line included. On a screen 480 high drawBottom is
  // 407, so rows 409 to 478 are blanked and the command line at 412 goes with them.
  d::fillBox(1, s.drawBottom + 2, 279, s.screenBottom - 1, 0);
  d::setWriteMode(mode);
  // Without this a letter typed before the cancel would pair up with the next one.
  commandBuffer.clear();
  // A cancelled command is no view change the main loop should carry a chain across.
  lastRunCode.clear();
  input::clearSnap();
  s.clickKind = 0;
  s.buttonState = 0;
  input::pointer.typedPointPending = db::kFalse;
  input::releasePointerLimit();
  d::resetClip();
}

// The tests run from the most special case to the general one: right click, ESC, the start of a
// typed point, arrow key, and only then a letter of a command code. A key taken by an earlier test
// never reaches commandBuffer.
void dispatch(const std::string& key) {
  auto& s = settings;
  // mainLoop sends a right click with an empty key, so clickKind has to be looked at before the
  // key.
  if (s.clickKind == 3) {
    input::nearestPointCommand();
    return;
  }
  if (key == "\x1b") {
    cancel();
    return;
  }
  const unsigned char first = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
  // A digit, sign, point or slash opens a typed point, except after a waiting C: "C" then "3" must
  // give the code C3, and "C" then "4" the code C4.
  if (key.size() == 1 && ((first >= '0' && first <= '9') || first == '-' || first == '.' || first == '/') &&
      commandBuffer != "C") {
    runTypedPoint(key, "x,y " + key);
    return;
  }
  // The same exception lets S= be typed. S+ needs none, because a plus does not open a typed
  // point.
  if (key == "=" && commandBuffer != "S") {
    runTypedPoint(key, "x,y =");
    return;
  }
  // An extended key is a zero byte and a scan code: 72 is up, 75 left, 77 right and 80 down. Other
  // scan codes fall through to the code lookup below.
  if (key.size() == 2 && first == 0) {
    const int scan = static_cast<unsigned char>(key[1]);
    const char* prompt = scan == 72 ? "arrowkeyup " : scan == 75 ? "arrowkeyleft " : scan == 77 ? "arrowkeyright "
                         : scan == 80 ? "arrowkeydown " : nullptr;
    if (prompt) {
      commandBuffer.clear();
      runTypedPoint(key, prompt);
      return;
    }
  }
  commandBuffer += key;
  // Handles a whole code arriving while a letter is waiting: "Z" followed by "ER" makes "ZER",
  // three characters, so the buffer starts over as "ER" and the stray letter is lost.
  if (commandBuffer.size() >= 3) commandBuffer = key;
  // The space replaces the whole buffer, a waiting letter included. Before any command has been
  // typed lastCommand is empty, and the length test below then returns.
  if (key == " ") commandBuffer = lastCommand;
  showCommandLine(commandBuffer);
  if (commandBuffer.size() != 2) return;
  commandBuffer = numbertext::upperCase(commandBuffer);
  lastCommand = commandBuffer;
  const Command* c = findCommand(commandBuffer);
  if (!c) return;
  const std::string code = c->code;
  const bool showTitle = !titleOnlyWhenLines(code) || s.lineCount > 0;
  showCommandLine(code + (showTitle ? c->title : ""));
  // Has to be set before the run: a cancel inside the command clears it again, and mainLoop then
  // does not resume the chain.
  lastRunCode = code;
  if (!c->run) return;  // not built yet: the title is all it does
  c->run();
  // The text is forgotten along with the message area, so the next showCommandLine does not draw
  // an erasing copy of it.
  if (c->clearAfter) {
    input::clearMessageArea();
    shownCommandLine.clear();
  }
}

// An empty code means the program start, which may show the title screen; any other code goes
// straight to the frames. Sizes come first, since the frames, the pointer limits and the command
// line are all placed from them.
void displayStartup(const std::string& code) {
  auto& s = settings;
  std::string error;
  config::readDisplayItems(error);
  // With no mode chosen in the configuration the adapter decides: type 5 gets 640 by 350, the
  // others 640 by 480. Otherwise readDisplayItems has already set the size.
  if (s.displayMode <= 0) {
    if (d::adapterType() == 5) {
      s.screenWidth = 640;
      s.screenHeight = 350;
    } else {
      s.screenWidth = 640;
      s.screenHeight = 480;
    }
  }
  d::setMode(s.screenWidth, s.screenHeight);
  // The layout is worked out from the size the display reports, not the one asked for. For 640 by
  // 480 this gives drawBottom 407, screenBottom 479, commandLineY 412 and drawRight 639, or 560
  // with the side menu on.
  s.screenWidth = d::width();
  s.screenHeight = d::height();
  s.drawBottom = s.screenHeight - 73;
  s.screenBottom = s.screenHeight - 1;
  s.commandLineY = s.screenHeight - 68;
  s.screenRight = s.screenWidth - 1;
  s.drawRight = s.sideMenuOn == db::kTrue ? s.screenWidth - 80 : s.screenWidth - 1;
  const bool programStart = code.empty();
  // When saved work is waiting the title and its pause are skipped.
  if (programStart && !recovery::chainBackPresent()) titleScreen();
  d::setWriteMode(d::WriteMode::Replace);
  d::clearScreen(0);
  menus::drawFrames();
  // Comes after the mode is set, because the message is drawn on the graphics screen. Without a
  // mouse the program waits for a key and ends with status 1.
  if (!platform::mouse::reset()) {
    d::text(10, 100, "System halted, could not find mouse driver ", 14);
    d::text(10, 116, "Load your mouse driver then try again (Press any key)", 14);
    while (platform::keyboard::readKey().empty()) {
    }
    std::fprintf(stderr, "korvane: no mouse driver\n");
    platform::exitProgram(1);
  }
  // The upper limit of 14 belongs with the menu test in mainLoop, cursorY <= 14: only the top row
  // of the range opens the menu bar. Change both together.
  platform::mouse::setLimitsY(14, s.drawBottom + 1);
  platform::mouse::setLimitsX(0, s.drawRight);
  platform::mouse::setMickeyRatio(8, 16);
  platform::mouse::setDoubleSpeedThreshold(100);
  commandLineText("Enter Command ", 14);
}

// Returns 0 when ready, 1 for an unsuitable adapter and 2 when the text files or the configuration
// cannot be read.
int startup(bool chainBack) {
  auto& s = settings;
  (void)chainBack;
  // The capacities must stand before createTables, which takes no arguments. The line capacity
  // also has to stay at 32766 or less, or the block store refuses every new block.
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
  idleTimerStart = platform::clock::secondsSinceMidnight();
  // Step 3: the font and the journal stay open for the whole run.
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
  // Tested before any mode is set, while the message can still be read on the terminal.
  const int adapter = d::adapterType();
  if (adapter != 4 && adapter != 5 && adapter != 7 && adapter != 9 && adapter != 11) {
    std::printf("Program requires Color VGA 640X480, will not run with this adaptor.\n");
    return 1;
  }
  displayStartup("");
  // The file holds eight times the size in use: 16 there becomes 2. This must happen exactly once
  // after readConfig, as a second pass would shrink the text again.
  s.textSize = s.textSize * 0.125f;
  menus::drawMenuBar(0);
  menus::drawAllStatusFields();
  calculator::drawKeypad();
  recovery::installSignalHandlers();
  platform::hooks().onPoll = recovery::tick;
  // Step 10: started again with work left in the work file.
  if (recovery::chainBackPresent()) {
    // Comes last, when the tables, the display and the menus it may need are up.
    recovery::restoreSession();
    commandBuffer.clear();
  }
  return 0;
}

[[noreturn]] void mainLoop() {
  auto& s = settings;
  // No pointer position is -1, so the first pass counts as a move.
  int lastX = -1, lastY = -1;
  for (;;) {
    s.buttonState = 0;
    while (s.buttonState == 0) {
      input::readPointer();
      input::updateReadout();
      const std::string rawKey = platform::keyboard::readKey();
      if (s.buttonState & 2) {
        // The snap runs inside the polling loop. If buttonState is still set when it returns, the
        // pass leaves the loop and goes on to the click handling below.
        s.clickKind = 3;
        dispatch("");
        if (s.buttonState != 0) break;
      }
      if (!rawKey.empty()) {
        const bool inProgress = linetool::lineInProgress();
        // The anchor is kept in world units because the command may change zoom and offsets. Pixel
        // 200 at zoom 2 and offset 10 is world 90; after a change to zoom 4 it lies at pixel (90 +
        // 10) * 4 = 400.
        const float anchorWorldX = input::pointer.anchorX / s.zoom - s.offsetX;
        const float anchorWorldY = input::pointer.anchorY / s.zoom - s.offsetY;
        lastRunCode.clear();
        // Only single characters are upper-cased; in an extended key that could alter the scan
        // code.
        dispatch(rawKey.size() == 1 ? numbertext::upperCase(rawKey) : rawKey);
        if (rawKey == "\x1b") input::pointer.typedPointPending = db::kFalse;
        input::updateReadout();
        // Only a chain the view command's repaint ended is begun again: one that is still open (ZA
        // with nothing to fit, ZL with no view before) would take the click as a zero-length segment.
        if (inProgress && !linetool::lineInProgress() && s.clickKind != 3 && isViewCommand(lastRunCode)) {
          input::pointer.snapPointX = (anchorWorldX + s.offsetX) * s.zoom;
          input::pointer.snapPointY = (anchorWorldY + s.offsetY) * s.zoom;
          // Stands in for a left click, so the loop ends and handleClick takes the chain up at the
          // point just set.
          s.buttonState = 1;
        }
        // A single letter is kept, as it still waits for its second; two characters have had their
        // dispatch and go.
        if (commandBuffer.size() > 1) commandBuffer.clear();
        showEnterCommand();
        idleTimerStart = platform::clock::secondsSinceMidnight();
        if (s.buttonState != 0) break;
      }
      if (platform::clock::secondsSinceMidnight() - idleTimerStart > 900) blankScreen();
      const bool moved = s.cursorX != lastX || s.cursorY != lastY;
      lastX = s.cursorX;
      lastY = s.cursorY;
      linetool::trackPointer();
      // The menu zones are tested only after a move, so a pointer resting in one does not open the
      // menu again and again.
      if (!moved) continue;
      idleTimerStart = platform::clock::secondsSinceMidnight();
      // Menu hot zones: the top row of the pointer's range opens the menu bar, the strip right of
      // the drawing area runs the side menu.
      if (s.cursorY <= 14 && s.cursorX <= s.drawRight) {
        menus::pullDownMenu();
        showEnterCommand();
      } else if (s.cursorX > s.drawRight && s.sideMenuOn == db::kTrue &&
                 input::pointer.typedPointPending != db::kTrue) {
        linetool::breakChain(false);
        menus::sideMenu();
        showEnterCommand();
      }
    }
    // The later test wins when several buttons are down: left and middle together, state 5, count
    // as a middle click.
    if (s.buttonState & 1) s.clickKind = 1;
    if (s.buttonState & 2) s.clickKind = 3;
    if (s.buttonState & 4) s.clickKind = 2;
    // Waiting for the release keeps one long press from being taken as several clicks.
    input::waitRelease();
    if (s.clickKind == 1) {
      linetool::handleClick();
    } else if (s.clickKind == 2) {
      // The chain is ended before cancel resets the line tool, and the prompt is drawn last
      // because cancel blanks its strip.
      linetool::endChain();
      cancel();
      showEnterCommand();
    }
    s.clickKind = 0;
    s.buttonState = 0;
  }
}

}  // namespace commands
