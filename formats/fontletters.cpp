// Characters of other programs' texts in the letters our stroke font has: look-alikes, letters without accents, "?".
#include "formats/fontletters.h"

#include <array>

namespace formats::fontletters {
namespace {

// U+00A0..U+00FF, each as the font writes it.
const std::array<const char*, 96> kLatin1 = {
    " ", "!", "c", "L", "?", "Y", "|", "S", "\"", "(C)", "a", "<<", "-", "-", "(R)", "-",
    "o", "+-", "2", "3", "'", "u", "P", ".", ",", "1", "o", ">>", "1/4", "1/2", "3/4", "?",
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "Th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "/", "o", "u", "u", "u", "u", "y", "th", "y"};

// U+0100..U+017F: the base letter of each (the ligatures apart).
constexpr std::string_view kLatinExtendedA =
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "IiJjJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";

// Windows-1252 bytes 0x80..0x9F as Unicode (0 where the code page has none).
constexpr std::array<char32_t, 32> kWindows1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Cyrillic capitals (U+0410..U+042F) and small letters (U+0430..U+044F), Greek capitals
// (U+0391..U+03A9) and small letters (U+03B1..U+03C9): the Latin letter each looks like, "?"
// where none does.
constexpr std::string_view kCyrillicCapitals = "A?B??E????K?MHO?PCTY?X??????????";
constexpr std::string_view kCyrillicSmall = "a????e????????o?pc?y?x??????????";
constexpr std::string_view kGreekCapitals = "AB??EZH?IK?MN?O?P??TY?X??";
constexpr std::string_view kGreekSmall = "a???????ik?uv?o?p?????x??";

}  // namespace

std::string forCodePoint(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  if (c >= 0xA0 && c <= 0xFF) return kLatin1[c - 0xA0];
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x132) return "IJ";
    if (c == 0x133) return "ij";
    if (c == 0x152) return "OE";
    if (c == 0x153) return "oe";
    return std::string(1, kLatinExtendedA[c - 0x100]);
  }
  if (c == 0x192) return "f";
  if (c >= 0x410 && c <= 0x42F) return std::string(1, kCyrillicCapitals[c - 0x410]);
  if (c >= 0x430 && c <= 0x44F) return std::string(1, kCyrillicSmall[c - 0x430]);
  switch (c) {
    case 0x401: return "E";  // Ё
    case 0x451: return "e";
    case 0x405: return "S";
    case 0x455: return "s";
    case 0x406: case 0x407: return "I";
    case 0x456: case 0x457: return "i";
    case 0x408: return "J";
    case 0x458: return "j";
  }
  if (c >= 0x391 && c <= 0x3A9) return std::string(1, kGreekCapitals[c - 0x391]);
  if (c >= 0x3B1 && c <= 0x3C9) return std::string(1, kGreekSmall[c - 0x3B1]);
  switch (c) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: return "-";
    case 0x2018: case 0x2019: case 0x201A: case 0x2032: case 0x02B9: case 0x2039: return c == 0x2039 ? "<" : "'";
    case 0x203A: return ">";
    case 0x201C: case 0x201D: case 0x201E: case 0x2033: return "\"";
    case 0x2026: return "...";
    case 0x2022: case 0x2219: case 0x22C5: return ".";
    case 0x2020: return "+";
    case 0x02C6: return "^";
    case 0x02DC: case 0x223C: case 0x2248: return "~";
    case 0x2030: return "%o";
    case 0x20AC: return "EUR";
    case 0x2122: return "TM";
    case 0x2205: case 0x2300: return "O";  // the diameter sign
    case 0x00D8: return "O";
    case 0x2264: return "<=";
    case 0x2265: return ">=";
    case 0x2260: return "/=";
    case 0x2044: case 0x2215: return "/";
    case 0x2217: return "*";
    case 0x00A0: case 0x2002: case 0x2003: case 0x2009: case 0x202F: return " ";
  }
  return "?";
}

char32_t nextCodePoint(std::string_view t, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
  const unsigned char c = byte(at);
  if (c < 0x80) {
    ++at;
    return c;
  }
  // A UTF-8 sequence of two to four bytes, shortest form only.
  int more = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
  if (c >= 0xF5) more = 0;
  if (more > 0 && at + static_cast<std::size_t>(more) < t.size()) {
    char32_t code = c & (0x3F >> more);
    bool ok = true;
    for (int k = 1; k <= more && ok; ++k) {
      const unsigned char b = byte(at + static_cast<std::size_t>(k));
      ok = (b & 0xC0) == 0x80;
      code = code << 6 | (b & 0x3F);
    }
    const char32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
    if (ok && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
      at += static_cast<std::size_t>(more) + 1;
      return code;
    }
  }
  ++at;
  if (c < 0xA0) {
    const char32_t w = kWindows1252[c - 0x80];
    return w ? w : U'?';
  }
  return c;
}

}  // namespace formats::fontletters
