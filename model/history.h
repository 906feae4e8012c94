#pragma once
// The funnel every change to the diagram goes through, and the undo and redo steps it
// leaves. A user action holds a TStep while it runs: the step opens, the action changes
// the diagram through the model's own operations (which report each item before they
// change it), and the step closes when the action ends: one step, and HasChanged grows
// by one. An action that changed nothing still counts in HasChanged, as every edit
// does, but leaves no step. Undo and redo swap a step's items back; HasChanged then
// follows the history, 0 exactly at the state last saved or opened (a Save, New or Open
// sets it to 0, and the history takes that state as saved).
//
// Steps are kept, newest last, until their memory passes the budget; then the oldest
// go. A step closed after an undo discards the steps that could have been redone.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit.h"

class THistory {
 public:
  static constexpr std::size_t kBudget = std::size_t{64} << 20;

  explicit THistory(Document& doc);
  ~THistory();
  THistory(const THistory&) = delete;
  THistory& operator=(const THistory&) = delete;

  // --- The funnel (TStep opens and closes it).
  bool IsOpen() const { return depth_ > 0; }
  // Puts back everything the open edit changed; no step is taken, and the edit is over
  // for every TStep that joined it.
  void Abandon();

  // --- Changes outside a step. In the editor every change to the diagram belongs to a
  // step: once steps are required, a debug build stops at a change to an item of the
  // diagram while no step is open, unless a Building scope is alive. Documents of the
  // converter, the tests and the benchmarks change freely.
  void RequireSteps() { requireSteps_ = true; }
  // While one lives, the diagram is being built or replaced (loading, New) and needs no
  // step: no undo reaches back past it.
  // A diagram replaced within (a fresh history, as New and Open start) is reported to
  // the listeners once, when the outermost scope ends.
  class Building {
   public:
    explicit Building(THistory& h) : h_(h) { ++h_.building_; }
    ~Building() { h_.Built(); }
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;

   private:
    THistory& h_;
  };

  // --- Undo and redo: refused while an edit is open. The step applied, or null.
  bool CanUndo() const { return !IsOpen() && !undo_.empty(); }
  bool CanRedo() const { return !IsOpen() && !redo_.empty(); }
  const std::string& UndoName() const;  // empty when there is nothing to undo
  const std::string& RedoName() const;
  const TEdit* Undo();
  const TEdit* Redo();

  // A fresh history (New, Open): every step goes, the present state counts as saved,
  // and the listeners hear that the diagram was replaced.
  void Clear();
  // The present state is in no file (a drawing recovered after a crash): no undo or
  // redo reaches a saved state until the next Save. HasChanged must be above 0 then.
  void NeverSaved() { saved_ = nextSerial_++; }
  // Names the present state: equal names, equal diagrams. HasChanged cannot tell an
  // undo and a new step from nothing having happened; this can.
  std::uint64_t State() const { return Present(); }
  void SetBudget(std::size_t bytes);
  std::size_t Bytes() const { return bytes_; }  // what the kept steps hold
  std::size_t UndoSteps() const { return undo_.size(); }
  std::size_t RedoSteps() const { return redo_.size(); }

  // Listeners hear of every step closed, undone or redone; the answer is the number
  // that Unlisten takes.
  using Listener = std::function<void(const TEditReport&)>;
  int Listen(Listener listener);
  void Unlisten(int id);

 private:
  friend class TStep;
  // Opens the edit of a user action named as the Edit menu shows it ("Move"). Opening
  // again while open joins the open edit: a command run inside another is one step.
  void Open(std::string name);
  // Closes it (the outermost close only): the step taken; null for a joined close, and
  // for an edit that changed nothing, which is no step.
  const TEdit* Close();
  void Built();  // a Building scope ends
  void Forget();  // every step goes, nobody is told
  // The model reports what it is about to change, what it hands over and what dies.
  friend class TBlob;
  friend class TEdge;
  friend class TBlobList;
  friend class TEdgeList;
  void Touch(TBlob& blob) { if (open_) open_->Touch(blob); else Unrecorded(blob); }
  void Touch(TEdge& edge) { if (open_) open_->Touch(edge); else Unrecorded(edge); }
  bool Recording() const { return open_ != nullptr; }
  void Keep(std::unique_ptr<TBlob> blob) { open_->Keep(std::move(blob)); }
  void Keep(std::unique_ptr<TEdge> edge) { open_->Keep(std::move(edge)); }
  void Gone(const TBlob* blob) { if (open_) open_->Gone(blob); }
  void Gone(const TEdge* edge) { if (open_) open_->Gone(edge); }
#ifdef NDEBUG
  template <class Item>
  void Unrecorded(const Item&) const {}
#else
  void Unrecorded(const TBlob& blob) const;
  void Unrecorded(const TEdge& edge) const;
#endif

  struct Step {
    std::unique_ptr<TEdit> edit;
    std::uint64_t serial = 0;  // names the state after the step
    std::size_t bytes = 0;
  };
  std::uint64_t Present() const { return undo_.empty() ? base_ : undo_.back().serial; }
  void NoteSaved();
  void Moved();  // after an undo or a redo
  void Trim();
  void DropRedo();
  void Tell(const TEdit& edit, TEditReport::What what);
  void Tell(const TEditReport& report);

  Document* doc_;
  std::unique_ptr<TEdit> open_;
  int depth_ = 0;
  std::deque<Step> undo_;   // oldest first
  std::vector<Step> redo_;  // next to redo last
  std::uint64_t nextSerial_ = 1;
  std::uint64_t base_ = 0;   // the state before the oldest kept step
  std::uint64_t saved_ = 0;  // the state last saved or opened
  std::size_t budget_ = kBudget;
  std::size_t bytes_ = 0;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListener_ = 1;
  bool requireSteps_ = false;
  int building_ = 0;
  bool replaced_ = false;  // cleared within the Building scope alive
};

// The step of one user action, open while the object lives; opened while another is
// open, it joins that one. It closes when the object goes, or at Close. One left by an
// exception (running out of memory) is undone instead: the diagram is as the action
// found it.
class TStep {
 public:
  TStep(THistory& history, std::string name);
  ~TStep();
  TStep(const TStep&) = delete;
  TStep& operator=(const TStep&) = delete;

  // Ends the step now: the step taken, or null (joined, or nothing changed).
  const TEdit* Close();
  // Puts back all the step changed; no step is taken.
  void Abandon();

 private:
  THistory* history_;  // null once closed or abandoned
  int exceptions_;     // those under way when it opened
};
