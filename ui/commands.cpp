// The dispatcher: two-letter codes, typed points, the cancel path and the table the program runs with.
#include "ui/commands.h"

#include "core/database.h"
#include "core/numbertext.h"
#include "input/commandline.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"
#include "ui/pointertool.h"

namespace commands {

// Turns keys into command runs: dispatch gathers characters in commandBuffer until there are two,
// looks the pair up in table and calls the row's handler, while digits, a few signs and the arrow
// keys go to typed point entry instead. lastCommand keeps the last complete pair for the space
// bar; ranLast keeps the code of the last row found, which the main loop reads through
// lastRunCode. installCommands has to come before the first dispatch, or no code is found.
std::string commandBuffer;
std::string lastCommand;
double idleTimerStart = 0;

namespace {
namespace d = platform::display;
using db::settings;

std::vector<Command> table;
std::string ranLast;  // the code the dispatcher ran last
std::string ranFirst;
PointerTool tool;

void runTypedPoint(const std::string& key, const std::string& prompt) {
  std::string buffer, code = commandBuffer;
  float x = 0, y = 0;
  db::Flag cancelled = db::kFalse;
  input::editTypedEntry(key, buffer, prompt, code, input::EntryFlags{}, x, y, cancelled);
  if (cancelled == db::kTrue) cancel();
}

}  // namespace

void installCommands(std::vector<Command> rows) { table = std::move(rows); }
const std::vector<Command>& commandTable() { return table; }

const Command* findCommand(const std::string& code) {
  for (const auto& c : table)
    if (code == c.code) return &c;
  return nullptr;
}

const std::string& lastRunCode() { return ranLast; }
void forgetLastRunCode() { ranLast.clear(); }
const std::string& firstRunCode() { return ranFirst; }
void forgetFirstRunCode() { ranFirst.clear(); }

void usePointerTool(const PointerTool& t) { tool = t; }
const PointerTool& pointerTool() { return tool; }
void breakChain(bool keepBand) {
  if (tool.breakChain) tool.breakChain(keepBand);
}

void cancel() {
  auto& s = settings;
  input::eraseCommandLine();
  if (tool.cancel) tool.cancel();
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(1, s.drawBottom + 2, 279, s.screenBottom - 1, 0);
  d::setWriteMode(mode);
  commandBuffer.clear();
  // A cancelled command is no view change the main loop should carry a chain across.
  ranLast.clear();
  input::clearSnap();
  s.clickKind = 0;
  s.buttonState = 0;
  input::pointer.typedPointPending = db::kFalse;
  input::releasePointerLimit();
  d::resetClip();
}

void dispatch(const std::string& key) {
  auto& s = settings;
  if (s.clickKind == 3) {
    input::nearestPointCommand();
    return;
  }
  if (key == "\x1b") {
    cancel();
    return;
  }
  const unsigned char first = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
  if (key.size() == 1 && ((first >= '0' && first <= '9') || first == '-' || first == '.' || first == '/') &&
      commandBuffer != "C") {
    runTypedPoint(key, "x,y " + key);
    return;
  }
  if (key == "=" && commandBuffer != "S") {
    runTypedPoint(key, "x,y =");
    return;
  }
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
  if (commandBuffer.size() >= 3) commandBuffer = key;
  if (key == " ") commandBuffer = lastCommand;
  input::showCommandLine(commandBuffer);
  if (commandBuffer.size() != 2) return;
  commandBuffer = numbertext::upperCase(commandBuffer);
  lastCommand = commandBuffer;
  const Command* c = findCommand(commandBuffer);
  if (!c) return;
  const std::string code = c->code;
  const bool showTitle = (!c->titleOnlyWithLines || s.lineCount > 0) && !c->ownTitle;
  input::showCommandLine(code + (showTitle ? c->title : ""));
  ranLast = code;
  if (ranFirst.empty()) ranFirst = code;
  if (!c->run) return;  // not built yet: the title is all it does
  if (c->endsChain) breakChain(false);
  c->run(code);
  if (c->clearAfter) {
    input::clearMessageArea();
    input::forgetCommandLine();
  }
}

}  // namespace commands
