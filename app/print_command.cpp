#include "app/print_command.h"

#include "app/wait_cursor.h"
#include "platform/backend.h"
#include "render/diagram_drawing.h"

namespace tessaly {
namespace {

// The one page: the drawing font, a hollow brush and a thin black pen, the area mapped
// onto the page, and every item with copy-pen.
void PrintPage(platform::DC& dc, const Document& doc, RECT area) {
  const LogFont oldFont = dc.SelectFont(doc.LogFont);
  const int oldBrush = dc.SelectBrush(platform::NULL_BRUSH);
  const platform::Pen oldPen = dc.SelectPen(platform::CreatePen(platform::PS_SOLID, 1, platform::kBlack));
  render::SetPrintMapping(dc, area, dc.GetDeviceCaps(platform::HORZRES), dc.GetDeviceCaps(platform::VERTRES));
  dc.SetROP2(platform::R2_COPYPEN);
  render::DrawDiagram(dc, doc);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  dc.SelectFont(oldFont);
}

}  // namespace

void CMFilePrint(Document& doc, platform::Window& mainWindow) {
  // The dialog starts on the whole diagram, so its shape decides the page's proposed
  // orientation.
  const RECT whole = render::SetBoundRect(doc);
  platform::PrintRequest request;
  request.landscape = whole.right - whole.left > whole.bottom - whole.top;
  std::optional<platform::PrintJob> job = mainWindow.backend().PrintDlg(&mainWindow, request);
  if (!job || !job->dc) return;
  WaitCursor wait(mainWindow);
  platform::DC& dc = *job->dc;
  // The shown area when the user chose the selection range, else the whole diagram.
  const RECT area = job->selectionRange ? doc.WorldRect : render::SetBoundRect(doc);
  dc.StartDoc(doc.FileName);
  dc.StartPage();
  PrintPage(dc, doc, area);
  dc.EndPage();
  dc.EndDoc();
  job->dc.reset();  // lets the printer go
}

}  // namespace tessaly
