#include "platform/qt/qt_print.h"

#include <memory>

#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_painter_dc.h"

namespace platform::qt {
namespace {

// A printer page: the painter begins on the printer with the document and ends with
// it, and the page size is the printable area in printer pixels.
class PrinterHost : public PainterHost {
 public:
  explicit PrinterHost(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}
  ~PrinterHost() override {
    if (painter_.isActive()) painter_.end();
  }

  QPainter* Acquire(PainterDC*) override {
    if (painter_.isActive()) return &painter_;
    if (ended_ || failed_) return nullptr;
    if (!painter_.begin(printer_.get())) {
      failed_ = true;
      return nullptr;
    }
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    return &painter_;
  }
  void Release(PainterDC*) override {}
  int Technology() const override { return DT_RASPRINTER; }
  int DeviceWidth() const override { return printer_->width(); }
  int DeviceHeight() const override { return printer_->height(); }
  bool IsRaster() const override { return false; }

  int StartDoc(const std::string& name) override {
    printer_->setDocName(BytesToQString(name.data(), static_cast<int>(name.size())));
    return Acquire(nullptr) ? 1 : -1;
  }
  // The document's first page starts with the document itself.
  int StartPage() override { return painter_.isActive() ? 1 : -1; }
  int EndPage() override { return painter_.isActive() ? 1 : -1; }
  int EndDoc() override {
    ended_ = true;
    if (!painter_.isActive()) return -1;
    return painter_.end() ? 1 : -1;
  }

 private:
  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  bool ended_ = false;
  bool failed_ = false;
};

// The host lives as long as the context that draws on it: a base constructed before
// the context and destroyed after it.
struct PrinterHostHolder {
  explicit PrinterHostHolder(std::unique_ptr<QPrinter> printer) : host(std::move(printer)) {}
  PrinterHost host;
};

class PrinterDC : private PrinterHostHolder, public PainterDC {
 public:
  explicit PrinterDC(std::unique_ptr<QPrinter> printer)
      : PrinterHostHolder(std::move(printer)), PainterDC(PrinterHostHolder::host) {}
};

}  // namespace

namespace {
constexpr const char* kPrintFileKey = "print/outputFile";
}

std::optional<PrintJob> RunPrintDialog(QWidget* owner, const PrintRequest& request, Settings& settings) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setPageOrientation(request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // The dialog shows the file printed to last and starts on printing to a file again.
  const std::string lastFile = settings.Value(kPrintFileKey);
  if (!lastFile.empty()) printer->setOutputFileName(QFile::decodeName(QByteArray::fromStdString(lastFile)));
  QPrintDialog dialog(printer.get(), owner);
  dialog.setWindowTitle(QStringLiteral("Print"));
  // Whole diagram or the shown area, on one page: no page range to choose.
  dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  if (!printer->outputFileName().isEmpty()) printer->setOutputFormat(QPrinter::PdfFormat);
  // Printing to a printer forgets the file, so that the next dialog starts on a printer.
  settings.SetList(kPrintFileKey, printer->outputFileName().isEmpty()
                                      ? std::vector<std::string>{}
                                      : std::vector<std::string>{QFile::encodeName(printer->outputFileName()).toStdString()});
  PrintJob job;
  job.selectionRange = printer->printRange() == QPrinter::Selection;
  job.dc = std::make_unique<PrinterDC>(std::move(printer));
  return job;
}

}  // namespace platform::qt
