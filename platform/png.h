// Screenshots: the framebuffer as an indexed PNG with the VGA palette.
#pragma once
#include <string>

namespace platform {
bool writeScreenshot(const std::string& hostPath);
}
