#include "document.h"

Document::Document() : History(*this), FuncList(*this, 1), ProcList(*this, 16000), EdgeList(*this) {}

// Blobs go first so that they free the ends of their edges before the edges go.
Document::~Document() {
  History.Clear();
  SelectList.flush();
  LastObject = nullptr;
  ProcList.flush();
  FuncList.flush();
  EdgeList.flush();
}

void Document::Clear() {
  History.Clear();
  SelectList.flush();
  LastObject = nullptr;
  FuncList.flush();
  ProcList.flush();
  EdgeList.flush();
}

void Document::Forget(const Object* item) {
  SelectList.detach(item);
  if (LastObject == item) LastObject = nullptr;
}
