#pragma once
// The system clipboard through Qt. Our formats travel as MIME types: text as
// text/plain (bytes read as Windows-1252 characters), the picture as image/svg+xml and
// image/png, and each registered private format as "application/x-<name>-records".
#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform::qt {
std::unique_ptr<Clipboard> CreateQtClipboard();

// The MIME type a private format registered under `name` travels as.
std::string PrivateMimeType(const std::string& name);
}  // namespace platform::qt
