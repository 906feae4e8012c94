#pragma once
// A drawing window on the headless back end, 800 x 600 pixels with the default view, so
// that world point (x, y) is client pixel (x + 400, y + 300). The details dialogs answer
// from `blobDialog` and `edgeDialog` (OK by default); a tool that has finished chooses
// the select tool in a real palette, as in the main window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/blob_list.h"
#include "model/document.h"
#include "model/edge_list.h"
#include "platform/dialog.h"
#include "platform/headless/headless_backend.h"
#include "platform/surfaces.h"
#include "view/draw_window.h"
#include "view/tool_window.h"

class DrawingWindow : public ::testing::Test {
 public:
  DrawingWindow() : main(ui, nullptr, "Tessaly"), palette(ui, &main), view(ui, &main, doc) {
    view.BackToSelectTool = [this] { palette.ChooseTool(PaletteTool::Select); };
    view.ToolInUse = [this] { return palette.CurrentTool; };
    main.Show();
    ui.SetClientSize(main, 832, 600);
    view.MoveWindow(0, 0, 800, 600, false);
    ui.SetClientSize(view, 800, 600);
    view.RunBlobDetails = [this](BlobDetailsRecord& r) {
      ++blobDialogs;
      return blobDialog ? blobDialog(r) : platform::IDOK;
    };
    view.RunEdgeDetails = [this](EdgeDetailsRecord& r) {
      ++edgeDialogs;
      return edgeDialog ? edgeDialog(r) : platform::IDOK;
    };
    ui.PaintPending();
  }

  // The user's actions, at world points.
  void Press(int x, int y, std::uint16_t keys = 0) { ui.Press(view, x + 400, y + 300, keys); }
  void MoveTo(int x, int y, std::uint16_t keys = 0) { ui.Move(view, x + 400, y + 300, keys); }
  void Release(int x, int y, std::uint16_t keys = 0) { ui.Release(view, x + 400, y + 300, keys); }
  void Click(int x, int y, std::uint16_t keys = 0) { ui.Click(view, x + 400, y + 300, keys); }
  void DoubleClick(int x, int y, std::uint16_t keys = 0) { ui.DoubleClick(view, x + 400, y + 300, keys); }
  void Drag(POINT from, POINT to, std::uint16_t keys = 0, int steps = 4) {
    ui.Drag(view, POINT{static_cast<int16>(from.x + 400), static_cast<int16>(from.y + 300)},
            POINT{static_cast<int16>(to.x + 400), static_cast<int16>(to.y + 300)}, keys, steps);
  }
  void DragWith(PaletteTool tool, POINT from, POINT to, std::uint16_t keys = 0) {
    palette.ChooseTool(tool);
    Drag(from, to, keys);
    palette.ChooseTool(PaletteTool::Select);
  }

  // Draws a blob with the Function or Process tool and names it in the dialog.
  TBlob& NewBlob(PaletteTool tool, RECT r, const std::string& key = "") {
    auto answer = blobDialog;
    blobDialog = [&](BlobDetailsRecord& d) {
      if (!key.empty()) d.Key = key;
      return platform::IDOK;
    };
    DragWith(tool, POINT{r.left, r.top}, POINT{r.right, r.bottom});
    blobDialog = answer;
    TBlobList& list = tool == PaletteTool::Function ? doc.FuncList : doc.ProcList;
    TBlob* made = list.Find(static_cast<int16>(list.NextId - 1));
    EXPECT_NE(made, nullptr);
    return *made;
  }
  TEdge& NewEdge(POINT from, POINT to, PaletteTool tool = PaletteTool::SolidEdge) {
    DragWith(tool, from, to);
    TEdge* made = doc.EdgeList.Find(static_cast<int16>(doc.EdgeList.NextId - 1));
    EXPECT_NE(made, nullptr);
    return *made;
  }

  std::vector<Object*> Selected() const { return {doc.SelectList.begin(), doc.SelectList.end()}; }

  // What the window shows now, after the pending paints.
  std::vector<std::uint32_t> Screen() {
    ui.PaintPending();
    return ui.Surface(view).Pixels();
  }
  // Whether the window shows exactly what a fresh repaint draws.
  testing::AssertionResult ScreenIsARepaint() {
    const auto shown = Screen();  // taken before the repaint replaces it
    return SamePicture(shown, Repainted());
  }
  testing::AssertionResult SamePicture(const std::vector<std::uint32_t>& shown,
                                       const std::vector<std::uint32_t>& expected) {
    if (shown.size() != expected.size()) return testing::AssertionFailure() << "pictures of different sizes";
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (shown[i] != expected[i] && differing++ == 0) first = i;
    if (differing == 0) return testing::AssertionSuccess();
    const int w = ui.Surface(view).PixelWidth();
    return testing::AssertionFailure() << differing << " pixels differ, the first at client pixel ("
                                       << first % w << ", " << first / w << ")";
  }
  // What a fresh repaint of the whole window shows.
  std::vector<std::uint32_t> Repainted() {
    view.InvalidateRect(true);
    ui.PaintPending();
    return ui.Surface(view).Pixels();
  }

  platform::headless::HeadlessBackend ui;
  Document doc;
  platform::Window main;
  TToolWindow palette;
  TDrawWindow view;
  std::function<int(BlobDetailsRecord&)> blobDialog;
  std::function<int(EdgeDetailsRecord&)> edgeDialog;
  int blobDialogs = 0;
  int edgeDialogs = 0;
};
