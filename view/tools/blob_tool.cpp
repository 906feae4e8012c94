#include "view/tools/blob_tool.h"

#include <string>

#include "model/blob.h"
#include "model/blob_list.h"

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

}  // namespace

BlobTool::BlobTool(int16 kind) : ShapeTool(kind == kind::Process ? RoundRectFigure : RectFigure), kind_(kind) {}

void BlobTool::Release(ToolHost& host, Gesture& g, POINT, std::uint16_t) {
  if (!g.HasMoved) return;
  if (Distance(g.StartPt, g.LastPt) <= kBlobThreshold) {
    EraseShape(g);
    return;
  }
  Document& doc = host.doc();
  TBlobList& list = doc.BlobsOfKind(kind_);
  const RECT r = SpanRect(g.StartPt, g.LastPt);

  BlobDetailsRecord proposed;
  KeyArray ancestors;
  int16 parent = 0;
  list.GetLevel(r, &parent, &ancestors);
  proposed.Hierarchy = FitDialogLine(JoinKeys(ancestors));
  // A number too long for the key field keeps its first five digits.
  proposed.Key = std::to_string(list.GetDefaultNo(r, parent) + 1);

  // The dialog's answer either way is a step.
  host.BeginStep("New Blob");
  if (const auto details = host.AskBlobDetails(proposed))
    Create(host, g, r, *details);
  else
    EraseShape(g);
}

void BlobTool::Create(ToolHost& host, Gesture& g, RECT r, const BlobDetailsRecord& details) {
  if (!host.doc().BlobsOfKind(kind_).CreateBlob(kind_, r, details.Key.str(), details.Name.str(),
                                                details.Definition.str(), details.Comments.str())) {
    EraseShape(g);
    host.Tell("No identifier is left for a new blob in this drawing.");
  }
}

}  // namespace tools
