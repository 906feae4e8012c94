#pragma once
// The list panel without a screen: it keeps its own copy of the lines, built only from
// what it is told of each change (as a real list view does), and the user's actions are
// simulated on it by row or by text.
//
//   HeadlessListPanel& panel = *ui.listPanel;
//   panel.Click("Edge 3: no name");      // Chosen
//   EXPECT_EQ(panel.Lines(), (std::vector<std::string>{...}));
#include <string>
#include <vector>

#include "platform/list_panel.h"

namespace platform::headless {

class HeadlessListPanel : public ListPanel {
 public:
  HeadlessListPanel(std::string title, const ListContent& content, ListEvents& events);

  // ListWatcher.
  void WillInsert(int row) override { pending_ = row; }
  void DidInsert() override;
  void WillRemove(int row) override;
  void DidRemove() override {}
  void WillReset() override {}
  void DidReset() override;
  // ListPanel.
  void SetVisible(bool visible) override { visible_ = visible; }
  bool IsVisible() const override { return visible_; }
  void SetStatus(const std::string& text) override { status = text; }
  void SetCurrent(int row) override { current = row; }
  void Focus() override {
    visible_ = true;
    focused = true;
  }

  // The user's actions; a line that is not shown fails the call (false).
  bool Click(const std::string& line);
  bool DoubleClick(const std::string& line);
  void CloseButton() { visible_ = false; }

  const std::vector<std::string>& Lines() const { return lines_; }
  // Whether the copy is the content line for line.
  bool SameAsContent() const;

  const std::string title;
  std::string status;
  int current = -1;
  bool focused = false;
  // What it was told: "insert L", "remove L", "reset".
  std::vector<std::string> log;

 private:
  int RowOf(const std::string& line) const;
  const ListContent& content_;
  ListEvents& events_;
  std::vector<std::string> lines_;
  int pending_ = 0;
  bool visible_ = false;
};

}  // namespace platform::headless
