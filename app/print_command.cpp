#include "app/print_command.h"

#include "app/wait_cursor.h"
#include "platform/backend.h"
#include "render/diagram_drawing.h"

namespace tessaly {

void CMFilePrint(Document& doc, platform::Window& mainWindow, RECT shown) {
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
  const RECT area = job->selectionRange ? shown : render::SetBoundRect(doc);
  dc.StartDoc(doc.FileName);
  dc.StartPage();
  render::DrawPage(dc, doc, area, doc.display_state, render::Metrics::OfTheWindow);
  dc.EndPage();
  dc.EndDoc();
  job->dc.reset();  // lets the printer go
}

}  // namespace tessaly
