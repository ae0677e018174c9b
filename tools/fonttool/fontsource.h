// Reads the readable glyph source (data/font.glyphs) and builds the 60-byte records of text.fnt.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fonttool {

constexpr int kFirstCode = 1;
constexpr int kLastCode = 126;
constexpr int kStepsPerGlyph = 20;
constexpr std::size_t kRecordSize = 3 * kStepsPerGlyph;  // pen codes, x digits, y digits
constexpr std::size_t kFontSize = kRecordSize * kLastCode;
constexpr char kEndCode = 27;  // Escape: the glyph ends here
constexpr char kDrawCode = 'D';
constexpr char kMoveCode = 'M';
constexpr int kMinCoordinate = 1;  // digit "0"
constexpr int kMaxCoordinate = 10;  // digit "9"
// The advance is 7.6 glyph units; a stroke beyond x = 7 would run into the next character.
constexpr int kMaxX = 7;

// Glyph coordinates as a designer thinks of them: 1..10, x along the text, y up from the line.
struct Step {
  char pen = kMoveCode;  // kMoveCode or kDrawCode
  int x = 0;
  int y = 0;
  bool operator==(const Step&) const = default;
};

struct Glyph {
  int code = 0;
  int line = 0;  // line of the "glyph" header in the source, for messages
  std::vector<Step> steps;
};

// Either the glyphs of the source or, when it breaks a rule, the one message that says where.
struct Source {
  std::vector<Glyph> glyphs;
  std::string error;  // empty when the source is usable
  bool ok() const { return error.empty(); }
};

// sourceName only appears in messages ("font.glyphs:12: ...").
Source parseSource(std::string_view text, std::string_view sourceName);

using Record = std::array<char, kRecordSize>;

// One record: a glyph of fewer than 20 steps gets the end code in the step after its last,
// one of exactly 20 steps has none (the reader stops after step 20).  Unused steps hold the end
// code with digits "0".  The glyph must already have passed parseSource's checks.
Record buildRecord(const Glyph& glyph);
// The record of a code without a glyph: no strokes at all.
Record emptyRecord();

// The whole text.fnt image: record n at byte (n - 1) * 60 for n = 1..126.
std::string buildFont(const std::vector<Glyph>& glyphs);

// The steps a reader of text.fnt takes from a record, in glyph coordinates: it stops at the end
// code or after step 20, any character other than a digit counts as digit 0, and any pen code
// other than "D" (and the end code) moves.
std::vector<Step> decodeRecord(std::string_view record);

}  // namespace fonttool
