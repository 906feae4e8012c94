#pragma once
// Documents for the fuzz targets to read their inputs into. Making a document sets up
// identifier tables for all 65,536 identifiers of each list, which costs more than
// reading a small input, and a target reads each input into several: emptied
// documents serve again, as a new one would.
#include <cstddef>
#include <memory>
#include <vector>

#include "model/document.h"

class FreshDocuments {
 public:
  // After each input: the documents it used are emptied, so that what the input made
  // goes with it (the leak checker counts the allocations of each input), and serve again.
  void Reset() {
    for (std::size_t i = 0; i < used_; ++i) Renew(*documents_[i]);
    used_ = 0;
  }
  // A document as a new one is, for this input only.
  Document& Next() {
    if (used_ == documents_.size()) documents_.push_back(std::make_unique<Document>());
    return *documents_[used_++];
  }

 private:
  // The list counters and the font back as a new document has them; the rest goes
  // with Clear.
  static void Renew(Document& doc) {
    static const Document model;
    doc.Clear();
    doc.FuncList.NextId = model.FuncList.NextId;
    doc.ProcList.NextId = model.ProcList.NextId;
    doc.EdgeList.NextId = model.EdgeList.NextId;
    doc.LogFont = model.LogFont;
    doc.display_state = model.display_state;
    doc.HasChanged = 0;
  }

  std::vector<std::unique_ptr<Document>> documents_;
  std::size_t used_ = 0;
};
