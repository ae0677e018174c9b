// The JSON dump of the drawing and the settings that the replay writes for tests and tools.
#pragma once
#include <string>

namespace dump {

std::string drawingJson();
bool writeDump(const std::string& hostPath);

}  // namespace dump
