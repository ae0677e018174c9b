// The typed-entry editor: a one-line editor on the prompt row that polls the keyboard only.
#include "input/typedentry.h"

#include "core/numbertext.h"
#include "input/pointer.h"
#include "input/typedparse.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "core/calculatordisplay.h"
#include "input/commandline.h"

namespace input {

bool editTypedEntry(const std::string& key, std::string& buffer, std::string prompt, std::string& commandCode,
                    EntryFlags flags, float& x, float& y, db::Flag& cancelled) {
  auto& s = db::settings;
  bool arrowMode = false;
  if (prompt.rfind("arrowkey", 0) == 0) {
    prompt = prompt.substr(8);
    arrowMode = true;
  }
  const std::string arrowPrompt = prompt;
  buffer = key;
  // Counts the characters typed so far; Backspace below the start only beeps.
  int counter = key.empty() ? 0 : 1;
  std::string pending;
  if (!prompt.empty() && prompt.back() == '=' && commandCode != "S") {
    prompt.resize(prompt.size() - 1);
    buffer.clear();
    // The "=" that opened the entry is no character of it: Backspace stops at the prompt.
    counter = 0;
    pending.assign(1, '=');
  } else {
    showPrompt(prompt);
  }
  cancelled = db::kFalse;
  for (;;) {
    std::string k = pending;
    pending.clear();
    if (k.empty()) k = readKey();
    if (k.empty()) continue;
    ++counter;
    if (k == "=") {
      wipePrompt(prompt);
      prompt += calculator::calculatorDisplay;
      buffer += calculator::calculatorDisplay;
      counter += static_cast<int>(calculator::calculatorDisplay.size()) - 1;
      showPrompt(prompt);
      cancelled = db::kFalse;
      continue;
    }
    if (k == "\r") {
      const bool unfit = flags.noParse == db::kTrue
                             ? flags.number == db::kTrue && !numbertext::valFitsSingle(buffer)
                             : typedparse::parse(buffer, arrowMode, arrowPrompt, commandCode, s.zoom, pointer.anchorX,
                                                 pointer.anchorY)
                                   .refused;
      if (unfit) {
        --counter;
        beepLong();
        continue;
      }
      wipePrompt(prompt);
      break;
    }
    if (k == "\b") {
      wipePrompt(prompt);
      counter -= 2;
      if (counter < 0) {
        counter = 0;
        beepLong();
      } else if (!prompt.empty()) {
        prompt.pop_back();
      }
      showPrompt(prompt);
      if (buffer.size() <= 1) buffer.clear();
      else buffer.pop_back();
      continue;
    }
    if (k == "\x1b") {
      wipePrompt(prompt);
      input::eraseCommandLine();
      buffer.clear();
      commandCode.clear();
      pointer.typedPointPending = db::kFalse;
      cancelled = db::kTrue;
      return false;
    }
    if (k.size() != 1 || static_cast<unsigned char>(k[0]) < 32 || static_cast<unsigned char>(k[0]) > 126) {
      --counter;  // keys with no character (extended keys) are not part of an entry
      continue;
    }
    wipePrompt(prompt);
    prompt += k;
    buffer += k;
    showPrompt(prompt);
    cancelled = db::kFalse;
  }
  if (flags.noParse == db::kTrue) return false;
  const typedparse::TypedResult r =
      typedparse::parse(buffer, arrowMode, arrowPrompt, commandCode, s.zoom, pointer.anchorX, pointer.anchorY);
  x = r.x;
  y = r.y;
  if (!r.pointPlaced) return false;
  pointer.nextX = r.nextX;
  pointer.nextY = r.nextY;
  s.cursorX = r.cursorX;
  s.cursorY = r.cursorY;
  pointer.typedPointPending = db::kTrue;
  if (flags.keepPointer != db::kTrue) setPointer(s.cursorX, s.cursorY);
  s.buttonState = 1;
  return true;
}

namespace {

bool readRaw(const std::string& prompt, std::string& text, const std::string& firstKey, bool number) {
  std::string code = "  ";
  float x = 0, y = 0;
  db::Flag cancelled = db::kFalse;
  EntryFlags flags;
  flags.noParse = db::kTrue;
  flags.number = number ? db::kTrue : db::kFalse;
  editTypedEntry(firstKey, text, prompt + firstKey, code, flags, x, y, cancelled);
  return cancelled != db::kTrue;
}

}  // namespace

bool readText(const std::string& prompt, std::string& text, const std::string& firstKey) {
  return readRaw(prompt, text, firstKey, false);
}

bool readNumber(const std::string& prompt, float& value, const std::string& firstKey) {
  std::string text;
  if (!readRaw(prompt, text, firstKey, true)) return false;
  value = static_cast<float>(numbertext::val(text));
  return true;
}

bool readNumberText(const std::string& prompt, std::string& text, const std::string& firstKey) {
  return readRaw(prompt, text, firstKey, true);
}

}  // namespace input
