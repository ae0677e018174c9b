// The main loop: one thread polls the mouse and the keyboard, opens the menus and hands keys to the dispatcher.
#include "ui/mainloop.h"

#include <cstdio>

#include "core/config.h"
#include "core/database.h"
#include "core/numbertext.h"
#include "core/undo.h"
#include "core/version.h"
#include "core/view.h"
#include "input/commandline.h"
#include "input/pointer.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/mouse.h"
#include "ui/commands.h"
#include "ui/helppage.h"
#include "ui/menus.h"
#include "ui/pointertool.h"
#include "ui/pulldown.h"
#include "ui/sidemenu.h"
#include "ui/undoredo.h"
#include "ui/viewcommands.h"

namespace commands {
namespace {
namespace d = platform::display;
using db::settings;

// The idle blanking: the screen stays dark until the mouse moves or a key is pressed.
void blankScreen() {
  auto& s = settings;
  if (pointerTool().resetForCancel) pointerTool().resetForCancel();
  d::resetClip();
  d::clearScreen(0);
  int x0 = 0, y0 = 0, b = 0;
  input::readMouse(x0, y0, b);
  for (;;) {
    int x, y;
    input::readMouse(x, y, b);
    s.cursorX = x;
    s.cursorY = y;
    if (x != x0 || y != y0 || b != 0) break;
    // Any key wakes the screen, Ctrl+Z and Ctrl+Y too (they undo nothing here).
    if (!input::readCommandKey().empty()) break;
  }
  menus::regenerateScreen("RG");
  input::showEnterCommand();
  idleTimerStart = platform::clock::secondsSinceMidnight();
  s.buttonState = 0;
}

bool chainInProgress() { return pointerTool().inProgress && pointerTool().inProgress(); }

// Where a line chain in progress stands, in world units, so that a view change can take it up again.
struct ChainAnchor {
  bool inProgress;
  float worldX, worldY;
};

ChainAnchor chainAnchor() {
  return {chainInProgress(), view::screenToWorldX(input::pointer.anchorX), view::screenToWorldY(input::pointer.anchorY)};
}

// Only a chain the view change's repaint ended is begun again: one that is still open (ZA with
// nothing to fit, ZL with no view before) would take the click as a zero-length segment.
void takeUpChain(const ChainAnchor& a) {
  if (!a.inProgress || chainInProgress() || settings.clickKind == 3) return;
  input::pointer.snapPointX = view::worldToScreenX(a.worldX);
  input::pointer.snapPointY = view::worldToScreenY(a.worldY);
  settings.buttonState = 1;
}

// The mouse wheel zooms about the pointer; a chain in progress goes on in the new view.
void wheelZoom(int notches) {
  const ChainAnchor anchor = chainAnchor();
  if (view::wheelZoom(notches, settings.cursorX, settings.cursorY)) takeUpChain(anchor);
  input::updateReadout();
  idleTimerStart = platform::clock::secondsSinceMidnight();
}

// A key typed at the command line, or the quit command for the window's close request.
void commandLineKey(const std::string& rawKey) {
  wipeUndoMessage();
  // "?" is no code's first character: before a code it asks for the help page.
  if (rawKey == "?" && commandBuffer.empty()) {
    if (help::showHelpPage()) commandLineKey("QU");
    return;
  }
  if (rawKey == input::kUndoKey || rawKey == input::kRedoKey) {
    if (rawKey == input::kUndoKey) undoLast();
    else redoLast();
    input::showEnterCommand();
    idleTimerStart = platform::clock::secondsSinceMidnight();
    return;
  }
  const ChainAnchor anchor = chainAnchor();
  forgetLastRunCode();
  dispatch(rawKey.size() == 1 ? numbertext::upperCase(rawKey) : rawKey);
  if (rawKey == "\x1b") input::pointer.typedPointPending = db::kFalse;
  input::updateReadout();
  const Command* ran = findCommand(lastRunCode());
  if (ran && ran->viewChange) takeUpChain(anchor);
  if (commandBuffer.size() > 1) commandBuffer.clear();
  input::showEnterCommand();
  idleTimerStart = platform::clock::secondsSinceMidnight();
  endAction();
}

}  // namespace

void titleScreen() {
  const auto& s = settings;
  d::setWriteMode(d::WriteMode::Replace);
  d::clearScreen(7);
  d::text(115, 100, std::string("Korvane v") + version::kVersion, 1, 4);
  d::box(110, 135, 531, 140, 1);
  d::box(0, 0, s.screenRight, s.screenBottom, 1);
  d::box(5, 5, s.screenRight - 5, s.screenBottom - 5, 1);
  d::text(107, 186, numbertext::formatNumber(s.screenWidth) + "x" + numbertext::formatNumber(s.screenHeight), 1);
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
  input::readKey(platform::Poll::InPassing);
}

void screenGeometry(bool itemsJustRead) {
  auto& s = settings;
  std::string error;
  if (!itemsJustRead) config::readDisplayItems(error);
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
  s.screenWidth = d::width();
  s.screenHeight = d::height();
  s.drawBottom = s.screenHeight - 73;
  s.screenBottom = s.screenHeight - 1;
  s.commandLineY = s.screenHeight - 68;
  s.screenRight = s.screenWidth - 1;
  s.drawRight = s.sideMenuOn == db::kTrue ? s.screenWidth - 80 : s.screenWidth - 1;
}

void displayStartup(const std::string& code, bool withTitle) {
  const auto& s = settings;
  const bool programStart = code.empty();
  // At the start the configuration has just been read whole; after an outside program it may have
  // been changed meanwhile.
  screenGeometry(programStart);
  if (programStart && withTitle) titleScreen();
  d::setWriteMode(d::WriteMode::Replace);
  d::clearScreen(0);
  menus::drawFrames();
  if (!platform::mouse::reset()) {
    d::text(10, 100, "System halted, could not find mouse driver ", 14);
    d::text(10, 116, "Load your mouse driver then try again (Press any key)", 14);
    while (input::readKey().empty()) {
    }
    std::fprintf(stderr, "korvane: no mouse driver\n");
    platform::exitProgram(1);
  }
  platform::mouse::setLimitsY(view::kDrawTop, s.drawBottom + 1);
  platform::mouse::setLimitsX(0, s.drawRight);
  platform::mouse::setMickeyRatio(8, 16);
  platform::mouse::setDoubleSpeedThreshold(100);
  input::commandLineText("Enter Command ", 14);
}

[[noreturn]] void mainLoop() {
  auto& s = settings;
  int lastX = -1, lastY = -1;
  // What start-up loaded is where undoing stops.
  forgetFirstRunCode();
  undo::begin();
  for (;;) {
    s.buttonState = 0;
    while (s.buttonState == 0) {
      input::readPointer();
      input::updateReadout();
      // A notch that comes with a press is dropped: the repaint would lose the press.
      if (const int notches = platform::mouse::wheel(); notches != 0 && s.buttonState == 0) {
        wipeUndoMessage();
        wheelZoom(notches);
        endAction();  // a view change: taken in, so that no step after it takes the view back
        if (s.buttonState != 0) break;
      }
      const std::string rawKey = input::takeCloseRequest() ? std::string("QU") : input::readCommandKey();
      if (s.buttonState & 2) {
        s.clickKind = 3;
        wipeUndoMessage();
        dispatch("");
        endAction();
        if (s.buttonState != 0) break;
      }
      if (!rawKey.empty()) {
        commandLineKey(rawKey);
        if (s.buttonState != 0) break;
      }
      if (platform::clock::secondsSinceMidnight() - idleTimerStart > 900) blankScreen();
      const bool moved = s.cursorX != lastX || s.cursorY != lastY;
      lastX = s.cursorX;
      lastY = s.cursorY;
      if (pointerTool().track) pointerTool().track();
      if (!moved) continue;
      idleTimerStart = platform::clock::secondsSinceMidnight();
      // Menu hot zones: the top row of the pointer's range opens the menu bar, the strip right of
      // the drawing area runs the side menu.
      if (s.cursorY <= view::kDrawTop && s.cursorX <= s.drawRight) {
        wipeUndoMessage();
        menus::pullDownMenu();
        input::showEnterCommand();
        endAction();
      } else if (s.cursorX > s.drawRight && s.sideMenuOn == db::kTrue &&
                 input::pointer.typedPointPending != db::kTrue) {
        wipeUndoMessage();
        breakChain(false);
        menus::sideMenu();
        input::showEnterCommand();
        endAction();
      }
    }
    if (s.buttonState & 1) s.clickKind = 1;
    if (s.buttonState & 2) s.clickKind = 3;
    if (s.buttonState & 4) s.clickKind = 2;
    input::waitRelease();
    wipeUndoMessage();
    if (s.clickKind == 1) {
      if (pointerTool().handleClick) pointerTool().handleClick();
      endAction(kSegmentStep);
    } else if (s.clickKind == 2) {
      if (pointerTool().endChain) pointerTool().endChain();
      cancel();
      input::showEnterCommand();
      endAction();
    }
    s.clickKind = 0;
    s.buttonState = 0;
  }
}

}  // namespace commands
