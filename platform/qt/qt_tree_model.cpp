/*
 * Answers display and accessible-text queries with the node's label, converted from bytes; other
 * roles and invalid indexes get an empty variant.
 */
#include "platform/qt/qt_tree_model.h"

#include "platform/qt/qt_fonts.h"

namespace platform::qt {

QVariant TreeContentModel::data(const QModelIndex& i, int role) const {
  if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
  const std::string label = content_.Label(NodeAt(i));
  return BytesToQString(label.data(), static_cast<int>(label.size()));
}

}  // namespace platform::qt
