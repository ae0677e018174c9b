// The calculator keypad as the screen regeneration draws it, and the cells a click is mapped through.
#include "ui/keypad.h"

#include "core/calculatordisplay.h"
#include "core/database.h"
#include "platform/display.h"

namespace menus {
namespace {
namespace d = platform::display;

std::string shownLine;  // what the display line shows

// The cell edges, which the grid lines of drawKeypad follow: first and last pixel of each column
// (absolute) and of each row (counted from drawBottom).
struct Span {
  int first, last;
};
constexpr Span kColumns[] = {{515, 530}, {531, 546}, {547, 562}, {563, 578}, {579, 610}, {611, 638}};
constexpr Span kRows[] = {{1, 12}, {13, 22}, {23, 32}, {33, 42}, {43, 52}, {53, 62}, {63, 72}};

template <std::size_t N>
int spanIndex(const Span (&spans)[N], int v) {
  for (std::size_t i = 0; i < N; ++i)
    if (v >= spans[i].first && v <= spans[i].last) return static_cast<int>(i) + 1;
  return 0;
}

// The characters that fit between the line's start and the keypad's right edge: a long typed number
// never runs over the frame.
std::string fitting(const std::string& text) { return text.substr(0, (638 - 520 + 1) / 8); }

}  // namespace

void drawKeypad() {
  const auto& s = db::settings;
  const int b = s.drawBottom, bottom = s.screenHeight - 1;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(515, b + 2, 638, s.screenHeight - 10, 1);
  static const char* kRowLabels[] = {"7 8 9 / CL  SIN", "4 5 6 * CE  COS", "1 2 3 - STO TAN",
                                     "0 . = + RCL ATN", "10X CNV 1/X  PI", "X-Y X^2 SQR +-"};
  for (int i = 0; i < 6; ++i) d::text(520, b + 5 + 10 * i, kRowLabels[i], 7);
  d::line(515, b, 515, bottom, 7);
  d::line(639, b, 639, bottom, 7);
  for (int dy : {13, 23, 33, 43, 53, 63}) d::line(515, b + dy, 639, b + dy, 7);
  d::line(515, bottom, 639, bottom, 7);
  for (int x : {531, 547, 563, 579}) d::line(x, b, x, b + 43, 7);
  for (int x : {547, 579}) d::line(x, b + 43, x, b + 63, 7);
  d::line(611, b, 611, b + 63, 7);
  d::line(515, b + 1, 639, b + 1, 15);
  d::setWriteMode(mode);
  drawCalculatorLine(calculator::calculatorDisplay);
}

void drawCalculatorLine(const std::string& text) {
  const auto& s = db::settings;
  const int b = s.drawBottom;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  // The box covers only the lowest rows of the line: the old text is drawn again in colour 0 first, or
  // the tops of its digits would stay under the new ones.
  d::text(520, b + 64, fitting(shownLine), 0);
  d::fillBox(516, b + 69, 638, b + 71, 0);
  d::text(520, b + 64, fitting(text), 15);
  d::setWriteMode(mode);
  shownLine = text;
}

const std::string& calculatorLineText() { return shownLine; }

int keypadCode(int x, int y) {
  const int column = spanIndex(kColumns, x);
  const int row = spanIndex(kRows, y - db::settings.drawBottom);
  return column && row ? column * 10 + row : 0;
}

}  // namespace menus
