/*
 * Puts a filter in front of Qt's message handler; the function-local static runs the install a
 * single time, so the filter never becomes its own predecessor and calls itself without end.
 */
#include "platform/qt/qt_quiet.h"

#include <QString>
#include <QtGlobal>

namespace platform::qt {
namespace {

QtMessageHandler previous = nullptr;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (previous) previous(type, context, message);
}

}  // namespace

void InstallQuietMessages() {
  static const bool installed = [] {
    previous = qInstallMessageHandler(Filter);
    return true;
  }();
  (void)installed;
}

}  // namespace platform::qt
