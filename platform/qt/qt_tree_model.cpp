/*
 * Answers views from the tree content on each call and stores nothing, so a changed label or
 * warning shows at the next query.
 */
#include "platform/qt/qt_tree_model.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include "platform/qt/qt_fonts.h"

namespace platform::qt {

namespace {

// Labels and warnings both come as bytes and pass through here to become Qt text.
QString Shown(const std::string& bytes) { return BytesToQString(bytes.data(), static_cast<int>(bytes.size())); }

}  // namespace

QVariant TreeContentModel::data(const QModelIndex& i, int role) const {
  if (!i.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return Shown(content_.Label(NodeAt(i)));
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
      const std::string warning = content_.Warning(NodeAt(i));
      if (warning.empty()) return {};
      return Shown(warning);
    }
    case Qt::DecorationRole: {
      // Without a warning the variant stays invalid, so the view draws no icon.
      if (content_.Warning(NodeAt(i)).empty()) return {};
      return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    }
    default:
      return {};
  }
}

}  // namespace platform::qt
