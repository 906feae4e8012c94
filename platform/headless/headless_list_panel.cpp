/*
 * Mirrors a list line by line from change notices and plays a user's clicks back to the ListEvents
 * handler. An insertion takes two calls, the row first and then the text read from the content,
 * while a removal is applied at its first call. SameAsContent compares the mirror with the content
 * afterwards.
 */
#include "platform/headless/headless_list_panel.h"

#include <algorithm>

namespace platform::headless {

HeadlessListPanel::HeadlessListPanel(std::string t, const ListContent& content, ListEvents& events)
    : title(std::move(t)), content_(content), events_(events) {
  DidReset();
  log.clear();
}

void HeadlessListPanel::DidInsert() {
  const std::string line = content_.Line(pending_);
  lines_.insert(lines_.begin() + std::min<std::size_t>(static_cast<std::size_t>(pending_), lines_.size()), line);
  // An insertion at or above the current row pushes it down: with row 2 current, inserting at 2
  // makes it 3.
  if (current >= pending_) ++current;
  log.push_back("insert " + line);
}

void HeadlessListPanel::WillRemove(int row) {
  log.push_back("remove " + lines_.at(static_cast<std::size_t>(row)));
  lines_.erase(lines_.begin() + row);
  if (current == row) current = -1;
  else if (current > row) --current;
}

void HeadlessListPanel::DidReset() {
  lines_.clear();
  for (int row = 0; row < content_.Count(); ++row) lines_.push_back(content_.Line(row));
  current = -1;
  log.push_back("reset");
}

// Among equal lines the first one wins.
int HeadlessListPanel::RowOf(const std::string& line) const {
  const auto it = std::find(lines_.begin(), lines_.end(), line);
  return it == lines_.end() ? -1 : static_cast<int>(it - lines_.begin());
}

bool HeadlessListPanel::Click(const std::string& line) {
  const int row = RowOf(line);
  if (row < 0) return false;
  current = row;
  events_.Chosen(row);
  return true;
}

bool HeadlessListPanel::DoubleClick(const std::string& line) {
  if (!Click(line)) return false;
  // The row is looked up again, since the Chosen handler may have shifted the line.
  events_.Opened(RowOf(line));
  return true;
}

bool HeadlessListPanel::SameAsContent() const {
  if (static_cast<int>(lines_.size()) != content_.Count()) return false;
  for (int row = 0; row < content_.Count(); ++row)
    if (lines_[static_cast<std::size_t>(row)] != content_.Line(row)) return false;
  return true;
}

}  // namespace platform::headless
