#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <array>
#include <cctype>
#include <map>

namespace platform::qt {
namespace {

constexpr const char* kTextMime = "text/plain";
constexpr const char* kSvgMime = "image/svg+xml";
constexpr const char* kPngMime = "image/png";
constexpr int kFirstPrivateFormat = 0xC000;

// Windows-1252 characters of the bytes 0x80 to 0x9F. The five codes without a
// character keep their own value, so every byte survives the trip through text.
constexpr std::array<char16_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString BytesToText(const std::vector<std::uint8_t>& bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::uint8_t b : bytes) {
    if (b == 0) break;  // a text block ends at its zero byte
    const bool high = b >= 0x80 && b <= 0x9F;
    text.append(QChar(high ? kHighControls[b - 0x80] : char16_t(b)));
  }
  return text;
}

std::uint8_t CharToByte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  return '?';  // no Windows-1252 byte for it
}

// Text from other programs, as bytes followed by the zero byte that ends a text block.
std::vector<std::uint8_t> TextToBytes(const QString& text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()) + 1);
  for (QChar c : text) {
    const std::uint8_t b = CharToByte(c.unicode());
    if (b != 0) bytes.push_back(b);
  }
  bytes.push_back(0);
  return bytes;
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
  int RegisterFormat(const std::string& name) override {
    for (const auto& [format, mime] : privateMime_)
      if (mime == QString::fromStdString(PrivateMimeType(name))) return format;
    const int format = kFirstPrivateFormat + static_cast<int>(privateMime_.size());
    privateMime_[format] = QString::fromStdString(PrivateMimeType(name));
    return format;
  }

  bool Open(Window*) override {
    if (open_ || !system()) return false;
    open_ = true;
    pending_.reset();
    return true;
  }

  void Empty() override {
    if (!open_) return;
    pending_ = std::make_unique<QMimeData>();
  }

  void SetData(int format, std::vector<std::uint8_t> bytes) override {
    if (!open_) return;
    if (!pending_) pending_ = std::make_unique<QMimeData>();
    if (format == CF_TEXT) {
      pending_->setText(BytesToText(bytes));
      return;
    }
    const QString mime = MimeOf(format);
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

  void Close() override {
    if (!open_) return;
    open_ = false;
    if (pending_ && system()) system()->setMimeData(pending_.release());  // Qt takes it
    pending_.reset();
  }

 private:
  // Only a GUI application has a clipboard.
  static QClipboard* system() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
  }
  const QMimeData* current() const { return system() ? system()->mimeData() : nullptr; }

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
};

}  // namespace

std::string PrivateMimeType(const std::string& name) {
  std::string mime = "application/x-";
  for (unsigned char c : name) mime += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '-';
  return mime + "-records";
}

std::unique_ptr<Clipboard> CreateQtClipboard() { return std::make_unique<QtClipboard>(); }

}  // namespace platform::qt
