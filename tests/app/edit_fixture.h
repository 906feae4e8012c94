#pragma once
// The editor with a diagram read from records, the user's selection, the Edit menu's
// commands and what the in-memory clipboard then holds.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app_fixture.h"
#include "io/diagram_file.h"
#include "app/commands.h"
#include "platform/surfaces.h"
#include "view/selection.h"

class EditTest : public EditorTest {
 protected:
  void SetUp() override { Start(); }

  // The diagram the story starts from, written as a diagram file holds it.
  void Diagram(std::string_view records) { io::ReadRecords(doc(), records); }

  TBlob& Function(int16 id) { return Found(doc().FuncList.Find(id)); }
  TBlob& Process(int16 id) { return Found(doc().ProcList.Find(id)); }
  TEdge& Edge(int16 id) {
    TEdge* e = doc().EdgeList.Find(id);
    if (!e) ADD_FAILURE() << "no edge " << id;
    return *e;
  }

  // The user picks items, in this order, as the select tool adds them.
  void Select(std::initializer_list<Object*> items) {
    auto dc = drawing().GetDC();
    drawing().SetView(*dc);
    for (Object* item : items) selection::addnShow(doc(), item, *dc);
  }
  void Choose(int command) { main().SendCommand(command); }

  platform::headless::MemoryClipboard& clipboard() { return ui.memoryClipboard(); }
  // A clipboard block as text, up to its zero byte; "" when the format is absent.
  std::string Block(int format) {
    const auto bytes = clipboard().GetData(format);
    if (!bytes) return "";
    std::string text(bytes->begin(), bytes->end());
    return text.substr(0, text.find('\0'));
  }
  std::string Records() { return Block(app->ClipFormat()); }
  std::string Table() { return Block(platform::CF_TEXT); }
  void PutRecords(std::string_view text) {
    clipboard().Open(nullptr);
    clipboard().Empty();
    clipboard().SetData(app->ClipFormat(), std::vector<std::uint8_t>(text.begin(), text.end()));
    clipboard().Close();
  }

  // The drawing window shows what a repaint of it draws: no feedback figure is left.
  testing::AssertionResult ScreenIsARepaint() {
    ui.PaintPending();
    const auto shown = ui.Surface(drawing()).Pixels();
    drawing().InvalidateRect(true);
    ui.PaintPending();
    if (shown == ui.Surface(drawing()).Pixels()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the window does not show what a repaint draws";
  }

  std::vector<Object*> Selected() { return {doc().SelectList.begin(), doc().SelectList.end()}; }
  // The blobs of a list that are not the given ones: the pasted copies, in list order.
  static std::vector<TBlob*> Others(const TBlobList& list, std::initializer_list<const TBlob*> known) {
    std::vector<TBlob*> others;
    for (TBlob& b : list)
      if (std::find(known.begin(), known.end(), &b) == known.end()) others.push_back(&b);
    return others;
  }
  std::vector<TEdge*> EdgesOtherThan(std::initializer_list<const TEdge*> known) {
    std::vector<TEdge*> others;
    for (TEdge& e : doc().EdgeList)
      if (std::find(known.begin(), known.end(), &e) == known.end()) others.push_back(&e);
    return others;
  }
  static std::size_t Count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

 private:
  static TBlob& Found(TBlob* b) {
    if (!b) ADD_FAILURE() << "no such blob";
    return *b;
  }
};

// Alpha encloses Inner; Beta stands beside it; edge 1 runs from Alpha to Beta.
constexpr std::string_view kTwoBlobsAndAnEdge =
    "\"<Function>\",0,1,1,1,0,0,200,100,\"1\",\"Alpha\",\"\",\"\",0\r\n"
    "\"<Function>\",1,2,2,1,20,40,80,90,\"1\",\"Inner\",\"\",\"\",0\r\n"
    "\"<Function>\",0,3,1,1,300,0,400,100,\"2\",\"Beta\",\"\",\"\",0\r\n"
    "\"<Edge>\",1,1,3,1,1,5,200,50,300,50,30,0,30,0,\"e1\",\"Flow\",\"\",\"\",0\r\n";
