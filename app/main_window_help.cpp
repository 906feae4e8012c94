// The Help menu.
#include "app/main_window.h"
#include "resources/resources.h"

// Adjacent literals join into one string, so a paragraph split over two source lines needs its
// space before the closing quote; only a newline escape starts a new line.
const char* const kAboutText =
    "Tessaly Drawing Tool\n"
    "\n"
    "An editor for nested blob-and-edge diagrams: Function and Process blobs that nest by "
    "containment and carry hierarchy labels, joined by curved edges in four end styles.\n"
    "\n"
    "Version 1.0";

void TMainWindow::CMHelpShort() { backend().WinHelp(this, tessaly::kHelpFile, platform::HELP_INDEX, 0); }

void TMainWindow::CMHelpAbout() { backend().MessageBox(this, kAboutText, "About Tessaly", platform::MB_OK); }
