#include "io/clipboard_format.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "io/record_reader.h"
#include "io/records.h"
#include "io/text_table.h"

namespace io {

std::string ClipboardRecords(const TSelList& selection) {
  std::string out;
  for (Object* item : selection) {
    if (const TBlob* blob = AsBlob(item)) SaveMe(out, *blob, "\n");
    else if (const TEdge* edge = AsEdge(item)) SaveMe(out, *edge, "\n");
  }
  return out;
}

std::string ClipboardTextTable(const TSelList& selection) {
  std::string out;
  for (Object* item : selection) {
    if (const TBlob* blob = AsBlob(item)) out += BlobTableLine(*blob) + "\n";
    else if (const TEdge* edge = AsEdge(item)) out += EdgeTableLine(*edge) + "\n";
  }
  return out;
}

std::vector<std::uint8_t> ClipboardBlock(std::string_view text) {
  std::vector<std::uint8_t> block(text.begin(), text.end());
  block.push_back(0);
  return block;
}

namespace {

// One pasted blob. It stays out of its list until it has reached its new place, so
// that neither the items it was copied from nor the other pasted blobs see it at the
// old place (they would gain or lose it as an ancestor there).
struct PastedBlob {
  std::unique_ptr<TBlob> blob;
  int16 readId;
  TBlobList* list;  // chosen by the record's tag, whatever its kind number says
  int16 listKind;   // the kind code edge ends use for that list
  int16 givenId;
  bool held;        // givenId is held in the list until the paste ends
  TBlob* placed = nullptr;
};

// One pasted edge and the ends as its record gave them.
struct PastedEdge {
  TEdge* edge;
  int16 readId;
};

using BlobKey = std::pair<int16, int16>;  // kind, identifier read

class Paste {
 public:
  Paste(Document& doc, std::string_view text) : doc_(doc), in_(text) {}

  ~Paste() {
    for (const PastedBlob& p : blobs_)
      if (p.held) p.list->ReleaseIdentifier(p.givenId);
  }

  PasteResult Run() {
    ReadRecords();
    for (PastedEdge& e : edges_) CarryOverEnds(e);
    PlaceBlobs();
    return Result();
  }

 private:
  void ReadRecords() {
    while (const auto tag = in_.ReadTag()) {
      if (*tag == tag::Function || *tag == tag::Process) ReadBlob(*tag == tag::Function ? kind::Function : kind::Process);
      else if (*tag == tag::Edge) ReadEdge();
    }
  }

  // The blob takes its new identifier as soon as it is read, while the list's NextId
  // stands just past the identifier read; the identifier stays held for it, so that
  // nothing else in this paste is handed it before the blob joins the list.
  void ReadBlob(int16 listKind) {
    TBlobList& list = doc_.BlobsOfKind(listKind);
    TBlob* blob = LoadABlob(in_, doc_, list);
    if (!blob) return;  // a damaged record
    const int16 readId = blob->Id();
    std::unique_ptr<TBlob> owned = list.detach(*blob);
    const std::optional<int16> id = list.TakeNextId();
    if (!id) {
      ++notPasted_;
      return;  // nothing is attached to it yet
    }
    list.HoldIdentifier(*id);
    list.Renumber(*owned, *id);
    pastedBlobs_.emplace(BlobKey{listKind, readId}, owned.get());  // the first one read wins
    order_.push_back({Kind::Blob, blobs_.size()});
    blobs_.push_back({std::move(owned), readId, &list, listKind, *id, true});
  }

  void ReadEdge() {
    const int16 readId = PeekEdgeId();
    TEdge* edge = LoadAnEdge(in_, doc_);
    if (!edge) {
      if (!in_.Broken()) ++notPasted_;  // no identifier was left for it
      return;
    }
    // The loader attached the ends to whatever items carry the identifiers read; they
    // belong to the pasted copies, if any, which are known only once all are read.
    if (kind::IsBlob(edge->StartKind())) doc_.BlobsOfKind(edge->StartKind()).NoLongerStarts(*edge, edge->StartId());
    if (kind::IsBlob(edge->EndKind())) doc_.BlobsOfKind(edge->EndKind()).NoLongerEnds(*edge, edge->EndId());
    if (kind::IsEdge(edge->StartKind())) doc_.EdgeList.NoLongerStarts(*edge);
    if (kind::IsEdge(edge->EndKind())) doc_.EdgeList.NoLongerEnds(*edge);
    order_.push_back({Kind::Edge, edges_.size()});
    edges_.push_back({edge, readId});
    pastedEdges_.emplace(readId, edge);  // the first edge read under an identifier wins
  }

  // The identifier field of the edge record ahead, which the loader may replace.
  int16 PeekEdgeId() const {
    RecordReader ahead = in_;
    for (int field = 0; field < 4; ++field) {
      ahead.ReadNumber();
      ahead.Consume(1);
    }
    const auto id = ahead.ReadNumber();
    return id ? Wrap16(*id) : int16{0};
  }

  void CarryOverEnds(PastedEdge& p) {
    TEdge& e = *p.edge;
    CarryOver(e, e.StartId(), e.StartKind(), true);
    CarryOver(e, e.EndId(), e.EndKind(), false);
  }

  // An end stays attached to the copy of its item when that was pasted too; else free.
  void CarryOver(TEdge& e, int16 id, int16 endKind, bool start) {
    if (endKind == kind::None || id == 0) return;
    const auto [carried, carriedKind] = CopyOfEndItem(e, id, endKind, start);
    if (start) e.NameStartItem(carried, carriedKind);
    else e.NameEndItem(carried, carriedKind);
  }

  // The copy the end goes to, which takes the edge, as its identifier and kind; a free
  // end's where there is none.
  std::pair<int16, int16> CopyOfEndItem(TEdge& e, int16 id, int16 endKind, bool start) {
    if (kind::IsBlob(endKind)) {
      const auto it = pastedBlobs_.find(BlobKey{endKind, id});
      if (it == pastedBlobs_.end()) return {0, endKind};  // the kind stays
      if (start) it->second->StartsEdge(&e);
      else it->second->EndsEdge(&e);
      return {it->second->Id(), endKind};
    }
    const auto it = pastedEdges_.find(id);
    // A free end: its arrowhead shows again.
    if (it == pastedEdges_.end() || it->second == &e) return {0, kind::None};
    if (start) it->second->StartsEdge(&e);
    else it->second->EndsEdge(&e);
    return {it->second->Id(), endKind};
  }

  // Each pasted blob is moved to its new place and enters its list there, taking its
  // level, parent and ancestor keys from what lies around it and becoming the ancestor
  // of what lies inside it, as a blob drawn there would.
  void PlaceBlobs() {
    for (PastedBlob& p : blobs_) {
      TBlob& b = *p.blob;
      TBlobList& list = *p.list;
      b.MoveBy(kPasteOffset);  // out of every list: only the blob and its edge ends move
      p.placed = &list.AddAsDrawn(std::move(p.blob));
    }
  }

  PasteResult Result() const {
    PasteResult result;
    result.notPasted = notPasted_;
    result.listFull = notPasted_ != 0;
    for (const auto& [what, index] : order_) {
      if (what == Kind::Edge) result.items.push_back(edges_[index].edge);
      else result.items.push_back(blobs_[index].placed);
    }
    return result;
  }

  enum class Kind { Blob, Edge };
  Document& doc_;
  RecordReader in_;
  std::vector<PastedBlob> blobs_;
  std::vector<PastedEdge> edges_;
  std::vector<std::pair<Kind, std::size_t>> order_;
  std::map<BlobKey, TBlob*> pastedBlobs_;
  std::map<int16, TEdge*> pastedEdges_;
  std::size_t notPasted_ = 0;
};

}  // namespace

PasteResult PasteRecords(Document& doc, const std::vector<std::uint8_t>& block) {
  const auto* bytes = reinterpret_cast<const char*>(block.data());
  std::string_view text(bytes, block.size());
  text = text.substr(0, text.find('\0'));  // the block ends at its zero byte
  return Paste(doc, text).Run();
}

}  // namespace io
