// Undo and redo at the command line (Ctrl+Z, Ctrl+Y), and the ends of the user's actions that make the steps.
#pragma once
#include <string>

namespace commands {

// What the message area calls a step of the line tool.
inline constexpr const char* kSegmentStep = "Line segment";

// One thing the user did has ended: a change of the drawing becomes a step, named after the command
// the dispatcher ran first for it (code and title, as the command line shows them), or after `label`
// when one is given; a change with neither is taken in without a step.
void endAction(const std::string& label = "");

// Ctrl+Z and Ctrl+Y at "Enter Command": a line chain in progress ends first, as the middle button ends
// it; then the newest step is taken back (given again), the screen repainted in the current view, and
// the message area says "Undone: " or "Redone: " and the step's name.  With none: a refusal beep and
// "Nothing to undo" ("Nothing to redo").
void undoLast();
void redoLast();

// Takes the last undo or redo message away, before anything else writes in the message area.
void wipeUndoMessage();

}  // namespace commands
