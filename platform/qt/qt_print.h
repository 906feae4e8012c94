#pragma once
// The print dialog and a printer page through Qt.
#include <optional>

#include "platform/backend.h"

class QWidget;

namespace platform::qt {
// Runs the print dialog (whole diagram or the shown area); empty when cancelled.
std::optional<PrintJob> RunPrintDialog(QWidget* owner);
}
