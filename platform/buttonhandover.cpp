// Button changes, one per mouse read.
#include "platform/buttonhandover.h"

#include "platform/devices.h"

namespace platform {

void ButtonHandover::hostBecomes(int buttons) {
  if (buttons == host) return;
  host = buttons;
  if (pending.size() >= kMaxPending) pending.clear();
  pending.push_back(buttons);
}

void ButtonHandover::handOver(Device device) {
  auto& m = devices::mouse();
  if (device == Device::Mouse) {
    // This read returns whatever an earlier poll gave; only when that was nothing may it take more.
    if (!changeUnseen && !pending.empty()) {
      m.buttons = pending.front();
      pending.pop_front();
    }
    changeUnseen = false;
  } else if (!changeUnseen && !pending.empty()) {
    m.buttons = pending.front();
    pending.pop_front();
    changeUnseen = true;
  }
}

}  // namespace platform
