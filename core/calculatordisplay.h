// The calculator's display text, kept on the ground floor so that the typed-entry editor can insert it.
#pragma once
#include <string>

namespace calculator {

// The text of the last result; "=" in a typed entry inserts it.  Empty at start.
extern std::string calculatorDisplay;

}  // namespace calculator
