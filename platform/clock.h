// Clock and sound: date and time texts, seconds since midnight, timed waits and the beep.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform::clock {

std::string dateText();  // "MM-DD-YYYY"
std::string timeText();  // "HH:MM:SS"
double secondsSinceMidnight();
// Waits whole seconds, ended early by a key (the key stays unread).
void waitSeconds(int seconds);

}  // namespace platform::clock

namespace platform::sound {

void beep(int frequency, int ticks);
// Every beep so far as (frequency, ticks), for the replay dump.
const std::vector<std::pair<int, int>>& history();

}  // namespace platform::sound
