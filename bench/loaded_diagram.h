#pragma once
// The large diagram (bench/large_diagram.h) loaded once per size for the whole run.
#include <map>
#include <memory>

#include "bench/large_diagram.h"
#include "io/diagram_file.h"
#include "model/document.h"

namespace bench {

inline const Document& LoadedLargeDiagram(int blobs) {
  static std::map<int, std::unique_ptr<Document>> loaded;
  auto& doc = loaded[blobs];
  if (!doc) {
    doc = std::make_unique<Document>();
    io::ReadRecords(*doc, LargeDiagramText(blobs));
  }
  return *doc;
}

}  // namespace bench
