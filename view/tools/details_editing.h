#pragma once
// Editing the texts of the one selected item in its details dialog.
class TDrawWindow;

namespace tools {
void EditSelectedItem(TDrawWindow& w);
}
