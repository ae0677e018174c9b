// An indexed PNG made without a compression library, for builds that have none (the browser's).
#pragma once
#include <cstdint>
#include <vector>

namespace platform::png {

// The image as an 8-bit palette PNG: `indices` holds `height` rows `pitch` bytes apart, and
// `palette` one 0xRRGGBB a colour.  The pixels go into stored (uncompressed) deflate blocks, which
// every PNG reader takes; the file is about the size of the raw pixels.
std::vector<std::uint8_t> encodeIndexed(const std::uint8_t* indices, int width, int height, int pitch,
                                        const std::vector<std::uint32_t>& palette);

}  // namespace platform::png
