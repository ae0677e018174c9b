// Parsing of the glyph source and building of the fixed 60-byte text.fnt records.
#include "tools/fonttool/fontsource.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/littleendian.h"

namespace fonttool {
namespace {

// Turns the readable glyph source into fixed-size font records and reads such a record back into
// steps. Parser walks the text line by line, gathers steps in one open glyph and moves it to the
// result at its "end"; the first broken rule empties the result, sets the message and stops the
// walk. buildFont then writes a record for each code in ascending order, using an empty glyph
// where none was defined. Single records and the whole image share appendRecord, so the layout is
// decided in one place. Parsing must come first, because digitOf does no range check.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // Trailing blanks leave i and j both at the end, so no empty word is stored and callers may
    // read front() of a word.
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

std::optional<int> parseInt(std::string_view s) {
  int value = 0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, value);
  // The whole word must be used up: "12a", "+5", an empty word and a value too big for int all
  // give nullopt.
  if (ec != std::errc() || ptr != end || s.empty()) return std::nullopt;
  return value;
}

// Also called for codes that failed the range check, so only 33..126 are shown as a character: 65
// gives "glyph 65 'A'", 200 just "glyph 200".
std::string glyphName(int code) {
  std::string name = "glyph " + std::to_string(code);
  if (code == 32) name += " (space)";
  else if (code > 32 && code < 127) name += std::string(" '") + static_cast<char>(code) + "'";
  return name;
}

// The three control codes that the text entry itself feeds through the font: a stroke in one of
// them would be drawn every time the key is pressed.
bool mustStayEmpty(int code) { return code == 8 || code == 13 || code == 27; }

// Serves one text only, since run moves source_ out. A glyph stays in open_ from its header to its
// "end" and joins source_.glyphs only then.
class Parser {
 public:
  explicit Parser(std::string_view name) : name_(name) {}

  Source run(std::string_view text) {
    int lineNo = 0;
    std::size_t pos = 0;
    // With <=, a text ending in a newline gets one last empty line, which handleLine ignores; an
    // empty text takes the same path.
    while (pos <= text.size() && source_.ok()) {
      std::size_t eol = text.find('\n', pos);
      if (eol == std::string_view::npos) eol = text.size();
      std::string_view line = text.substr(pos, eol - pos);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++lineNo;
      handleLine(line, lineNo);
      if (eol == text.size()) break;
      pos = eol + 1;
    }
    if (source_.ok() && open_)
      fail(open_->line, *open_, "no \"end\" before the end of the file");
    return std::move(source_);
  }

 private:
  void handleLine(std::string_view line, int lineNo) {
    const auto words = splitWords(line);
    // A comment needs # at the start of the line's first word; a # after steps reaches addStep and
    // is refused.
    if (words.empty() || words[0].front() == '#') return;
    if (words[0] == "glyph") return openGlyph(words, lineNo);
    if (!open_) return failAt(lineNo, "expected \"glyph CODE\" but found \"" + std::string(words[0]) + "\"");
    if (words[0] == "end") {
      if (words.size() != 1) return fail(lineNo, *open_, "nothing may follow \"end\" on its line");
      source_.glyphs.push_back(std::move(*open_));
      // Moving the glyph out leaves the optional engaged, so without this reset the next header
      // would be refused as following an unfinished glyph.
      open_.reset();
      return;
    }
    for (std::string_view word : words) {
      addStep(word, lineNo);
      if (!source_.ok()) return;
    }
  }

  void openGlyph(const std::vector<std::string_view>& words, int lineNo) {
    if (open_) {
      return fail(open_->line, *open_,
                  "no \"end\" before the next glyph on line " + std::to_string(lineNo));
    }
    if (words.size() < 2 || words.size() > 3)
      return failAt(lineNo, "a glyph header is \"glyph CODE\" with the character after it if it has one");
    const auto code = parseInt(words[1]);
    if (!code) return failAt(lineNo, "glyph code \"" + std::string(words[1]) + "\" is not a number");
    if (*code < kFirstCode || *code > kLastCode)
      return failAt(lineNo, glyphName(*code) + ": code outside " + std::to_string(kFirstCode) + ".." +
                                std::to_string(kLastCode));
    Glyph glyph;
    glyph.code = *code;
    glyph.line = lineNo;
    // "glyph 65 A" passes and "glyph 65 B" fails. The space has to be written without its
    // character, because splitWords drops blanks.
    if (words.size() == 3 && (words[2].size() != 1 || words[2][0] != static_cast<char>(*code)))
      return fail(lineNo, glyph, "the character \"" + std::string(words[2]) + "\" does not match the code");
    for (const Glyph& earlier : source_.glyphs)
      if (earlier.code == *code)
        return fail(lineNo, glyph, "defined twice (first on line " + std::to_string(earlier.line) + ")");
    open_ = std::move(glyph);
  }

  void addStep(std::string_view word, int lineNo) {
    Glyph& glyph = *open_;
    const std::string quoted = "\"" + std::string(word) + "\"";
    if (mustStayEmpty(glyph.code)) return fail(lineNo, glyph, "this control code must hold no strokes");
    const std::size_t comma = word.find(',');
    // The shortest step is "M1,1", four characters. As the first character is M or D, the comma is
    // at index 1 or later and comma - 1 below cannot wrap; "M,11" then fails on its empty x.
    if (word.size() < 4 || (word[0] != kMoveCode && word[0] != kDrawCode) || comma == std::string_view::npos)
      return fail(lineNo, glyph, "step " + quoted + " is not M or D followed by x,y");
    const auto x = parseInt(word.substr(1, comma - 1));
    const auto y = parseInt(word.substr(comma + 1));
    if (!x || !y) return fail(lineNo, glyph, "step " + quoted + " is not M or D followed by x,y");
    // This range is what lets digitOf write each coordinate as a single digit; x has a tighter
    // limit below.
    for (int c : {*x, *y})
      if (c < kMinCoordinate || c > kMaxCoordinate)
        return fail(lineNo, glyph, "coordinate " + std::to_string(c) + " in " + quoted + " is outside 1..10");
    if (*x > kMaxX)
      return fail(lineNo, glyph, "x " + std::to_string(*x) + " in " + quoted +
                                     " lies beyond the advance (at most " + std::to_string(kMaxX) + ")");
    if (glyph.steps.empty() && word[0] != kMoveCode)
      return fail(lineNo, glyph, "the first step must be a move, not " + quoted);
    // Tested before the step is added, so the 20th is accepted and the 21st refused.
    if (static_cast<int>(glyph.steps.size()) == kStepsPerGlyph)
      return fail(lineNo, glyph, "more than " + std::to_string(kStepsPerGlyph) + " steps at " + quoted);
    glyph.steps.push_back({word[0], *x, *y});
  }

  void fail(int lineNo, const Glyph& glyph, const std::string& message) {
    failAt(lineNo, glyphName(glyph.code) + ": " + message);
  }
  void failAt(int lineNo, const std::string& message) {
    // Callers build the message first, so text taken from an earlier glyph is already copied when
    // the list is cleared.
    source_.glyphs.clear();
    source_.error = std::string(name_) + ":" + std::to_string(lineNo) + ": " + message;
  }

  std::string_view name_;
  Source source_;
  std::optional<Glyph> open_;
};

// Maps 1 to '0' and 10 to '9'; decodeRecord adds the 1 back.
char digitOf(int coordinate) { return static_cast<char>('0' + coordinate - 1); }

}  // namespace

Source parseSource(std::string_view text, std::string_view sourceName) { return Parser(sourceName).run(text); }

namespace {

// The three 20-byte fields of a record: pen codes padded with the end code, then the x and the y
// digits padded with "0", so unused steps hold the end code with digits "0".
void appendRecord(le::Writer& out, const Glyph& glyph) {
  std::string pens, xDigits, yDigits;
  for (std::size_t i = 0; i < glyph.steps.size() && i < kStepsPerGlyph; ++i) {
    const Step& step = glyph.steps[i];
    pens += step.pen;
    xDigits += digitOf(step.x);
    yDigits += digitOf(step.y);
  }
  // Position i in all three fields belongs to the same step. "M1,1 D4,7" gives pens "MD" and 18
  // end codes, x digits "03" and y digits "06", each followed by 18 zeros.
  out.text(pens, kStepsPerGlyph, kEndCode).text(xDigits, kStepsPerGlyph, '0').text(yDigits, kStepsPerGlyph, '0');
}

Record recordOf(const Glyph& glyph) {
  le::Writer out;
  appendRecord(out, glyph);
  Record record;
  // The copy has no bound of its own: it relies on appendRecord writing exactly the 60 bytes that
  // Record holds.
  std::copy(out.bytes().begin(), out.bytes().end(), record.begin());
  return record;
}

}  // namespace

Record emptyRecord() { return recordOf(Glyph{}); }

Record buildRecord(const Glyph& glyph) { return recordOf(glyph); }

std::string buildFont(const std::vector<Glyph>& glyphs) {
  le::Writer out;
  out.reserve(kFontSize);
  const Glyph empty;
  // A record does not hold its code; only its position tells it. Codes without a glyph must
  // therefore still take up 60 bytes, or the later ones would shift.
  for (int code = kFirstCode; code <= kLastCode; ++code) {
    const Glyph* found = &empty;
    for (const Glyph& glyph : glyphs)
      if (glyph.code == code) found = &glyph;
    appendRecord(out, *found);
  }
  return std::string(out.bytes().begin(), out.bytes().end());
}

std::vector<Step> decodeRecord(std::string_view record) {
  std::vector<Step> steps;
  auto digit = [&](std::size_t at) {
    // A record cut short reads as digit 0 here, which becomes coordinate 1.
    const char c = at < record.size() ? record[at] : '0';
    return (c >= '0' && c <= '9' ? c - '0' : 0) + 1;
  };
  for (std::size_t i = 0; i < kStepsPerGlyph && i < record.size(); ++i) {
    const char pen = record[i];
    if (pen == kEndCode) break;
    steps.push_back({pen == kDrawCode ? kDrawCode : kMoveCode, digit(kStepsPerGlyph + i), digit(2 * kStepsPerGlyph + i)});
  }
  return steps;
}

}  // namespace fonttool
