// The block file's text: the free-format writer and a reader that keeps what a damaged file holds.
#include "formats/blockfile.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "core/numbertext.h"

namespace formats::blockfile {
namespace {

constexpr int kMaxCount = 32767;  // counts were 16-bit integers
constexpr std::uint8_t kDosEnd = 0x1A;

bool separator(std::uint8_t c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

// Fields of the file one after the other, as the DOS program's sequential input took them.
class Fields {
 public:
  explicit Fields(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {
    for (std::size_t i = 0; i < bytes_.size(); ++i)
      if (bytes_[i] == kDosEnd) {
        end_ = i;
        return;
      }
    end_ = bytes_.size();
  }
  // False at the end of the file.
  bool next(std::string& field) {
    while (pos_ < end_ && separator(bytes_[pos_])) ++pos_;
    if (pos_ >= end_) return false;
    field.clear();
    // A field longer than any number is cut: it is garbage either way.
    while (pos_ < end_ && !separator(bytes_[pos_])) {
      if (field.size() < 64) field += static_cast<char>(bytes_[pos_]);
      ++pos_;
    }
    return true;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t pos_ = 0, end_ = 0;
};

bool digit(char c) { return c >= '0' && c <= '9'; }

// A whole field as one decimal number: sign, digits with at most one point, and an exponent
// (E or, as the old BASIC wrote doubles, D) with digits.  Anything else is no number.
bool parseNumber(const std::string& field, float& out) {
  std::size_t i = 0;
  std::string text;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) text += field[i++];
  bool digits = false, point = false;
  for (; i < field.size(); ++i) {
    if (digit(field[i])) {
      digits = true;
    } else if (field[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    text += field[i];
  }
  if (!digits) return false;
  if (i < field.size() && (field[i] == 'E' || field[i] == 'e' || field[i] == 'D' || field[i] == 'd')) {
    text += 'e';
    ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) text += field[i++];
    bool exponentDigits = false;
    for (; i < field.size() && digit(field[i]); ++i) {
      text += field[i];
      exponentDigits = true;
    }
    if (!exponentDigits) return false;
  }
  if (i != field.size()) return false;
  const double value = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return false;
  out = static_cast<float>(value);
  return std::isfinite(out);
}

std::string num(long long v) { return numbertext::formatNumberBare(static_cast<double>(v)); }

}  // namespace

std::string freeNumber(double value) { return numbertext::formatNumber(value) + " "; }

std::vector<std::uint8_t> writeBlockFile(const std::vector<BlockLine>& lines) {
  std::string text = freeNumber(static_cast<double>(lines.size())) + "\r\n";
  for (const BlockLine& l : lines) {
    text += freeNumber(l.attr) + "\r\n";
    text += freeNumber(l.x1) + freeNumber(l.y1) + freeNumber(l.x2) + freeNumber(l.y2) + "\r\n";
  }
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

ReadResult readBlockFile(const std::vector<std::uint8_t>& bytes, int limit) {
  ReadResult r;
  auto damage = [&r](const std::string& note) {
    if (!r.damaged) r.note = note;
    r.damaged = true;
  };
  limit = std::max(0, limit);
  Fields fields(bytes);
  std::string field;
  float count = 0;
  if (!fields.next(field) || !parseNumber(field, count)) {
    damage("No line count at its start");
    return r;
  }
  r.hasCount = true;
  const bool countValid = count >= 0 && count <= kMaxCount && count == std::floor(count);
  if (!countValid) damage("Its line count is not valid");
  // With a count that cannot be trusted the lines are read as far as the file holds them.
  const long long wanted = countValid ? static_cast<long long>(count) : -1;
  for (long long k = 1; wanted < 0 || k <= wanted; ++k) {
    float v[5];
    int got = 0;
    for (; got < 5; ++got) {
      if (!fields.next(field)) break;
      if (!parseNumber(field, v[got])) {
        damage("Line " + num(k) + " holds no number");
        return r;
      }
    }
    if (got < 5) {
      if (countValid) damage("Ends after " + num(k - 1) + " of " + num(wanted) + " lines");
      return r;
    }
    if (static_cast<long long>(r.lines.size()) == limit) {
      r.overLimit = true;
      return r;
    }
    r.lines.push_back(BlockLine{v[0], v[1], v[2], v[3], v[4]});
  }
  return r;
}

}  // namespace formats::blockfile
