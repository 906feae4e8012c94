#pragma once
// Small helpers for building diagrams the way the drawing tools do.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/document.h"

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
  for (const TBlob& b : list) keys.push_back(b.Key.str());
  return keys;
}

// The first blob whose recorded hierarchy disagrees with its recorded parent, or nothing:
// Parentage holds Level - 1 keys, the parent (0 at level 1) lies one level up, contains
// the blob and hands it its own ancestor keys followed by its key; the list runs by level.
inline std::string BrokenHierarchy(const TBlobList& list) {
  int16 lastLevel = -32768;
  for (const TBlob& b : list) {
    const auto who = [&] { return "blob " + std::to_string(b.Id) + ": "; };
    if (b.Level < lastLevel) return who() + "the list is not ordered by level";
    lastLevel = b.Level;
    if (b.Level < 1) return who() + "level below 1";
    if (b.Parentage.count() != static_cast<std::size_t>(b.Level - 1)) return who() + "ancestor keys do not match the level";
    if (b.Level == 1) {
      if (b.ParentId != 0) return who() + "top level with a parent";
      continue;
    }
    const TBlob* up = list.Find(b.ParentId);
    if (!up) return who() + "parent missing";
    if (up->Level != b.Level - 1) return who() + "parent not one level up";
    if (!TBlobList::RectInRect(up->Rect, b.Rect)) return who() + "parent does not contain it";
    bool same = up->Parentage.count() + 1 == b.Parentage.count() && b.Parentage[up->Parentage.count()].str() == up->Key.str();
    for (std::size_t i = 0; same && i < up->Parentage.count(); ++i) same = up->Parentage[i].str() == b.Parentage[i].str();
    if (!same) return who() + "ancestor keys are not the parent's";
  }
  return {};
}
