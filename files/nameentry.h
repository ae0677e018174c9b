// The pieces the file commands' dialogues share: messages, the pointer's return and the name rules.
#pragma once
#include <string>

namespace files {

// Text at a pixel position in replace mode.
void say(int x, int y, const std::string& text, int colour);
// The pointer back to the middle of the drawing area, with the read-out following it.
void pointerToMiddle();
// A name error: beep, the message for 4 seconds (or until a key), then it is removed.
void nameError(const std::string& message);
// A DOS name without its extension: capitals, digits, "_" and "-" only.
bool legalBareName(const std::string& bare);
// The name entry of the saving commands (DS, BS, ST, DF): "File name " asked until something is
// typed or there is a drawing name to fall back on, with the hint "Enter saves as (NAME)" shown
// while asking when `showHint` and there is a name.  A typed extension is dropped together with any
// directory; the bare name must be at most 8 legal letters (the error is shown).  False when the
// command ends; otherwise `entry` is the name as typed (empty: the drawing's name).
bool enterSaveName(bool showHint, std::string& entry);
// The saving commands' question before a file is replaced: "(FILE) exists, overwrite?" in the
// prompt row until one key, then removed.  True when the key is Y or O.
bool overwriteAnswered(const std::string& file);

}  // namespace files
