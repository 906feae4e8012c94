#pragma once
// What must hold of any diagram between two user actions, whatever file it came from:
// each check answers the first broken rule, or nothing. Shared by the stories, the long
// runs of commands and gestures and the fuzz targets.
#include <algorithm>
#include <array>
#include <cstddef>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/document.h"

namespace invariants {

// Every blob's hierarchy agrees with its recorded parent: Parentage holds Level - 1
// keys, the parent (0 at level 1) lies one level up, contains the blob and hands it its
// own ancestor keys followed by its key; the list runs by level. Where identifiers
// repeat (hand-edited files), one of the blobs carrying the parent's identifier is so.
inline std::string BrokenHierarchy(const TBlobList& list) {
  std::unordered_multimap<int16, const TBlob*> byId;
  for (const TBlob& b : list) byId.emplace(b.Id(), &b);
  const auto isParentOf = [](const TBlob& up, const TBlob& b) {
    if (up.Level() != b.Level() - 1 || !TBlobList::RectInRect(up.Rect(), b.Rect())) return false;
    bool same = up.Parentage().count() + 1 == b.Parentage().count() && b.Parentage()[up.Parentage().count()].str() == up.Key().str();
    for (std::size_t i = 0; same && i < up.Parentage().count(); ++i) same = up.Parentage()[i].str() == b.Parentage()[i].str();
    return same;
  };
  int16 lastLevel = -32768;
  for (const TBlob& b : list) {
    const auto who = [&] { return "blob " + std::to_string(b.Id()) + ": "; };
    if (b.Level() < lastLevel) return who() + "the list is not ordered by level";
    lastLevel = b.Level();
    if (b.Level() < 1) return who() + "level below 1";
    if (b.Parentage().count() != static_cast<std::size_t>(b.Level() - 1)) return who() + "ancestor keys do not match the level";
    if (b.Level() == 1) {
      if (b.ParentId() != 0) return who() + "top level with a parent";
      continue;
    }
    const auto [from, to] = byId.equal_range(b.ParentId());
    if (from == to) return who() + "parent missing";
    if (std::none_of(from, to, [&](const auto& up) { return isParentOf(*up.second, b); })) {
      const TBlob& up = *from->second;
      if (up.Level() != b.Level() - 1) return who() + "parent not one level up";
      if (!TBlobList::RectInRect(up.Rect(), b.Rect())) return who() + "parent does not contain it";
      return who() + "ancestor keys are not the parent's";
    }
  }
  return {};
}

inline std::size_t RefsTo(const EdgeRefArray& refs, const TEdge* e) {
  std::size_t n = 0;
  for (const auto& r : refs) n += r->Pointer == e;
  return n;
}

// No edge end is registered twice with the blob that look-ups find for it, and every
// blob keeping an edge is the one its end's look-up finds. An end may be registered with
// none: a file's edge attaches only to the items read before it and keeps, as read, the
// identifier of one read later or never.
inline std::string BrokenAttachment(const Document& doc) {
  for (const TEdge& e : doc.EdgeList) {
    const std::string who = "edge " + std::to_string(e.Id()) + ": ";
    if (kind::IsBlob(e.StartKind()) && e.StartId() != 0) {
      const TBlob* b = doc.BlobsOfKind(e.StartKind()).StartHolder(e, e.StartId());
      if (b && RefsTo(b->StartingEdges(), &e) > 1) return who + "its start is registered twice";
    }
    if (kind::IsBlob(e.EndKind()) && e.EndId() != 0) {
      const TBlob* b = doc.BlobsOfKind(e.EndKind()).EndHolder(e, e.EndId());
      if (b && RefsTo(b->EndingEdges(), &e) > 1) return who + "its end is registered twice";
    }
  }
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (const TBlob& b : *list) {
      const std::string who = "blob " + std::to_string(b.Id()) + ": ";
      for (const auto& r : b.StartingEdges())
        if (doc.BlobsOfKind(r->Pointer->StartKind()).StartHolder(*r->Pointer, r->Pointer->StartId()) != &b)
          return who + "keeps an edge that left it";
      for (const auto& r : b.EndingEdges())
        if (doc.BlobsOfKind(r->Pointer->EndKind()).EndHolder(*r->Pointer, r->Pointer->EndId()) != &b)
          return who + "keeps an edge that left it";
    }
  return {};
}

inline bool InLists(const Document& doc, const Object* item) {
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (const TBlob& b : *list)
      if (&b == item) return true;
  for (const TEdge& e : doc.EdgeList)
    if (&e == item) return true;
  return false;
}

// The selection and LastObject name listed items only, each once.
inline std::string BrokenSelection(const Document& doc) {
  const TSelList& sel = doc.SelectList;
  for (std::size_t i = 0; i < sel.count(); ++i) {
    Object* item = sel.at(i);
    if (!InLists(doc, item)) return "a selected item is in no list";
    for (std::size_t j = i + 1; j < sel.count(); ++j)
      if (sel.at(j) == item) return "an item is selected twice";
  }
  if (doc.LastObject && !InLists(doc, doc.LastObject)) return "LastObject names an item in no list";
  if (sel.empty() && !TSelList::IsBoundsEmpty(sel.Bounds)) return "an empty selection has bounds";
  return {};
}

inline std::string BrokenDocument(const Document& doc) {
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
    if (std::string broken = BrokenHierarchy(*list); !broken.empty()) return broken;
  if (std::string broken = BrokenAttachment(doc); !broken.empty()) return broken;
  return BrokenSelection(doc);
}

// Whether the hierarchy the reading works out depends on the order of the blobs within
// a level: two blobs share an identifier or a rectangle (each then holds the other), or
// a blob lies in two containers neither of which holds the other.
inline bool HierarchyHangsOnOrder(const TBlobList& list) {
  std::set<int16> ids;
  std::set<std::array<int16, 4>> rects;
  std::vector<const TBlob*> blobs;
  for (const TBlob& b : list) {
    if (!ids.insert(b.Id()).second || !rects.insert({b.Rect().left, b.Rect().top, b.Rect().right, b.Rect().bottom}).second)
      return true;
    blobs.push_back(&b);
  }
  const auto span = [](const TBlob* b) {
    return static_cast<long>(b->Rect().right) - b->Rect().left + static_cast<long>(b->Rect().bottom) - b->Rect().top;
  };
  for (const TBlob* inner : blobs) {
    std::vector<const TBlob*> holding;
    for (const TBlob* b : blobs)
      if (b != inner && TBlobList::RectInRect(b->Rect(), inner->Rect())) holding.push_back(b);
    std::sort(holding.begin(), holding.end(), [&](const TBlob* a, const TBlob* b) { return span(a) > span(b); });
    for (std::size_t i = 1; i < holding.size(); ++i)
      if (!TBlobList::RectInRect(holding[i - 1]->Rect(), holding[i]->Rect())) return true;
  }
  return false;
}

// Every item with what a file keeps of it, one line an item, sorted: the order of blobs
// within a level is left out, and a blob is named by the list its kind picks, where
// saving writes it. With `derived`, also what reading a file works out: each blob's
// list, level, parent and ancestor keys (unless that hangs on the order within a level)
// and how many edge ends the blobs carrying each identifier hold (which of several
// holds them is again a matter of order).
inline std::vector<std::string> FileItems(const Document& doc, bool derived) {
  std::vector<std::string> items;
  std::map<std::pair<const TBlobList*, int16>, std::pair<std::size_t, std::size_t>> ends;
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList}) {
    const bool hierarchy = derived && !HierarchyHangsOnOrder(*list);
    for (const TBlob& b : *list) {
      std::ostringstream os;
      os << "blob," << b.Kind() << ',' << b.Id() << ',' << b.Rect().left << ',' << b.Rect().top << ',' << b.Rect().right << ','
         << b.Rect().bottom << ',' << b.Key().str() << ',' << b.Name().str() << ',' << b.Definition().str() << ','
         << b.Comments().str();
      if (derived) os << (list == &doc.FuncList ? ", in Function" : ", in Process");
      if (hierarchy) {
        os << ", level " << b.Level() << ", parent " << b.ParentId() << ", under ";
        for (const auto& k : b.Parentage()) os << k->str() << '.';
      }
      if (derived) {
        auto& [starts, finishes] = ends[{list, b.Id()}];
        starts += b.StartingEdges().count();
        finishes += b.EndingEdges().count();
      }
      items.push_back(os.str());
    }
  }
  for (const auto& [where, count] : ends)
    items.push_back((where.first == &doc.FuncList ? "ends on Function " : "ends on Process ") + std::to_string(where.second) +
                    ": " + std::to_string(count.first) + " starts, " + std::to_string(count.second) + " ends");
  for (const TEdge& e : doc.EdgeList) {
    std::ostringstream os;
    os << "edge," << e.Id() << ',' << e.Style() << ',' << e.StartId() << ',' << e.StartKind() << ',' << e.EndId() << ','
       << e.EndKind() << ',' << e.Start().x << ',' << e.Start().y << ',' << e.End().x << ',' << e.End().y << ','
       << e.StartTangent().x << ',' << e.StartTangent().y << ',' << e.EndTangent().x << ',' << e.EndTangent().y << ','
       << e.Key().str() << ',' << e.Name().str() << ',' << e.Definition().str() << ',' << e.Comments().str();
    items.push_back(os.str());
  }
  std::sort(items.begin(), items.end());
  return items;
}

}  // namespace invariants
