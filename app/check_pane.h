#pragma once
// The problems panel below the drawing (Edit > Check Diagram, F7): the diagram's
// modelling problems, one a line, following every change once shown. A line chosen
// selects its item and shows it in the drawing; double-clicked, it opens the item's
// details.
#include <memory>

#include "model/diagram_check.h"
#include "model/document.h"
#include "platform/list_panel.h"

class TMainWindow;

class TCheckPane : public platform::ListContent, public platform::ListEvents, public TDiagramCheck::Watcher {
 public:
  static constexpr const char* kTitle = "Problems";

  explicit TCheckPane(TMainWindow& main);
  ~TCheckPane();
  TCheckPane(const TCheckPane&) = delete;
  TCheckPane& operator=(const TCheckPane&) = delete;

  // F7: the panel shown with the problems, the keyboard in it. From then on the
  // problems follow every change.
  void Show();
  bool IsShown() const { return panel_ && panel_->IsVisible(); }
  const TDiagramCheck& check() const { return check_; }

  // ListContent.
  int Count() const override { return static_cast<int>(check_.Count()); }
  std::string Line(int row) const override { return check_.At(static_cast<std::size_t>(row)).text; }
  // ListEvents.
  void Chosen(int row) override;
  void Opened(int row) override;
  // TDiagramCheck::Watcher.
  void WillInsert(int row) override;
  void DidInsert() override;
  void WillRemove(int row) override;
  void DidRemove() override;
  void WillReset() override;
  void DidReset() override;

 private:
  bool Choose(int row);
  void ShowCount();

  TMainWindow& main_;
  Document& doc_;
  TDiagramCheck check_;
  int listener_ = 0;
  bool following_ = false;
  std::unique_ptr<platform::ListPanel> panel_;
  // The item of the line chosen last, found again after a reset.
  const Object* chosen_ = nullptr;
};
