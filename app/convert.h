// `korvane convert` and `korvane info`: drawings converted in bulk and described, without a window.
#pragma once
#include <string>

namespace app {

// The tools' command lines (argv[0] is the program, argv[1] the tool's name); the exit status.
// `dataDirectory` holds the shipped config.fil and text.fnt.
int convertTool(int argc, char** argv, const std::string& dataDirectory);
int infoTool(int argc, char** argv, const std::string& dataDirectory);

}  // namespace app
