// The keyboard: DOS-style keys, programmable function keys and the Ctrl state.
#pragma once
#include <string>

#include "platform/poll.h"

namespace platform::keyboard {

using platform::Poll;

// One key without waiting: "" when none, one character, or an extended key as a zero byte
// followed by the scan code (72 up, 75 left, 77 right, 80 down, 59..68 F1..F10, 83 Delete).
std::string readKey(Poll poll = Poll::UsersTurn);
// Makes function key n (1..10) deliver the characters of text as if typed.
void programFunctionKey(int n, const std::string& text);
bool ctrlHeld();

}  // namespace platform::keyboard
