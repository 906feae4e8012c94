/*
 * Connects the program's clipboard of numbered formats and byte blocks to Qt's, which names
 * formats by MIME type. A copy runs Open, Empty, SetData for each format and Close; the data
 * gathers in pending_ and reaches the system only at Close. Reading needs no Open and goes
 * straight to the system clipboard, so it does not see data still pending. Text is converted both
 * ways, while other formats pass as raw bytes under the type MimeOf finds.
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <cctype>
#include <functional>
#include <map>

#include "platform/qt/qt_fonts.h"

namespace platform::qt {
namespace {

constexpr const char* kTextMime = "text/plain";
constexpr const char* kSvgMime = "image/svg+xml";
constexpr const char* kPngMime = "image/png";
constexpr int kFirstPrivateFormat = 0xC000;

// A text block ends at its zero byte; its bytes are Windows-1252 characters.
QString BytesToText(const std::vector<std::uint8_t>& bytes) {
  std::size_t n = 0;
  while (n < bytes.size() && bytes[n] != 0) ++n;
  return BytesToQString(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(n));
}

// Text from other programs, as bytes followed by the zero byte that ends a text block.
std::vector<std::uint8_t> TextToBytes(const QString& text) {
  const std::string bytes = QStringToBytes(text);
  std::vector<std::uint8_t> block;
  block.reserve(bytes.size() + 1);
  // Zero bytes inside the text are dropped, since a reader would take the first one for the end.
  // "AB" becomes 65, 66, 0.
  for (char c : bytes)
    if (c != 0) block.push_back(static_cast<std::uint8_t>(c));
  block.push_back(0);
  return block;
}

QByteArray ToByteArray(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::vector<std::uint8_t> FromByteArray(const QByteArray& a) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(a.constData());
  return std::vector<std::uint8_t>(p, p + a.size());
}

// Owner changes are collected while the clipboard is open and handed to the system
// when it closes, so that other programs see the formats of one copy together.
class QtClipboard : public Clipboard {
 public:
  // Names are compared by their MIME type, so "My Data" and "my-data" share one format. Formats
  // are never removed, so the map's size gives the next free number: 0xC000, then 0xC001.
  int RegisterFormat(const std::string& name) override {
    for (const auto& [format, mime] : privateMime_)
      if (mime == QString::fromStdString(PrivateMimeType(name))) return format;
    const int format = kFirstPrivateFormat + static_cast<int>(privateMime_.size());
    privateMime_[format] = QString::fromStdString(PrivateMimeType(name));
    return format;
  }

  bool Open(Window*) override {
    // A second Open fails until Close, and so does opening without a GUI application.
    if (open_ || !system()) return false;
    open_ = true;
    pending_.reset();
    return true;
  }

  void Empty() override {
    if (!open_) return;
    // Closing after this with nothing set clears the system clipboard, because an empty set of
    // data is handed over.
    pending_ = std::make_unique<QMimeData>();
  }

  void SetData(int format, std::vector<std::uint8_t> bytes) override {
    if (!open_) return;
    // Without Empty the copy still starts from nothing: at Close it replaces the whole clipboard
    // and is not merged with what was there.
    if (!pending_) pending_ = std::make_unique<QMimeData>();
    if (format == CF_TEXT) {
      pending_->setText(BytesToText(bytes));
      return;
    }
    const QString mime = MimeOf(format);
    // A format that was never registered has no MIME type and is left out.
    if (!mime.isEmpty()) pending_->setData(mime, ToByteArray(bytes));
  }

  bool IsFormatAvailable(int format) override {
    const QMimeData* data = current();
    if (!data) return false;
    if (format == CF_TEXT) return data->hasText();
    const QString mime = MimeOf(format);
    return !mime.isEmpty() && data->hasFormat(mime);
  }

  std::optional<std::vector<std::uint8_t>> GetData(int format) override {
    const QMimeData* data = current();
    if (!data) return std::nullopt;
    if (format == CF_TEXT) {
      if (!data->hasText()) return std::nullopt;
      return TextToBytes(data->text());
    }
    const QString mime = MimeOf(format);
    if (mime.isEmpty() || !data->hasFormat(mime)) return std::nullopt;
    return FromByteArray(data->data(mime));
  }

  void OnChange(std::function<void()> changed) override {
    // There is one watcher at a time: a new callback replaces the old one, and an empty one just
    // ends the watch.
    QObject::disconnect(watch_);
    if (!changed || !system()) return;
    watch_ = QObject::connect(system(), &QClipboard::dataChanged, system(), std::move(changed));
  }

  // The system clipboard outlives this object, so a connection left behind would go on calling the
  // callback.
  ~QtClipboard() override { QObject::disconnect(watch_); }

  void Close() override {
    if (!open_) return;
    open_ = false;
    // If nothing was emptied or set, the system clipboard is left as it was.
    if (pending_ && system()) system()->setMimeData(pending_.release());  // Qt takes it
    pending_.reset();
  }

 private:
  // Only a GUI application has a clipboard.
  static QClipboard* system() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
  }
  const QMimeData* current() const { return system() ? system()->mimeData() : nullptr; }

  // An empty string means the format is unknown; callers test for it before asking Qt.
  QString MimeOf(int format) const {
    if (format == CF_METAFILEPICT) return kSvgMime;
    if (format == CF_PNG) return kPngMime;
    if (format == CF_TEXT) return kTextMime;
    const auto it = privateMime_.find(format);
    return it == privateMime_.end() ? QString() : it->second;
  }

  std::map<int, QString> privateMime_;
  std::unique_ptr<QMimeData> pending_;
  bool open_ = false;
  QMetaObject::Connection watch_;
};

}  // namespace

// "My Data" gives "application/x-my-data-records": letters are lowered, and whatever is not a
// letter or digit becomes a hyphen. The loop takes unsigned chars because isalnum is undefined for
// negative values.
std::string PrivateMimeType(const std::string& name) {
  std::string mime = "application/x-";
  for (unsigned char c : name) mime += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '-';
  return mime + "-records";
}

std::unique_ptr<Clipboard> CreateQtClipboard() { return std::make_unique<QtClipboard>(); }

}  // namespace platform::qt
