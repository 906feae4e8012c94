/*
 * Maps lists of strings to QSettings entries: a key holds a list of byte arrays, and a key that is
 * not there reads back as an empty list.
 */
#include "platform/qt/qt_settings.h"

#include <QSettings>
#include <QVariantList>

namespace platform::qt {
namespace {

class QtSettings : public Settings {
 public:
  std::vector<std::string> List(const std::string& key) const override {
    std::vector<std::string> values;
    for (const QVariant& v : store_.value(QString::fromStdString(key)).toList()) values.push_back(v.toByteArray().toStdString());
    return values;
  }
  void SetList(const std::string& key, const std::vector<std::string>& values) override {
    QVariantList list;
    for (const std::string& v : values) list.push_back(QByteArray::fromStdString(v));
    // An empty list is stored as no entry at all, which List reads back the same way.
    if (list.isEmpty())
      store_.remove(QString::fromStdString(key));
    else
      store_.setValue(QString::fromStdString(key), list);
  }

 private:
  QSettings store_{QStringLiteral("Tessaly"), QStringLiteral("tessaly")};
};

}  // namespace

std::unique_ptr<Settings> CreateQtSettings() { return std::make_unique<QtSettings>(); }

}  // namespace platform::qt
