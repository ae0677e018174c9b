// The character journal "text1.tmp": its 36-byte records byte for byte, their numbering and count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/database.h"
#include "core/littleendian.h"
#include "platform/files.h"
#include "support/replay.h"
#include "text/font.h"

using replay::Session;

namespace {

using Bytes = std::vector<std::uint8_t>;

// One record as a list of its fields, laid out with the shared little-endian writer (whose bytes are
// pinned on their own); RecordLayoutByteForByte below pins the encoder's bytes by hand.
Bytes record(float size, float angle, int x, int y, int code) {
  le::Writer r;
  r.f32(size).fill(2, ' ');
  r.f32(angle).fill(2, ' ');
  for (int v : {x, y, 0, code}) r.i16(v).fill(4, ' ');
  return std::move(r).bytes();
}

Bytes records(const std::vector<Bytes>& list) {
  Bytes all;
  for (const auto& r : list) all.insert(all.end(), r.begin(), r.end());
  return all;
}

// The journal file as the run left it, from the dump (the file itself goes when the run ends).
Bytes journalOf(const replay::Result& r) {
  const std::string hex = r.dump["journal"];
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

const char* kPark = "move 600 390\n";

}  // namespace

TEST(Journal, RecordLayoutByteForByte) {
  struct Case {
    text::JournalEntry entry;
    Bytes bytes;
  } cases[] = {
      {{1.0f, 0.0f, 200, 152, 'A'},
       {0x00, 0x00, 0x80, 0x3F, ' ', ' ', 0x00, 0x00, 0x00, 0x00, ' ', ' ', 0xC8, 0x00, ' ', ' ', ' ', ' ',
        0x98, 0x00, ' ', ' ', ' ', ' ', 0x00, 0x00, ' ', ' ', ' ', ' ', 0x41, 0x00, ' ', ' ', ' ', ' '}},
      {{0.25f, -90.0f, -5, 300, 27},
       {0x00, 0x00, 0x80, 0x3E, ' ', ' ', 0x00, 0x00, 0xB4, 0xC2, ' ', ' ', 0xFB, 0xFF, ' ', ' ', ' ', ' ',
        0x2C, 0x01, ' ', ' ', ' ', ' ', 0x00, 0x00, ' ', ' ', ' ', ' ', 0x1B, 0x00, ' ', ' ', ' ', ' '}},
      {{2.0f, 30.0f, 32767, -32768, 13},
       {0x00, 0x00, 0x00, 0x40, ' ', ' ', 0x00, 0x00, 0xF0, 0x41, ' ', ' ', 0xFF, 0x7F, ' ', ' ', ' ', ' ',
        0x00, 0x80, ' ', ' ', ' ', ' ', 0x00, 0x00, ' ', ' ', ' ', ' ', 0x0D, 0x00, ' ', ' ', ' ', ' '}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::encodeJournalRecord(c.entry), c.bytes) << "code " << c.entry.code;
    EXPECT_EQ(text::journalRecordCode(c.bytes), c.entry.code);
  }
}

TEST(Journal, RecordsCountFromOneAndAreOverwrittenInPlace) {
  char tmpl[] = "/tmp/korvane-journal-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  std::filesystem::create_directories(dir + "/start");
  std::filesystem::create_directories(dir + "/data");
  std::ofstream(dir + "/data/TEXT.FNT", std::ios::binary) << std::string(60, '\x1b');
  platform::files::setStartDirectory(dir + "/start");
  platform::files::setDataDirectory(dir + "/data");
  std::string error;
  ASSERT_TRUE(text::openTextFiles(error)) << error;
  // The font came from the data directory; the journal is made in the start directory.
  ASSERT_TRUE(std::filesystem::exists(dir + "/start/text1.tmp"));
  EXPECT_TRUE(text::writeJournal(1, {1.0f, 0.0f, 10, 20, 'A'}));
  EXPECT_TRUE(text::writeJournal(2, {1.0f, 0.0f, 18, 20, 'B'}));
  EXPECT_TRUE(text::writeJournal(3, {1.0f, 0.0f, 26, 20, 27}));
  EXPECT_TRUE(text::writeJournal(2, {1.0f, 0.0f, 18, 20, 'C'}));  // a stale record is overwritten
  EXPECT_FALSE(text::writeJournal(0, {1.0f, 0.0f, 0, 0, 'X'}));
  EXPECT_EQ(text::readJournalCode(1), 'A');
  EXPECT_EQ(text::readJournalCode(2), 'C');
  EXPECT_EQ(text::readJournalCode(3), 27);
  EXPECT_EQ(text::readJournalCode(4), 0) << "never written";
  std::ifstream in(dir + "/start/text1.tmp", std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(file, records({record(1, 0, 10, 20, 'A'), record(1, 0, 18, 20, 'C'), record(1, 0, 26, 20, 27)}));
  text::closeAndRemoveJournal();
  text::fontFile.close();
  EXPECT_FALSE(std::filesystem::exists(dir + "/start/text1.tmp")) << "removed at the end of the run";
  std::filesystem::remove_all(dir);
}

TEST(Journal, EveryPlacedCharacterLeavesItsCellAndCode) {
  Session s;
  const auto r = s.run("key Enter\ntype TP\nclick left 200 150\ntype AB\nkey Enter\ntype C\nkey Esc\n" +
                       std::string(kPark));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["journalCount"], 5);
  // Text size 8 gives u = 1: the origin is (200, 152.5), cells 7.6 apart, the second line 13
  // lower and starting one cell to the left (the Enter's own cell).  Halves round to even.
  EXPECT_EQ(journalOf(r), records({record(1, 0, 200, 152, 'A'), record(1, 0, 208, 152, 'B'),
                                   record(1, 0, 192, 166, 13), record(1, 0, 200, 166, 'C'),
                                   record(1, 0, 208, 166, 27)}));
}

TEST(Journal, BackspaceWritesNoRecordAndTheNextCharacterTakesTheStaleOne) {
  Session s;
  const auto r = s.run("key Enter\ntype TP\nclick left 200 150\ntype AB\nkey Backspace\ntype C\nkey Esc\n" +
                       std::string(kPark));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["journalCount"], 3);
  EXPECT_EQ(journalOf(r),
            records({record(1, 0, 200, 152, 'A'), record(1, 0, 208, 152, 'C'), record(1, 0, 215, 152, 27)}));
}

TEST(Journal, TheCountRunsOnFromOneTextToTheNext) {
  Session s;
  const auto r = s.run("key Enter\ntype TP\nclick left 200 150\ntype A\nkey Esc\n"
                       "type TP\nclick left 300 250\ntype B\nkey Esc\n" +
                       std::string(kPark));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["journalCount"], 4);
  EXPECT_EQ(journalOf(r), records({record(1, 0, 200, 152, 'A'), record(1, 0, 208, 152, 27),
                                   record(1, 0, 300, 252, 'B'), record(1, 0, 308, 252, 27)}));
}

TEST(Journal, ClearingTheDrawingStartsTheCountAgain) {
  db::settings = db::Settings{};
  db::createTables();
  db::settings.journalCount = 17;
  db::clearDrawing();
  EXPECT_EQ(db::settings.journalCount, 0);
}
