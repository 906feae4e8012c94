/*
 * Limits Qt's global pool to one lasting thread.
 */
#include "platform/qt/qt_drawing_pool.h"

#include <QThreadPool>

namespace platform::qt {

void KeepOneDrawingThread() {
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setExpiryTimeout(-1);
  pool->setMaxThreadCount(1);
  // The empty task makes that thread start now.
  pool->start([] {});
}

}  // namespace platform::qt
