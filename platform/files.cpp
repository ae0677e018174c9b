// DOS names on a Linux file system: separators, case-blind lookup, wildcards and safe writes.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::files {
namespace {

// Turns DOS-style names into host paths and reads, writes, lists and removes the files behind
// them. A name passes through baseDirectory for its drive or root, then resolveDirectory walks its
// directories with matchEntry, and the last component is matched or kept as given. Functions that
// take a host path skip that walk. Whole-file writes from both sides meet in writeHostAtomic,
// while RecordFile and HeldFile keep one file open and work in place. The two directories, the
// injected error and the change listener are globals shared by these functions, so a change to
// them takes effect from the next call.
std::string gStart = ".";
std::string gData = ".";
// 0 means no injection. Otherwise writeAtomic, HeldFile::create and HeldFile::writeAt return this
// code in place of writing the data.
int gInjected = 0;
void (*gChangeListener)() = nullptr;

// Directory listings kept while ListingsHeld objects live: each directory is read once, and a
// name looked up again (or another name not spelled as on disk) is matched in what was read.
struct Listing {
  std::string dir;
  bool readable = false;
  std::vector<std::string> names;
};
int gListingHolds = 0;
std::vector<Listing> gListings;

// Whatever the program writes or removes may have changed a directory: read again from then on.
void forgetListings() { gListings.clear(); }

void changed() {
  forgetListings();
  if (gChangeListener) gChangeListener();
}

// The cast to unsigned char matters: toupper is undefined for negative values, which bytes above
// 127 have where char is signed.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool equalNoCase(const std::string& a, const std::string& b) { return upper(a) == upper(b); }

// The result has at least one element, so callers may take back() without a check. "A\B" gives "A"
// and "B", "A\" gives "A" and an empty last part, and an empty name gives one empty part.
std::vector<std::string> splitComponents(const std::string& name) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// stat follows symbolic links, so a link to a directory counts as a directory here, and a link to
// a regular file as a file in isFile.
bool isDir(const std::string& host) {
  struct stat st{};
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& host) {
  struct stat st{};
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The names in `dir` but "." and "..", false when it cannot be read.
bool readListing(const std::string& dir, std::vector<std::string>& names) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  ::closedir(d);
  return true;
}

// The held listing of `dir`, read now when it is not held yet; nullptr when none is held.
const Listing* heldListing(const std::string& dir) {
  if (gListingHolds == 0) return nullptr;
  for (const Listing& l : gListings)
    if (l.dir == dir) return &l;
  Listing l;
  l.dir = dir;
  l.readable = readListing(dir, l.names);
  gListings.push_back(std::move(l));
  return &gListings.back();
}

// Finds the entry of `dir` whose name equals `component` without regard to case (exact first).
std::optional<std::string> matchEntry(const std::string& dir, const std::string& component) {
  const std::string exact = dir + "/" + component;
  if (::access(exact.c_str(), F_OK) == 0) return component;
  std::vector<std::string> read;
  const std::vector<std::string>* names = &read;
  if (const Listing* held = heldListing(dir)) {
    if (!held->readable) return std::nullopt;
    names = &held->names;
  } else if (!readListing(dir, read)) {
    return std::nullopt;
  }
  std::vector<std::string> hits;
  for (const std::string& n : *names)
    if (equalNoCase(n, component)) hits.push_back(n);
  if (hits.empty()) return std::nullopt;
  std::sort(hits.begin(), hits.end());  // several spellings: the same one every time
  return hits.front();
}

// Splits off a drive prefix ("C:") and gives the host directory the name starts from.
bool baseDirectory(const std::string& dosName, std::string& rest, std::string& base, bool& absolute) {
  rest = dosName;
  absolute = false;
  base = gStart;
  // For "c:\DWG\A" the letter is raised to C for the variable name, base becomes the mapped
  // directory and rest becomes "DWG\A". An unset, empty or non-directory mapping fails the whole
  // name.
  if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
    // A drive exists only when the user maps it to a directory; nothing is ever guessed.
    const std::string var = std::string("KORVANE_DRIVE_") +
                            static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    const char* mapped = std::getenv(var.c_str());
    if (!mapped || !*mapped || !isDir(mapped)) return false;
    base = mapped;
    rest = rest.substr(2);
    // One separator after the colon is dropped, so "C:A" and "C:\A" name the same file: a drive
    // has no current directory of its own.
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) rest = rest.substr(1);
    absolute = true;
    return true;
  }
  if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
    // A rooted DOS path is rooted in the start directory's drive, which is the host root.
    base = "";
    rest = rest.substr(1);
    absolute = true;
  }
  return true;
}

// Resolves the directory part of a name; returns false when a directory is missing.
bool resolveDirectory(const std::string& dosName, std::string& dir, std::string& last, int& error) {
  // With start directory /home/u and SCRIPT on disk, "script\a.scr" gives dir "/home/u/SCRIPT" and
  // last "a.scr". The last part is neither matched nor checked here, and it is empty when the name
  // ends in a separator, so callers must test for that.
  std::string rest, base;
  bool absolute = false;
  if (!baseDirectory(dosName, rest, base, absolute)) {
    error = kPathNotFound;
    return false;
  }
  std::vector<std::string> parts = splitComponents(rest);
  last = parts.back();
  parts.pop_back();
  dir = base.empty() ? std::string("") : base;
  for (const std::string& p : parts) {
    // Empty parts come from doubled separators and are skipped like ".".
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      // Left in the path for the kernel to resolve, so after a symbolic link it leads to the
      // parent of the link's target.
      dir += "/..";
      continue;
    }
    // During the walk an empty dir stands for the host root, so that adding "/" and a name gives
    // "/tmp" and not "//tmp". It needs a real path only for the lookup.
    const std::string probe = dir.empty() ? "/" : dir;
    auto m = matchEntry(probe, p);
    if (!m || !isDir(probe + "/" + *m)) {
      error = kPathNotFound;
      return false;
    }
    dir = (dir.empty() ? "" : dir) + "/" + *m;
  }
  // Reached for a rooted name without a directory part, such as "\A.TXT".
  if (dir.empty()) dir = "/";
  error = kOk;
  return true;
}

}  // namespace

// Kept absolute: the paths found under a directory are host paths, and a relative one would be taken
// again relative to the start directory when it is opened.
std::string absoluteDirectory(const std::string& hostDirectory) {
  // With a null buffer realpath allocates the result, which must be freed here. It fails for a
  // path that does not exist, and the name then comes back unchanged, still relative if it was.
  char* real = ::realpath(hostDirectory.c_str(), nullptr);
  if (!real) return hostDirectory;
  std::string result = real;
  std::free(real);
  return result;
}

void setStartDirectory(const std::string& hostDirectory) { gStart = absoluteDirectory(hostDirectory); }
const std::string& startDirectory() { return gStart; }
void setDataDirectory(const std::string& hostDirectory) { gData = absoluteDirectory(hostDirectory); }
const std::string& dataDirectory() { return gData; }

std::optional<std::string> findExisting(const std::string& dosName) {
  std::string dir, last;
  int error = 0;
  // The result may be a file or a directory; exists and isDirectory narrow it down.
  if (dosName.empty() || !resolveDirectory(dosName, dir, last, error) || last.empty()) return std::nullopt;
  auto m = matchEntry(dir, last);
  if (!m) return std::nullopt;
  return dir + "/" + *m;
}

std::string pathForCreate(const std::string& dosName, int* error) {
  std::string dir, last;
  int err = 0;
  if (!resolveDirectory(dosName, dir, last, err) || last.empty()) {
    // err is still kOk when the directory was found but the name ends in a separator; that case is
    // reported as path not found, so an empty path comes with a nonzero error.
    if (error) *error = err ? err : kPathNotFound;
    return "";
  }
  if (error) *error = kOk;
  auto m = matchEntry(dir, last);  // an existing file keeps its spelling on disk
  return dir + "/" + (m ? *m : last);
}

std::optional<std::string> findDataFile(const std::string& name) {
  if (auto p = findExisting(name)) return p;
  // The name goes to matchEntry whole, so the data directory is searched without drive prefixes or
  // a case-blind walk through subdirectories.
  auto m = matchEntry(gData, name);
  if (m && isFile(gData + "/" + *m)) return gData + "/" + *m;
  return std::nullopt;
}

std::size_t extensionDot(const std::string& dosName) {
  const auto slash = dosName.find_last_of("\\/");
  return dosName.find('.', slash == std::string::npos ? 0 : slash + 1);
}

bool exists(const std::string& dosName) {
  auto p = findExisting(dosName);
  return p && isFile(*p);
}

bool isDirectory(const std::string& dosName) {
  auto p = findExisting(dosName);
  return p && isDir(*p);
}

bool wildcardMatch(const std::string& pattern, const std::string& name) {
  // DOS 8.3 matching: name and extension are matched separately; "*" takes the rest of its part.
  auto splitExt = [](const std::string& s, std::string& base, std::string& ext, bool& hasDot) {
    // The last dot divides the name: "a.b.dwg" has the base "a.b" and the extension "dwg".
    const auto dot = s.rfind('.');
    hasDot = dot != std::string::npos;
    base = hasDot ? s.substr(0, dot) : s;
    ext = hasDot ? s.substr(dot + 1) : "";
  };
  auto matchPart = [](const std::string& p, const std::string& n) {
    std::size_t i = 0;
    for (; i < p.size(); ++i) {
      // Whatever follows the star in this part is ignored, so "A*Z" matches "AB".
      if (p[i] == '*') return true;
      if (i >= n.size()) {
        // trailing "?" match nothing
        for (std::size_t k = i; k < p.size(); ++k)
          if (p[k] != '?' && p[k] != '*') return false;
        return true;
      }
      if (p[i] != '?' && std::toupper(static_cast<unsigned char>(p[i])) !=
                             std::toupper(static_cast<unsigned char>(n[i])))
        return false;
    }
    // The pattern is used up, so the name must be too: "AB" does not match "ABC", while "AB?"
    // matches both "AB" and "ABC".
    return i >= n.size();
  };
  std::string pb, pe, nb, ne;
  bool pd = false, nd = false;
  splitExt(pattern, pb, pe, pd);
  splitExt(name, nb, ne, nd);
  // A pattern without a dot matches only names without an extension: "A*" finds "ABC" but not
  // "ABC.DWG". A lone "*" is the exception and finds both.
  if (!pd) return matchPart(pb, nb) && (ne.empty() || pb == "*");
  // "*.*" also matches "README", because a star accepts the empty extension.
  return matchPart(pb, nb) && matchPart(pe, ne);
}

// Returns bare names without the directory part. A missing directory and a pattern without matches
// both give an empty list, so callers cannot tell them apart.
std::vector<std::string> list(const std::string& dosPattern) {
  std::string dir, last;
  int error = 0;
  std::vector<std::string> out;
  if (!resolveDirectory(dosPattern, dir, last, error)) return out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == ".." || !isFile(dir + "/" + n)) continue;
    if (wildcardMatch(last, n)) out.push_back(n);
  }
  ::closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

int readHostFile(const std::string& hostPath, std::vector<std::uint8_t>& out) {
  out.clear();
  struct stat st{};
  if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kFileNotFound;
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kAccessDenied;
  // Straight into the result, sized by the stat and a byte more, so that the end is seen by the
  // next read; a file that grows meanwhile is read to its new end all the same.
  out.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t have = 0;
  for (;;) {
    if (have == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  out.resize(have);
  ::close(fd);
  return kOk;
}

int readAll(const std::string& dosName, std::vector<std::uint8_t>& out) {
  out.clear();
  auto p = findExisting(dosName);
  if (!p) return kFileNotFound;
  return readHostFile(*p, out);
}

SequentialFile::~SequentialFile() { close(); }

int SequentialFile::open(const std::string& dosName) {
  close();
  const auto p = findExisting(dosName);
  if (!p || !isFile(*p)) return kFileNotFound;
  file_ = std::fopen(p->c_str(), "rb");
  return file_ ? kOk : kAccessDenied;
}

int SequentialFile::openHost(const std::string& hostPath) {
  close();
  if (!isFile(hostPath)) return kFileNotFound;
  file_ = std::fopen(hostPath.c_str(), "rb");
  return file_ ? kOk : kAccessDenied;
}

std::size_t SequentialFile::read(void* data, std::size_t bytes) {
  return file_ ? std::fread(data, 1, bytes, file_) : 0;
}

void SequentialFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

namespace {

// Carriage returns are dropped wherever they stand, so CRLF and LF files read alike. Blank lines
// are kept, but a final newline adds no empty line: "A\r\n" gives one line and "A\nB" gives two.
void splitLines(const std::vector<std::uint8_t>& bytes, std::vector<std::string>& lines) {
  std::string cur;
  for (std::uint8_t b : bytes) {
    if (b == 0x1A) break;  // DOS editors end a text file with Ctrl-Z; nothing after it is text
    if (b == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else if (b != '\r') {
      cur += static_cast<char>(b);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
}

// Temporaries are named after their target, the name, this mark and a random part: whoever plants
// a link under the name a save will use cannot know it in advance, and the save that finds one of
// its own name left by a killed run knows it for its own.
constexpr const char* kTemporaryMark = ".korvane-tmp";

std::string randomPart() {
  unsigned char bytes[8] = {};
  if (::getentropy(bytes, sizeof bytes) != 0) {
    // Never left without a fallback: the name is still created exclusively below.
    const auto mix = static_cast<unsigned long long>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                     static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&bytes));
    std::memcpy(bytes, &mix, sizeof bytes);
  }
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string parentOf(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string lastComponent(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// A file the program created: a held listing of its directory takes its name, and any other (the
// same directory reached another way, "..") is read again.
void noteCreated(const std::string& hostPath) {
  const std::string dir = parentOf(hostPath), name = lastComponent(hostPath);
  std::vector<Listing> kept;
  for (Listing& l : gListings) {
    if (l.dir != dir || !l.readable) continue;
    if (std::find(l.names.begin(), l.names.end(), name) == l.names.end()) l.names.push_back(name);
    kept.push_back(std::move(l));
  }
  gListings = std::move(kept);
}

// What a killed save of this name left behind goes before the next save of it.  unlink() takes a
// planted link away as the link itself; nothing it points at is touched.
void removeLeftTemporaries(const std::string& target) {
  const std::string dir = parentOf(target);
  const std::string prefix = upper(lastComponent(target) + kTemporaryMark);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> left;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n.size() >= prefix.size() && upper(n.substr(0, prefix.size())) == prefix) left.push_back(n);
  }
  ::closedir(d);
  for (const std::string& n : left) ::unlink((dir + "/" + n).c_str());
}

// Creates a fresh temporary beside `target`: exclusively, so neither a file nor a link that is
// already there is ever opened.
int createTemporary(const std::string& target, std::string& tmp) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    tmp = target + kTemporaryMark + "-" + randomPart();
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// In the browser the files live in memory until the page copies them into the browser's storage
// (which changed() asks for); an fsync there would start a copy of its own in the middle of a save,
// and the program could end inside it.
int syncToDisk(int fd) {
#ifdef KORVANE_WEB
  (void)fd;
  return 0;
#else
  return ::fsync(fd);
#endif
}

int writeHostAtomic(const std::string& target, const std::vector<std::uint8_t>& bytes, int injected) {
  forgetListings();  // temporaries come and go below, whether or not the write succeeds
  if (isDir(target)) return kAccessDenied;
  removeLeftTemporaries(target);
  std::string tmp;
  const int fd = createTemporary(target, tmp);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : errno == ENOSPC ? kDiskFull : kAccessDenied;
  struct stat old{};
  if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);  // a replaced file keeps its mode
  int result = kOk;
  if (injected) {
    result = injected;
  } else {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (w <= 0) {
        result = (w < 0 && errno != ENOSPC && errno != EFBIG) ? kAccessDenied : kDiskFull;
        break;
      }
      done += static_cast<std::size_t>(w);
    }
    if (result == kOk && syncToDisk(fd) != 0) result = kDiskFull;
  }
  if (::close(fd) != 0 && result == kOk) result = kDiskFull;
  if (result != kOk) {
    ::unlink(tmp.c_str());
    return result;
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return kAccessDenied;
  }
  // The rename itself must reach the disk too, or a crash could bring back the old file.
  const int dirFd = ::open(parentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    syncToDisk(dirFd);
    ::close(dirFd);
  }
  changed();
  return kOk;
}

}  // namespace

int readLines(const std::string& dosName, std::vector<std::string>& lines) {
  std::vector<std::uint8_t> bytes;
  lines.clear();
  if (int e = readAll(dosName, bytes)) return e;
  splitLines(bytes, lines);
  return kOk;
}

int readHostLines(const std::string& hostPath, std::vector<std::string>& lines) {
  std::vector<std::uint8_t> bytes;
  lines.clear();
  if (int e = readHostFile(hostPath, bytes)) return e;
  splitLines(bytes, lines);
  return kOk;
}

int writeAtomic(const std::string& dosName, const std::vector<std::uint8_t>& bytes) {
  int error = 0;
  const std::string target = pathForCreate(dosName, &error);
  if (target.empty()) return error ? error : kPathNotFound;
  return writeHostAtomic(target, bytes, gInjected);
}

int writeHostFile(const std::string& hostPath, const std::vector<std::uint8_t>& bytes) {
  return writeHostAtomic(hostPath, bytes, 0);
}

bool isSymbolicLink(const std::string& hostPath) {
  struct stat st{};
  return ::lstat(hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int removeHostFile(const std::string& hostPath) {
  if (::unlink(hostPath.c_str()) != 0) return kFileNotFound;
  changed();
  return kOk;
}

int remove(const std::string& dosName) {
  auto p = findExisting(dosName);
  if (!p) return kFileNotFound;
  // unlink refuses directories, which findExisting can return, so removing one ends here.
  if (::unlink(p->c_str()) != 0) return kAccessDenied;
  changed();
  return kOk;
}

void setChangeListener(void (*listener)()) { gChangeListener = listener; }

ListingsHeld::ListingsHeld() { ++gListingHolds; }

ListingsHeld::~ListingsHeld() {
  if (--gListingHolds == 0) forgetListings();
}

void injectWriteError(int code) { gInjected = code; }
int injectedWriteError() { return gInjected; }

RecordFile::~RecordFile() { close(); }

bool RecordFile::openRead(const std::string& hostPath, int recordLength) {
  close();
  file_ = std::fopen(hostPath.c_str(), "rb");
  length_ = recordLength;
  path_ = hostPath;
  return file_ != nullptr;
}

bool RecordFile::openReadWrite(const std::string& hostPath, int recordLength) {
  close();
  length_ = recordLength;
  path_ = hostPath;
  // Written in place for the whole run: opened through a link planted under its name, it would
  // overwrite whatever the link points at.  O_NOFOLLOW refuses the link (ELOOP).
  const int fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  noteCreated(hostPath);
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return false;
  }
  file_ = ::fdopen(fd, "r+b");
  if (!file_) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return false;
  }
  return true;
}

void RecordFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool RecordFile::read(int n, std::vector<std::uint8_t>& out) {
  // Zeroed before anything can fail, so the caller gets a full-length buffer in every case. A last
  // record cut short gives the bytes it has, then zeros, and returns false.
  out.assign(static_cast<std::size_t>(length_), 0);
  if (!file_ || n < 1) return false;
  if (std::fseek(file_, static_cast<long>(n - 1) * length_, SEEK_SET) != 0) return false;
  const std::size_t got = std::fread(out.data(), 1, out.size(), file_);
  return got == out.size();
}

bool RecordFile::write(int n, const std::vector<std::uint8_t>& record) {
  if (!file_ || n < 1) return false;
  // Record 3 of 128-byte records starts at byte 256. Seeking past the end is allowed, and the gap
  // reads back as zeros.
  if (std::fseek(file_, static_cast<long>(n - 1) * length_, SEEK_SET) != 0) return false;
  std::vector<std::uint8_t> r = record;
  // Fits the record to the fixed length, so it cannot spill into the next one: at length 4, "AB"
  // is padded to "AB  " and "ABCDE" is cut to "ABCD".
  r.resize(static_cast<std::size_t>(length_), ' ');
  const bool ok = std::fwrite(r.data(), 1, r.size(), file_) == r.size();
  std::fflush(file_);
  if (ok) changed();
  return ok;
}

namespace {

// Call this straight after the failed open, since a later library call may overwrite errno. A
// missing file comes out as path not found here, not as file not found.
int openErrorFromErrno() {
  if (errno == ENOENT || errno == ENOTDIR) return kPathNotFound;
  if (errno == ENOSPC) return kDiskFull;
  return kAccessDenied;
}

}  // namespace

// The source is set to -1 so that only one object closes the descriptor.
HeldFile::HeldFile(HeldFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
  // Without this test, assigning an object to itself would close the descriptor it is meant to
  // keep.
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

HeldFile::~HeldFile() { close(); }

int HeldFile::open(const std::string& hostPath) {
  close();
  // Written in place: never through a link, which would write wherever it points.
  fd_ = ::open(hostPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) return errno == ELOOP ? kAccessDenied : openErrorFromErrno();
  return kOk;
}

int HeldFile::fill(std::size_t from, std::size_t to) {
  // Written out, not just extended: a file with holes would still need the room later.
  const std::vector<std::uint8_t> zeros(std::min<std::size_t>(to - from, 1 << 16), 0);
  for (std::size_t done = from; done < to;) {
    const std::size_t n = std::min(zeros.size(), to - done);
    if (const int e = writeAt(done, zeros.data(), n)) return e;
    done += n;
  }
  return kOk;
}

int HeldFile::create(const std::string& hostPath, std::size_t bytes) {
  close();
  if (gInjected) return gInjected;
  // Exclusively: a name that is taken meanwhile (a link planted since the file was looked for) is
  // an error, never opened.
  fd_ = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) return errno == EEXIST ? kAccessDenied : openErrorFromErrno();
  if (const int e = fill(0, bytes)) {
    // A partial file would be taken for a reserved one at the next start.
    close();
    ::unlink(hostPath.c_str());
    changed();
    return e;
  }
  changed();
  return kOk;
}

int HeldFile::reserveAtLeast(std::size_t bytes) {
  if (fd_ < 0) return kAccessDenied;
  struct stat st{};
  if (::fstat(fd_, &st) != 0) return kAccessDenied;
  // Only a plain file has a size to keep; a device is taken as it is.
  if (!S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) >= bytes) return kOk;
  if (gInjected) return gInjected;
  const auto had = static_cast<std::size_t>(st.st_size);
  if (const int e = fill(had, bytes)) {
    // Left as it was found: the bytes it held are still its own.
    const bool cutBack = ::ftruncate(fd_, static_cast<off_t>(had)) == 0;
    (void)cutBack;  // the write's error is the one to report
    return e;
  }
  changed();
  return kOk;
}

void HeldFile::close() {
  // 0 is a valid descriptor, so -1 marks the closed state, and closing twice does nothing.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int HeldFile::writeAt(std::size_t offset, const void* data, std::size_t bytes) {
  if (gInjected) return gInjected;
  if (fd_ < 0) return kAccessDenied;
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t done = 0; done < bytes;) {
    const ssize_t w = ::pwrite(fd_, p + done, bytes - done, static_cast<off_t>(offset + done));
    if (w <= 0) return w < 0 && errno != ENOSPC && errno != EFBIG ? kAccessDenied : kDiskFull;
    done += static_cast<std::size_t>(w);
  }
  return kOk;
}

bool HeldFile::readAt(std::size_t offset, void* data, std::size_t bytes) {
  if (fd_ < 0) return false;
  auto* p = static_cast<std::uint8_t*>(data);
  for (std::size_t done = 0; done < bytes;) {
    const ssize_t r = ::pread(fd_, p + done, bytes - done, static_cast<off_t>(offset + done));
    // 0 means the end of the file. The buffer may then be partly filled, so its contents count
    // only when the result is true.
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

}  // namespace platform::files
