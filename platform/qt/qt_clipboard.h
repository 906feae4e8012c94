#pragma once
// The system clipboard through Qt.
#include <memory>

#include "platform/backend.h"

namespace platform::qt {
std::unique_ptr<Clipboard> CreateQtClipboard();
}
