// The text commands: TP, the text settings and BA, text from a file, the date and the time, and the
// window erase commands TE, WE and EW.
#pragma once
#include <string>
#include <vector>

#include "ui/commands.h"

namespace text {

// The angle, in degrees counter-clockwise on the screen, at which blocks are placed; set by BA.
extern float blockAngle;

// TP: interactive text entry at a located point, with the usage status rewritten afterwards.
void textPlace();

// TZ, TA, BA, TW and TL: one value read on the command line under the code's prompt; the text size and
// angle fields show the result.
void textSettingDialog(const std::string& code);

// RT, TD and TT: a located point, then the lines of a text file, "DATE: " and the date, or "TIME: " and
// the time placed there.
void placeTextFromSource(const std::string& code);

// The rows of the text commands in the command table.
std::vector<commands::Command> commandRows();

}  // namespace text
