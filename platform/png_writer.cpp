#include "platform/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <new>
#include <system_error>
#include <thread>

#include "platform/deflate_pieces.h"
#include "platform/processors.h"

namespace platform {
namespace {

// Rows compressed as one piece: a fixed count, so that the file's bytes do not depend on
// the processors. Pieces share no history, which costs a tenth of a percent of the size.
constexpr int kPieceRows = 64;
constexpr unsigned kMostThreads = 16;
constexpr std::uint32_t kNoColour = 0xFFFFFFFFu;  // never a colour: colours are 24 bits
constexpr int kMostPaletteColours = 256;

constexpr std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0xFFFFFFu; }
constexpr bool IsGrey(std::uint32_t c) { return ((c >> 8) & 0xFFFFu) == (c & 0xFFu) * 0x101u; }

// The distinct colours of part of a picture, up to a palette's worth: an open table
// large enough that a full palette never crowds it.
class ColourSet {
 public:
  ColourSet() { slots_.fill(kNoColour); }
  // False once there are more colours than a palette holds.
  bool Add(std::uint32_t c) {
    std::size_t i = Slot(c);
    while (slots_[i] != kNoColour) {
      if (slots_[i] == c) return true;
      i = (i + 1) & (kSlots - 1);
    }
    if (count_ == kMostPaletteColours) return false;
    slots_[i] = c;
    indices_[i] = static_cast<std::uint8_t>(count_++);
    return true;
  }
  // The colour's place in the order it was added; the colour must be in the set.
  std::uint8_t IndexOf(std::uint32_t c) const {
    std::size_t i = Slot(c);
    while (slots_[i] != c) i = (i + 1) & (kSlots - 1);
    return indices_[i];
  }
  std::vector<std::uint32_t> Colours() const {
    std::vector<std::uint32_t> out;
    for (std::uint32_t c : slots_)
      if (c != kNoColour) out.push_back(c);
    return out;
  }

 private:
  static constexpr std::size_t kSlots = 1024;
  static std::size_t Slot(std::uint32_t c) { return (c * 2654435761u) >> 22; }
  std::array<std::uint32_t, kSlots> slots_;
  std::array<std::uint8_t, kSlots> indices_{};
  int count_ = 0;
};

// What one piece of the picture holds.
struct Scan {
  bool grey = true;
  bool fewColours = true;
  ColourSet colours;
};

enum class Kind : std::uint8_t { Grey = 0, Rgb = 2, Palette = 3 };  // PNG colour types

struct Picture {
  const std::uint32_t* pixels;
  int width, height;
  std::size_t stride;
  const std::uint32_t* Row(int y) const { return pixels + static_cast<std::size_t>(y) * stride; }
};

void ScanRows(const Picture& p, int top, int bottom, Scan& scan) {
  std::uint32_t last = kNoColour;
  for (int y = top; y < bottom; ++y) {
    const std::uint32_t* row = p.Row(y);
    for (int x = 0; x < p.width; ++x) {
      const std::uint32_t c = Rgb(row[x]);
      if (c == last) continue;  // pictures are mostly runs of one colour
      last = c;
      scan.grey = scan.grey && IsGrey(c);
      if (scan.fewColours && !scan.colours.Add(c)) scan.fewColours = false;
      if (!scan.grey && !scan.fewColours) return;
    }
  }
}

// Each row as the PNG holds it: the filter byte (none), then its samples.
void PackRows(const Picture& p, int top, int bottom, Kind kind, const ColourSet& palette, std::uint8_t* out) {
  for (int y = top; y < bottom; ++y) {
    const std::uint32_t* row = p.Row(y);
    *out++ = 0;
    switch (kind) {
      case Kind::Grey:
        for (int x = 0; x < p.width; ++x) *out++ = static_cast<std::uint8_t>(row[x]);
        break;
      case Kind::Palette: {
        std::uint32_t last = kNoColour;
        std::uint8_t index = 0;
        for (int x = 0; x < p.width; ++x) {
          const std::uint32_t c = Rgb(row[x]);
          if (c != last) index = palette.IndexOf(last = c);
          *out++ = index;
        }
        break;
      }
      case Kind::Rgb:
        for (int x = 0; x < p.width; ++x) {
          const std::uint32_t c = row[x];
          out[0] = static_cast<std::uint8_t>(c >> 16);
          out[1] = static_cast<std::uint8_t>(c >> 8);
          out[2] = static_cast<std::uint8_t>(c);
          out += 3;
        }
        break;
    }
  }
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk whose data is already in `out` after its length and type: fills the length and
// appends the CRC.
void EndChunk(std::vector<std::uint8_t>& out, std::size_t start) {
  const auto length = static_cast<std::uint32_t>(out.size() - start - 8);
  for (int i = 0; i < 4; ++i) out[start + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  const uLong crc = crc32(0, out.data() + start + 4, static_cast<uInt>(length + 4));
  PutBig32(out, static_cast<std::uint32_t>(crc));
}

std::size_t BeginChunk(std::vector<std::uint8_t>& out, const char* type) {
  const std::size_t start = out.size();
  out.insert(out.end(), 4, 0);
  out.insert(out.end(), type, type + 4);
  return start;
}

// Room zlib keeps for each piece: a smaller history and hash than its default, for a
// picture's rows, whose repeats lie a row or two apart.
constexpr int kWindowBits = 13, kMemLevel = 5;

// One piece of the rows, each packed and compressed in turn, as an IDAT chunk of its
// own; the first piece carries the stream's header. False when memory runs out.
bool CompressPiece(const Picture& p, int top, int bottom, Kind kind, const ColourSet& palette, std::size_t rowBytes,
                   bool first, bool last, std::vector<std::uint8_t>& chunk, uLong& adler) {
  DeflatePiece piece(kWindowBits, kMemLevel);
  std::vector<std::uint8_t> row(rowBytes);
  for (int y = top; y < bottom; ++y) {
    PackRows(p, y, y + 1, kind, palette, row.data());
    if (!piece.Add(row.data(), row.size())) return false;
  }
  if (!piece.End(last)) return false;
  adler = piece.Adler();
  const std::vector<std::uint8_t>& bytes = piece.Bytes();
  chunk.reserve(bytes.size() + 14);
  const std::size_t start = BeginChunk(chunk, "IDAT");
  if (first) chunk.insert(chunk.end(), std::begin(kZlibHeader), std::end(kZlibHeader));
  chunk.insert(chunk.end(), bytes.begin(), bytes.end());
  EndChunk(chunk, start);
  return true;
}

// job(i) for every piece, on up to as many threads as the process may use.
void ForEachPiece(int pieces, const std::function<void(int)>& job) {
  const int threads = std::clamp(static_cast<int>(std::min(UsableProcessors(), kMostThreads)), 1, pieces);
  std::atomic<int> next{0};
  const auto take = [&] {
    for (int i = next.fetch_add(1); i < pieces; i = next.fetch_add(1)) job(i);
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(take);
    } catch (const std::system_error&) {
      break;  // fewer threads: the calling one takes the rest
    }
  }
  take();
  for (std::thread& t : helpers) t.join();
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const std::uint32_t* pixels, int width, int height, std::size_t stride,
                                    const std::function<void(int top, int bottom)>& encoded) {
  if (width <= 0 || height <= 0 || !pixels) return {};
  const Picture picture{pixels, width, height, stride};
  const int pieces = (height + kPieceRows - 1) / kPieceRows;
  const auto top = [](int piece) { return piece * kPieceRows; };
  const auto bottom = [&](int piece) { return std::min(height, (piece + 1) * kPieceRows); };
  try {
    std::vector<Scan> scans(static_cast<std::size_t>(pieces));
    ForEachPiece(pieces, [&](int i) { ScanRows(picture, top(i), bottom(i), scans[static_cast<std::size_t>(i)]); });
    bool grey = true, fewColours = true;
    ColourSet palette;
    for (const Scan& s : scans) {
      grey = grey && s.grey;
      fewColours = fewColours && s.fewColours;
    }
    std::vector<std::uint32_t> colours;
    if (!grey && fewColours) {
      for (const Scan& s : scans)
        for (std::uint32_t c : s.colours.Colours())
          if (fewColours && !palette.Add(c)) fewColours = false;
    }
    const Kind kind = grey ? Kind::Grey : fewColours ? Kind::Palette : Kind::Rgb;
    if (kind == Kind::Palette) {
      // In colour order, so that the file does not depend on how the pieces met them.
      colours = palette.Colours();
      std::sort(colours.begin(), colours.end());
      palette = ColourSet();
      for (std::uint32_t c : colours) palette.Add(c);
    }
    scans.clear();
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * (kind == Kind::Rgb ? 3 : 1);

    std::vector<std::vector<std::uint8_t>> chunks(static_cast<std::size_t>(pieces));
    std::vector<uLong> adlers(static_cast<std::size_t>(pieces));
    std::atomic<bool> failed{false};
    ForEachPiece(pieces, [&](int i) {
      if (failed) return;
      try {
        if (!CompressPiece(picture, top(i), bottom(i), kind, palette, rowBytes, i == 0, i == pieces - 1,
                           chunks[static_cast<std::size_t>(i)], adlers[static_cast<std::size_t>(i)]))
          failed = true;
        else if (encoded)
          encoded(top(i), bottom(i));
      } catch (const std::bad_alloc&) {
        failed = true;
      }
    });
    if (failed) return {};

    std::vector<std::uint8_t> out;
    std::size_t total = 8 + 25 + 12 + 3 * colours.size() + 16 + 12;
    for (const auto& c : chunks) total += c.size();
    out.reserve(total);
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
    std::size_t start = BeginChunk(out, "IHDR");
    PutBig32(out, static_cast<std::uint32_t>(width));
    PutBig32(out, static_cast<std::uint32_t>(height));
    out.insert(out.end(), {8, static_cast<std::uint8_t>(kind), 0, 0, 0});  // depth, kind, deflate, filters, no interlace
    EndChunk(out, start);
    if (kind == Kind::Palette) {
      start = BeginChunk(out, "PLTE");
      for (std::uint32_t c : colours)
        out.insert(out.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)});
      EndChunk(out, start);
    }
    uLong adler = 1;
    for (int i = 0; i < pieces; ++i) {
      const auto& c = chunks[static_cast<std::size_t>(i)];
      out.insert(out.end(), c.begin(), c.end());
      const std::size_t packed = rowBytes * static_cast<std::size_t>(bottom(i) - top(i));
      adler = i == 0 ? adlers[0] : CombineAdler(adler, adlers[static_cast<std::size_t>(i)], packed);
    }
    chunks.clear();
    start = BeginChunk(out, "IDAT");  // the stream's check value ends it
    PutBig32(out, static_cast<std::uint32_t>(adler));
    EndChunk(out, start);
    start = BeginChunk(out, "IEND");
    EndChunk(out, start);
    return out;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace platform
