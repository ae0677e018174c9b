// Undo and redo at the command line, over the undo store of the drawing core.
#include "ui/undoredo.h"

#include <optional>

#include "core/database.h"
#include "core/undo.h"
#include "input/commandline.h"
#include "input/pointer.h"
#include "ui/commands.h"
#include "ui/menus.h"
#include "ui/pointertool.h"

namespace commands {
namespace {

std::string shownMessage;  // what the message area shows of the last undo or redo

void say(const std::string& text) {
  wipeUndoMessage();
  input::showPrompt(text);
  shownMessage = text;
}

void stepAcross(bool back) {
  const auto& tool = pointerTool();
  // An open chain ends first: its band and its double-line segments still waiting to be settled
  // belong to the step about to go.
  if ((tool.inProgress && tool.inProgress()) || db::settings.doubleLineMode == db::kTrue) {
    if (tool.endChain) tool.endChain();
  }
  input::eraseCommandLine();
  commandBuffer.clear();
  endAction();
  const std::optional<std::string> label = back ? undo::undoStep() : undo::redoStep();
  if (!label) {
    say(back ? "Nothing to undo" : "Nothing to redo");
    input::beepLong();
    return;
  }
  // The view stays as it is, unless the step itself had moved it (a load, DZ): a repaint shows the
  // drawing as it now stands, status fields included.
  menus::regenerateScreen("RG");
  // Unsaved work, for QU and the recovery files; the disk method's swap writes during the repaint
  // clear the flag, so it is set once the repaint is done.
  db::settings.drawingChanged = db::kTrue;
  input::forgetCommandLine();
  shownMessage.clear();
  say((back ? "Undone: " : "Redone: ") + *label);
}

}  // namespace

void endAction(const std::string& label) {
  std::string name = label;
  if (name.empty() && !firstRunCode().empty()) {
    const Command* c = findCommand(firstRunCode());
    name = c ? std::string(c->code) + c->title : firstRunCode();
  }
  forgetFirstRunCode();
  undo::closeStep(name);
}

void undoLast() { stepAcross(true); }
void redoLast() { stepAcross(false); }

void wipeUndoMessage() {
  if (shownMessage.empty()) return;
  input::wipePrompt(shownMessage);
  shownMessage.clear();
}

}  // namespace commands
