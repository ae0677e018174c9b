// The typed-entry editor: keys become a point offset, a number or a piece of text.
#pragma once
#include <string>

#include "core/database.h"

namespace input {

struct EntryFlags {
  db::Flag noParse = db::kFalse;      // -1: return the raw text only
  db::Flag keepPointer = db::kFalse;  // -1: do not move the mouse pointer to the result
  db::Flag number = db::kFalse;       // -1: the raw text is read as a number (VAL)
};

// key: the keystroke that started the entry ("" for none).  On Enter the buffer is parsed into the
// offsets x, y (world units, y upward) and, for a point, nextPoint, the cursor and a simulated left
// click; cancelled receives -1 on Escape.  Returns true when a point was placed.  Enter on an entry
// with a figure single precision cannot hold (a parsed one, or a raw one with `number` set) is refused
// like a typing error: the refusal tone, and the entry stays open to be mended or escaped.
bool editTypedEntry(const std::string& key, std::string& buffer, std::string prompt, std::string& commandCode,
                    EntryFlags flags, float& x, float& y, db::Flag& cancelled);

// Raw text under a prompt (the entry in noParse mode); false when Escape cancelled it.
bool readText(const std::string& prompt, std::string& text, const std::string& firstKey = "");
// A number under a prompt: VAL of the text (always one a float holds); false when cancelled.
bool readNumber(const std::string& prompt, float& value, const std::string& firstKey = "");
// The same keeping the raw text, for a prompt that also takes a letter ("L" for like) or looks at the text.
bool readNumberText(const std::string& prompt, std::string& text, const std::string& firstKey = "");

}  // namespace input
