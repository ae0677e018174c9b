// DOS-style files on Linux: "\" and "/" separate directories and names match whatever their case on disk.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace platform::files {

// DOS error numbers the program shows and tests for.
constexpr int kOk = 0;
constexpr int kFileNotFound = 53;
constexpr int kDiskFull = 61;
constexpr int kAccessDenied = 75;
constexpr int kPathNotFound = 76;

// The start directory: relative names resolve against it.
void setStartDirectory(const std::string& hostDirectory);
const std::string& startDirectory();
// Where the shipped data files (config.fil, text.fnt, menu files) live.
void setDataDirectory(const std::string& hostDirectory);
const std::string& dataDirectory();

// Host path of an existing file named in DOS style, matched without regard to case.
std::optional<std::string> findExisting(const std::string& dosName);
// Host path to create the file at: existing directories matched without regard to case, the last
// component spelled as given.  Empty when the directory does not exist or the drive is unknown.
std::string pathForCreate(const std::string& dosName, int* error = nullptr);
// A data file: the start directory first, then the data directory.
std::optional<std::string> findDataFile(const std::string& name);

// While one lives, each directory a look-up reads is read once, and every later look-up in it
// matches names in that listing: for a run of look-ups that nothing outside the program can come
// between (the start, before its first input).  What the program creates, writes or removes
// through these functions meanwhile makes the next look-up read again.
class ListingsHeld {
 public:
  ListingsHeld();
  ~ListingsHeld();
  ListingsHeld(const ListingsHeld&) = delete;
  ListingsHeld& operator=(const ListingsHeld&) = delete;
};

// Where the extension of a DOS name starts: the first "." of its last part (after the last "\" or
// "/"), npos when it has none.  A "." of a directory part ("..\UP1") is no extension.
std::size_t extensionDot(const std::string& dosName);
inline bool hasExtension(const std::string& dosName) { return extensionDot(dosName) != std::string::npos; }

bool exists(const std::string& dosName);
bool isDirectory(const std::string& dosName);
// Files (no directories) matching a DOS wildcard such as "*.dwg" or "SCRIPT\*.SCR", names as on disk.
std::vector<std::string> list(const std::string& dosPattern);
bool wildcardMatch(const std::string& pattern, const std::string& name);

int readAll(const std::string& dosName, std::vector<std::uint8_t>& out);
int readLines(const std::string& dosName, std::vector<std::string>& lines);
// Writes the whole file under a temporary name in the same directory, then renames it over the
// old one, so a failed write never loses the old file.  The temporary is created exclusively under
// a name no one can know in advance ("NAME.korvane-tmp-" and a random part), and temporaries of
// the same name left by a killed run are removed first.  Returns a DOS error number.
int writeAtomic(const std::string& dosName, const std::vector<std::uint8_t>& bytes);
int remove(const std::string& dosName);

// The same on host paths (files the platform found, the replay's outputs): no DOS name rules, and
// host writes are never failed by injectWriteError.
int readHostFile(const std::string& hostPath, std::vector<std::uint8_t>& out);
int readHostLines(const std::string& hostPath, std::vector<std::string>& lines);
int writeHostFile(const std::string& hostPath, const std::vector<std::uint8_t>& bytes);
int removeHostFile(const std::string& hostPath);
// True when the host path is a symbolic link itself (not what it points at).
bool isSymbolicLink(const std::string& hostPath);

// Called after every file the program wrote, replaced or removed (the browser copies its files to
// lasting storage then).  Null, the default, calls nothing.
void setChangeListener(void (*listener)());

// Tests and --fail-writes: every later write fails with this DOS error (0 turns it off).
void injectWriteError(int code);
int injectedWriteError();

// A file read from its start to its end a piece at a time, for readers that need not hold all of it.
class SequentialFile {
 public:
  SequentialFile() = default;
  SequentialFile(const SequentialFile&) = delete;
  SequentialFile& operator=(const SequentialFile&) = delete;
  ~SequentialFile();
  // Opens an existing file by its DOS name.  Returns a DOS error number.
  int open(const std::string& dosName);
  // The same by a host path, as the tools outside the window name their files.
  int openHost(const std::string& hostPath);
  // Up to `bytes` more bytes into `data`; 0 at the end (or when the file is not open).
  std::size_t read(void* data, std::size_t bytes);
  void close();

 private:
  std::FILE* file_ = nullptr;
};

// A random-access file of fixed-length records (the font and the journal), open for the whole run.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();
  bool openRead(const std::string& hostPath, int recordLength);
  // Created when missing.  A symbolic link in its place is refused (errno ELOOP), and so is
  // anything but a plain file (EINVAL).
  bool openReadWrite(const std::string& hostPath, int recordLength);
  void close();
  bool isOpen() const { return file_ != nullptr; }
  // Record n counts from 1; a record beyond the end reads as all zero bytes (returns false).
  bool read(int n, std::vector<std::uint8_t>& out);
  bool write(int n, const std::vector<std::uint8_t>& record);
  const std::string& path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  int length_ = 0;
  std::string path_;
};

// A file held open for the whole run and read and written in place at any offset, without
// buffering (the swap files): every write is on its way to the disk when it returns.
class HeldFile {
 public:
  HeldFile() = default;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  HeldFile(HeldFile&& other) noexcept;
  HeldFile& operator=(HeldFile&& other) noexcept;
  ~HeldFile();
  // Opens an existing file for reading and writing; a symbolic link is refused (access denied).
  // Returns a DOS error number.
  int open(const std::string& hostPath);
  // Creates the file (never over anything already there), `bytes` zero bytes long, and keeps it
  // open, so that later writes in place never need room the disk may no longer have.  A file that
  // could not be written whole is removed.  Returns a DOS error number (the injected one too).
  int create(const std::string& hostPath, std::size_t bytes);
  // An open plain file shorter than `bytes` is filled up with zero bytes to that length; when the
  // disk cannot take them it is cut back to what it held.  Returns a DOS error number.
  int reserveAtLeast(std::size_t bytes);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  // Returns a DOS error number: the injected one, or disk full when not all of it was written.
  int writeAt(std::size_t offset, const void* data, std::size_t bytes);
  // False when the file ends before `bytes` were read.
  bool readAt(std::size_t offset, void* data, std::size_t bytes);

 private:
  int fill(std::size_t from, std::size_t to);
  int fd_ = -1;
};

}  // namespace platform::files
