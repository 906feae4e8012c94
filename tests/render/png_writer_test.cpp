// The PNG encoder of pictures: what a decoder reads back is the picture, pixel for pixel,
// in the smallest kind of pixel that holds it, whatever the number of processors.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/png_writer.h"
#include "platform/surfaces.h"

namespace {

struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, as the raster surface holds them
};

// Black lines on white with `colours` distinct colours sprinkled over them; glyph-like
// greys too where there are none (grey only) or more than a palette holds.
Picture Sample(int width, int height, int colours) {
  Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0xFFFFFFFFu)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t& px = p.pixels[static_cast<std::size_t>(y) * width + x];
      if (x % 17 == 0 || y % 23 == 0) px = 0xFF000000u;
      else if ((colours == 0 || colours > 256) && (x * 7 + y * 3) % 11 == 0) px = 0xFF000000u | 0x010101u * static_cast<std::uint32_t>((x + y) % 256);
      if (colours > 0 && (x * 13 + y * 29) % 5 == 0) {
        const auto n = static_cast<std::uint32_t>((x + y * width) % colours);
        px = 0xFF000000u | (n * 2654435761u & 0xFFFFFFu);
      }
    }
  return p;
}

std::uint32_t Big32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Checks every chunk's CRC and that the IDAT stream inflates, with its check value, to
// `rows` bytes; answers the colour type.
int CheckStructure(const std::vector<std::uint8_t>& png, std::size_t rows) {
  static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(png.size() > 8 && std::equal(std::begin(signature), std::end(signature), png.begin()));
  std::vector<std::uint8_t> stream;
  std::string order;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = Big32(png, at);
    const std::string type(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
    EXPECT_EQ(crc32(0, png.data() + at + 4, length + 4), Big32(png, at + 8 + length)) << type;
    if (type == "IDAT") stream.insert(stream.end(), png.begin() + static_cast<long>(at) + 8, png.begin() + static_cast<long>(at + 8 + length));
    if (order.empty() || order.substr(order.size() - 4) != type) order += type;
    at += 12 + length;
  }
  EXPECT_TRUE(order == "IHDRIDATIEND" || order == "IHDRPLTEIDATIEND") << order;
  std::vector<std::uint8_t> out(rows + 1);
  uLongf size = out.size();
  EXPECT_EQ(uncompress(out.data(), &size, stream.data(), stream.size()), Z_OK);
  EXPECT_EQ(size, rows);
  return png[25];
}

std::vector<std::uint32_t> Decoded(const std::vector<std::uint8_t>& png) {
  const std::string path = (std::filesystem::temp_directory_path() / ("tessaly-png-" + std::to_string(::getpid()) + ".png")).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
  auto surface = platform::LoadPngSurface(path);
  std::filesystem::remove(path);
  return surface ? surface->Pixels() : std::vector<std::uint32_t>{};
}

std::vector<std::uint32_t> Rgb(const Picture& p) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t px : p.pixels) out.push_back(px & 0xFFFFFFu);
  return out;
}

}  // namespace

TEST(PngWriter, ReadsBackAsThePictureInTheSmallestKindOfPixel) {
  const struct {
    const char* what;
    int width, height, colours, kind, bytesPerPixel;
  } cases[] = {
      {"greys only", 300, 200, 0, 0, 1},
      {"one pixel", 1, 1, 0, 0, 1},
      {"a palette's worth", 257, 130, 250, 3, 1},
      {"more colours than a palette", 200, 65, 5000, 2, 3},
      {"one row", 999, 1, 40, 3, 1},
      {"one column over many pieces", 1, 700, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Picture p = Sample(c.width, c.height, c.colours);
    const std::vector<std::uint8_t> png = platform::EncodePng(p.pixels.data(), p.width, p.height, static_cast<std::size_t>(p.width));
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(Big32(png, 16), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(Big32(png, 20), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(CheckStructure(png, static_cast<std::size_t>(c.height) * (1 + static_cast<std::size_t>(c.width) * c.bytesPerPixel)), c.kind);
    EXPECT_EQ(Decoded(png), Rgb(p));
  }
}

// Rows are read `stride` pixels apart, and what lies past the width is not part of them.
TEST(PngWriter, ReadsRowsAtTheirStrideAndIgnoresTheTopByte) {
  const Picture p = Sample(100, 90, 30);
  std::vector<std::uint32_t> wide(static_cast<std::size_t>(128) * p.height, 0x00123456u);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      wide[static_cast<std::size_t>(y) * 128 + x] = (p.pixels[static_cast<std::size_t>(y) * p.width + x] & 0xFFFFFFu) | (x % 2 ? 0u : 0xFF000000u);
  EXPECT_EQ(Decoded(platform::EncodePng(wide.data(), p.width, p.height, 128)), Rgb(p));
  EXPECT_TRUE(platform::EncodePng(wide.data(), 0, 5, 128).empty());
  EXPECT_TRUE(platform::EncodePng(wide.data(), 5, 0, 128).empty());
}

TEST(PngWriter, WritesTheSameBytesOnAnyNumberOfProcessors) {
  const Picture p = Sample(640, 1000, 100);
  const auto all = platform::EncodePng(p.pixels.data(), p.width, p.height, static_cast<std::size_t>(p.width));
  cpu_set_t before, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const auto single = platform::EncodePng(p.pixels.data(), p.width, p.height, static_cast<std::size_t>(p.width));
  sched_setaffinity(0, sizeof before, &before);
  EXPECT_EQ(single, all);
}

// An export takes the picture's file and gives its memory up on the way: the same bytes
// as the picture kept, and a surface of one pixel afterwards.
TEST(PngWriter, ATakenPictureIsTheSameFile) {
  auto surface = platform::CreateRasterSurface(700, 300);
  auto dc = surface->CreateDC();
  dc->Rectangle(10, 10, 690, 290);
  dc->TextOut(20, 20, "Orders and stock");
  dc.reset();
  const std::vector<std::uint8_t> kept = surface->PngBytes();
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(surface->TakePngBytes(), kept);
  EXPECT_EQ(surface->Width(), 1);
  EXPECT_EQ(surface->Height(), 1);
}
