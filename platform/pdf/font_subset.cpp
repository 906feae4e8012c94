/*
 * Cuts a TrueType font down to the outlines that the shown characters need. The table directory is
 * read into views of the input, the character map marks glyphs in keep, and composite glyphs add
 * their components; then glyf and loca are rebuilt and a new file is assembled. Glyphs keep their
 * numbers and dropped ones become empty, so the character map, the metrics and the component
 * references stay valid unchanged. Input whose structure cannot be followed gives nullopt.
 */
#include "platform/pdf/font_subset.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// Reads big-endian numbers from a view it does not own. Reads past the end give 0 or an empty
// slice, so offsets taken from the font can be followed before they are checked.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  // Subtracting after the first test avoids at + n, which could wrap around for large offsets.
  bool Has(std::size_t at, std::size_t n) const { return at <= s_.size() && s_.size() - at >= n; }
  unsigned U16(std::size_t at) const {
    if (!Has(at, 2)) return 0;
    return (static_cast<unsigned char>(s_[at]) << 8) | static_cast<unsigned char>(s_[at + 1]);
  }
  std::uint32_t U32(std::size_t at) const { return (static_cast<std::uint32_t>(U16(at)) << 16) | U16(at + 2); }
  std::string_view Slice(std::size_t at, std::size_t n) const { return Has(at, n) ? s_.substr(at, n) : std::string_view(); }

 private:
  std::string_view s_;
};

void Put16(std::string& out, unsigned v) {
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}

// Adds the table up as big-endian 32-bit words, wrapping on overflow, with a short last word
// filled up with zeros: bytes 01 02 03 04 05 give 0x01020304 + 0x05000000 = 0x06020304.
std::uint32_t CheckSum(std::string_view t) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < t.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < t.size() ? static_cast<unsigned char>(t[i + k]) : 0);
    sum += word;
  }
  return sum;
}

// The glyph of each character through the Windows Unicode map (format 4).
bool MapCharacters(std::string_view cmap, const std::array<bool, 0x10000>& shown, std::vector<bool>& keep) {
  const Reader c(cmap);
  const unsigned count = c.U16(2);
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t record = 4 + 8 * static_cast<std::size_t>(i);
    // Platform 3 is Windows; encoding 1 is Unicode and 0 is symbol. The first such record with a
    // format 4 table decides, and later ones are not read.
    if (c.U16(record) != 3 || (c.U16(record + 2) != 1 && c.U16(record + 2) != 0)) continue;
    const std::size_t sub = c.U32(record + 4);
    if (c.U16(sub) != 4) continue;
    const unsigned segments = c.U16(sub + 6) / 2;
    // Four parallel arrays, with two bytes of padding after the first: for 2 segments they start
    // at sub + 14, 20, 24 and 28. The check on the last array covers the others, which lie before
    // it.
    const std::size_t ends = sub + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                      offsets = deltas + 2 * segments;
    if (!c.Has(offsets, 2 * segments)) return false;
    for (unsigned s = 0; s < segments; ++s) {
      const unsigned end = c.U16(ends + 2 * s), start = c.U16(starts + 2 * s), delta = c.U16(deltas + 2 * s);
      const std::size_t rangeAt = offsets + 2 * s;
      const unsigned range = c.U16(rangeAt);
      // The bound on ch also keeps the index inside shown when a segment ends at 0xFFFF.
      for (unsigned ch = start; ch <= end && ch < 0x10000; ++ch) {
        if (!shown[ch]) continue;
        unsigned glyph = 0;
        if (range == 0) {
          // The delta works modulo 65536: character 0x41 with delta 0xFFC3 gives glyph 4.
          glyph = (ch + delta) & 0xFFFF;
        } else {
          // The range offset counts bytes from its own place in the array, not from the start of
          // the table. A glyph of 0 found there means missing, so the delta is not added.
          const std::size_t at = rangeAt + range + 2 * (ch - start);
          glyph = c.U16(at);
          if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
        }
        if (glyph < keep.size()) keep[glyph] = true;
      }
    }
    return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> SubsetTrueType(const std::string& font, const std::array<bool, 0x10000>& shown) {
  const Reader f(font);
  std::map<std::string, std::string_view> tables;
  const unsigned count = f.U16(4);
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
    if (!f.Has(record, 16)) return std::nullopt;
    const std::string_view t = f.Slice(f.U32(record + 8), f.U32(record + 12));
    // Slice is empty both for a bad range and for a table of length zero; only the first is an
    // error.
    if (t.empty() && f.U32(record + 12) != 0) return std::nullopt;
    tables[std::string(font.substr(record, 4))] = t;
  }
  for (const char* needed : {"head", "maxp", "loca", "glyf", "cmap", "hhea", "hmtx"})
    if (!tables.count(needed)) return std::nullopt;
  const Reader head(tables["head"]), maxp(tables["maxp"]), loca(tables["loca"]), glyf(tables["glyf"]);
  const bool longOffsets = head.U16(50) == 1;
  const unsigned glyphs = maxp.U16(4);
  if (glyphs == 0 || !loca.Has(0, (glyphs + 1) * (longOffsets ? 4u : 2u))) return std::nullopt;
  // Short entries hold half the byte offset, so 150 means byte 300. The table has one entry more
  // than there are glyphs, which lets offset(g + 1) give the end of the last one.
  const auto offset = [&](unsigned g) -> std::size_t { return longOffsets ? loca.U32(4 * g) : 2u * loca.U16(2 * g); };

  std::vector<bool> keep(glyphs, false);
  // Glyph 0 is the one drawn for missing characters and has to be present.
  keep[0] = true;
  if (!MapCharacters(tables["cmap"], shown, keep)) return std::nullopt;
  // Composite glyphs bring the glyphs they are made of.
  std::vector<unsigned> pending;
  for (unsigned g = 0; g < glyphs; ++g)
    if (keep[g]) pending.push_back(g);
  while (!pending.empty()) {
    const unsigned g = pending.back();
    pending.pop_back();
    const std::size_t at = offset(g), end = offset(g + 1);
    // A negative contour count marks a composite glyph; empty and simple ones have no components
    // to follow. The component records begin after the 10-byte header.
    if (end <= at || !glyf.Has(at, 10) || static_cast<std::int16_t>(glyf.U16(at)) >= 0) continue;
    std::size_t p = at + 10;
    // Bit 0x20 says that another component follows; starting with it set gets the loop to its
    // first record.
    for (unsigned flags = 0x20; flags & 0x20;) {
      if (!glyf.Has(p, 4) || p >= end) return std::nullopt;
      flags = glyf.U16(p);
      const unsigned component = glyf.U16(p + 2);
      if (component >= glyphs) return std::nullopt;
      // Queued only when first marked, so shared components are visited once and a circular
      // reference still ends.
      if (!keep[component]) keep[component] = true, pending.push_back(component);
      // The record length depends on the flags: 0x29 has word arguments and a single scale, so 4 +
      // 4 + 2 = 10 bytes.
      p += 4 + ((flags & 1) ? 4 : 2);
      if (flags & 0x08) p += 2;
      else if (flags & 0x40) p += 4;
      else if (flags & 0x80) p += 8;
    }
  }

  std::string newGlyf, newLoca;
  for (unsigned g = 0; g < glyphs; ++g) {
    // The offset is written for dropped glyphs too; with no data added, it equals the next one,
    // which marks an empty glyph.
    longOffsets ? Put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()))
                : Put16(newLoca, static_cast<unsigned>(newGlyf.size() / 2));
    const std::size_t at = offset(g), end = offset(g + 1);
    if (!keep[g] || end <= at) continue;
    const std::string_view outline = glyf.Slice(at, end - at);
    if (outline.empty()) return std::nullopt;
    // Padding to four bytes also keeps each offset even, so halving it for a short table loses
    // nothing.
    newGlyf += outline;
    while (newGlyf.size() % 4) newGlyf += '\0';
  }
  longOffsets ? Put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()))
              : Put16(newLoca, static_cast<unsigned>(newGlyf.size() / 2));
  // Offsets only grow, so testing the last one shows whether an earlier one was cut off by Put16.
  if (!longOffsets && newGlyf.size() / 2 > 0xFFFF) return std::nullopt;

  // What viewers need to draw the glyphs; layout and naming tables stay behind.
  std::map<std::string, std::string> out;
  for (const char* tag : {"OS/2", "cmap", "cvt ", "fpgm", "gasp", "head", "hhea", "hmtx", "maxp", "name", "post", "prep"})
    if (auto it = tables.find(tag); it != tables.end()) out[tag] = std::string(it->second);
  out["glyf"] = std::move(newGlyf);
  out["loca"] = std::move(newLoca);
  if (out["head"].size() >= 12) out["head"].replace(8, 4, 4, '\0');  // checkSumAdjustment
  // Glyph names are not needed where the character map finds the glyphs.
  if (out.count("post") && out["post"].size() >= 32) {
    out["post"].resize(32);
    // Version 3 of this table has no glyph names, just the 32-byte header. The explicit length is
    // needed because the literal contains zero bytes.
    out["post"].replace(0, 4, std::string("\0\3\0\0", 4));
  }

  std::string file;
  const unsigned n = static_cast<unsigned>(out.size());
  // Search fields of the header: 12 tables give power 8 and log2 3, hence 128, 3 and 64.
  unsigned power = 1, log2 = 0;
  while (power * 2 <= n) power *= 2, ++log2;
  Put32(file, 0x00010000u);
  Put16(file, n);
  Put16(file, power * 16);
  Put16(file, log2);
  Put16(file, n * 16 - power * 16);
  // Table data starts after the 12-byte header and 16 bytes per record. Both loops walk the same
  // map, so the offsets match the order of the data, and the records come out sorted by tag as the
  // format requires.
  std::size_t at = 12 + 16 * static_cast<std::size_t>(n);
  for (const auto& [tag, data] : out) {
    file += tag;
    Put32(file, CheckSum(data));
    Put32(file, static_cast<std::uint32_t>(at));
    Put32(file, static_cast<std::uint32_t>(data.size()));
    // The record keeps the true size while the position moves on by the padded one: 5 bytes take
    // up 8.
    at += (data.size() + 3) / 4 * 4;
  }
  for (const auto& [tag, data] : out) {
    file += data;
    while (file.size() % 4) file += '\0';
  }
  return file;
}

}  // namespace platform
