// TP and the text settings: the status fields follow every change.
#include "text/textcommands.h"

#include <cmath>
#include <string>

#include "core/database.h"
#include "ui/menus.h"
#include "core/numbertext.h"
#include "input/typedentry.h"
#include "platform/display.h"
#include "text/placetext.h"
#include "ui/statusfields.h"

namespace text {

void textPlace() {
  namespace d = platform::display;
  const auto& s = db::settings;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(284, s.drawBottom + 21, 500, s.drawBottom + 27, 0);
  d::setWriteMode(mode);
  placeText(0, 0, "", "TP");
  menus::drawUsageText();
}

namespace {

enum class Setting { Size, Angle, Width, Spacing };

void textSettingDialog(Setting which) {
  namespace d = platform::display;
  auto& s = db::settings;
  const char* prompt = which == Setting::Size    ? "Input text size "
                       : which == Setting::Angle ? "Input text angle "
                       : which == Setting::Width ? "Input text width factor "
                                                 : "Input text line spacing ";
  std::string current;
  if (which == Setting::Width) current = "Currrent width =" + numbertext::formatNumber(s.textWidthFactor);
  if (which == Setting::Spacing) current = "Currrent line spacing =" + numbertext::formatNumber(s.textLineSpacing);
  d::setWriteMode(d::WriteMode::Replace);
  if (!current.empty()) d::text(10, s.commandLineY + 24, current, 15);
  std::string entry;
  const bool entered = input::readText(prompt, entry);
  if (!current.empty()) d::text(10, s.commandLineY + 24, current, 0);
  if (!entered) return;
  const float value = static_cast<float>(numbertext::val(entry));
  if (which == Setting::Size && !(value > 0)) return;
  switch (which) {
    case Setting::Size: s.textSize = std::fabs(value) * 0.125f; break;
    case Setting::Angle: s.textAngle = value; break;
    case Setting::Width: s.textWidthFactor = std::fabs(value); break;
    case Setting::Spacing: s.textLineSpacing = std::fabs(value); break;
  }
  // Both fields are written again, whichever setting changed.
  menus::drawTextSizeField();
  menus::drawTextAngleField();
}

}  // namespace

void textSize() { textSettingDialog(Setting::Size); }
void textAngle() { textSettingDialog(Setting::Angle); }
void textWidth() { textSettingDialog(Setting::Width); }
void textLineSpacing() { textSettingDialog(Setting::Spacing); }

}  // namespace text

namespace text {

std::vector<commands::Command> commandRows() {
  using commands::plain;
  return {
      {.code = "TP", .title = "-Text Place", .run = plain<textPlace>, .clearAfter = true},
      {.code = "TZ", .title = "-Text Size", .run = plain<textSize>, .clearAfter = true},
      {.code = "TA", .title = "-Text Angle", .run = plain<textAngle>, .clearAfter = true},
      {.code = "TW", .title = "-Text Width Factor", .run = plain<textWidth>, .clearAfter = true},
      {.code = "TL", .title = "-Text Line Spacing", .run = plain<textLineSpacing>, .clearAfter = true},
      {.code = "BA", .title = "-Block Angle"},
      {.code = "RT", .title = "-Read Text"},
      {.code = "TD", .title = "-Text Date"},
      {.code = "TT", .title = "-Text Time"},
      {.code = "TE", .title = "-Text Erase"},
      {.code = "WE", .title = "-Window Erase"},
      {.code = "EW", .title = "-Erase Window"},
  };
}

}  // namespace text
