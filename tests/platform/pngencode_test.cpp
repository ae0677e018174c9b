// The uncompressed PNG writer of the browser build, read back by libpng (which checks every CRC and
// the zlib checksum): the same pixels and palette for screens of both sizes and a tiny one.
#include "platform/pngencode.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> pixels;
};

struct Source {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  if (s->at + n > s->bytes->size()) png_error(png, "read past the end");
  std::memcpy(out, s->bytes->data() + s->at, n);
  s->at += n;
}

Decoded decode(const std::vector<std::uint8_t>& bytes) {
  Decoded d;
  Source source{&bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Decoded{};
  }
  png_set_read_fn(png, &source, readBytes);
  png_read_info(png, info);
  d.width = static_cast<int>(png_get_image_width(png, info));
  d.height = static_cast<int>(png_get_image_height(png, info));
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png_get_bit_depth(png, info), 8);
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  for (int i = 0; i < count; ++i)
    d.palette.push_back(static_cast<std::uint32_t>(colours[i].red) << 16 | static_cast<std::uint32_t>(colours[i].green) << 8 |
                        colours[i].blue);
  d.pixels.resize(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height));
  for (int y = 0; y < d.height; ++y) png_read_row(png, &d.pixels[static_cast<std::size_t>(y) * d.width], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  d.ok = true;
  return d;
}

const std::vector<std::uint32_t> kPalette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                             0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TEST(PngEncode, LibpngReadsBackEveryPixelAndThePalette) {
  struct Case {
    int width, height, pitch;
  };
  // A full screen spans several 64 KB stored blocks; the 350-line mode uses the same 640 pitch; a
  // frame narrower than its pitch must leave the bytes past the width out.
  for (const Case c : {Case{640, 480, 640}, Case{640, 350, 640}, Case{1, 1, 1}, Case{37, 5, 64}}) {
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(c.pitch) * static_cast<std::size_t>(c.height));
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
    const auto bytes = platform::png::encodeIndexed(frame.data(), c.width, c.height, c.pitch, kPalette);
    const Decoded d = decode(bytes);
    ASSERT_TRUE(d.ok) << c.width << "x" << c.height;
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.palette, kPalette);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(d.pixels[static_cast<std::size_t>(y) * c.width + x], frame[static_cast<std::size_t>(y) * c.pitch + x])
            << x << "," << y << " of " << c.width << "x" << c.height;
  }
}

TEST(PngEncode, ADamagedByteIsCaughtByTheChecksums) {
  std::vector<std::uint8_t> frame(640 * 10, 3);
  auto bytes = platform::png::encodeIndexed(frame.data(), 640, 10, 640, kPalette);
  ASSERT_TRUE(decode(bytes).ok);
  bytes[bytes.size() / 2] ^= 0x40;  // a pixel inside the image data
  EXPECT_FALSE(decode(bytes).ok) << "the chunk's CRC no longer matches";
}

}  // namespace
