#pragma once
// The details dialogs as the drawing window runs them: on its BlobDetails or
// EdgeDetails record, answering platform::IDOK or IDCANCEL.
class TDrawWindow;

int RunBlobDetailsDialog(TDrawWindow& drawWindow);
int RunEdgeDetailsDialog(TDrawWindow& drawWindow);
