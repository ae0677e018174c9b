// The calculator's display text.
#include "core/calculatordisplay.h"

namespace calculator {

std::string calculatorDisplay;

}  // namespace calculator
