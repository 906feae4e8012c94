#pragma once
// Settings kept with the desktop's settings store (QSettings), each value as bytes so
// that file names come back exactly as they were given.
#include <memory>

#include "platform/settings.h"

namespace platform::qt {
std::unique_ptr<Settings> CreateQtSettings();
}
