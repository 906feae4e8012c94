// Placeholder until printing lands.
#include "app/print_command.h"

namespace tessaly {
void CMFilePrint(Document&, platform::Window&) {}
}
