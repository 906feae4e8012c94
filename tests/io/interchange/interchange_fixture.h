#pragma once
// The diagram the interchange formats are checked on (data/interchange.tsy): blobs
// nested three deep and a Process blob in another, edges of every style attached,
// free and lying on an edge, and texts holding markup characters, line breaks and
// every byte from 1 to 255.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "io/diagram_file.h"
#include "model/document.h"
#include "platform/windows1252.h"
#include "tests/common/file_text.h"

namespace interchange {

inline const std::string kFixture = std::string(TESSALY_TEST_DATA) + "/interchange.tsy";

inline std::unique_ptr<Document> LoadFixture() {
  auto doc = std::make_unique<Document>();
  std::string error;
  EXPECT_EQ(io::LoadDiagramFile(*doc, kFixture, &error), io::LoadResult::Loaded) << error;
  return doc;
}

using platform::AppendUtf8;

// What a diagram text reads as once parsed out of the XML: its bytes' Windows-1252
// characters, each line break one line feed, and a control byte that XML cannot hold
// as the picture of that control character.
inline std::string Readable(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (b == '\r' || b == '\n') out += '\n';
    else if (b < 0x20 && b != '\t') AppendUtf8(out, 0x2400 + b);
    else AppendUtf8(out, platform::CharOfByte(b));
  }
  return out;
}

inline std::string Title(const TBlob& b) { return b.HierarchyLabel() + " | " + b.Name().str(); }
inline std::string EdgeLabel(const TEdge& e) { return "<" + e.Key().str() + ">" + e.Name().str(); }

inline bool HasChildren(const Document& doc, const TBlob& b) {
  for (const TBlob& o : doc.BlobsOfKind(b.Kind()))
    if (o.ParentId() == b.Id()) return true;
  return false;
}

}  // namespace interchange
