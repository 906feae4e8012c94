/*
 * Reads what a PDF needs to know about a font from the face's own tables, and builds the text
 * forms that go with it: escaped names, subset tags and character maps. DescribeFace starts from
 * measured values and replaces them with table values where the tables are long enough, so a face
 * with missing tables still gets a full description. The table readers take big-endian numbers and
 * return 0 past the end.
 */
#include "platform/pdf/pdf_font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace platform {
namespace {

unsigned U16(std::string_view s, std::size_t at) {
  if (at + 2 > s.size()) return 0;
  return (static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]);
}
// The cast restores the sign: bytes FF FF read as -1.
int S16(std::string_view s, std::size_t at) { return static_cast<std::int16_t>(U16(s, at)); }
std::uint32_t U32(std::string_view s, std::size_t at) { return (static_cast<std::uint32_t>(U16(s, at)) << 16) | U16(s, at + 2); }

bool NameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

std::string Cleaned(std::string_view s) {
  std::string out;
  for (char c : s)
    if (NameCharacter(c) && out.size() < 63) out += c;
  return out;
}

// The PostScript name the face's naming table gives (name 6), in Unicode or Macintosh
// form.
std::optional<std::string> NamedPostScriptName(std::string_view name) {
  const unsigned count = U16(name, 2), strings = U16(name, 4);
  for (unsigned i = 0; i < count; ++i) {
    // Records of 12 bytes follow a 6-byte header; their text offsets count from the start of the
    // string area.
    const std::size_t r = 6 + 12 * static_cast<std::size_t>(i);
    if (r + 12 > name.size()) break;
    const unsigned platform = U16(name, r), encoding = U16(name, r + 2), id = U16(name, r + 6);
    const std::size_t length = U16(name, r + 8), at = strings + static_cast<std::size_t>(U16(name, r + 10));
    if (id != 6 || at + length > name.size()) continue;
    std::string s;
    // Two bytes a character here; those outside ASCII are dropped, as the name must be plain.
    if (platform == 3 && (encoding == 1 || encoding == 0)) {
      for (std::size_t k = 0; k + 1 < length; k += 2)
        if (U16(name, at + k) < 0x80) s += static_cast<char>(U16(name, at + k));
    } else if (platform == 1 && encoding == 0) {
      s = std::string(name.substr(at, length));
    } else {
      continue;
    }
    s = Cleaned(s);
    // The first record that leaves something after cleaning wins; an empty one lets the search go
    // on.
    if (!s.empty()) return s;
  }
  return std::nullopt;
}

void AppendHex16(std::string& out, unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  out += buf;
}

}  // namespace

int FaceDescription::Flags(bool symbolic) const {
  // Symbolic and nonsymbolic exclude each other, so one of 4 and 32 is set. A symbolic italic of
  // fixed pitch gives 1 + 4 + 64 = 69.
  return (fixedPitch ? 1 : 0) | (serif ? 2 : 0) | (symbolic ? 4 : 32) | (italic ? 64 : 0);
}

FaceDescription DescribeFace(const FontFace& face, const TextMetrics& m, const std::array<int, 4>& box) {
  FaceDescription d;
  d.postScriptName = Cleaned(face.family + "-" + face.style);
  d.bbox = box;
  d.italic = face.italic || m.italic;
  d.italicAngle = d.italic ? -12 : 0;
  d.stemV = face.weight >= 600 ? 140 : 80;
  d.serif = m.generic == GenericFamily::Serif;
  if (m.referencePixels > 0) {
    d.ascent = static_cast<int>(std::lround(m.ascent / m.referencePixels * 1000));
    // Negative, since PDF measures the descent upwards from the baseline.
    d.descent = -static_cast<int>(std::lround((m.height - m.ascent) / m.referencePixels * 1000));
    d.capHeight = d.ascent * 7 / 10;
    d.fixedPitch = m.advance['i'] == m.advance['W'] && m.advance['i'] == m.advance['.'];
  }
  if (auto named = NamedPostScriptName(face.Table(Tag("name")))) d.postScriptName = *named;
  if (d.postScriptName.empty()) d.postScriptName = "Font";
  const std::string head = face.Table(Tag("head")), hhea = face.Table(Tag("hhea"));
  const std::string os2 = face.Table(Tag("OS/2")), post = face.Table(Tag("post"));
  const int units = static_cast<int>(U16(head, 18));
  // Without a usable head table there is no scale for the others, so the measured values stand.
  if (head.size() < 54 || units <= 0) return d;
  // To thousandths of the em, cut towards zero: 1434 at 2048 units gives 700.
  const auto perMille = [&](int v) { return static_cast<int>(static_cast<long>(v) * 1000 / units); };
  for (int i = 0; i < 4; ++i) d.bbox[static_cast<std::size_t>(i)] = perMille(S16(head, 36 + 2 * static_cast<std::size_t>(i)));
  if (hhea.size() >= 8) {
    d.ascent = perMille(S16(hhea, 4));
    d.descent = perMille(S16(hhea, 6));
    d.capHeight = d.ascent * 7 / 10;
  }
  // The table holds a capital height only from version 2 on; before that the estimate of seven
  // tenths of the ascent stays.
  if (os2.size() >= 90 && U16(os2, 0) >= 2) d.capHeight = perMille(S16(os2, 88));
  if (os2.size() >= 34) {
    const unsigned familyClass = U16(os2, 30) >> 8;
    // Classes not named here leave the answer of the measured font's generic family.
    if (familyClass >= 1 && familyClass <= 7 && familyClass != 6) d.serif = true;
    if (familyClass == 8) d.serif = false;
  }
  if (post.size() >= 16) {
    // A signed number with 16 fraction bits: FFF40000 is -12 degrees.
    d.italicAngle = static_cast<std::int32_t>(U32(post, 4)) / 65536.0;
    d.fixedPitch = U32(post, 12) != 0;
  }
  return d;
}

std::string SubsetTag(std::string_view seed) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : seed) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  std::string tag;
  // Base 26 digits, lowest first: a hash of 28 would give CBAAAA. The same seed gives the same tag
  // in each run.
  for (int i = 0; i < 6; ++i, h /= 26) tag += static_cast<char>('A' + h % 26);
  return tag;
}

std::string PdfName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    // The number sign is escaped too, as it starts an escape itself; a blank becomes #20.
    const bool regular = b > 0x20 && b < 0x7F && std::string_view("#()<>[]{}/%").find(c) == std::string_view::npos;
    if (regular) {
      out += c;
    } else {
      out += '#';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string ToUnicodeMap(const std::array<char32_t, 256>& characters, const std::array<bool, 256>& used) {
  std::string entries;
  int block = 0;
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  // The count stands before its entries, so they are gathered first. A block may hold at most 100.
  const auto flush = [&] {
    if (block == 0) return;
    out += std::to_string(block) + " beginbfchar\n" + entries + "endbfchar\n";
    entries.clear();
    block = 0;
  };
  for (int code = 0; code < 256; ++code) {
    if (!used[static_cast<std::size_t>(code)]) continue;
    char32_t c = characters[static_cast<std::size_t>(code)];
    // Surrogates and values past Unicode's end cannot be encoded and become the replacement
    // character.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    char buf[8];
    std::snprintf(buf, sizeof buf, "<%02X> <", code);
    entries += buf;
    if (c >= 0x10000) {
      // Characters past FFFF take two UTF-16 units: 1F600 becomes D83D DE00.
      AppendHex16(entries, 0xD800 + ((c - 0x10000) >> 10));
      AppendHex16(entries, 0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      AppendHex16(entries, c);
    }
    entries += ">\n";
    if (++block == 100) flush();
  }
  // Writes the last block, which is seldom full; with no codes left over it adds nothing.
  flush();
  return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace platform
