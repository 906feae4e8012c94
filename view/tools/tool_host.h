#pragma once
// What a tool may ask of the window its gestures run in, and no more: the document, the
// part of the plane shown, the details dialogs, a message for the user, the gesture's
// step, and going back to the select tool when the tool has done its work. The window
// repaints after every step by itself.
#include <optional>
#include <string>

#include "model/document.h"
#include "view/details_records.h"

namespace tools {

class ToolHost {
 public:
  virtual Document& doc() const = 0;
  // The details dialog filled from `shown`; the record as the user left it on OK,
  // nothing on Cancel.
  virtual std::optional<BlobDetailsRecord> AskBlobDetails(const BlobDetailsRecord& shown) = 0;
  virtual std::optional<EdgeDetailsRecord> AskEdgeDetails(const EdgeDetailsRecord& shown) = 0;
  // Shows `area` of the plane and repaints.
  virtual void ZoomTo(RECT area) = 0;
  // A message box with an OK button.
  virtual void Tell(const std::string& message) = 0;
  // The tool is done: the select tool becomes current.
  virtual void ToolFinished() = 0;
  // The tool is about to change the diagram: the gesture's step opens, named as the
  // Edit menu shows it (later calls join it). It closes when the gesture ends, and a
  // cancelled gesture puts back all it changed.
  virtual void BeginStep(const char* name) = 0;
  // Puts back everything the gesture's step changed so far, and closes it without a
  // step: a cancelled gesture leaves the diagram as it found it.
  virtual void AbandonStep() = 0;
  // The edge is about to be erased by drawing it once more in not-xor-pen, which takes
  // away exactly what plain drawing put on the screen: a smooth drawing is painted
  // again with the edge drawn plainly, until the gesture ends.
  virtual void ShowPlainly(const TEdge& edge) = 0;

 protected:
  ~ToolHost() = default;
};

}  // namespace tools
