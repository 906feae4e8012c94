#pragma once
// A panel docked below the main window's drawing: a line of status above a list of
// lines. The program owns the lines (ListContent) and tells the panel of every change,
// line by line (ListWatcher), so that the panel keeps where the user stands; the panel
// tells the program what the user does (ListEvents).
#include <memory>
#include <string>

namespace platform {

class ListContent {
 public:
  virtual int Count() const = 0;
  // Bytes, shown as Windows-1252 characters. Never looks at the diagram: the panel may
  // paint in the middle of a change to it.
  virtual std::string Line(int row) const = 0;

 protected:
  ~ListContent() = default;
};

// Every change comes as a Will call, the change, then the matching Did call.
class ListWatcher {
 public:
  virtual void WillInsert(int row) = 0;
  virtual void DidInsert() = 0;
  virtual void WillRemove(int row) = 0;
  virtual void DidRemove() = 0;
  virtual void WillReset() = 0;  // everything anew
  virtual void DidReset() = 0;

 protected:
  ~ListWatcher() = default;
};

class ListEvents {
 public:
  virtual void Chosen(int row) = 0;  // clicked, or reached with the keys
  virtual void Opened(int row) = 0;  // double-clicked, or Enter

 protected:
  ~ListEvents() = default;
};

class ListPanel : public ListWatcher {
 public:
  virtual ~ListPanel() = default;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  // The text above the list (bytes).
  virtual void SetStatus(const std::string& text) = 0;
  // The current line, set by the program (not a user's choice); -1 for none.
  virtual void SetCurrent(int row) = 0;
  // Shown, raised, and the keyboard in its list.
  virtual void Focus() = 0;
};

}  // namespace platform
