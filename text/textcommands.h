// The text commands built so far: TP, placing typed text.
#pragma once

namespace text {

// TP: interactive text entry at a located point, with the usage status rewritten afterwards.
void textPlace();

// TZ, TA, TW and TL: one value read on the command line; the status fields show the result.
void textSize();
void textAngle();
void textWidth();
void textLineSpacing();

}  // namespace text
