#include "app/edit_commands.h"

#include <algorithm>
#include <string>

#include "app/commands.h"
#include "app/wait_cursor.h"
#include "io/clipboard_format.h"
#include "platform/backend.h"
#include "platform/surfaces.h"
#include "render/blob_drawing.h"
#include "render/diagram_drawing.h"
#include "render/edge_drawing.h"
#include "view/draw_window.h"
#include "view/selection.h"

namespace tessaly {
namespace {

// The bitmap copy of the picture is drawn at two pixels a drawing unit, or at the
// screen's scale where that is finer, so that it stays sharp where it is pasted; it is
// scaled down to this many pixels along its longer side, so that a diagram spread over
// the whole plane still fits in memory.
constexpr double kBitmapPixelsPerUnit = 2.0;
constexpr int kLargestBitmapSide = 4096;

platform::Clipboard& ClipboardOf(platform::Window& mainWindow) { return mainWindow.backend().clipboard(); }

// The private format's number: registering its name again answers the number it was
// registered under at start-up.
int PrivateFormat(platform::Clipboard& clipboard) { return clipboard.RegisterFormat(io::kClipFormatName); }

// The selected items drawn as on the screen, in selection order, in the frame of the
// whole diagram: origin at its left and top, extent its width + 2 and height + 2.
void DrawSelection(platform::DC& dc, const Document& doc, RECT frame, int deviceW, int deviceH, bool smooth = false) {
  dc.SetMapMode(platform::MM_ISOTROPIC);
  dc.SetWindowOrg(frame.left, frame.top);
  dc.SetWindowExt(frame.right - frame.left + 2, frame.bottom - frame.top + 2);
  dc.SetViewportExt(deviceW, deviceH);
  const LogFont oldFont = dc.SelectFont(doc.LogFont);
  const int oldBrush = dc.SelectBrush(platform::NULL_BRUSH);
  dc.SetSmooth(smooth);
  const render::WithTitleMemo titles(render::DrawingLook::Of(doc));
  for (Object* item : doc.SelectList) {
    if (const TBlob* blob = AsBlob(item)) render::DrawMe(dc, titles.look, *blob);
    else if (const TEdge* edge = AsEdge(item)) render::DrawMe(dc, doc, *edge, platform::R2_COPYPEN);
  }
  dc.SelectBrush(oldBrush);
  dc.SelectFont(oldFont);
}

// The vector picture: a picture surface, which lays text out with the measured widths.
std::vector<std::uint8_t> SvgPicture(const Document& doc, RECT frame) {
  const int w = frame.right - frame.left + 2, h = frame.bottom - frame.top + 2;
  std::vector<std::uint8_t> svg;
  auto surface = platform::CreateSvgSurface(&svg, w, h, /*pictureTechnology=*/true);
  {
    auto dc = surface->CreateDC();
    DrawSelection(*dc, doc, frame, w, h);
  }
  if (!surface->Finish()) svg.clear();
  return svg;
}

// Smooth as the window is.
std::vector<std::uint8_t> PngPicture(const Document& doc, RECT frame, double screenScale, bool smooth) {
  const int w = frame.right - frame.left + 2, h = frame.bottom - frame.top + 2;
  const double fine = std::max(kBitmapPixelsPerUnit, screenScale);
  const double scale = std::min(fine, static_cast<double>(kLargestBitmapSide) / std::max(w, h));
  const int pw = std::max(1, static_cast<int>(w * scale)), ph = std::max(1, static_cast<int>(h * scale));
  auto surface = platform::CreateRasterSurface(pw, ph);
  surface->Fill(platform::Color{255, 255, 255});
  {
    auto dc = surface->CreateDC();
    DrawSelection(*dc, doc, frame, pw, ph, smooth);
  }
  return surface->PngBytes();
}

// A picture that could not be made is left out; the other formats still go.
void PutOnClipboard(platform::Clipboard& clipboard, int format, std::vector<std::uint8_t> bytes) {
  if (!bytes.empty()) clipboard.SetData(format, std::move(bytes));
}

// Another program holding the clipboard is the one failure the user can do something about.
bool OpenClipboard(platform::Clipboard& clipboard, platform::Window& mainWindow, const char* command) {
  if (clipboard.Open(&mainWindow)) return true;
  mainWindow.backend().MessageBox(&mainWindow, "The clipboard is in use by another program.", command,
                                  platform::MB_OK);
  return false;
}

// Copy; answers whether the clipboard now holds the selection.
bool CopySelection(Document& doc, platform::Window& mainWindow, const TDrawWindow& drawWindow) {
  if (doc.SelectList.empty()) return false;
  WaitCursor wait(mainWindow);
  const RECT frame = render::SetBoundRect(doc);
  std::vector<std::uint8_t> svg = SvgPicture(doc, frame);
  std::vector<std::uint8_t> png = PngPicture(doc, frame, mainWindow.ScreenScale(), drawWindow.SmoothDrawing());
  std::vector<std::uint8_t> table = io::ClipboardBlock(io::ClipboardTextTable(doc.SelectList));
  std::vector<std::uint8_t> records = io::ClipboardBlock(io::ClipboardRecords(doc.SelectList));

  platform::Clipboard& clipboard = ClipboardOf(mainWindow);
  const int format = PrivateFormat(clipboard);
  if (!OpenClipboard(clipboard, mainWindow, "Copy")) return false;
  clipboard.Empty();
  PutOnClipboard(clipboard, platform::CF_METAFILEPICT, std::move(svg));
  PutOnClipboard(clipboard, platform::CF_PNG, std::move(png));
  PutOnClipboard(clipboard, platform::CF_TEXT, std::move(table));
  PutOnClipboard(clipboard, format, std::move(records));
  clipboard.Close();
  return true;
}

}  // namespace

bool ClipboardHoldsItems(platform::Clipboard& clipboard) {
  return clipboard.IsFormatAvailable(PrivateFormat(clipboard));
}

void CMEditCopy(Document& doc, platform::Window& mainWindow, TDrawWindow& drawWindow) {
  CopySelection(doc, mainWindow, drawWindow);
}

void CMEditPaste(Document& doc, platform::Window& mainWindow, TDrawWindow& drawWindow) {
  platform::Clipboard& clipboard = ClipboardOf(mainWindow);
  const int format = PrivateFormat(clipboard);
  if (!OpenClipboard(clipboard, mainWindow, "Paste")) return;
  const auto block = clipboard.IsFormatAvailable(format) ? clipboard.GetData(format) : std::nullopt;
  clipboard.Close();
  if (!block) return;

  auto dc = drawWindow.GetDC();
  drawWindow.SetView(*dc);
  selection::flushnShow(doc, *dc);
  io::PasteResult pasted;
  {
    TStep paste(doc.History, "Paste");
    pasted = io::PasteRecords(doc, *block);
    // A paste that added nothing is no step.
    if (pasted.items.empty()) paste.Abandon();
  }
  for (Object* item : pasted.items) selection::addnShow(doc, item, *dc);
  dc.reset();

  if (pasted.notPasted != 0)
    mainWindow.backend().MessageBox(&mainWindow,
                                    "The diagram has no identifiers left: " + std::to_string(pasted.notPasted) +
                                        (pasted.notPasted == 1 ? " item was" : " items were") + " not pasted.",
                                    "Paste", platform::MB_OK);
}

void CMEditDelete(Document& doc, platform::Window&, TDrawWindow&) {
  if (doc.SelectList.empty()) return;
  TStep del(doc.History, "Delete");
  doc.DeleteSelection();
}

// The items go only once the clipboard holds them; the step is the delete.
void CMEditCut(Document& doc, platform::Window& mainWindow, TDrawWindow& drawWindow) {
  if (!CopySelection(doc, mainWindow, drawWindow)) return;
  TStep cut(doc.History, "Cut");
  CMEditDelete(doc, mainWindow, drawWindow);
}

void CMEditUndo(Document&, platform::Window&, TDrawWindow& drawWindow) { drawWindow.Undo(); }

void CMEditRedo(Document&, platform::Window&, TDrawWindow& drawWindow) { drawWindow.Redo(); }

}  // namespace tessaly
