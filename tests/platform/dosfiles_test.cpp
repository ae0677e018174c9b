// The DOS-style file layer on a real directory: case-blind names, both separators, wildcards, safe writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

namespace files = platform::files;
namespace fs = std::filesystem;

// Binary mode keeps CR, LF and 0x1A bytes exactly as they are on disk. A file that cannot be
// opened reads as an empty string, so a missing file and an empty one look alike here.
std::string readHost(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the parent directories first, because an ofstream creates none. The stream is a temporary
// that is flushed and closed at the end of its statement, so the bytes are on disk before the
// caller goes on.
void writeHost(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Sorted, because directory_iterator promises no order. Subdirectories and leftover temporaries
// are listed too, which is how the write tests notice a stray file.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Gives each test an empty directory of its own as the start directory, so relative names resolve
// there. The start directory and the drive variable belong to the whole process, so both are saved
// and put back.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvane-dosfiles-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so pattern holds the real directory name only
    // after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    savedStart_ = files::startDirectory();
    files::setStartDirectory(root_.string());
    // The value is copied before unsetenv, which may invalidate getenv's pointer. The optional
    // tells a variable that was unset from one set to an empty string.
    if (const char* c = std::getenv("KORVANE_DRIVE_C")) savedDrive_ = c;
    ::unsetenv("KORVANE_DRIVE_C");
  }
  void TearDown() override {
    // An injected error stays in force until it is cleared, so a test that stops early would
    // otherwise make later writes fail.
    files::injectWriteError(0);
    files::setStartDirectory(savedStart_);
    if (savedDrive_)
      ::setenv("KORVANE_DRIVE_C", savedDrive_->c_str(), 1);
    else
      ::unsetenv("KORVANE_DRIVE_C");
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Builds the expected path by plain joining, without the layer under test, so the caller must
  // give the exact spelling on disk.
  std::string host(const std::string& relative) const { return (root_ / relative).string(); }

  fs::path root_;
  std::string savedStart_;
  std::optional<std::string> savedDrive_;
};

TEST_F(DosFiles, NamesMatchWhateverTheirCaseOnDisk) {
  writeHost(root_ / "house.dwg", "h");
  for (const char* name : {"HOUSE.DWG", "house.dwg", "House.Dwg"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files::findExisting(name), host("house.dwg"));
    EXPECT_TRUE(files::exists(name));
  }
  // A name that is only the beginning of an existing one does not match.
  EXPECT_FALSE(files::exists("HOUSE.DW"));
  EXPECT_FALSE(files::findExisting("GARAGE.DWG").has_value());
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(files::readAll("HOUSE.DWG", bytes), files::kOk);
  EXPECT_EQ(bytes, bytesOf("h"));
  EXPECT_EQ(files::readAll("GARAGE.DWG", bytes), files::kFileNotFound);
}

TEST_F(DosFiles, BothSlashesSeparateDirectories) {
  writeHost(root_ / "Plans" / "SHOP.DWG", "s");
  for (const char* name : {"plans\\shop.dwg", "plans/shop.dwg", "PLANS\\SHOP.DWG", ".\\Plans\\Shop.dwg"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files::findExisting(name), host("Plans/SHOP.DWG"));
  }
  EXPECT_TRUE(files::isDirectory("PLANS"));
  EXPECT_FALSE(files::exists("PLANS"));  // a directory is not a file
}

TEST_F(DosFiles, CreatingKeepsTheDirectorySpellingAndTheNewName) {
  writeHost(root_ / "Plans" / "SHOP.DWG", "s");
  int error = -1;
  // The directory exists, so its disk spelling Plans replaces plans. No file matches the last
  // part, so New.Dwg keeps the caller's case.
  EXPECT_EQ(files::pathForCreate("plans\\New.Dwg", &error), host("Plans/New.Dwg"));
  EXPECT_EQ(error, files::kOk);
  // An existing file keeps its own spelling, so writing it replaces it instead of adding a twin.
  EXPECT_EQ(files::pathForCreate("PLANS\\shop.dwg", &error), host("Plans/SHOP.DWG"));
  ASSERT_EQ(files::writeAtomic("PLANS\\shop.dwg", bytesOf("new")), files::kOk);
  // One entry proves two things: the write added no twin or temporary, and asking for the path of
  // New.Dwg above created no file.
  EXPECT_EQ(entries(root_ / "Plans"), std::vector<std::string>{"SHOP.DWG"});
  EXPECT_EQ(readHost(root_ / "Plans" / "SHOP.DWG"), "new");
}

TEST_F(DosFiles, AMissingDirectoryIsPathNotFound) {
  int error = 0;
  // Failure is an empty path together with a code, and the code names the path, not the file, as
  // missing.
  EXPECT_EQ(files::pathForCreate("nowhere\\x.dwg", &error), "");
  EXPECT_EQ(error, files::kPathNotFound);
  EXPECT_EQ(files::writeAtomic("nowhere\\x.dwg", bytesOf("x")), files::kPathNotFound);
  writeHost(root_ / "afile", "f");
  EXPECT_EQ(files::pathForCreate("afile\\x.dwg", &error), "");  // a file is no directory
  EXPECT_EQ(error, files::kPathNotFound);
  EXPECT_FALSE(files::findExisting("nowhere\\x.dwg").has_value());
}

TEST_F(DosFiles, WildcardsMatchWithoutRegardToCaseAndListOnlyFiles) {
  for (const char* f : {"a.dwg", "B1.DWG", "b2.dwg", "B.dwg", "bxy.dwg", "notes.txt", "plain", "C.DWGX",
                        "Script/run.scr", "Script/RUN2.SCR", "Script/go.bat"})
    writeHost(root_ / f, "x");
  // Its name fits *.dwg and *.*, so its absence from both results shows that directories are
  // filtered out.
  fs::create_directories(root_ / "dirs.dwg");
  struct Case {
    const char* pattern;
    std::vector<std::string> expected;
  };
  // Results are bare names in their disk spelling, without the directory part of the pattern. They
  // come in byte order, capitals first: B.dwg precedes B1.DWG because '.' sorts before '1', and
  // a.dwg follows both.
  const Case cases[] = {
      {"*.dwg", {"B.dwg", "B1.DWG", "a.dwg", "b2.dwg", "bxy.dwg"}},
      {"*.DWG", {"B.dwg", "B1.DWG", "a.dwg", "b2.dwg", "bxy.dwg"}},
      {"B?.DWG", {"B.dwg", "B1.DWG", "b2.dwg"}},
      {"SCRIPT\\*.SCR", {"RUN2.SCR", "run.scr"}},
      {"script/*.bat", {"go.bat"}},
      {"*.", {"plain"}},
      {"*.*", {"B.dwg", "B1.DWG", "C.DWGX", "a.dwg", "b2.dwg", "bxy.dwg", "notes.txt", "plain"}},
      {"nowhere\\*.dwg", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(files::list(c.pattern), c.expected);
  }
}

TEST_F(DosFiles, WildcardMatchingFollowsDosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // A ? may also match nothing before the dot: b?.dwg takes B1.DWG and B.DWG but not B12.DWG. A
  // name without a dot counts as having an empty extension, so README fits both *.* and *. while
  // read.me fails the second.
  const Case cases[] = {
      {"*.dwg", "HOUSE.DWG", true}, {"*.dwg", "house.dwgx", false}, {"*.dwg", "house", false},
      {"b?.dwg", "B1.DWG", true},   {"b?.dwg", "B.DWG", true},       {"b?.dwg", "B12.DWG", false},
      {"?.*", "a.txt", true},       {"?.*", "ab.txt", false},        {"*.*", "README", true},
      {"*.", "README", true},       {"*.", "read.me", false},        {"HOUSE.DWG", "house.dwg", true},
      {"HOUSE.DWG", "houses.dwg", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    EXPECT_EQ(files::wildcardMatch(c.pattern, c.name), c.match);
  }
}

TEST_F(DosFiles, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  writeHost(root_ / "Plans" / "house.dwg", "old bytes");
  // One injection covers both failing writes below, the replacement and the new file, until it is
  // set back to 0.
  files::injectWriteError(files::kDiskFull);
  EXPECT_EQ(files::writeAtomic("PLANS\\HOUSE.DWG", bytesOf("new bytes that never land")), files::kDiskFull);
  EXPECT_EQ(readHost(root_ / "Plans" / "house.dwg"), "old bytes");
  // The whole directory is compared, so a temporary left behind under whatever name would show as
  // a second entry.
  EXPECT_EQ(entries(root_ / "Plans"), std::vector<std::string>{"house.dwg"});
  // A new file that fails is not left half-made either.
  EXPECT_EQ(files::writeAtomic("PLANS\\NEW.DWG", bytesOf("x")), files::kDiskFull);
  EXPECT_EQ(entries(root_ / "Plans"), std::vector<std::string>{"house.dwg"});

  files::injectWriteError(0);
  EXPECT_EQ(files::writeAtomic("PLANS\\HOUSE.DWG", bytesOf("new")), files::kOk);
  EXPECT_EQ(readHost(root_ / "Plans" / "house.dwg"), "new");
  EXPECT_EQ(entries(root_ / "Plans"), std::vector<std::string>{"house.dwg"});
}

TEST_F(DosFiles, ReadLinesTakesDosAndUnixLineEnds) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  // The 0x1A byte ends the text: what follows it is dropped, and a mark at the start of a line
  // adds no empty line. A \x escape takes in every hex digit after it, so text placed behind the
  // mark must not begin with one; the j of junk is none.
  const std::vector<Case> cases = {
      {"crlf", "first\r\nsecond\r\n", {"first", "second"}},
      {"no newline at the end", "first\r\nlast", {"first", "last"}},
      {"unix", "a\nb\n", {"a", "b"}},
      {"empty line kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"empty file", "", {}},
      {"end-of-file mark", "NAME\r\n1\r\n\x1A", {"NAME", "1"}},
      {"end-of-file mark inside", "NAME\r\n\x1Ajunk\r\n", {"NAME"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeHost(root_ / "name", c.text);
    // The old element shows that readLines replaces the contents instead of appending. The empty
    // file depends on it, since its result must be an empty vector.
    std::vector<std::string> lines = {"stale"};
    ASSERT_EQ(files::readLines("NAME", lines), files::kOk);
    EXPECT_EQ(lines, c.lines);
  }
  std::vector<std::string> lines;
  EXPECT_EQ(files::readLines("MISSING", lines), files::kFileNotFound);
}

TEST_F(DosFiles, ReadingGivesTheWholeFileWhateverItsSize) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{200001}}) {
    SCOPED_TRACE(size);
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    writeHost(root_ / "big.plt", text);
    std::vector<std::uint8_t> bytes{1, 2, 3};
    ASSERT_EQ(files::readAll("BIG.PLT", bytes), files::kOk);
    EXPECT_EQ(bytes, bytesOf(text));
  }
  std::vector<std::uint8_t> bytes{1};
  fs::create_directories(root_ / "plans");
  EXPECT_EQ(files::readHostFile(host("plans"), bytes), files::kFileNotFound);  // a directory is no file
  EXPECT_TRUE(bytes.empty());
}

// While listings are held, what the program itself creates, writes or removes is seen by the next
// look-up in any spelling, as without the hold.
TEST_F(DosFiles, HeldListingsKeepUpWithTheProgramsOwnChanges) {
  writeHost(root_ / "House.Dwg", "h");
  files::ListingsHeld held;
  EXPECT_EQ(files::findExisting("HOUSE.DWG"), host("House.Dwg"));
  EXPECT_FALSE(files::findExisting("TEXT1.TMP").has_value());
  files::RecordFile journal;  // created in place, as the text journal is
  ASSERT_TRUE(journal.openReadWrite(files::pathForCreate("text1.tmp"), 36));
  EXPECT_EQ(files::findExisting("TEXT1.TMP"), host("text1.tmp"));
  ASSERT_EQ(files::writeAtomic("plan.dwg", bytesOf("p")), files::kOk);
  EXPECT_EQ(files::findExisting("PLAN.DWG"), host("plan.dwg"));
  ASSERT_EQ(files::remove("HOUSE.DWG"), files::kOk);
  EXPECT_FALSE(files::findExisting("house.dwg").has_value());
  EXPECT_FALSE(files::exists("HOUSE.DWG"));
}

TEST_F(DosFiles, ChangesFromOutsideAreSeenOnceTheHoldEnds) {
  {
    files::ListingsHeld held;
    EXPECT_FALSE(files::exists("NOTES.TXT"));
  }
  writeHost(root_ / "notes.txt", "n");
  EXPECT_TRUE(files::exists("NOTES.TXT"));
  files::ListingsHeld again;  // reads the directory afresh
  EXPECT_TRUE(files::exists("NOTES.TXT"));
}

TEST_F(DosFiles, DriveCExistsOnlyWhenMappedToADirectory) {
  writeHost(root_ / "cdrive" / "Plans" / "shop.dwg", "c");
  int error = 0;
  // SetUp removed the variable, so this first half runs with no drive C at all.
  EXPECT_FALSE(files::findExisting("C:\\PLANS\\SHOP.DWG").has_value());
  EXPECT_EQ(files::pathForCreate("C:\\PLANS\\NEW.DWG", &error), "");
  EXPECT_EQ(error, files::kPathNotFound);
  EXPECT_EQ(files::writeAtomic("c:\\plans\\new.dwg", bytesOf("x")), files::kPathNotFound);

  ::setenv("KORVANE_DRIVE_C", host("cdrive").c_str(), 1);
  // The variable is set after calls that already failed, so the mapping must be looked up anew and
  // not remembered from the first use.
  EXPECT_EQ(files::findExisting("C:\\PLANS\\SHOP.DWG"), host("cdrive/Plans/shop.dwg"));
  // Without a slash after the colon the path still starts at the mapped directory, as there is no
  // separate current directory on the drive here.
  EXPECT_EQ(files::findExisting("c:plans\\shop.dwg"), host("cdrive/Plans/shop.dwg"));
  EXPECT_EQ(files::writeAtomic("C:\\PLANS\\NEW.DWG", bytesOf("new")), files::kOk);
  EXPECT_EQ(readHost(root_ / "cdrive" / "Plans" / "NEW.DWG"), "new");
  // Other drives stay unknown.
  EXPECT_EQ(files::pathForCreate("D:\\X.DWG", &error), "");
  EXPECT_EQ(error, files::kPathNotFound);

  // A mapping to something that is no directory is no drive.
  for (const char* mapped : {"cdrive/missing", "cdrive/Plans/shop.dwg"}) {
    // The first mapping does not exist and the second is a regular file; both must behave as if
    // the variable were unset.
    SCOPED_TRACE(mapped);
    ::setenv("KORVANE_DRIVE_C", host(mapped).c_str(), 1);
    EXPECT_EQ(files::pathForCreate("C:\\NEW.DWG", &error), "");
    EXPECT_EQ(error, files::kPathNotFound);
    EXPECT_EQ(files::writeAtomic("C:\\NEW.DWG", bytesOf("x")), files::kPathNotFound);
  }
}

}  // namespace
