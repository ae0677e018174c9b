// Screenshots and pictures: the framebuffer, or any rows of colour indices, as an indexed PNG with the VGA palette.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
bool writeScreenshot(const std::string& hostPath);
// The file bytes of a picture of width x height colour indices, rows top to bottom; empty when it
// could not be made.
std::vector<std::uint8_t> indexedPng(int width, int height, const std::vector<std::uint8_t>& pixels);
}
