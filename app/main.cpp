// Korvane: command line, backend choice (window or headless replay) and the start of the program.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <vector>
#include <string>

#include "app/convert.h"
#include "app/dump.h"
#include "app/startup.h"
#include "core/version.h"
#include "core/config.h"
#include "platform/backend.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/ems.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/png.h"
#include "platform/record.h"
#include "ui/helppage.h"
#include "ui/mainloop.h"
#ifdef KORVANE_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

const char* kUsage =
    "usage: korvane [--headless] [--events FILE] [--screenshot FILE.png] [--dump FILE.json]\n"
    "               [--record FILE] [--ems-pages N] [--no-ems] [--no-mouse] [--adapter N]\n"
    "               [--fail-writes CODE] [DIR | DRAWING]\n"
    "       korvane --commands [DIR]\n"
    "       korvane convert [--to dxf|pdf|svg|plt|png|dwg] [--out DIR | -o FILE] [-j N] FILE...\n"
    "       korvane info [--json] FILE\n";

const char* kHelp =
    "Korvane: a two-dimensional drafting program.  DIR is the start directory (default: the current one);\n"
    "a DRAWING named instead is loaded at the start, with its folder as the start directory.\n"
    "\n"
    "  --headless            no window: replay an events file with a virtual clock\n"
    "  --events FILE         the events to replay (with --headless)\n"
    "  --screenshot FILE.png the screen when the replay ends (with --headless or --record)\n"
    "  --dump FILE.json      the drawing and settings when the replay ends (with --headless or --record)\n"
    "  --record FILE         write the session as an events file that --headless --events replays\n"
    "  --ems-pages N         free 16-KB pages of the emulated expanded memory (default 256)\n"
    "  --no-ems              no expanded memory\n"
    "  --no-mouse            no mouse driver answers (the program refuses to start)\n"
    "  --adapter N           the display adapter type reported (default 9; 5 gives 640x350)\n"
    "  --fail-writes CODE    every file write fails with that DOS error (61, 75, 76)\n"
    "  --commands            print every command code with its title, as the menus group them, and the\n"
    "                        keys (the function keys as DIR's config.fil binds them)\n"
    "  --help                this text\n"
    "  --version             the version\n"
    "\n"
    "korvane convert converts drawing, DXF and HP-GL files without a window, and korvane info says what\n"
    "one holds (see korvane convert --help and korvane info --help).\n";

std::string executableDirectory() {
  char buf[PATH_MAX];
  // readlink adds no closing null, so one byte is kept back for it. Where the link cannot be read,
  // the current directory stands in.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = '\0';
  std::string p = buf;
  const auto slash = p.rfind('/');
  // /opt/korvane/bin/korvane gives /opt/korvane/bin. A program in the root gives an empty string,
  // which still makes a proper path once /data is added.
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

// The added /. resolves only below a directory, so a plain file fails the test just as a missing
// name does.
bool isDirectory(const std::string& p) { return ::access((p + "/.").c_str(), F_OK) == 0; }

bool isRegularFile(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The shipped data: beside a built program, or where `cmake --install` put it.
std::string findDataDirectory() {
  const std::string exe = executableDirectory();
  // A candidate counts once its config.fil can be read. The folder beside the program comes first,
  // so a built copy uses its own data even where another is installed.
  for (const std::string& candidate : {exe + "/data", exe + "/../share/korvane", std::string(KORVANE_INSTALL_DATADIR)})
    if (::access((candidate + "/config.fil").c_str(), R_OK) == 0) return candidate;
  return exe + "/data";
}

// The whole text has to be a number: 12 and -3 pass, 12x and an empty string do not, and v then
// keeps its old value.
bool parseInt(const char* s, int& v) {
  char* end = nullptr;
  const long n = std::strtol(s, &end, 10);
  if (!*s || *end) return false;
  v = static_cast<int>(n);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "convert") == 0) return app::convertTool(argc, argv, findDataDirectory());
  if (argc > 1 && std::strcmp(argv[1], "info") == 0) return app::infoTool(argc, argv, findDataDirectory());
  bool headless = false, noMouse = false, ems = true, listCommands = false;
  int emsPages = 256, adapter = 9, failWrites = 0;
  std::string eventsPath, screenshotPath, dumpPath, recordPath, directory;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "korvane: %s needs a value\n%s", a.c_str(), kUsage);
        std::exit(2);
      }
      out = argv[++i];
    };
    auto intValue = [&](int& out) {
      std::string v;
      value(v);
      if (!parseInt(v.c_str(), out)) {
        std::fprintf(stderr, "korvane: %s needs a number, not %s\n", a.c_str(), v.c_str());
        std::exit(2);
      }
    };
    if (a == "--headless") headless = true;
    else if (a == "--events") value(eventsPath);
    else if (a == "--screenshot") value(screenshotPath);
    else if (a == "--dump") value(dumpPath);
    else if (a == "--record") value(recordPath);
    else if (a == "--ems-pages") intValue(emsPages);
    else if (a == "--no-ems") ems = false;
    else if (a == "--no-mouse") noMouse = true;
    else if (a == "--adapter") intValue(adapter);
    else if (a == "--fail-writes") intValue(failWrites);
    else if (a == "--commands") listCommands = true;
    else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("korvane %s\n", version::kVersion);
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "korvane: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    } else if (directory.empty()) {
      directory = a;
    } else {
      std::fprintf(stderr, "korvane: only one start directory can be given\n%s", kUsage);
      return 2;
    }
  }
  // A recorded window session may leave its final screen and dump; events are for a replay only.
  const bool finalFilesAllowed = headless || !recordPath.empty();
  const bool finalFiles = !screenshotPath.empty() || !dumpPath.empty();
  if (!headless && (!eventsPath.empty() || (finalFiles && !finalFilesAllowed))) {
    std::fprintf(stderr, "korvane: --events, --screenshot and --dump belong to a --headless replay\n%s", kUsage);
    return 2;
  }
  if (directory.empty()) directory = ".";
  // A drawing named instead of a directory, as a file manager opens one: its folder is the start
  // directory and the drawing is loaded once the program has started.
  std::string drawingToOpen;
  if (isRegularFile(directory)) {
    const auto slash = directory.rfind('/');
    drawingToOpen = slash == std::string::npos ? directory : directory.substr(slash + 1);
    directory = slash == std::string::npos ? "." : slash == 0 ? "/" : directory.substr(0, slash);
  }
  if (!isDirectory(directory)) {
    std::fprintf(stderr, "korvane: %s is not a directory\n", directory.c_str());
    return 2;
  }
  platform::files::setStartDirectory(directory);
  platform::files::setDataDirectory(findDataDirectory());
  if (listCommands) {
    // The function keys are the start directory's config.fil's, as a start there would program them.
    std::string error;
    if (!config::readConfig(error)) std::fprintf(stderr, "korvane: %s\n", error.c_str());
    app::installCommands();
    std::fputs(help::commandsText().c_str(), stdout);
    return 0;
  }
  platform::files::injectWriteError(failWrites);
  platform::ems::configure(ems, emsPages);
  platform::display::setAdapterType(adapter);
  platform::devices::mouse().present = !noMouse;
  platform::hooks().writeDump = [](const std::string& path) { dump::writeDump(path); };

  if (headless) {
    std::vector<platform::headless::Event> events;
    std::string error;
    if (!eventsPath.empty() && !platform::headless::readEventsFile(eventsPath, events, error)) {
      std::fprintf(stderr, "korvane: %s\n", error.c_str());
      return 2;
    }
    platform::headless::Options options;
    options.screenshotPath = screenshotPath;
    options.dumpPath = dumpPath;
    platform::headless::start(std::move(events), options);
  } else {
#ifdef KORVANE_HAVE_SDL
    if (!platform::sdl::start()) return 1;
#else
    std::fprintf(stderr, "korvane: built without a window system; use --headless\n");
    return 1;
#endif
    platform::writeFinalFilesAtExit(screenshotPath, dumpPath);
  }
  // Once the backend's clock runs and before the program takes its first input.
  if (!recordPath.empty()) {
    const std::string how = !headless           ? "in a window"
                            : eventsPath.empty() ? "replaying no events"
                                                 : "replaying " + eventsPath;
    // The replay must load it too: it is named in place of the directory.
    const std::string opened =
        drawingToOpen.empty() ? "" : ", with " + drawingToOpen + " loaded at the start (replay it with DIRECTORY/" + drawingToOpen + ")";
    platform::record::start(recordPath, std::string("korvane ") + version::kVersion + ", " + how + opened);
  }
  const int status = app::startup();
  if (status != 0) platform::exitProgram(status);
  if (!drawingToOpen.empty()) app::openAtStart(drawingToOpen);
  commands::mainLoop();
}
