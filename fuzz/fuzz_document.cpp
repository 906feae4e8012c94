// A file of any content opened, saved and opened again, pasted, edited and drawn, as
// the editor does with it: nothing may crash, hang or exhaust memory; the second opening
// holds what the first did; after every change the diagram's own rules hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fresh_documents.h"
#include "io/clipboard_format.h"
#include "io/diagram_file.h"
#include "io/text_table.h"
#include "platform/surfaces.h"
#include "render/diagram_drawing.h"
#include "tests/common/document_invariants.h"

namespace {

// Checking every rule after each change costs the size of the diagram times its depth;
// beyond this many blobs the rules are checked once the edits are done.
constexpr std::size_t kCheckEachStepUpTo = 64;
// Each move and delete can rework the whole list: this many blobs are moved and deleted
// one by one, the rest go with the document.
constexpr std::size_t kEditedOneByOne = 12;

FreshDocuments documents;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "broken: %s\n", what.c_str());
  std::abort();
}

void Check(const Document& doc, const char* after) {
  if (std::string broken = invariants::BrokenDocument(doc); !broken.empty()) Fail(std::string(after) + ": " + broken);
}

void SameItems(const Document& was, const Document& is, bool derived) {
  const auto before = invariants::FileItems(was, derived), after = invariants::FileItems(is, derived);
  if (before == after) return;
  std::vector<std::string> gone, come;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(come));
  for (const std::string& item : gone) std::fprintf(stderr, "before: %s\n", item.c_str());
  for (const std::string& item : come) std::fprintf(stderr, "after:  %s\n", item.c_str());
  Fail("the reopened file holds other items");
}

int Deepest(const Document& doc) {
  int deepest = 0;
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (const TBlob& b : *list) deepest = std::max<int>(deepest, b.Level());
  return deepest;
}

void SettlesOnReopening(const Document& doc) {
  const int rounds = 2 * (Deepest(doc) + 2);
  const Document* last = &doc;
  for (int round = 0; round < rounds; ++round) {
    Document& next = documents.Next();
    io::ReadRecords(next, io::DiagramText(*last));
    Check(next, "reopening");
    SameItems(*last, next, false);
    if (invariants::FileItems(*last, true) == invariants::FileItems(next, true)) return;
    if (round + 1 == rounds) SameItems(*last, next, true);
    last = &next;
  }
  Fail("reopening never settles");
}

bool HoldsMisfiledBlob(const Document& doc) {
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (const TBlob& b : *list)
      if (&doc.BlobsOfKind(b.Kind()) != list) return true;
  return false;
}

std::size_t Blobs(const Document& doc) { return doc.FuncList.count() + doc.ProcList.count(); }

std::vector<TBlob*> EveryBlob(Document& doc) {
  std::vector<TBlob*> blobs;
  for (TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (TBlob& b : *list) blobs.push_back(&b);
  return blobs;
}

// Moves blobs by offsets the input picks, then deletes them as Delete does, the first
// kEditedOneByOne in list order.
void MoveAndDeleteEveryBlob(Document& doc, std::string_view bytes) {
  const bool eachStep = Blobs(doc) <= kCheckEachStepUpTo;
  std::size_t at = 0;
  const auto next = [&] { return bytes.empty() ? 0 : static_cast<signed char>(bytes[at++ % bytes.size()]); };
  std::vector<TBlob*> edited = EveryBlob(doc);
  if (edited.size() > kEditedOneByOne) edited.resize(kEditedOneByOne);
  for (TBlob* b : edited) {
    b->MoveBy(POINT{static_cast<int16>(next()), static_cast<int16>(next())});
    if (eachStep) Check(doc, "a move");
  }
  Check(doc, "the moves");
  const std::size_t before = Blobs(doc);
  for (TBlob* b : EveryBlob(doc)) {
    if (before - Blobs(doc) == edited.size()) break;
    doc.Forget(b);
    TBlobList& list = b->HoldingList();
    list.RemoveAsParentOf(*b);
    list.destroy(*b);
    if (eachStep) Check(doc, "a delete");
  }
  if (Blobs(doc) != before - edited.size()) Fail("a deleted blob stayed");
  Check(doc, "the deletes");
}

// The picture zoomed in, at the window's first zoom, zoomed out four times and over the
// whole plane, centred on the diagram, on a small raster surface.
void Draw(const Document& doc) {
  const RECT bound = render::SetBoundRect(doc);
  const int cx = (bound.left + bound.right) / 2, cy = (bound.top + bound.bottom) / 2;
  auto surface = platform::CreateRasterSurface(64, 48);
  for (const int halfWidth : {40, 400, 1600, 32767}) {
    const int halfHeight = halfWidth * 3 / 4;
    const RECT area{static_cast<int16>(std::max(-32768, cx - halfWidth)), static_cast<int16>(std::max(-32768, cy - halfHeight)),
                    static_cast<int16>(std::min(32767, cx + halfWidth)), static_cast<int16>(std::min(32767, cy + halfHeight))};
    surface->Fill(platform::Color{255, 255, 255});
    auto dc = surface->CreateDC();
    render::DrawPage(*dc, doc, area, doc.display_state, render::Metrics::MeasuredOnPage);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::EnsureGui();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly `size` bytes, so that reading one byte too far is caught.
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  Document& first = documents.Next();
  io::ReadRecords(first, bytes);
  Check(first, "opening");
  (void)io::DiagramTable(first);

  // Reading works a blob's level out from the blobs read before it, and saving writes
  // the blobs in list order, so a blob read before its container comes back inside it:
  // the first reopening keeps what the file says of every item. A blob whose kind
  // disagrees with its record is saved in the list its kind picks, ahead of the blobs
  // that may contain it there: that file's reopening is the one that keeps what it says.
  const Document* base = &first;
  if (HoldsMisfiledBlob(first)) {
    Document& resaved = documents.Next();
    io::ReadRecords(resaved, io::DiagramText(first));
    Check(resaved, "reopening");
    SameItems(first, resaved, false);
    base = &resaved;
  }
  Document& second = documents.Next();
  io::ReadRecords(second, io::DiagramText(*base));
  Check(second, "reopening");
  SameItems(*base, second, false);
  // Each round of saving and reopening puts right the blobs of one more depth that
  // came before their containers; once settled, reopening keeps everything.
  SettlesOnReopening(second);

  Draw(second);

  io::PasteRecords(second, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  Check(second, "a paste");
  (void)io::DiagramTable(second);
  (void)io::DiagramText(second);

  MoveAndDeleteEveryBlob(second, bytes);
  documents.Reset();
  return 0;
}
