// The text commands built so far: TP, placing typed text.
#pragma once
#include <vector>

#include "ui/commands.h"

namespace text {

// TP: interactive text entry at a located point, with the usage status rewritten afterwards.
void textPlace();

// TZ, TA, TW and TL: one value read on the command line; the status fields show the result.
void textSize();
void textAngle();
void textWidth();
void textLineSpacing();

// The rows of the text commands in the command table.
std::vector<commands::Command> commandRows();

}  // namespace text
