#pragma once
// Qt's messages on standard error, less the one that tells nothing to act on.
namespace platform::qt {
// Installs, once, a message handler that drops Qt's notice that XDG_RUNTIME_DIR is not
// set (Qt then uses a private folder of its own, which is all we need) and passes every
// other message on to the handler it replaces.
void InstallQuietMessages();
}
