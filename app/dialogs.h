#pragma once
// The details dialogs as the drawing window runs them: on a record they fill in on OK,
// answering platform::IDOK or IDCANCEL.
#include "platform/window.h"
#include "view/details_records.h"

int RunBlobDetailsDialog(platform::Window& parent, BlobDetailsRecord& record);
int RunEdgeDetailsDialog(platform::Window& parent, EdgeDetailsRecord& record);
