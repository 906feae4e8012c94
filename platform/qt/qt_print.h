#pragma once
// The print dialog and a printer page through Qt.
#include <optional>

#include "platform/backend.h"

class QWidget;

namespace platform::qt {
// Runs the print dialog (whole diagram or the shown area); empty when cancelled. The
// file last printed to is proposed again, and kept in `settings`.
std::optional<PrintJob> RunPrintDialog(QWidget* owner, const PrintRequest& request, Settings& settings);
}
