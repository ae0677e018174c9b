// Reading glyph records of "text.fnt" and writing and reading back the records of "text1.tmp".
#include "text/font.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace text {

const char* const kFontName = "text.fnt";
const char* const kJournalName = "text1.tmp";

platform::files::RecordFile fontFile;
platform::files::RecordFile journalFile;

namespace {

// The font is read only, so its length is known once; every read is bounded by it.
long long gFontBytes = 0;

int digitValue(std::uint8_t c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

void putLittle16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  out[at] = static_cast<std::uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void putLittleFloat(std::vector<std::uint8_t>& out, std::size_t at, float value) {
  const auto v = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::string shownDirectory(const std::string& dir) {
  std::error_code ec;
  const auto abs = std::filesystem::absolute(dir, ec);
  return ec ? dir : abs.lexically_normal().string();
}

}  // namespace

std::vector<GlyphStep> decodeGlyph(const std::vector<std::uint8_t>& record, int available) {
  std::vector<GlyphStep> steps;
  const int have = std::clamp(available, 0, static_cast<int>(std::min<std::size_t>(record.size(), kGlyphRecordLength)));
  for (int i = 0; i < kStepsPerGlyph; ++i) {
    const int penAt = i, xAt = kStepsPerGlyph + i, yAt = 2 * kStepsPerGlyph + i;
    if (penAt >= have) break;
    const auto pen = record[static_cast<std::size_t>(penAt)];
    if (pen == static_cast<std::uint8_t>(kEndCode)) break;
    if (xAt >= have || yAt >= have) break;
    steps.push_back({pen == static_cast<std::uint8_t>(kDrawCode), digitValue(record[static_cast<std::size_t>(xAt)]) + 1,
                     digitValue(record[static_cast<std::size_t>(yAt)]) + 1});
  }
  return steps;
}

std::vector<std::uint8_t> encodeJournalRecord(const JournalEntry& e) {
  std::vector<std::uint8_t> r(kJournalRecordLength, ' ');
  putLittleFloat(r, 0, e.size);
  putLittleFloat(r, 6, e.angle);
  putLittle16(r, 12, e.x);
  putLittle16(r, 18, e.y);
  putLittle16(r, 24, 0);
  putLittle16(r, 30, e.code);
  return r;
}

int journalRecordCode(const std::vector<std::uint8_t>& r) {
  if (r.size() < 32) return 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(r[30] | (r[31] << 8)));
}

bool openTextFiles(std::string& error) {
  namespace f = platform::files;
  const auto font = f::findDataFile(kFontName);
  if (!font) {
    error = std::string("cannot find the font ") + kFontName + ": looked in " + shownDirectory(f::startDirectory()) +
            " and in " + shownDirectory(f::dataDirectory());
    return false;
  }
  errno = 0;
  if (!fontFile.openRead(*font, kGlyphRecordLength)) {
    error = std::string("cannot open the font ") + *font + ": " + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(*font, ec);
  gFontBytes = ec ? 0 : static_cast<long long>(size);
  int dosError = 0;
  errno = 0;
  const std::string journal = f::pathForCreate(kJournalName, &dosError);
  if (journal.empty() || !journalFile.openReadWrite(journal, kJournalRecordLength)) {
    error = std::string("cannot create the text journal ") + kJournalName + " in " +
            shownDirectory(f::startDirectory()) + (errno ? std::string(": ") + std::strerror(errno) : "");
    fontFile.close();
    return false;
  }
  return true;
}

std::vector<GlyphStep> readGlyph(int code) {
  if (code < 1 || !fontFile.isOpen()) return {};
  const long long start = static_cast<long long>(code - 1) * kGlyphRecordLength;
  const long long available = std::clamp<long long>(gFontBytes - start, 0, kGlyphRecordLength);
  if (available == 0) return {};
  std::vector<std::uint8_t> record;
  fontFile.read(code, record);  // a short last record reads with zeros after the file's end
  return decodeGlyph(record, static_cast<int>(available));
}

bool writeJournal(int n, const JournalEntry& entry) {
  if (n < 1 || !journalFile.isOpen()) return false;
  return journalFile.write(n, encodeJournalRecord(entry));
}

int readJournalCode(int n) {
  if (n < 1 || !journalFile.isOpen()) return 0;
  std::vector<std::uint8_t> record;
  journalFile.read(n, record);
  return journalRecordCode(record);
}

void closeAndRemoveJournal() {
  if (!journalFile.isOpen()) return;
  const std::string path = journalFile.path();
  journalFile.close();
  platform::files::removeHostFile(path);
}

}  // namespace text
