#pragma once
// PNG files of opaque pictures, written for speed: the fewest bytes a pixel needs (grey,
// a palette, or RGB, whichever holds the picture exactly), unfiltered rows, and the rows
// compressed in fixed pieces on several threads. The bytes depend on the picture only,
// not on how many processors wrote them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The picture of `width` x `height` pixels, each a 32-bit word 0x..RRGGBB (the top byte
// is ignored), rows `stride` words apart. Empty when a side is not positive.
std::vector<std::uint8_t> EncodePng(const std::uint32_t* pixels, int width, int height, std::size_t stride);

}  // namespace platform
