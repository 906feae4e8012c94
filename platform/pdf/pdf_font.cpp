/*
 * Asks fontconfig for the file behind a measured font, reads it whole and takes the figures of a
 * PDF font descriptor from its tables. The number readers give 0 past the end of the data and the
 * table lookup checks its bounds, so a short or damaged file leads to an early return rather than
 * a stray read. Each early return leaves the name filled in, the bytes empty and the default
 * figures in place, which the caller can still use for a font that is not embedded.
 */
#include "platform/pdf/pdf_font.h"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace platform {
namespace {

constexpr std::size_t kLargestFontFile = 64u << 20;

std::string MatchedFile(const TextMetrics& m, int& index) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(m.family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(m.weight));
  FcPatternAddInteger(pattern, FC_SLANT, m.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  if (!match) return file;
  FcChar8* path = nullptr;
  // The string belongs to the match, so it is copied before the match is destroyed.
  if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) file = reinterpret_cast<char*>(path);
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  FcPatternDestroy(match);
  return file;
}

std::uint32_t U32(std::string_view s, std::size_t at) {
  if (at + 4 > s.size()) return 0;
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
         static_cast<unsigned char>(s[at + 3]);
}
int S16(std::string_view s, std::size_t at) {
  if (at + 2 > s.size()) return 0;
  return static_cast<std::int16_t>((static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]));
}

// The table's offset, when it lies inside the file with `least` bytes.
std::optional<std::size_t> Table(std::string_view font, const char* tag, std::size_t least) {
  // S16 extends the sign; the mask brings the unsigned value back, so that 0xFFFF reads as 65535
  // and not -1.
  const int count = S16(font, 4) & 0xFFFF;
  for (int i = 0; i < count; ++i) {
    // Records of 16 bytes follow a 12-byte header, so the third one (i = 2) starts at 44. Its
    // offset field stands 8 bytes in and its length 12.
    const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
    if (record + 16 > font.size()) return std::nullopt;
    if (font.substr(record, 4) != tag) continue;
    const std::size_t offset = U32(font, record + 8), length = U32(font, record + 12);
    // The offset is compared with the size first, so the unsigned subtraction after it cannot wrap
    // round.
    if (length < least || offset > font.size() || font.size() - offset < least) return std::nullopt;
    return offset;
  }
  return std::nullopt;
}

// Keeps only characters that can stand in a PDF name without escaping: "Noto Sans" in italics at
// weight 700 gives NotoSans-BoldItalic.
std::string PostScriptName(const TextMetrics& m) {
  std::string name;
  for (char c : m.family)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') name += c;
  if (name.empty()) name = "Font";
  if (m.weight >= 600) name += m.italic ? "-BoldItalic" : "-Bold";
  else if (m.italic) name += "-Italic";
  return name;
}

}  // namespace

PdfFontFile FindPdfFontFile(const TextMetrics& font) {
  PdfFontFile f;
  f.name = PostScriptName(font);
  int index = 0;
  const std::string path = MatchedFile(font, index);
  if (path.empty() || index != 0) return f;  // faces inside collections are not embedded
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as no bytes and ends here too.
  if (bytes.size() < 12 || bytes.size() > kLargestFontFile) return f;
  const std::uint32_t version = U32(bytes, 0);
  const bool trueType = version == 0x00010000u || version == 0x74727565u;  // "true"
  const bool compact = version == 0x4F54544Fu;                            // "OTTO"
  const auto head = Table(bytes, "head", 54), hhea = Table(bytes, "hhea", 8);
  if ((!trueType && !compact) || !head || !hhea) return f;
  const int units = S16(bytes, *head + 18) & 0xFFFF;
  if (units <= 0) return f;
  // Division truncates toward zero: with 2048 units to the em, 1900 becomes 927 and -500 becomes
  // -244.
  const auto perMille = [&](int v) { return static_cast<int>(static_cast<long>(v) * 1000 / units); };
  for (int i = 0; i < 4; ++i) f.bbox[i] = perMille(S16(bytes, *head + 36 + 2 * static_cast<std::size_t>(i)));
  f.ascent = perMille(S16(bytes, *hhea + 4));
  f.descent = perMille(S16(bytes, *hhea + 6));
  // An estimate that stands unless the OS/2 table has a cap height, a field present from version 2
  // on: an ascent of 927 gives 648.
  f.capHeight = f.ascent * 7 / 10;
  if (const auto os2 = Table(bytes, "OS/2", 90); os2 && (S16(bytes, *os2) & 0xFFFF) >= 2)
    f.capHeight = perMille(S16(bytes, *os2 + 88));
  f.compactOutlines = compact;
  // Handed over last, once every check has passed: non-empty bytes mean an embeddable file with
  // figures read from it.
  f.bytes = std::move(bytes);
  return f;
}

}  // namespace platform
