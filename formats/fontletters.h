// Characters of other programs' texts in the letters our stroke font has: printable ASCII only.
#pragma once
#include <string>
#include <string_view>

namespace formats::fontletters {

// What the font draws for a Unicode character: the character itself when it is printable ASCII;
// a glyph of the font that looks the same (Cyrillic and Greek capitals such as А, В, Ρ, the
// typographic quotes and dashes, "o" for the degree sign, "+-" for plus-minus, "O" for the
// diameter sign); else the letter without its accent (é e, Ü U, ß ss, Ł L); only then "?".
std::string forCodePoint(char32_t code);

// The next character of a text whose bytes are UTF-8 where they can be, each byte that is not
// part of a UTF-8 sequence being a Windows-1252 character (the code page of older DXF files).
// Advances `at` past it.  `at` must be below text.size().
char32_t nextCodePoint(std::string_view text, std::size_t& at);

}  // namespace formats::fontletters
