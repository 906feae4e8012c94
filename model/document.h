#pragma once
// The whole state of one open diagram. Every component receives the document it works
// on, so any number of documents can exist side by side (tests build fresh ones).
#include <array>
#include <cstdint>
#include <string>

#include "blob_list.h"
#include "edge_list.h"
#include "geometry.h"
#include "history.h"
#include "log_font.h"
#include "sel_list.h"

constexpr const char* kCaptionPrefix = "Tessaly Drawing Tool- ";
constexpr const char* kUntitled = "Untitled";
constexpr const char* kFilePattern = "*.tsy";

namespace display {
constexpr int BlobHierarchy = 0, BlobKey = 1, BlobName = 2, BlobDefinition = 3, BlobComments = 4,
              EdgeKey = 5, EdgeName = 6;
constexpr std::array<int16, 7> Defaults{1, 1, 1, 0, 0, 1, 1};
}  // namespace display

class Document {
 public:
  Document();
  ~Document();  // deletes every Process blob, then every Function blob, then every edge
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // The list of a blob kind: FuncList for 1, ProcList otherwise.
  TBlobList& BlobsOfKind(int kind) { return kind == kind::Function ? FuncList : ProcList; }
  const TBlobList& BlobsOfKind(int kind) const { return kind == kind::Function ? FuncList : ProcList; }

  // Empties the selection without deleting, then FuncList, ProcList and EdgeList with
  // deletion, and starts a fresh history. Identifier counters stay.
  void Clear();
  // Drops every reference the selection and LastObject hold to an item about to go.
  void Forget(const Object* item);

  // Removes one item from the selection and from the diagram: a blob's inner blobs
  // move up one level first, and the ends of edges attached to it become free.
  void Delete(Object& item);
  // Deletes every selected item, in selection order; the selection ends empty.
  void DeleteSelection();
  // Maps every selected blob from the rectangle `from` onto `to` in proportion; edges
  // follow their blobs. An axis along which `from` has no extent stays as it was.
  void ResizeSelection(RECT from, RECT to);

  // First, so that it outlives the lists: their dying items report to it.
  THistory History;
  TBlobList FuncList;
  TBlobList ProcList;
  TEdgeList EdgeList;
  TSelList SelectList;

  std::array<int16, 7> display_state = display::Defaults;
  std::array<int16, 7> initial_state = display::Defaults;
  int16 tol = 3;
  int16 GCharH = 0;
  std::array<int16, 256> GCharW{};
  std::uint32_t HasChanged = 0;
  std::string FileName = kUntitled;
  std::string CommandLine;
  Object* LastObject = nullptr;
  ::LogFont LogFont;  // the drawing font's description
};
