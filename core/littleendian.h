// Little-endian bytes for every binary file: a writer that appends and a reader that never overruns.
//
// The DOS program's files hold 2-byte two's-complement integers and 4-byte IEEE singles, low byte
// first, whatever the host.  This is the one place that turns values into such bytes and back;
// every layout (drawing and restore files, font and journal records, the font tool, test fixtures)
// goes through it, so a layout is written down as a sequence of fields and nothing else.
//
// Header only: the font tool is built without the program's libraries and uses it as well.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/floattext.h"

namespace le {

// Appends fields to a byte vector.  Every call returns the writer, so a layout reads as a chain.
class Writer {
 public:
  // The low 16 bits of the value, as the program's 16-bit integers hold it: -1 and 65535 both
  // give FF FF.  Callers keep their values in the signed range.
  Writer& i16(int value) {
    const auto bits = static_cast<std::uint16_t>(static_cast<unsigned>(value) & 0xFFFFu);
    bytes_.push_back(static_cast<std::uint8_t>(bits & 0xFFu));
    bytes_.push_back(static_cast<std::uint8_t>(bits >> 8));
    return *this;
  }
  // The single's bit pattern as it is: -0.0, infinities and every NaN payload are kept.
  Writer& f32(float value) {
    const auto bits = floattext::bitCast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k) bytes_.push_back(static_cast<std::uint8_t>((bits >> (8 * k)) & 0xFFu));
    return *this;
  }
  Writer& raw(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // `count` copies of one byte: padding, or the blanks after a value in a fixed-width field.
  Writer& fill(std::size_t count, std::uint8_t byte) {
    bytes_.insert(bytes_.end(), count, byte);
    return *this;
  }
  // A text field of exactly `width` bytes: cut when longer, padded with `pad` when shorter.
  Writer& text(std::string_view value, std::size_t width, char pad) {
    const std::size_t kept = std::min(value.size(), width);
    for (std::size_t k = 0; k < kept; ++k) bytes_.push_back(static_cast<std::uint8_t>(value[k]));
    return fill(width - kept, static_cast<std::uint8_t>(pad));
  }
  void reserve(std::size_t length) { bytes_.reserve(length); }
  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const& { return bytes_; }
  std::vector<std::uint8_t> bytes() && { return std::move(bytes_); }
  // The same bytes in a string, as test fixtures and file helpers hold them.
  std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Takes fields from the front of a byte span.  A read that needs more bytes than are left reads
// none of them, gives 0 (or nothing), moves to the end and sets failed(), which stays set: the
// caller reads a group of fields and then asks once whether they were all there.
class Reader {
 public:
  Reader() = default;
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  int i16() {
    const auto b = take(2);
    if (b.empty()) return 0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
  }
  float f32() {
    const auto b = take(4);
    if (b.empty()) return 0.0f;
    std::uint32_t bits = 0;
    for (int k = 3; k >= 0; --k) bits = (bits << 8) | b[static_cast<std::size_t>(k)];
    return floattext::bitCast<float>(bits);
  }
  // Exactly `count` bytes, or an empty span when fewer are left.
  std::span<const std::uint8_t> raw(std::size_t count) { return take(count); }
  // A text field of `width` bytes as it stands, padding included; empty when fewer are left.
  std::string text(std::size_t width) {
    const auto b = take(width);
    return std::string(b.begin(), b.end());
  }
  // Steps over `count` bytes; false (and failed) when fewer are left.
  bool skip(std::size_t count) { return count == 0 || !take(count).empty(); }

  // A reader over what lies `offset` bytes ahead, this reader unmoved: empty (not failed) when the
  // offset is beyond the end.  For layouts whose parts sit at computed offsets, such as columns.
  Reader ahead(std::size_t offset) const {
    return Reader(offset >= remaining() ? std::span<const std::uint8_t>() : bytes_.subspan(position_ + offset));
  }

  bool failed() const { return failed_; }
  std::size_t position() const { return position_; }
  std::size_t remaining() const { return bytes_.size() - position_; }
  bool has(std::size_t count) const { return count <= remaining(); }
  bool atEnd() const { return remaining() == 0; }

 private:
  std::span<const std::uint8_t> take(std::size_t count) {
    if (count == 0) return {};
    if (!has(count)) {
      position_ = bytes_.size();
      failed_ = true;
      return {};
    }
    const auto b = bytes_.subspan(position_, count);
    position_ += count;
    return b;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace le
