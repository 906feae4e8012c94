#pragma once
// A diagram started from a list: the text table that Copy and the converter write, a
// table with a header row naming its columns (tab- or comma-separated, as spreadsheets
// save them), or an indented plain-text list. Each row becomes a blob, placed in the
// hierarchy by its label ("1.2.3" under "1.2") or its indentation, and the blobs are
// laid out so that their containment gives exactly that hierarchy (model/box_layout.h);
// the text table's edge rows become edges between the blobs they name.
//
// Bad rows are told one line each, naming the row, and the rest is imported; a list too
// large for the drawing plane is refused whole.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "platform/text_metrics.h"

namespace io {

class ImportedList {
 public:
  // Reads and lays out the list; boxes are sized for their titles in `font`, measured
  // by `metrics`. Bytes are Windows-1252 text, or UTF-8 (with or without its mark),
  // whose characters become their Windows-1252 bytes.
  static ImportedList Read(std::string_view bytes, const LogFont& font, platform::TextMetricsSource metrics);

  // What was left out or changed, one line a problem in row order ("row 4: ...").
  const std::vector<std::string>& Problems() const { return problems_; }
  // What was taken one way where the list allows two; nothing is left out for them.
  const std::vector<std::string>& Notes() const { return notes_; }
  // Why nothing can be imported (the list does not fit the plane); empty when it can.
  const std::string& Refusal() const { return refusal_; }
  std::size_t BlobCount() const { return blobs_.size(); }
  std::size_t EdgeCount() const { return edges_.size(); }

  // Adds the laid-out blobs and edges to `doc`, which should be empty, and gives it the
  // font the boxes were sized for. Nothing when refused.
  void Fill(Document& doc) const;

 private:
  friend class ListReader;
  void PlaceEdges();
  struct Blob {
    int16 kind = kind::Function;
    std::string key, name, definition, comments;
    std::size_t parent = static_cast<std::size_t>(-1);  // index into blobs_
    RECT rect{};
  };
  struct End {
    std::size_t blob = static_cast<std::size_t>(-1);  // index into blobs_; none: free
  };
  struct Edge {
    int16 style = style::SolidArrow;
    std::string key, name, definition, comments;
    End start, end;
    POINT startPoint, endPoint, startTangent, endTangent;
  };
  std::vector<Blob> blobs_;  // parents before their children
  std::vector<Edge> edges_;
  std::vector<std::string> problems_, notes_;
  std::string refusal_;
  LogFont font_;
};

}  // namespace io
