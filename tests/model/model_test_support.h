/*
 * Builds diagrams for the model tests and turns their contents into values that are easy to
 * compare. Draw and Connect put items into the document's own lists and return references to them,
 * the key helpers flatten parentage or a list into strings, and the stream operators let a failed
 * check print points and rectangles.
 */
#pragma once
// Small helpers for building diagrams the way the drawing tools do.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/document.h"
#include "tests/common/document_invariants.h"

inline std::ostream& operator<<(std::ostream& os, const POINT& p) { return os << "(" << p.x << ", " << p.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// Draws a blob as the blob tools do.
inline TBlob& Draw(Document& doc, int16 kindCode, RECT r, const std::string& key) {
  return *doc.BlobsOfKind(kindCode).CreateBlob(kindCode, r, key);
}

inline TEdge& Connect(Document& doc, int16 id, int16 startKind, int16 startId, POINT start, int16 endKind,
                      int16 endId, POINT end, int16 edgeStyle = style::SolidArrow) {
  // Connect takes each end as kind, then identifier, while the constructor wants the identifier
  // first, so the pairs are swapped here. Both tangents are fixed at (20, 0).
  auto e = std::make_unique<TEdge>(doc, startId, startKind, endId, endKind, id, edgeStyle, start, end,
                                   POINT{20, 0}, POINT{20, 0}, std::to_string(id), "", "", "");
  return doc.EdgeList.add(std::move(e));
}

inline std::vector<std::string> Keys(const KeyArray& a) {
  std::vector<std::string> keys;
  for (const auto& k : a) keys.push_back(k->str());
  return keys;
}

inline std::vector<std::string> ListKeys(const TBlobList& list) {
  std::vector<std::string> keys;
  for (const TBlob& b : list) keys.push_back(b.Key().str());
  return keys;
}

using invariants::BrokenHierarchy;
