// The undo store: each change to the drawing kept as the slots and settings it altered, to be taken back and given again.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace undo {

// The store holds no more than this; the oldest steps go first.  A step that replaces a full
// drawing holds about 0.3 MB (0.5 MB when the strokes share the line capacity), so 100 of them fit.
constexpr std::size_t kDefaultByteLimit = std::size_t{64} << 20;

// Forgets every step and takes the drawing as it stands as the one the next step starts from.
// Also taken afresh by itself when the memory method in force changes under it (a failed swap store
// that fell back to RAM).
void begin();

// Called once the program has done one thing the user asked (a command, a click of the line tool):
// when the drawing differs from the one the last call left, the difference becomes a step named
// `label` and the steps that could be redone are dropped.  The drawing is its tables' live slots,
// the block lines and directory, the counts and the current layer; with them a step keeps whatever
// else changed that the drawing carries (the erased lines above the count, the capacities, the text
// settings a load sets, the view a load or DZ left, the drawing's name).  A change of those alone,
// or a change with an empty label, is taken in without a step: the view commands, the settings.
// Returns whether a step was kept.
bool closeStep(const std::string& label);

// Takes back the newest step (or gives back the newest step taken back), putting the tables and
// settings as they were; returns its label, nothing when there is no step.  The caller repaints.
std::optional<std::string> undoStep();
std::optional<std::string> redoStep();

std::size_t undoSteps();
std::size_t redoSteps();
// What the steps hold, in bytes, and what the copy of the drawing the next step is compared with
// holds besides.
std::size_t bytesHeld();
std::size_t pictureBytes();
void setByteLimit(std::size_t bytes);

}  // namespace undo
