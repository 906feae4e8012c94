#include "platform/qt/qt_settings.h"

#include <algorithm>

#include <QSettings>
#include <QStringList>
#include <QVariantList>

namespace platform::qt {
namespace {

// Values are kept as plain text in the settings file, which a user can read and edit:
// bytes that are not UTF-8 (a file name in another encoding) are kept as bytes, which
// the file shows escaped, so that they come back exactly.
QVariant Stored(const std::string& value) {
  const QByteArray bytes = QByteArray::fromStdString(value);
  const QString text = QString::fromUtf8(bytes);
  if (text.toUtf8() == bytes) return text;
  return bytes;
}

std::string Read(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) return value.toString().toUtf8().toStdString();
  return value.toByteArray().toStdString();
}

// Earlier versions kept each value as bytes, which the file shows as "@ByteArray(...)",
// and a list of one value as a binary "@Variant(...)": such values are written again as
// text.
bool KeptAsBytes(const QVariant& value) {
  if (value.typeId() == QMetaType::QByteArray) return Stored(value.toByteArray().toStdString()).typeId() == QMetaType::QString;
  if (value.typeId() != QMetaType::QVariantList) return false;
  const QVariantList list = value.toList();
  return list.size() == 1 || std::any_of(list.begin(), list.end(), KeptAsBytes);
}

class QtSettings : public Settings {
 public:
  QtSettings() {
    for (const QString& key : store_.allKeys()) {
      if (!KeptAsBytes(store_.value(key))) continue;
      const std::string name = key.toStdString();
      SetList(name, List(name));
    }
  }

  // Both the text and the earlier bytes read.
  std::vector<std::string> List(const std::string& key) const override {
    const QVariant value = store_.value(QString::fromStdString(key));
    if (!value.isValid()) return {};
    const int type = value.typeId();
    if (type != QMetaType::QVariantList && type != QMetaType::QStringList) return {Read(value)};
    std::vector<std::string> values;
    for (const QVariant& v : value.toList()) values.push_back(Read(v));
    return values;
  }
  // One value is written as it is; several as the file's comma-separated list.
  void SetList(const std::string& key, const std::vector<std::string>& values) override {
    const QString name = QString::fromStdString(key);
    if (values.empty()) {
      store_.remove(name);
    } else if (values.size() == 1) {
      store_.setValue(name, Stored(values.front()));
    } else {
      QVariantList list;
      for (const std::string& v : values) list.push_back(Stored(v));
      store_.setValue(name, list);
    }
  }

 private:
  QSettings store_{QStringLiteral("Tessaly"), QStringLiteral("tessaly")};
};

}  // namespace

std::unique_ptr<Settings> CreateQtSettings() { return std::make_unique<QtSettings>(); }

}  // namespace platform::qt
