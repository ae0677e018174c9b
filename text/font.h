// The vector font "text.fnt" and the character journal "text1.tmp", both open for the whole run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace text {

constexpr int kGlyphRecordLength = 60;    // pen codes, x digits, y digits: 20 bytes each
constexpr int kJournalRecordLength = 36;  // six fields of 6 bytes
constexpr int kStepsPerGlyph = 20;
constexpr int kFirstCode = 1;
constexpr int kLastCode = 126;
constexpr char kEndCode = 27;  // Escape as a pen code: the glyph ends at this step
constexpr char kDrawCode = 'D';

extern const char* const kFontName;     // "text.fnt"
extern const char* const kJournalName;  // "text1.tmp"

// Both files belong to this module; the rest of the program goes through the functions below.
extern platform::files::RecordFile fontFile;
extern platform::files::RecordFile journalFile;

// One step of a glyph in glyph coordinates (digit value + 1, so 1..10).
struct GlyphStep {
  bool draw = false;  // pen code "D"; every other pen code moves
  int x = 0, y = 0;
  bool operator==(const GlyphStep&) const = default;
};

// The steps of one record as it was read: `available` is how many of its bytes the file really
// holds.  Reading stops at the end code, after step 20, or at the first step whose pen code or
// digits lie beyond the bytes available, so a short record simply ends its glyph there.
std::vector<GlyphStep> decodeGlyph(const std::vector<std::uint8_t>& record, int available);

// What the journal keeps of one placed character.
struct JournalEntry {
  float size = 0, angle = 0;
  int x = 0, y = 0;  // world position of the character cell, 16-bit range
  int code = 0;
};
// The 36-byte record: size and angle as little-endian singles, x, y, 0 and the code as
// little-endian 16-bit integers, each field left-aligned in 6 bytes and padded with blanks.
std::vector<std::uint8_t> encodeJournalRecord(const JournalEntry& entry);
// The code field of a record (the only field ever read back).
int journalRecordCode(const std::vector<std::uint8_t>& record);

// Opens "text.fnt" (the start directory first, then the data directory) for reading and
// "text1.tmp" in the start directory for reading and writing, created when missing.  False with
// a message when either cannot be opened; the message names every place the font was looked for.
bool openTextFiles(std::string& error);
// Opens the font alone, as openTextFiles finds it: the convert tool places text without a journal
// (writeJournal then writes nothing and readJournalCode gives 0).
bool openFont(std::string& error);
// After openTextFiles: empty when the font holds a record for every code 1 to 126; otherwise what is
// wrong, naming the file, in a line for the terminal (`full`) and one for the message area (`brief`).
bool fontShort(std::string& full, std::string& brief);

// The glyph of a character code; a code without a record in the file has no steps.
std::vector<GlyphStep> readGlyph(int code);
// Journal record n (from 1).  A failed write leaves the record as it was.
bool writeJournal(int n, const JournalEntry& entry);
// The code of journal record n; 0 when the record was never written.
int readJournalCode(int n);

// The quit command's last act: closes the journal and removes "text1.tmp".
void closeAndRemoveJournal();

}  // namespace text
