// Messages that wait for a key: what the user must see before the command goes on or ends.
#include "files/messagearea.h"

#include "core/database.h"
#include "input/pointer.h"
#include "platform/display.h"

namespace files {

std::string waitKey() {
  for (;;) {
    const std::string k = input::readKey();
    if (!k.empty()) return k;
  }
}

void tellUntilKey(int row, const std::string& text, int colour) {
  namespace d = platform::display;
  const int y = db::settings.commandLineY + row;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::text(10, y, text, colour);
  waitKey();
  d::text(10, y, text, 0);
  d::setWriteMode(mode);
}

}  // namespace files
