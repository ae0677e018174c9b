// `korvane convert`: drawing, DXF and HP-GL files written as DXF, PDF, SVG, HP-GL, PNG or drawing files, one process a file.
#include "app/convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/batch.h"
#include "formats/fileerror.h"
#include "formats/plotpdf.h"
#include "platform/files.h"

namespace app {
namespace {

const char* kConvertUsage =
    "usage: korvane convert [--to dxf|pdf|svg|plt|png|dwg] [--out DIR | -o FILE] [-j N] [--size N]\n"
    "                       [--paper NAME[P|L]] [--scale MM] [--config FILE] FILE...\n";

const char* kConvertHelp =
    "Converts drawing files (.DWG, every layout 0 to 4), DXF files (.DXF) and HP-GL plot files (.PLT,\n"
    ".HPG, .HGL, .HPGL, .PLO) without a window.  Each file is read as DL, RX or LP read it and written\n"
    "as DF, PL, DS or the screenshot write.\n"
    "\n"
    "  --to FORMAT    dxf, pdf (the default), svg, plt (HP-GL), png (the drawing area as ZA shows it)\n"
    "                 or dwg (the current drawing-file layout)\n"
    "  --out DIR      where the files go (default: the current directory; made when missing); each is\n"
    "                 named after its input, a DOS name in capitals in lower case: HOUSE.DWG -> house.pdf\n"
    "  -o FILE        the one output file, for a single input (a thumbnailer's form:\n"
    "                 korvane convert --to png --size 128 -o thumb.png HOUSE.DWG); without --to\n"
    "                 its extension, when it is one of the formats, says the format\n"
    "  -j N           files converted at once (default: one per core)\n"
    "  --size N       png: the picture shrunk to at most N pixels a side\n"
    "  --paper NAME   pdf, svg: the paper, as PL's Paper prompt takes it: A4 (the default), A3, A2,\n"
    "                 A1, A0, LETTER, LEGAL or TABLOID, with P after it for upright or L for turned\n"
    "                 (without either the paper lies as the drawing does), or VIEW for the drawing\n"
    "                 area alone with a 10 mm margin round it\n"
    "  --scale MM     pdf, svg: millimetres on paper per drawing unit (default: the drawing area\n"
    "                 fitted to the paper, as PL's Enter gives; with VIEW, 1); a drawing larger than\n"
    "                 the paper at that scale is centred and cut at the margins\n"
    "  --config FILE  the units and text settings from FILE instead of the shipped config.fil\n"
    "\n"
    "A PDF's creation date is SOURCE_DATE_EPOCH when that is set, else the input's modification time:\n"
    "the same drawing makes the same bytes.\n"
    "\n"
    "Every file ends with one line on standard output, in the order they finish:\n"
    "  HOUSE.DWG -> house.pdf: 412 lines, 3 circles, 86 text strokes\n"
    "  BAD.DWG: Drawing file damaged: <the reason>\n"
    "(what was read but left out follows a converted file's counts in brackets).  On a terminal a\n"
    "progress line on standard error counts the files done and failed.  Nothing is written but the\n"
    "outputs: no recovery files and no text journal.  The exit status is 0 when every file converted,\n"
    "1 when one or more did not, 2 for a wrong command line.\n";

struct Job {
  std::string input;
  std::string output;    // host path
  std::string shown;     // the output as the line names it
  std::string early;     // a failure known before the file is read
};

struct Options {
  batch::Output output = batch::Output::Pdf;
  bool outputGiven = false;
  batch::WriteOptions write;
  std::string outDir = ".";
  std::string outFile;
  std::string config;
  int jobs = 0;
  std::vector<std::string> inputs;
};

std::string baseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool parseNumber(const std::string& text, double& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && errno == 0;
}

// 2 and a message for a command line that cannot be run; -1 when it can.
int parse(int argc, char** argv, Options& o) {
  bool endOfOptions = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (endOfOptions || a.empty() || a[0] != '-' || a == "-") {
      o.inputs.push_back(a);
      continue;
    }
    if (a == "--") {
      endOfOptions = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      std::fputs(kConvertUsage, stdout);
      std::fputs(kConvertHelp, stdout);
      return 0;
    }
    const bool takesValue = a == "--to" || a == "--out" || a == "-o" || a == "-j" || a == "--size" ||
                            a == "--scale" || a == "--paper" || a == "--config";
    if (!takesValue) {
      std::fprintf(stderr, "korvane convert: unknown option %s\n%s", a.c_str(), kConvertUsage);
      return 2;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "korvane convert: %s needs a value\n%s", a.c_str(), kConvertUsage);
      return 2;
    }
    const std::string v = argv[++i];
    double n = 0;
    if (a == "--to") {
      if (!batch::outputByName(v, o.output)) {
        std::fprintf(stderr, "korvane convert: --to takes dxf, pdf, svg, plt, png or dwg, not %s\n", v.c_str());
        return 2;
      }
      o.outputGiven = true;
    } else if (a == "--out") {
      o.outDir = v;
    } else if (a == "-o") {
      o.outFile = v;
    } else if (a == "--config") {
      o.config = v;
    } else if (a == "--paper") {
      formats::plotpdf::PaperChoice choice;
      if (!formats::plotpdf::choosePaper(v, {}, choice) || v.find_first_not_of(' ') == std::string::npos) {
        std::fprintf(stderr,
                     "korvane convert: --paper takes A4, A3, A2, A1, A0, LETTER, LEGAL or TABLOID (P or L after it) or "
                     "VIEW, not %s\n",
                     v.c_str());
        return 2;
      }
      o.write.paper = v;
    } else if (a == "--scale") {
      if (!parseNumber(v, n) || !(n > 0)) {
        std::fprintf(stderr, "korvane convert: --scale needs millimetres above 0, not %s\n", v.c_str());
        return 2;
      }
      o.write.mmPerUnit = n;
    } else {
      if (!parseNumber(v, n) || n < 1 || n > 100000 || n != static_cast<int>(n)) {
        std::fprintf(stderr, "korvane convert: %s needs a whole number from 1, not %s\n", a.c_str(), v.c_str());
        return 2;
      }
      (a == "-j" ? o.jobs : o.write.pictureSize) = static_cast<int>(n);
    }
  }
  if (o.inputs.empty()) {
    std::fprintf(stderr, "korvane convert: no files to convert\n%s", kConvertUsage);
    return 2;
  }
  if (!o.outFile.empty() && o.inputs.size() != 1) {
    std::fprintf(stderr, "korvane convert: -o names the output of a single input; use --out DIR for more\n");
    return 2;
  }
  // Without --to, an output file's own extension says the format: -o plan.dxf writes DXF.
  if (!o.outputGiven && !o.outFile.empty()) {
    const std::string name = baseName(o.outFile);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos) batch::outputByName(name.substr(dot + 1), o.output);
  }
  return -1;
}


// The output's name: the input's without its extension, a DOS name (no small letters) in lower case.
std::string outputStem(const std::string& input) {
  std::string stem = baseName(input);
  const auto dot = stem.find_last_of('.');
  if (dot != std::string::npos && dot > 0) stem.erase(dot);
  bool hasSmall = false;
  for (char c : stem) hasSmall = hasSmall || std::islower(static_cast<unsigned char>(c));
  if (!hasSmall)
    for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return stem;
}

std::string realPath(const std::string& path) {
  char* p = ::realpath(path.c_str(), nullptr);
  if (!p) return "";
  std::string out = p;
  std::free(p);
  return out;
}

std::vector<Job> plan(const Options& o) {
  std::vector<Job> jobs;
  std::map<std::string, std::string> taken;  // output host path -> the input that writes it
  for (const std::string& input : o.inputs) {
    Job j;
    j.input = input;
    if (!o.outFile.empty()) {
      j.output = j.shown = o.outFile;
    } else {
      const std::string name = outputStem(input) + "." + batch::extensionOf(o.output);
      j.output = o.outDir + "/" + name;
      j.shown = o.outDir == "." ? name : j.output;
    }
    const std::string inReal = realPath(input);
    const std::string outReal = realPath(j.output);
    const std::string key = outReal.empty() ? j.output : outReal;
    if (!inReal.empty() && inReal == outReal) j.early = "would overwrite itself, not converted";
    else if (taken.count(key)) j.early = j.shown + " is written from " + taken[key] + " already, not converted";
    else taken[key] = input;
    jobs.push_back(j);
  }
  return jobs;
}

// The whole work of one file, in a process of its own; the line it ends with.
bool convertOne(const Job& job, const Options& o, std::string& line) {
  std::string error;
  if (!batch::reopenFont(error)) {
    line = job.input + ": " + error;
    return false;
  }
  const batch::Loaded loaded = batch::load(job.input);
  // The page's date is the drawing's, not the hour it happened to be converted.
  struct stat input{};
  if (::stat(job.input.c_str(), &input) == 0) formats::plotpdf::setPageDate(static_cast<long long>(input.st_mtime));
  if (!loaded.ok) {
    line = job.input + ": " + loaded.failure;
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::string failure;
  if (!batch::render(o.output, o.write, bytes, failure)) {
    line = job.input + ": " + failure;
    return false;
  }
  const int code = platform::files::writeHostFile(job.output, bytes);
  if (code != platform::files::kOk) {
    std::string why = formats::errorLine(code);
    if (why.empty()) why = "Error " + std::to_string(code);
    line = job.input + ": " + job.shown + " not written: " + why;
    return false;
  }
  line = job.input + " -> " + job.shown + ": " + batch::countsText();
  if (!loaded.notes.empty()) {
    line += " (";
    for (std::size_t i = 0; i < loaded.notes.size(); ++i) line += (i ? "; " : "") + loaded.notes[i];
    line += ")";
  }
  return true;
}

// One result line through the pipe, written at once so that the lines of several workers never mix.
void sendResult(int fd, std::size_t index, bool ok, std::string line) {
  for (char& c : line)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  if (line.size() > 3800) line.resize(3800);
  const std::string message = std::to_string(index) + "\t" + (ok ? "1" : "0") + "\t" + line + "\n";
  std::size_t at = 0;
  while (at < message.size()) {
    const ssize_t n = ::write(fd, message.data() + at, message.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}

struct Result {
  bool known = false, ok = false;
  std::string line;
};

void readResults(int fd, std::string& pending, std::vector<Result>& results) {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buf, static_cast<std::size_t>(n));
  }
  std::size_t nl;
  while ((nl = pending.find('\n')) != std::string::npos) {
    const std::string message = pending.substr(0, nl);
    pending.erase(0, nl + 1);
    const auto t1 = message.find('\t');
    const auto t2 = t1 == std::string::npos ? t1 : message.find('\t', t1 + 1);
    if (t2 == std::string::npos) continue;
    const std::size_t index = std::strtoul(message.substr(0, t1).c_str(), nullptr, 10);
    if (index >= results.size()) continue;
    results[index] = {true, message.substr(t1 + 1, t2 - t1 - 1) == "1", message.substr(t2 + 1)};
  }
}

class Progress {
 public:
  explicit Progress(std::size_t total) : total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}
  void line(const std::string& text) {
    erase();
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
  }
  void count(std::size_t done, std::size_t failed) {
    if (!shown_) return;
    if (failed > 0) std::fprintf(stderr, "\r%zu/%zu done, %zu failed", done, total_, failed);
    else std::fprintf(stderr, "\r%zu/%zu done", done, total_);
    std::fflush(stderr);
    drawn_ = true;
  }
  void erase() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
  }

 private:
  std::size_t total_;
  bool shown_;
  bool drawn_ = false;
};

}  // namespace

int convertTool(int argc, char** argv, const std::string& dataDirectory) {
  Options o;
  const int parsed = parse(argc, argv, o);
  if (parsed >= 0) return parsed;
  if (o.outFile.empty() && ::mkdir(o.outDir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "korvane convert: cannot make %s: %s\n", o.outDir.c_str(), std::strerror(errno));
    return 2;
  }
  std::string error;
  if (!batch::prepare(dataDirectory, o.config, error)) {
    std::fprintf(stderr, "korvane convert: %s\n", error.c_str());
    return 2;
  }
  const std::vector<Job> jobs = plan(o);
  long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  const std::size_t workers = static_cast<std::size_t>(o.jobs > 0 ? o.jobs : cores > 0 ? cores : 1);

  int fds[2];
  if (::pipe(fds) != 0) {
    std::fprintf(stderr, "korvane convert: %s\n", std::strerror(errno));
    return 2;
  }
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);

  std::vector<Result> results(jobs.size());
  std::map<pid_t, std::size_t> running;
  std::string pending;
  Progress progress(jobs.size());
  std::size_t next = 0, done = 0, failed = 0;
  auto finish = [&](std::size_t index) {
    const Result& r = results[index];
    progress.line(r.line);
    if (!r.ok) ++failed;
    progress.count(++done, failed);
  };
  while (done < jobs.size()) {
    while (running.size() < workers && next < jobs.size()) {
      const std::size_t index = next++;
      if (!jobs[index].early.empty()) {
        results[index] = {true, false, jobs[index].input + ": " + jobs[index].early};
        finish(index);
        continue;
      }
      std::fflush(stdout);
      std::fflush(stderr);
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(fds[0]);
        std::string line;
        const bool ok = convertOne(jobs[index], o, line);
        sendResult(fds[1], index, ok, line);
        ::_exit(ok ? 0 : 1);
      }
      if (pid < 0) {
        results[index] = {true, false, jobs[index].input + ": not converted: " + std::strerror(errno)};
        finish(index);
        continue;
      }
      running[pid] = index;
    }
    if (running.empty()) continue;
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      break;
    }
    const auto it = running.find(pid);
    if (it == running.end()) continue;
    const std::size_t index = it->second;
    running.erase(it);
    readResults(fds[0], pending, results);
    if (!results[index].known) {
      const std::string why = WIFSIGNALED(status) ? "stopped by signal " + std::to_string(WTERMSIG(status))
                                                  : "ended with status " + std::to_string(WEXITSTATUS(status));
      results[index] = {true, false, jobs[index].input + ": not converted: the converter " + why};
    }
    finish(index);
  }
  progress.erase();
  ::close(fds[0]);
  ::close(fds[1]);
  return failed == 0 ? 0 : 1;
}

}  // namespace app
