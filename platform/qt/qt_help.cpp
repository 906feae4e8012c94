// The help viewer.
#include "platform/qt/qt_help.h"

#include <QVBoxLayout>

namespace platform::qt {

// The layout and the browser are children of the window and go with it.
HelpViewer::~HelpViewer() { delete window_.data(); }

// The window is built on the first call and reused later, so owner matters only when it is
// created.
void HelpViewer::Show(QWidget* owner, const QString& title, const std::string& html, const QString& anchor) {
  if (!window_) {
    // Its own top-level window, closed together with the owner.
    window_ = new QWidget(owner, Qt::Window);
    // Closing merely hides the window, keeping browser_ usable for the next call.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->resize(680, 720);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(window_);
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_);
  }
  window_->setWindowTitle(title);
  browser_->setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  // Anchors are looked up in the loaded document, so this must follow setHtml.
  if (!anchor.isEmpty()) browser_->scrollToAnchor(anchor);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace platform::qt
