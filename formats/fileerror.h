// The words a failed file operation is reported in, shared by the commands and the convert tool.
#pragma once
#include <string>

namespace formats {

// The first line of a file error report for a platform::files error code: "DISK IS FULL",
// "PATH NOT FOUND", "Error 53 Occured"...
std::string errorLine(int code);

}  // namespace formats
