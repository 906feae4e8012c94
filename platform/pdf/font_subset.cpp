/*
 * Cuts a face down to the glyphs in use and wraps the result as an embeddable font program.
 * CutFont first tries SubsetSfnt, which has SfntOf gather the face's tables into one file, lets
 * HarfBuzz subset it and then either reads the glyph names (CFF) or rebuilds the file around a new
 * character map (TrueType). If that yields no program, the font is drawn anew from its outlines by
 * CffFromOutlines. A kind of None is the signal between the two ways.
 */
#include "platform/pdf/font_subset.h"

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/pdf/cff_font.h"
#include "platform/pdf/font_bytes.h"

namespace platform {
namespace {


// The sum of the data as big-endian 32-bit words, wrapping on overflow, with a short last word
// filled up with zeros: "abcde" gives 0x61626364 + 0x65000000 = 0xC6626364.
std::uint32_t CheckSum(std::string_view t) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < t.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < t.size() ? static_cast<unsigned char>(t[i + k]) : 0);
    sum += word;
  }
  return sum;
}

// Lays out an OpenType file: the header, a directory of 16 bytes per table, then the tables. The
// directory must be sorted by tag, which the map's order provides.
std::string Sfnt(std::uint32_t version, const std::map<std::uint32_t, std::string>& tables) {
  std::string file;
  const unsigned n = static_cast<unsigned>(tables.size());
  // The largest power of two not above the table count feeds the header's binary search fields: 9
  // tables give power 8 and log2 3, so the fields are 128, 3 and 16.
  unsigned power = 1, log2 = 0;
  while (power * 2 <= n) power *= 2, ++log2;
  Put32(file, version);
  Put16(file, n);
  Put16(file, power * 16);
  Put16(file, log2);
  Put16(file, n * 16 - power * 16);
  std::size_t at = 12 + 16 * static_cast<std::size_t>(n);
  for (const auto& [tag, data] : tables) {
    Put32(file, tag);
    Put32(file, CheckSum(data));
    Put32(file, static_cast<std::uint32_t>(at));
    Put32(file, static_cast<std::uint32_t>(data.size()));
    // Each table starts on a multiple of four, so a table of 10 bytes takes up 12, while the
    // directory keeps its true length of 10. The padding loop below must agree with this sum, or
    // the offsets already written would point to the wrong bytes.
    at += (data.size() + 3) / 4 * 4;
  }
  for (const auto& [tag, data] : tables) {
    file += data;
    while (file.size() % 4) file += '\0';
  }
  return file;
}

// Codes straight to glyphs (1, 0) and 0xF000 + code to glyphs (3, 0): what a reader
// looks up in a symbolic TrueType font, so no glyph is found by guessing.
std::string CodeMap(const std::array<std::uint32_t, 256>& glyphOfCode) {
  std::string mac;
  // Format 6, a plain array: a 10-byte header, then one glyph for each of the 256 codes starting
  // at 0, 522 bytes in all.
  Put16(mac, 6);
  Put16(mac, 10 + 2 * 256);
  Put16(mac, 0);
  Put16(mac, 0);
  Put16(mac, 256);
  for (std::uint32_t g : glyphOfCode) Put16(mac, g);
  std::string win;
  const unsigned segments = 2;
  // Format 4 with two segments: 0xF000 to 0xF0FF, and the closing segment at 0xFFFF that the
  // format demands. The length is 16 + 16 + 512 = 544 bytes.
  Put16(win, 4);
  Put16(win, 16 + 8 * segments + 2 * 256);
  Put16(win, 0);
  Put16(win, 2 * segments);
  Put16(win, 4);  // search range
  Put16(win, 1);  // entry selector
  Put16(win, 0);  // range shift
  Put16(win, 0xF0FF), Put16(win, 0xFFFF);  // ends
  Put16(win, 0);
  Put16(win, 0xF000), Put16(win, 0xFFFF);  // starts
  // The first delta leaves the glyphs from the array as they are; the second turns 0xFFFF into
  // glyph 0 by wrapping around.
  Put16(win, 0), Put16(win, 1);            // deltas
  // The range offset counts from its own position: 4 bytes on, past both offsets, the glyph array
  // begins.
  Put16(win, 4), Put16(win, 0);            // the first segment's glyphs follow the offsets
  for (std::uint32_t g : glyphOfCode) Put16(win, g);
  std::string cmap;
  Put16(cmap, 0);
  Put16(cmap, 2);
  // The subtables follow the 4-byte header and two 8-byte records, so the first starts at 20 and
  // the second at 20 + 522 = 542.
  Put16(cmap, 1), Put16(cmap, 0), Put32(cmap, 4 + 16);
  Put16(cmap, 3), Put16(cmap, 0), Put32(cmap, static_cast<std::uint32_t>(4 + 16 + mac.size()));
  return cmap + mac + win;
}

// Owns one reference to a HarfBuzz object and gives it back at the end of the scope, so the many
// early returns below leak nothing. Copying is ruled out because two owners would release the same
// reference twice.
template <class T, void (*Destroy)(T*)>
struct Hb {
  T* p;
  explicit Hb(T* v) : p(v) {}
  ~Hb() {
    if (p) Destroy(p);
  }
  Hb(const Hb&) = delete;
  Hb& operator=(const Hb&) = delete;
};
using Blob = Hb<hb_blob_t, hb_blob_destroy>;
using Face = Hb<hb_face_t, hb_face_destroy>;
using Font = Hb<hb_font_t, hb_font_destroy>;
using Input = Hb<hb_subset_input_t, hb_subset_input_destroy>;
using Plan = Hb<hb_subset_plan_t, hb_subset_plan_destroy>;

// Copies the bytes out, so the string stays valid after the blob is released.
std::string BlobBytes(hb_blob_t* blob) {
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  return data ? std::string(data, length) : std::string();
}

// The tables of an OpenType file, read back through HarfBuzz.
std::map<std::uint32_t, std::string> TablesOf(hb_face_t* face) {
  std::map<std::uint32_t, std::string> tables;
  hb_tag_t tags[64];
  unsigned offset = 0, count = 64;
  // HarfBuzz sets count to the number of tags it delivered. A full batch of 64 means there may be
  // more: 70 tables take two rounds (64, then 6), and exactly 64 take a second, empty one.
  while (count == 64) {
    count = 64;
    hb_face_get_table_tags(face, offset, &count, tags);
    for (unsigned i = 0; i < count; ++i) {
      const Blob t(hb_face_reference_table(face, tags[i]));
      tables[tags[i]] = BlobBytes(t.p);
    }
    offset += count;
  }
  return tables;
}

// Through HarfBuzz's subsetter; nothing when the face has no OpenType outlines or the
// subsetter refuses it.
FontProgram SubsetSfnt(const FontFace& face, const std::vector<std::uint32_t>& glyphs,
                       const std::array<std::uint32_t, 256>& codeGlyphs) {
  FontProgram program;
  const std::string sfnt = SfntOf(face);
  if (sfnt.empty()) return program;
  // SfntOf writes "OTTO" as the version of a file with CFF outlines, so the first four bytes tell
  // the two kinds apart.
  const bool cff = sfnt.compare(0, 4, "OTTO") == 0;
  // In this mode HarfBuzz reads the string's memory without copying it, so sfnt must outlive the
  // blob and the source face. Being declared before them, it is destroyed after them.
  const Blob blob(hb_blob_create(sfnt.data(), static_cast<unsigned>(sfnt.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                 nullptr));
  const Face source(hb_face_create(blob.p, 0));
  const Input input(hb_subset_input_create_or_fail());
  if (!input.p) return program;
  hb_set_t* keep = hb_subset_input_glyph_set(input.p);
  hb_set_add(keep, 0);
  for (std::uint32_t g : glyphs) hb_set_add(keep, g);
  const Plan plan(hb_subset_plan_create_or_fail(source.p, input.p));
  if (!plan.p) return program;
  const hb_map_t* renumbered = hb_subset_plan_old_to_new_glyph_mapping(plan.p);
  for (std::uint32_t g : glyphs) {
    const hb_codepoint_t n = hb_map_get(renumbered, g);
    // One glyph missing from the plan gives up the whole subset. The kind is still None here, so
    // CutFont turns to the outlines, whatever newGlyph already holds.
    if (n == HB_MAP_VALUE_INVALID) return program;
    program.newGlyph[g] = n;
  }
  program.newGlyph[0] = 0;
  const Face subset(hb_subset_plan_execute_or_fail(plan.p));
  if (!subset.p) return program;
  const Blob bytes(hb_face_reference_blob(subset.p));
  const std::string font = BlobBytes(bytes.p);
  if (font.size() < 12) return program;
  const Face made(hb_face_create(bytes.p, 0));
  if (cff) {
    // A Type 1 font finds glyphs by name: a face whose glyphs have none (CID-keyed) is
    // made from its outlines instead.
    const Font names(hb_font_create(made.p));
    const unsigned count = hb_face_get_glyph_count(made.p);
    // Names are gathered in glyph order, so a name's index is the program's glyph number. Only
    // glyph 0 may lack one.
    for (unsigned g = 0; g < count; ++g) {
      char name[64];
      if (!hb_font_get_glyph_name(names.p, g, name, sizeof name)) {
        if (g == 0) {
          program.names.emplace_back(".notdef");
          continue;
        }
        return FontProgram{};
      }
      program.names.emplace_back(name);
    }
    program.kind = FontProgram::Kind::OpenTypeCff;
    program.bytes = font;
    return program;
  }
  std::map<std::uint32_t, std::string> tables = TablesOf(made.p);
  if (!tables.count(HB_TAG('g', 'l', 'y', 'f'))) return FontProgram{};
  // Joins two maps, code to face glyph and face glyph to new glyph: if code 65 has face glyph 36
  // and that was renumbered 3, codes[65] is 3. Codes whose glyph wasn't kept lead to glyph 0.
  std::array<std::uint32_t, 256> codes{};
  for (std::size_t c = 0; c < codes.size(); ++c) {
    const auto it = program.newGlyph.find(codeGlyphs[c]);
    codes[c] = it == program.newGlyph.end() ? 0 : it->second;
  }
  // SfntOf doesn't gather a character map, so this one is put in before the file is assembled
  // again with fresh offsets and checksums.
  tables[HB_TAG('c', 'm', 'a', 'p')] = CodeMap(codes);
  program.kind = FontProgram::Kind::TrueType;
  program.bytes = Sfnt(0x00010000u, tables);
  return program;
}

}  // namespace

// Gathers just the tables needed for drawing and metrics; those the face lacks come back empty and
// are left out. A file needs head, maxp and either glyf with loca or CFF. If both kinds of outline
// are there, TrueType decides the version.
std::string SfntOf(const FontFace& face) {
  std::map<std::uint32_t, std::string> tables;
  for (const char* tag : {"head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "glyf", "loca", "cvt ", "fpgm",
                          "prep", "gasp", "CFF "}) {
    const std::uint32_t t = HB_TAG(tag[0], tag[1], tag[2], tag[3]);
    std::string data = face.Table(t);
    if (!data.empty()) tables[t] = std::move(data);
  }
  const bool glyf = tables.count(HB_TAG('g', 'l', 'y', 'f')) && tables.count(HB_TAG('l', 'o', 'c', 'a'));
  const bool cff = tables.count(HB_TAG('C', 'F', 'F', ' '));
  if (!tables.count(HB_TAG('h', 'e', 'a', 'd')) || !tables.count(HB_TAG('m', 'a', 'x', 'p')) || (!glyf && !cff))
    return {};
  return Sfnt(glyf ? 0x00010000u : 0x4F54544Fu, tables);
}

// The second way starts from a fresh program, so nothing from a failed subset is carried over. It
// has no use for codeGlyphs, as glyphs of a bare CFF font are found by name.
FontProgram CutFont(const FontFace& face, const std::vector<std::uint32_t>& glyphs,
                    const std::array<std::uint32_t, 256>& codeGlyphs) {
  FontProgram program = SubsetSfnt(face, glyphs, codeGlyphs);
  if (program.kind != FontProgram::Kind::None) return program;
  return CffFromOutlines(face, glyphs);
}

}  // namespace platform
