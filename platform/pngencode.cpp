// An indexed PNG in stored deflate blocks: chunk framing, CRC-32 and Adler-32 by hand.
#include "platform/pngencode.h"

#include <algorithm>
#include <array>
#include <string>

namespace platform::png {
namespace {

// Builds a whole PNG in memory. encodeIndexed lays out the rows, wraps them in a zlib stream, and
// has chunk frame the header, palette and pixels in the order the format demands. chunk adds the
// length and the CRC, which crc32 computes from a table built on its first call.
std::array<std::uint32_t, 256> crcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = crcTable();
  std::uint32_t c = 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
  putBig32(out, static_cast<std::uint32_t>(body.size()));
  // Taken after the length, because the CRC covers the type and body but not the length.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  putBig32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> encodeIndexed(const std::uint8_t* indices, int width, int height, int pitch,
                                        const std::vector<std::uint32_t>& palette) {
  // Each row is its filter byte (0, none) and then its pixels.
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    // Bytes between width and pitch are skipped.
    const std::uint8_t* row = indices + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
    raw.insert(raw.end(), row, row + width);
  }

  // zlib stream: header, stored blocks of at most 65535 bytes, Adler-32 of the raw data.
  std::vector<std::uint8_t> z = {0x78, 0x01};
  std::size_t done = 0;
  // The body runs once even for empty data, since the stream needs a block marked last.
  do {
    // At 640 by 480, raw holds 641 * 480 = 307680 bytes: four full blocks and a last one of 45540.
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - done);
    const bool last = done + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    // The length, low byte first, is followed by its complement: n = 5 gives 05 00 fa ff.
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<long>(done), raw.begin() + static_cast<long>(done + n));
    done += n;
  } while (done < raw.size());
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : raw) {
    // Reducing at each step keeps both sums within 16 bits, so they pack into one word. Bytes 1, 2
    // give a = 4, b = 6, stored as 00 06 00 04.
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  putBig32(z, b << 16 | a);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  putBig32(header, static_cast<std::uint32_t>(width));
  putBig32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter, no interlace
  chunk(out, "IHDR", header);
  std::vector<std::uint8_t> plte;
  for (std::uint32_t rgb : palette) plte.insert(plte.end(), {static_cast<std::uint8_t>(rgb >> 16),
                                                            static_cast<std::uint8_t>(rgb >> 8),
                                                            static_cast<std::uint8_t>(rgb)});
  chunk(out, "PLTE", plte);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

}  // namespace platform::png
