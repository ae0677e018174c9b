// The text commands built so far: TP, placing typed text.
#pragma once

namespace text {

// TP: interactive text entry at a located point, with the usage status rewritten afterwards.
void textPlace();

}  // namespace text
