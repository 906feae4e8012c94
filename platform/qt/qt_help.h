#pragma once
// The help viewer: a window showing the program's help page, opened at its index.
#include <string>

#include <QPointer>
#include <QTextBrowser>

class QWidget;

namespace platform::qt {

class HelpViewer {
 public:
  ~HelpViewer();
  // Shows `html` (titled `title`) at the anchor, raising the viewer when it is open.
  void Show(QWidget* owner, const QString& title, const std::string& html, const QString& anchor);
  QTextBrowser* browser() const { return browser_; }

 private:
  QPointer<QWidget> window_;
  QPointer<QTextBrowser> browser_;
};

}  // namespace platform::qt
