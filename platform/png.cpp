// Writes the current screen as an 8-bit indexed PNG.
#include "platform/png.h"

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "platform/display.h"

namespace platform {

bool writeScreenshot(const std::string& hostPath) {
  const int w = display::width(), h = display::height();
  const std::uint8_t* frame = display::frame();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    std::copy_n(frame + static_cast<std::size_t>(y) * display::kMaxWidth, w, pixels.begin() + static_cast<std::ptrdiff_t>(y) * w);
  const std::vector<std::uint8_t> bytes = indexedPng(w, h, pixels);
  if (bytes.empty()) return false;
  std::FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return (std::fclose(f) == 0) && written;
}

namespace {
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void flushNothing(png_structp) {}
}  // namespace

std::vector<std::uint8_t> indexedPng(int width, int height, const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> out;
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const auto rgb = display::paletteRgb(i);
    palette[i].red = static_cast<png_byte>(rgb >> 16);
    palette[i].green = static_cast<png_byte>(rgb >> 8);
    palette[i].blue = static_cast<png_byte>(rgb);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace platform
