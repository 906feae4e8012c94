#pragma once
// Renumber Children: the children of each selected blob get the keys 1, 2, 3, ... in
// reading order, as one step, the blobs inside them relabelled.
#include <vector>

#include "model/document.h"

class TMainWindow;

namespace tessaly {

// Whose children are renumbered: a blob, or a hierarchy's top level (no blob).
struct RenumberFamily {
  TBlobList* list = nullptr;
  const TBlob* parent = nullptr;
};

// What the Edit menu renumbers: the children of each selected blob; with nothing
// selected, the top level of the Function hierarchy, or of the Process hierarchy when
// there are no Function blobs; none when only edges are selected.
std::vector<RenumberFamily> SelectedFamilies(Document& doc);
// Whether any of them has a child.
bool AnyChildren(const std::vector<RenumberFamily>& families);
// Renumbers them as one step named "Renumber". Where some keys are not numbers, the user
// is asked whether they are renumbered too (No keeps them, Cancel renumbers nothing).
void RenumberChildren(TMainWindow& main, const std::vector<RenumberFamily>& families);

}  // namespace tessaly
