/*
 * Turns the current selection into families, each a list and a parent, and gives their children
 * new keys. SelectedFamilies picks the families, and AnyChildren and RenumberChildren then work
 * from that result. The families hold bare pointers into the document, so they must be used before
 * the blobs they name can go.
 */
#include "app/renumber_command.h"

#include "app/main_window.h"
#include "model/renumber.h"

namespace tessaly {

std::vector<RenumberFamily> SelectedFamilies(Document& doc) {
  std::vector<RenumberFamily> families;
  for (Object* item : doc.SelectList)
    if (TBlob* blob = AsBlob(item)) families.push_back({&blob->HoldingList(), blob});
  if (!families.empty() || !doc.SelectList.empty()) return families;
  families.push_back({doc.FuncList.empty() && !doc.ProcList.empty() ? &doc.ProcList : &doc.FuncList, nullptr});
  return families;
}

bool AnyChildren(const std::vector<RenumberFamily>& families) {
  for (const RenumberFamily& f : families)
    if (f.list->HasChildren(f.parent)) return true;
  return false;
}

void RenumberChildren(TMainWindow& main, const std::vector<RenumberFamily>& families) {
  std::vector<std::vector<TBlob*>> children;
  bool allNumbers = true;
  // Children are gathered for every family before any key changes, so the question is asked at
  // most once.
  for (const RenumberFamily& f : families) {
    children.push_back(renumber::InReadingOrder(*f.list, f.parent));
    allNumbers = allNumbers && renumber::AllNumbers(children.back());
  }
  bool alsoOthers = true;
  if (!allNumbers) {
    const int answer = main.backend().MessageBox(&main, "Some keys are not numbers: renumber them too?",
                                                 "Renumber Children",
                                                 platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    // Any other answer returns before the step opens, so the history is untouched.
    if (answer != platform::ID_YES && answer != platform::ID_NO) return;
    alsoOthers = answer == platform::ID_YES;
  }
  TStep step(main.doc().History, "Renumber");
  for (const auto& blobs : children) renumber::Renumber(blobs, alsoOthers);
}

}  // namespace tessaly
