// Layers and line types: layer select and hide, the line type of new lines.
#include "tools/layers.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/database.h"
#include "core/numbertext.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/display.h"
#include "ui/menus.h"
#include "ui/statusfields.h"

namespace tools {
namespace {
namespace d = platform::display;
using db::settings;

// One scan over slots 1..count: each hidden slot is exchanged with the front position, which then
// advances, so the hidden ones keep their order.
template <typename Hidden, typename Exchange>
void gather(int count, Hidden hidden, Exchange exchange) {
  // Slots below front are the hidden ones found so far, and front never passes i. With b and d
  // hidden, A b C d becomes b A C d and then b d C A: the hidden keep their order, the shown may
  // not.
  int front = 1;
  for (int i = 1; i <= count; ++i) {
    if (!hidden(i)) continue;
    if (i != front) exchange(i, front);
    ++front;
  }
}

// A slot's fields lie at the same index in each column, so a caller must exchange all columns of a
// table or items would mix their data.
template <typename Column>
void exchangeSlots(int a, int b, std::initializer_list<Column*> columns) {
  for (auto* c : columns) std::swap((*c)[static_cast<std::size_t>(a)], (*c)[static_cast<std::size_t>(b)]);
}

// Every line, stroke and circle whose layer number is n takes the layer `change` gives it.
template <typename Change>
void changeLayers(Change change) {
  // The change function gets the signed number, negative meaning hidden, and must deal with both
  // signs itself.
  auto& s = settings;
  for (int i = 1; i <= s.lineCount; ++i) db::lines.layer[i] = change(db::lines.layer[i]);
  if (s.textStrokeCount > 0) {
    db::StrokeColumns t;
    for (int i = 1; i <= s.textStrokeCount; ++i) t.layer[i] = change(t.layer[i]);
  }
  // Circle layers are 16-bit integers, which a float holds exactly, so the round trip loses
  // nothing.
  for (int i = 1; i <= s.circleCount; ++i)
    db::circles.layer[i] = static_cast<std::int16_t>(change(static_cast<float>(db::circles.layer[i])));
}

void drawLineTypeStatus() {
  const auto& s = settings;
  // The box needs Replace mode; the caller's mode is put back afterwards.
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(284, s.drawBottom + 2, 514, s.drawBottom + 11, 0);
  d::setWriteMode(mode);
  menus::drawLineTypeField();
}

}  // namespace

void gatherHidden() {
  auto& s = settings;
  auto& L = db::lines;
  gather(
      s.lineCount, [&](int i) { return L.layer[i] < 0; },
      [&](int a, int b) { exchangeSlots(a, b, {&L.x1, &L.y1, &L.x2, &L.y2, &L.attr, &L.layer}); });
  if (s.textStrokeCount > 0) {
    db::StrokeColumns t;
    gather(
        s.textStrokeCount, [&](int i) { return t.layer[i] < 0; },
        [&](int a, int b) { exchangeSlots(a, b, {&t.x1, &t.y1, &t.x2, &t.y2, &t.layer}); });
  }
  auto& C = db::circles;
  gather(
      s.circleCount, [&](int i) { return C.layer[i] < 0; },
      [&](int a, int b) {
        exchangeSlots(a, b, {&C.cx, &C.cy, &C.radius});
        // exchangeSlots takes columns of one type only, so the integer layer is swapped
        // separately, keeping it with its circle.
        std::swap(C.layer[a], C.layer[b]);
      });
}

void lineType() {
  auto& s = settings;
  s.drawingChanged = db::kTrue;
  const std::string prompt = "(0)=solide, (1)=dashed (L)=like";
  input::showPrompt(prompt);
  std::string key;
  for (;;) {
    key = input::readKey();
    if (key == "\x1b" || key == "0" || key == "1" || key == "L" || key == "l") break;
  }
  if (key == "\x1b") {
    input::wipePrompt(prompt);
    return;
  }
  // Starts from the present type, which is what remains when the pick yields no line.
  bool dashed = s.currentLineType != 0;
  if (key == "0" || key == "1") {
    dashed = key == "1";
  } else {
    input::wipePrompt(prompt);
    std::string pickPrompt = "Line type like what?";
    int index = 0;
    float px = 0, py = 0;
    db::Flag cancelled = db::kFalse;
    input::pickObject(index, px, py, pickPrompt, 0, cancelled);
    // A cancelled pick, or none to pick, leaves the type as it was.
    if (cancelled != db::kTrue && index > 0) {
      const float attr = db::lines.attr[index];
      // The whole part of attr is the colour and the fraction the line type: 3.204 is a dashed
      // line in colour 3, 3.0 a solid one.
      dashed = attr - std::floor(attr) != 0.0f;
    }
  }
  s.currentLineType = dashed ? 204 : 0;
  menus::drawLineTypeField();
  input::wipePrompt(prompt);
}

void layerCommand(const std::string& code) {
  auto& s = settings;
  s.drawingChanged = db::kTrue;
  const bool hide = code == "LH";
  const std::string hint = "500 to Unhide all";
  const auto say = [&](const std::string& text, int colour) {
    const auto mode = d::writeMode();
    d::setWriteMode(d::WriteMode::Replace);
    d::text(10, s.commandLineY + 16, text, colour);
    d::setWriteMode(mode);
  };
  if (hide) say(hint, 15);
  std::string text;
  const bool entered = input::readNumberText(hide ? "Select layer to hide " : "Select current layer ", text);
  if (hide) say(hint, 0);
  if (!entered) return;
  const int n = numbertext::roundEven(std::fabs(numbertext::val(text)));
  if (hide && n == s.currentLayer) {
    input::beepLong();
    input::flashMessage(10, s.commandLineY + 8, "Cannot hide current layer", 14, 1);
    return;
  }
  const float layer = static_cast<float>(n);
  if (!hide) {
    changeLayers([&](float v) { return std::fabs(v) == layer ? layer : v; });
    if (n > 0 && n < 500) s.currentLayer = n;
  } else if (n > 0 && n < 500) {
    changeLayers([&](float v) { return std::fabs(v) == layer ? -v : v; });
  } else if (n == 500) {
    changeLayers([](float v) { return std::fabs(v); });
  }
  gatherHidden();
  menus::regenerateScreen("RD");
  drawLineTypeStatus();
}

// LS and LH share a handler that tells them apart by the code it receives; lineType takes no
// argument and so goes through plain.
std::vector<commands::Command> layerRows() {
  return {
      {.code = "LT", .title = "-Line Type", .run = commands::plain<lineType>, .clearAfter = true},
      {.code = "LS", .title = "-Layer Select", .run = layerCommand, .clearAfter = true, .endsChain = true},
      {.code = "LH", .title = "-Layer Hide", .run = layerCommand, .clearAfter = true, .endsChain = true},
  };
}

}  // namespace tools
