/*
 * Keeps the undo and redo stacks and moves steps between them. Nested opens only raise a depth
 * count; the outermost close pushes the finished edit on the undo stack under a fresh serial, and
 * undo or redo moves one step across and flips it. The serial on top of the undo stack, or base_
 * when that is empty, names the present state, and comparing it with saved_ decides whether
 * HasChanged returns to 0. Listeners are told last, once stacks and counters are settled.
 */
#include "history.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "document.h"

namespace {
// UndoName and RedoName return references, so the empty name must outlive the call.
const std::string kNothing;
}  // namespace

THistory::THistory(Document& doc) : doc_(&doc) {}

#ifndef NDEBUG
namespace {
[[noreturn]] void ChangedOutsideAStep(const char* what, int id) {
  std::fprintf(stderr, "Tessaly: %s %d changed outside an undo step\n", what, id);
  std::abort();
}
}  // namespace

void THistory::Unrecorded(const TBlob& blob) const {
  if (requireSteps_ && building_ == 0 && TBlobList::SpotOf(blob).list) ChangedOutsideAStep("blob", blob.Id());
}

void THistory::Unrecorded(const TEdge& edge) const {
  if (requireSteps_ && building_ == 0 && TEdgeList::SpotOf(edge).list) ChangedOutsideAStep("edge", edge.Id());
}
#endif

THistory::~THistory() { Forget(); }

void THistory::Open(std::string name) {
  if (depth_++ > 0) return;
  open_ = std::make_unique<TEdit>(*doc_, std::move(name));
}

const TEdit* THistory::Close() {
  // The depth is already 0 when Abandon or Forget ended the edit under a TStep still alive; its
  // close then does nothing.
  if (depth_ == 0 || --depth_ > 0) return nullptr;
  // Must precede the increment and the push: HasChanged can still be 0 here, and Present() still
  // names the state before this step.
  NoteSaved();
  std::unique_ptr<TEdit> edit = std::move(open_);
  edit->Close();
  ++doc_->HasChanged;
  if (edit->Empty()) return nullptr;
  DropRedo();
  const std::size_t bytes = edit->Bytes();
  undo_.push_back({std::move(edit), nextSerial_++, bytes});
  bytes_ += bytes;
  Trim();
  const TEdit& done = *undo_.back().edit;
  Tell(done, TEditReport::What::Done);
  return &done;
}

void THistory::Abandon() {
  if (!open_) return;
  depth_ = 0;
  std::unique_ptr<TEdit> edit = std::move(open_);
  edit->Close();
  edit->Flip();
}  // the items the edit made are out of the diagram again and go with it

const std::string& THistory::UndoName() const { return CanUndo() ? undo_.back().edit->Name() : kNothing; }
const std::string& THistory::RedoName() const { return CanRedo() ? redo_.back().edit->Name() : kNothing; }

const TEdit* THistory::Undo() {
  if (!CanUndo()) return nullptr;
  NoteSaved();
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  TEdit& edit = *redo_.back().edit;
  edit.Flip();
  Moved();
  Tell(edit, TEditReport::What::Undone);
  return &edit;
}

const TEdit* THistory::Redo() {
  if (!CanRedo()) return nullptr;
  NoteSaved();
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  TEdit& edit = *undo_.back().edit;
  edit.Flip();
  Moved();
  Tell(edit, TEditReport::What::Redone);
  return &edit;
}

void THistory::Clear() {
  Forget();
  base_ = saved_ = nextSerial_++;
  if (building_ > 0) replaced_ = true;
  else Tell(TEditReport{TEditReport::What::Replaced});
}

void THistory::Forget() {
  depth_ = 0;
  open_.reset();
  redo_.clear();
  undo_.clear();
  bytes_ = 0;
}

void THistory::Built() {
  if (--building_ > 0 || !replaced_) return;
  replaced_ = false;
  Tell(TEditReport{TEditReport::What::Replaced});
}

void THistory::SetBudget(std::size_t bytes) {
  budget_ = bytes;
  Trim();
}

int THistory::Listen(Listener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void THistory::Unlisten(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// Save, New and Open set HasChanged to 0 without telling the history: the state found
// then is the saved one.
void THistory::NoteSaved() {
  if (doc_->HasChanged == 0) saved_ = Present();
}

// With saved_ at 5, a step of serial 6 sets HasChanged to 1; undoing it makes Present() 5 again
// and HasChanged 0.
void THistory::Moved() { doc_->HasChanged = Present() == saved_ ? 0 : doc_->HasChanged + 1; }

// The newest step always stays, however large: the last action can be taken back.
void THistory::Trim() {
  // Redo steps go first, beginning with the one furthest from the present state.
  while (bytes_ > budget_ && !redo_.empty()) {
    bytes_ -= redo_.front().bytes;
    redo_.erase(redo_.begin());
  }
  while (bytes_ > budget_ && undo_.size() > 1) {
    // With base_ 0 and steps 1, 2 and 3, dropping step 1 makes base_ 1, the state left after
    // undoing 3 and 2.
    base_ = undo_.front().serial;
    bytes_ -= undo_.front().bytes;
    undo_.pop_front();
  }
}

void THistory::DropRedo() {
  for (const Step& s : redo_) bytes_ -= s.bytes;
  redo_.clear();
}

void THistory::Tell(const TEdit& edit, TEditReport::What what) {
  if (listeners_.empty()) return;
  Tell(edit.Report(what));
}

void THistory::Tell(const TEditReport& report) {
  for (const auto& [id, listener] : listeners_) listener(report);
}

TStep::TStep(THistory& history, std::string name) : history_(&history), exceptions_(std::uncaught_exceptions()) {
  history.Open(std::move(name));
}

TStep::~TStep() {
  // Comparing counts lets a step opened during unwinding still close normally; only an exception
  // begun since then abandons it.
  if (std::uncaught_exceptions() > exceptions_) Abandon();
  else Close();
}

const TEdit* TStep::Close() {
  // Clearing the pointer first makes a later Close, Abandon or the destructor do nothing.
  THistory* h = std::exchange(history_, nullptr);
  return h ? h->Close() : nullptr;
}

void TStep::Abandon() {
  if (THistory* h = std::exchange(history_, nullptr)) h->Abandon();
}
