// Korvane in a browser page: the page mounts the lasting storage and hands over what to run.
//   korvane [--events FILE | --record FILE] [--dump FILE.json] [--screenshot FILE.png] DIR
// Without --events the user draws in the page (recorded as an events file with --record); with it
// the page plays that replay on the virtual clock.
#include <cstdio>
#include <string>
#include <vector>

#include "app/dump.h"
#include "app/startup.h"
#include "core/version.h"
#include "files/recovery.h"
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/ems.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/record.h"
#include "platform/web/web_backend.h"
#include "ui/mainloop.h"

int main(int argc, char** argv) {
  std::string eventsPath, recordPath, screenshotPath, dumpPath, directory = "/korvane";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--events" && hasValue) eventsPath = argv[++i];
    else if (a == "--record" && hasValue) recordPath = argv[++i];
    else if (a == "--dump" && hasValue) dumpPath = argv[++i];
    else if (a == "--screenshot" && hasValue) screenshotPath = argv[++i];
    else if (!a.empty() && a[0] != '-') directory = a;
    else {
      std::fprintf(stderr, "korvane: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  platform::files::setStartDirectory(directory);
  platform::files::setDataDirectory("/data");  // the shipped files, preloaded with the page
  platform::ems::configure(true, 256);
  platform::display::setAdapterType(9);
  platform::hooks().writeDump = [](const std::string& path) { dump::writeDump(path); };

  if (!eventsPath.empty()) {
    std::vector<platform::headless::Event> events;
    std::string error;
    if (!platform::headless::readEventsFile(eventsPath, events, error)) {
      std::fprintf(stderr, "korvane: %s\n", error.c_str());
      return 2;
    }
    platform::headless::Options options;
    options.screenshotPath = screenshotPath;
    options.dumpPath = dumpPath;
    platform::headless::start(std::move(events), options);
    platform::web::showReplay();
  } else {
    platform::web::start();
    platform::web::setUnsavedWorkQuery(recovery::hasUnsavedWork);
    platform::writeFinalFilesAtExit(screenshotPath, dumpPath);
  }
  if (!recordPath.empty())
    platform::record::start(recordPath, std::string("korvane ") + version::kVersion + ", in a browser page");
  const int status = app::startup();
  if (status != 0) platform::exitProgram(status);
  commands::mainLoop();
}
