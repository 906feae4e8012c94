// Placeholder until printing lands: the dialog is always cancelled.
#include "platform/qt/qt_print.h"

namespace platform::qt {
std::optional<PrintJob> RunPrintDialog(QWidget*) { return std::nullopt; }
}
