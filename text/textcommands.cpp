// TP: the status field makes room while text is typed, and shows the new usage afterwards.
#include "text/textcommands.h"

#include "core/database.h"
#include "platform/display.h"
#include "text/placetext.h"

namespace text {

void textPlace() {
  namespace d = platform::display;
  const auto& s = db::settings;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(284, s.drawBottom + 21, 500, s.drawBottom + 27, 0);
  d::setWriteMode(mode);
  placeText(0, 0, "", "TP");
  db::drawUsageText();
}

}  // namespace text
