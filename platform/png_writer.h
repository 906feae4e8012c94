#pragma once
// PNG files of opaque pictures, written for speed: the fewest bytes a pixel needs (grey,
// a palette, or RGB, whichever holds the picture exactly), unfiltered rows, and the rows
// compressed in fixed pieces on several threads. The bytes depend on the picture only,
// not on how many processors wrote them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// The picture of `width` x `height` pixels, each a 32-bit word 0x..RRGGBB (the top byte
// is ignored), rows `stride` words apart. Empty when a side is not positive.
// `encoded(top, bottom)`, when given, is told (on any thread) each run of rows that will
// not be read again, so that a picture no longer wanted can be given up as it goes.
std::vector<std::uint8_t> EncodePng(const std::uint32_t* pixels, int width, int height, std::size_t stride,
                                    const std::function<void(int top, int bottom)>& encoded = {});

}  // namespace platform
