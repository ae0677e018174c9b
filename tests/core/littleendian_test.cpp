// The little-endian writer and reader: exact bytes, bit-exact round trips, and short reads that fail.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/littleendian.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Goes through the bits so that NaN payloads, -0 and subnormals can be given exactly, without
// arithmetic that might change them.
float fromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

TEST(LittleEndianWriter, WritesExactBytes) {
  struct Case {
    const char* what;
    // The callback receives the writer itself, so one row can chain several calls, as the last one
    // does to fix the order of the fields.
    std::function<void(le::Writer&)> write;
    Bytes expected;
  } cases[] = {
      {"i16 0", [](le::Writer& w) { w.i16(0); }, {0x00, 0x00}},
      {"i16 1", [](le::Writer& w) { w.i16(1); }, {0x01, 0x00}},
      {"i16 -1", [](le::Writer& w) { w.i16(-1); }, {0xFF, 0xFF}},
      {"i16 -2", [](le::Writer& w) { w.i16(-2); }, {0xFE, 0xFF}},
      {"i16 24000, the record marker", [](le::Writer& w) { w.i16(24000); }, {0xC0, 0x5D}},
      {"i16 32767", [](le::Writer& w) { w.i16(32767); }, {0xFF, 0x7F}},
      {"i16 -32768", [](le::Writer& w) { w.i16(-32768); }, {0x00, 0x80}},
      {"i16 300", [](le::Writer& w) { w.i16(300); }, {0x2C, 0x01}},
      {"i16 65535 keeps its low 16 bits", [](le::Writer& w) { w.i16(65535); }, {0xFF, 0xFF}},
      {"i16 65536 keeps its low 16 bits", [](le::Writer& w) { w.i16(65536 + 5); }, {0x05, 0x00}},
      {"f32 24000, the file marker", [](le::Writer& w) { w.f32(24000.0f); }, {0x00, 0x80, 0xBB, 0x46}},
      {"f32 1", [](le::Writer& w) { w.f32(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
      {"f32 -90", [](le::Writer& w) { w.f32(-90.0f); }, {0x00, 0x00, 0xB4, 0xC2}},
      {"f32 0.125", [](le::Writer& w) { w.f32(0.125f); }, {0x00, 0x00, 0x00, 0x3E}},
      {"f32 +0", [](le::Writer& w) { w.f32(0.0f); }, {0x00, 0x00, 0x00, 0x00}},
      {"f32 -0", [](le::Writer& w) { w.f32(-0.0f); }, {0x00, 0x00, 0x00, 0x80}},
      {"f32 +inf", [](le::Writer& w) { w.f32(std::numeric_limits<float>::infinity()); }, {0x00, 0x00, 0x80, 0x7F}},
      {"f32 -inf", [](le::Writer& w) { w.f32(-std::numeric_limits<float>::infinity()); }, {0x00, 0x00, 0x80, 0xFF}},
      {"f32 quiet NaN", [](le::Writer& w) { w.f32(fromBits(0x7FC00000u)); }, {0x00, 0x00, 0xC0, 0x7F}},
      {"f32 NaN with a payload and the sign", [](le::Writer& w) { w.f32(fromBits(0xFFC12345u)); },
       {0x45, 0x23, 0xC1, 0xFF}},
      {"f32 smallest subnormal", [](le::Writer& w) { w.f32(fromBits(0x00000001u)); }, {0x01, 0x00, 0x00, 0x00}},
      {"f32 largest finite", [](le::Writer& w) { w.f32(std::numeric_limits<float>::max()); }, {0xFF, 0xFF, 0x7F, 0x7F}},
      {"raw bytes as they are", [](le::Writer& w) { w.raw(Bytes{0x00, 0xFF, 0x1B}); }, {0x00, 0xFF, 0x1B}},
      {"raw nothing", [](le::Writer& w) { w.raw(Bytes{}); }, {}},
      {"fill", [](le::Writer& w) { w.fill(3, ' '); }, {0x20, 0x20, 0x20}},
      {"text padded", [](le::Writer& w) { w.text("AB", 5, ' '); }, {'A', 'B', ' ', ' ', ' '}},
      {"text cut to its width", [](le::Writer& w) { w.text("ABCDEF", 3, ' '); }, {'A', 'B', 'C'}},
      {"text of exactly its width", [](le::Writer& w) { w.text("MD", 2, '\x1b'); }, {'M', 'D'}},
      {"empty text is all padding", [](le::Writer& w) { w.text("", 3, '\x1b'); }, {0x1B, 0x1B, 0x1B}},
      {"text keeps bytes above 127", [](le::Writer& w) { w.text("\xe9", 2, '0'); }, {0xE9, '0'}},
      {"fields follow each other in call order",
       [](le::Writer& w) { w.i16(-3).f32(2.0f).text("X", 2, '.').fill(1, 0xAA).raw(Bytes{7}); },
       {0xFD, 0xFF, 0x00, 0x00, 0x00, 0x40, 'X', '.', 0xAA, 0x07}},
  };
  for (const auto& c : cases) {
    // A fresh writer for each row keeps the bytes of one case out of the next.
    le::Writer w;
    c.write(w);
    EXPECT_EQ(w.bytes(), c.expected) << c.what;
    EXPECT_EQ(w.size(), c.expected.size()) << c.what;
  }
}

TEST(LittleEndianWriter, MovesItsBytesOutOfATemporary) {
  // The writer dies at the end of this statement, so its bytes have to end up in an object of
  // their own; a reference kept to them would dangle.
  const Bytes b = le::Writer{}.i16(1).f32(-0.0f).bytes();
  EXPECT_EQ(b, (Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x80}));
  le::Writer w;
  w.i16(7);
  // After the move w is not read again, as its content is no longer defined by this test.
  const Bytes moved = std::move(w).bytes();
  EXPECT_EQ(moved, (Bytes{0x07, 0x00}));
}

// The span holds exactly the two bytes of the value, so one read must also reach the end without
// failing. The row for -300 shows the sign and the order together: 65536 - 300 = 0xFED4, stored as
// D4 FE.
TEST(LittleEndianReader, ReadsExactBytes) {
  struct Case {
    const char* what;
    Bytes bytes;
    int i16;
  } cases[] = {
      {"0", {0x00, 0x00}, 0},
      {"1", {0x01, 0x00}, 1},
      {"256", {0x00, 0x01}, 256},
      {"-1", {0xFF, 0xFF}, -1},
      {"-2", {0xFE, 0xFF}, -2},
      {"32767", {0xFF, 0x7F}, 32767},
      {"-32768, also the first half of the file marker", {0x00, 0x80}, -32768},
      {"24000, the record marker", {0xC0, 0x5D}, 24000},
      {"-300", {0xD4, 0xFE}, -300},
  };
  for (const auto& c : cases) {
    le::Reader r(c.bytes);
    EXPECT_EQ(r.i16(), c.i16) << c.what;
    EXPECT_FALSE(r.failed()) << c.what;
    EXPECT_TRUE(r.atEnd()) << c.what;
  }
  // 24000 as a float has the bits 0x46BB8000. Its first two bytes read as an i16 give 0x8000, that
  // is -32768, which is the value one of the rows above expects.
  const Bytes marker{0x00, 0x80, 0xBB, 0x46};
  le::Reader r(marker);
  EXPECT_EQ(r.f32(), 24000.0f);
  EXPECT_FALSE(r.failed());
}

// Every value written comes back with the same bits, whatever the neighbouring fields.
TEST(LittleEndian, RoundTripsKeepEveryBit) {
  // The values sit on both sides of the places where a byte or the sign changes: 127 and 128, 255
  // and 256, -128 and -129, and both ends of the 16-bit range.
  const int integers[] = {0, 1, -1, 2, -2, 127, 128, -128, -129, 255, 256, 24000, 32767, -32767, -32768};
  const std::uint32_t floatBits[] = {
      0x00000000u,  // +0
      0x80000000u,  // -0
      0x3F800000u,  // 1
      0xBF800000u,  // -1
      0x46BB8000u,  // 24000
      0x7F800000u,  // +inf
      0xFF800000u,  // -inf
      0x7FC00000u,  // quiet NaN
      0xFFC00000u,  // negative quiet NaN
      0x7FC12345u,  // NaN with a payload
      0x00000001u,  // smallest subnormal
      0x807FFFFFu,  // largest negative subnormal
      0x7F7FFFFFu,  // largest finite
      0x3DCCCCCDu,  // 0.1, whose bytes are all different
  };
  le::Writer w;
  for (int v : integers) w.i16(v);
  // The -7 after each float acts as a separator: if a float were written or read with the wrong
  // width, the next integer would no longer be -7.
  for (std::uint32_t bits : floatBits) w.f32(fromBits(bits)).i16(-7);
  w.text("FIS", 6, ' ').raw(Bytes{0x1B, 0x00});
  // Two bytes for each of 15 integers, six for each of 14 float and integer pairs, six of text and
  // two raw: 30 + 84 + 6 + 2 = 122.
  ASSERT_EQ(w.size(), 2 * std::size(integers) + 6 * std::size(floatBits) + 6 + 2);

  le::Reader r(w.bytes());
  for (int v : integers) EXPECT_EQ(r.i16(), v);
  for (std::uint32_t bits : floatBits) {
    // The bits are compared, because a NaN is unequal to itself and 0.0 equals -0.0, so a float
    // comparison would fail for the one and miss the other.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r.f32()), bits) << std::hex << bits;
    EXPECT_EQ(r.i16(), -7) << std::hex << "after " << bits;
  }
  EXPECT_EQ(r.text(6), "FIS   ");
  const auto tail = r.raw(2);
  EXPECT_EQ(Bytes(tail.begin(), tail.end()), (Bytes{0x1B, 0x00}));
  EXPECT_FALSE(r.failed());
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(r.position(), w.size());
}

// A read that needs more bytes than are left gives nothing, fails, and does not touch the bytes
// beyond the reader's span (the sentinels after it would show in the value).
TEST(LittleEndianReader, AShortReadFailsAndNeverReadsPastTheEnd) {
  struct Case {
    const char* what;
    // The bytes the read needs. The loop below tries each shorter length from 0 to width - 1, so
    // the i16 runs with 0 and 1 bytes and the f32 with 0 to 3.
    std::size_t width;
    // Returns true when the read handed out its empty result: zero, an empty range, or false from
    // skip. The f32 is compared by bits so that -0 does not pass for zero.
    std::function<bool(le::Reader&)> readGivesNothing;
  } cases[] = {
      {"i16", 2, [](le::Reader& r) { return r.i16() == 0; }},
      {"f32", 4, [](le::Reader& r) { return std::bit_cast<std::uint32_t>(r.f32()) == 0u; }},
      {"raw 3", 3, [](le::Reader& r) { return r.raw(3).empty(); }},
      {"text 6", 6, [](le::Reader& r) { return r.text(6).empty(); }},
      {"skip 5", 5, [](le::Reader& r) { return !r.skip(5); }},
  };
  for (const auto& c : cases) {
    for (std::size_t have = 0; have < c.width; ++have) {
      SCOPED_TRACE(std::string(c.what) + " with " + std::to_string(have) + " bytes left");
      // The bytes inside the span are non-zero too. An i16 put together from the one byte left
      // would be 0x11, or 0xEE11 with a sentinel, and neither passes for 0.
      Bytes storage(have, 0x11);
      storage.insert(storage.end(), 8, 0xEE);  // sentinels, outside the span
      le::Reader r(std::span<const std::uint8_t>(storage).first(have));
      EXPECT_TRUE(r.has(have));
      EXPECT_FALSE(r.has(c.width));
      EXPECT_TRUE(c.readGivesNothing(r));
      EXPECT_TRUE(r.failed());
      EXPECT_TRUE(r.atEnd());
      // The failed read has used up what was left, so the position equals the length of the span
      // and not the place where the read began.
      EXPECT_EQ(r.position(), have);
      // The failure stays, and nothing more comes out.
      EXPECT_EQ(r.i16(), 0);
      EXPECT_TRUE(r.failed());
    }
  }
}

// The boundary between success and failure: the last read takes the final byte and is still good.
// Requests for zero bytes at the end succeed as well, and only the next real read sets the
// failure.
TEST(LittleEndianReader, AReadThatEndsExactlyAtTheEndSucceeds) {
  const Bytes b{0x01, 0x00, 0x00, 0x00, 0x80, 0x3F};
  le::Reader r(b);
  EXPECT_EQ(r.i16(), 1);
  EXPECT_EQ(r.f32(), 1.0f);
  EXPECT_FALSE(r.failed());
  EXPECT_TRUE(r.atEnd());
  EXPECT_TRUE(r.skip(0));
  EXPECT_TRUE(r.raw(0).empty());
  EXPECT_FALSE(r.failed()) << "reading nothing at the end is no failure";
  EXPECT_EQ(r.i16(), 0);
  EXPECT_TRUE(r.failed());
}

// A failed read moves to the end, so a smaller read that would have fitted before it fails too:
// callers read a group of fields and test once.
TEST(LittleEndianReader, AfterAFailedReadLaterReadsFailToo) {
  // The f32 needs four bytes and finds three. If the failed read stayed where it was, the i16
  // after it would fit and return 5, and a caller that tests once at the end of a group would have
  // used a value from the wrong place.
  const Bytes b{0x05, 0x00, 0x07};
  le::Reader r(b);
  EXPECT_EQ(r.f32(), 0.0f);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.i16(), 0) << "the two bytes that were there are not read after the failure";
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(LittleEndianReader, AheadLooksForwardWithoutMoving) {
  // The bytes are 01 00 02 00 00 00 40 40, as 3.0f has the bits 0x40400000. With the first integer
  // read, offset 0 is the 2, offset 2 the low half of the float (0) and offset 4 its high half
  // (0x4040).
  const Bytes b = le::Writer{}.i16(1).i16(2).f32(3.0f).bytes();
  le::Reader r(b);
  ASSERT_EQ(r.i16(), 1);
  struct Case {
    std::size_t offset;
    std::size_t remaining;
    int first;  // the i16 read there, 0 when nothing is left
  } cases[] = {{0, 6, 2}, {2, 4, 0}, {4, 2, 0x4040}, {5, 1, 0}, {6, 0, 0}, {1000, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    // The reader returned has its own position and its own failure state. An offset beyond the
    // end, such as 1000, is cut to the end and is not a failure in itself; reading there is.
    le::Reader a = r.ahead(c.offset);
    EXPECT_FALSE(a.failed());
    EXPECT_EQ(a.remaining(), c.remaining);
    EXPECT_EQ(a.i16(), c.first);
    // One byte left, at offset 5, fails just as none does, because an i16 needs two.
    EXPECT_EQ(a.failed(), c.remaining < 2);
  }
  // The failures of the readers made by ahead have not reached r, which goes on from its own
  // place.
  EXPECT_EQ(r.position(), 2u);
  EXPECT_EQ(r.i16(), 2);
  EXPECT_EQ(r.f32(), 3.0f);
  EXPECT_FALSE(r.failed());
}

// A default reader is at its end from the beginning but has not failed; the failure comes with the
// first read that wants bytes.
TEST(LittleEndianReader, AnEmptyReaderHasNothingToGive) {
  le::Reader r;
  EXPECT_TRUE(r.atEnd());
  EXPECT_FALSE(r.failed());
  EXPECT_EQ(r.f32(), 0.0f);
  EXPECT_TRUE(r.failed());
}

}  // namespace
