#pragma once
// Settings kept with the desktop's settings store (QSettings), as readable text: each
// value comes back as exactly the bytes it was given, so file names stay as they were.
#include <memory>

#include "platform/settings.h"

namespace platform::qt {
std::unique_ptr<Settings> CreateQtSettings();
}
