// Reading glyph records of "text.fnt" and writing and reading back the records of "text1.tmp".
#include "text/font.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

#include "core/littleendian.h"

namespace text {

const char* const kFontName = "text.fnt";
const char* const kJournalName = "text1.tmp";

platform::files::RecordFile fontFile;
platform::files::RecordFile journalFile;

namespace {

// The font is read only, so its length is known once; every read is bounded by it.
long long gFontBytes = 0;

int digitValue(std::uint8_t c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Journal fields are 6 bytes wide, the value first and blanks after it.
constexpr std::size_t kJournalField = 6;
constexpr std::uint8_t kBlank = ' ';

std::string shownDirectory(const std::string& dir) {
  std::error_code ec;
  const auto abs = std::filesystem::absolute(dir, ec);
  return ec ? dir : abs.lexically_normal().string();
}

}  // namespace

std::vector<GlyphStep> decodeGlyph(const std::vector<std::uint8_t>& record, int available) {
  const int have = std::clamp(available, 0, static_cast<int>(std::min<std::size_t>(record.size(), kGlyphRecordLength)));
  // The three fields as far as the file holds them: a short record cuts the last of them short.
  le::Reader in(std::span<const std::uint8_t>(record).first(static_cast<std::size_t>(have)));
  auto field = [&in] { return in.raw(std::min<std::size_t>(kStepsPerGlyph, in.remaining())); };
  const auto pens = field();
  const auto xDigits = field();
  const auto yDigits = field();
  std::vector<GlyphStep> steps;
  for (std::size_t i = 0; i < pens.size(); ++i) {
    if (pens[i] == static_cast<std::uint8_t>(kEndCode)) break;
    if (i >= xDigits.size() || i >= yDigits.size()) break;
    steps.push_back(
        {pens[i] == static_cast<std::uint8_t>(kDrawCode), digitValue(xDigits[i]) + 1, digitValue(yDigits[i]) + 1});
  }
  return steps;
}

std::vector<std::uint8_t> encodeJournalRecord(const JournalEntry& e) {
  le::Writer out;
  out.reserve(kJournalRecordLength);
  out.f32(e.size).fill(kJournalField - 4, kBlank);
  out.f32(e.angle).fill(kJournalField - 4, kBlank);
  out.i16(e.x).fill(kJournalField - 2, kBlank);
  out.i16(e.y).fill(kJournalField - 2, kBlank);
  out.i16(0).fill(kJournalField - 2, kBlank);
  out.i16(e.code).fill(kJournalField - 2, kBlank);
  return std::move(out).bytes();
}

int journalRecordCode(const std::vector<std::uint8_t>& r) {
  le::Reader in(r);
  in.skip(5 * kJournalField);  // size, angle, x, y and the zero field
  return in.i16();             // 0 when the record is too short to hold a code
}

bool openFont(std::string& error) {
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
  return true;
}

bool openTextFiles(std::string& error) {
  namespace f = platform::files;
  if (!openFont(error)) return false;
  int dosError = 0;
  errno = 0;
  const std::string journal = f::pathForCreate(kJournalName, &dosError);
  if (journal.empty() || !journalFile.openReadWrite(journal, kJournalRecordLength)) {
    const int why = errno;
    const std::string where = std::string(kJournalName) + " in " + shownDirectory(f::startDirectory());
    if (why == ELOOP)
      error = where + " is a symbolic link; the text journal is never written through one (remove it to start)";
    else if (why == EINVAL)
      error = where + " is not a plain file; the text journal cannot be written there (remove it to start)";
    else
      error = "cannot create the text journal " + where + (why ? std::string(": ") + std::strerror(why) : "");
    fontFile.close();
    return false;
  }
  return true;
}

bool fontShort(std::string& full, std::string& brief) {
  constexpr long long kWhole = 126LL * kGlyphRecordLength;
  if (gFontBytes >= kWhole) return false;
  const std::string path = fontFile.path();
  const long long records = gFontBytes / kGlyphRecordLength;
  if (gFontBytes == 0) {
    full = path + ": the font is empty: no text can be placed";
    brief = std::string(kFontName) + " is empty";
  } else {
    full = path + ": the font is cut short: " + std::to_string(gFontBytes) + " bytes, " + std::to_string(records) +
           " of its 126 characters whole; the others place nothing";
    brief = std::string(kFontName) + " short: " + std::to_string(records) + " of 126 chars";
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
