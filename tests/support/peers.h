// The programs of today that judge our files (ezdxf, LibreCAD, hp2xx, pdftoppm, rsvg-convert): found and run.
#pragma once
#include <string>

namespace peers {

// The Python that Debian's python3-ezdxf belongs to (a python of one's own may lack it).
constexpr const char* kPython = "/usr/bin/python3";

// True when the command is on the PATH.
bool have(const std::string& command);
// True when kPython imports ezdxf.
bool haveEzdxf();

// Runs a shell command; its standard output (and error) in `output`, its exit status returned.
int run(const std::string& command, std::string& output);

// A Python program run by kPython with the arguments; its output, or "" and a failed test when it fails.
std::string python(const std::string& program, const std::string& arguments);

}  // namespace peers
