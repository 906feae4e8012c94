#include "view/tools/blob_tool.h"

#include <string>

#include "model/blob.h"
#include "model/blob_list.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "view/tools/gesture.h"

namespace tools {

namespace {

constexpr double kBlobThreshold = 10.0;

// The ancestors' keys joined by ".": "1.4" under the keys 1 and 4, "" at top level.
std::string JoinKeys(const KeyArray& keys) {
  std::string text;
  for (const auto& key : keys) {
    if (!text.empty()) text += '.';
    text += key->str();
  }
  return text;
}

int RunDialog(TDrawWindow& w) { return w.RunBlobDetails ? w.RunBlobDetails(w) : platform::IDCANCEL; }

}  // namespace

BlobTool::BlobTool(int16 kind) : ShapeTool(kind == kind::Process ? RoundRectFigure : RectFigure), kind_(kind) {}

void BlobTool::Release(TDrawWindow& w, std::uint16_t) {
  if (!w.HasMoved) return;
  if (Distance(w.StartPt, w.LastPt) <= kBlobThreshold) {
    EraseShape(w);
    return;
  }
  Document& doc = w.doc();
  TBlobList& list = doc.BlobsOfKind(kind_);
  const RECT r = SpanRect(w.StartPt, w.LastPt);

  w.BlobDetails = BlobDetailsRecord{};
  KeyArray ancestors;
  int16 parent = 0;
  list.GetLevel(r, &parent, &ancestors);
  w.BlobDetails.Hierarchy = FitDialogLine(JoinKeys(ancestors));
  // A number too long for the key field keeps its first five digits.
  w.BlobDetails.Key = std::to_string(list.GetDefaultNo(r, parent) + 1);

  if (RunDialog(w) == platform::IDOK)
    Create(w, r);
  else
    EraseShape(w);
  ++doc.HasChanged;
}

void BlobTool::Create(TDrawWindow& w, RECT r) {
  const BlobDetailsRecord& details = w.BlobDetails;
  if (!w.doc().BlobsOfKind(kind_).CreateBlob(kind_, r, details.Key.str(), details.Name.str(),
                                             details.Definition.str(), details.Comments.str())) {
    EraseShape(w);
    w.backend().MessageBox(&w, "No identifier is left for a new blob in this drawing.", "Tessaly",
                           platform::MB_OK);
    return;
  }
  w.InvalidateRect(true);
}

}  // namespace tools
