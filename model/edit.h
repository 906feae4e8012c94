#pragma once
// One step of the history: what one user action changed in the diagram. For every item
// the action changed, the step keeps the state the item does not have now (the state
// before the action while the step is done, the state after it while it is undone), so
// that undo and redo are the same swap. Items the action took away stay alive in the
// step, and come back as the same objects with the same identifiers: edge ends and
// every reference to them stay valid.
//
// Listeners (an outline of the hierarchy, say) hear of each step closed, undone or
// redone through THistory::Listen with a TEditReport: the blobs and edges it created,
// removed and changed, as seen in that direction. Changes to references and list
// places alone are not reported; they follow from the rest.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry.h"

class Document;
class Object;
class TBlob;
class TEdge;

struct TEditReport {
  // Replaced: the whole diagram is another (New, Open); the lists below are empty.
  enum class What { Done, Undone, Redone, Replaced };
  What what = What::Done;
  std::string name;  // the step's name, as the Edit menu shows it
  // The items, as they stand after the step was applied in this direction. Removed
  // items are out of the diagram: look at them during the call only.
  std::vector<TBlob*> createdBlobs, removedBlobs, changedBlobs;
  std::vector<TEdge*> createdEdges, removedEdges, changedEdges;
};

class TEdit {
 public:
  TEdit(Document& doc, std::string name);
  ~TEdit();  // lets go of the items only the step still holds
  TEdit(const TEdit&) = delete;
  TEdit& operator=(const TEdit&) = delete;

  const std::string& Name() const { return name_; }
  // The items the step created, removed or changed that are in the diagram now, in the
  // order the action first touched them: after an undo or a redo, these are selected.
  std::vector<Object*> Present() const;
  // Where the touched items lie, before and after (the union): the area to repaint.
  RECT Area() const { return area_; }
  // What the step keeps in memory, for the history's budget.
  std::size_t Bytes() const;
  // True when the action changed nothing at all.
  bool Empty() const;

 private:
  friend class THistory;
  struct Impl;
  // While the edit is open: an item is about to change (the first call keeps its state);
  // an item taken out of its list is handed over; an item that was never listed died.
  void Touch(TBlob& blob);
  void Touch(TEdge& edge);
  void Keep(std::unique_ptr<TBlob> blob);
  void Keep(std::unique_ptr<TEdge> edge);
  void Gone(const TBlob* blob);
  void Gone(const TEdge* edge);
  // Ends recording: keeps only what differs from the state the action found.
  void Close();
  // Undo and redo: every touched item and the document's counters and font take the
  // kept state, and the state they had is kept in its place.
  void Flip();
  TEditReport Report(TEditReport::What what) const;

  Document* doc_;
  std::string name_;
  RECT area_{};
  std::unique_ptr<Impl> impl_;
};
