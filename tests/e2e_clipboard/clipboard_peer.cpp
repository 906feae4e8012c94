// One side of a copy and paste between two running programs on a real X display:
//   clipboard_peer copy [seconds]  copies a small diagram's items with Edit Copy and
//                                  keeps serving the clipboard until another program
//                                  takes it over or the time is up;
//   clipboard_peer paste           pastes into an empty diagram with Edit Paste and
//                                  checks what arrived;
//   clipboard_peer text            prints the clipboard's text as another program reads it.
// The windows are headless; only the clipboard is the system's.
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "app/edit_commands.h"
#include "io/diagram_file.h"
#include "platform/headless/headless_backend.h"
#include "platform/qt/qt_clipboard.h"
#include "view/draw_window.h"
#include "view/selection.h"

namespace {

// Café € and Beta, joined by an edge: the name's bytes 0xE9 and 0x80 show whether the
// text table reaches other programs as Windows-1252 characters.
constexpr const char* kDiagram =
    "\"<Function>\",0,1,1,1,0,0,200,100,\"1\",\"Caf\xe9 \x80\",\"\",\"\",0\r\n"
    "\"<Function>\",0,2,1,1,300,0,400,100,\"2\",\"Beta\",\"\",\"\",0\r\n"
    "\"<Edge>\",1,1,2,1,1,5,200,50,300,50,30,0,30,0,\"e1\",\"Flow\",\"\",\"\",0\r\n";

// The headless back end with the system clipboard in place of the in-memory one.
class SystemClipboardBackend : public platform::headless::HeadlessBackend {
 public:
  platform::Clipboard& clipboard() override { return *clipboard_; }

 private:
  std::unique_ptr<platform::Clipboard> clipboard_ = platform::qt::CreateQtClipboard();
};

struct Editor {
  SystemClipboardBackend ui;
  Document doc;
  platform::Window main{ui, nullptr, "Tessaly Drawing Tool- Untitled"};
  TDrawWindow view{ui, &main, doc};
  Editor() {
    main.Show();
    ui.clipboard().RegisterFormat("Tessal");
  }
};

int Copy(QGuiApplication& app, int seconds) {
  Editor editor;
  io::ReadRecords(editor.doc, kDiagram);
  {
    auto dc = editor.view.GetDC();
    editor.view.SetView(*dc);
    for (TBlob& b : editor.doc.FuncList) selection::addnShow(editor.doc, &b, *dc);
    for (TEdge& e : editor.doc.EdgeList) selection::addnShow(editor.doc, &e, *dc);
  }
  tessaly::CMEditCopy(editor.doc, editor.main, editor.view);
  std::cout << "copied " << editor.doc.SelectList.count() << " items" << std::endl;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &app, [&] {
    if (!QGuiApplication::clipboard()->ownsClipboard()) app.quit();
  });
  QTimer::singleShot(seconds * 1000, &app, &QGuiApplication::quit);
  return app.exec();
}

bool Check(bool ok, const char* what) {
  if (!ok) std::cout << "FAIL: " << what << std::endl;
  return ok;
}

int Paste() {
  Editor editor;
  tessaly::CMEditPaste(editor.doc, editor.main, editor.view);
  const Document& doc = editor.doc;
  const TBlob* cafe = nullptr;
  const TBlob* beta = nullptr;
  for (const TBlob& b : doc.FuncList) (b.Name() == "Beta" ? beta : cafe) = &b;
  bool ok = Check(doc.FuncList.count() == 2 && doc.EdgeList.count() == 1, "two blobs and an edge pasted");
  ok = ok && Check(cafe && cafe->Name() == "Caf\xe9 \x80", "the name's bytes survived");
  ok = ok && Check(cafe && cafe->Rect() == SetRect(30, 30, 230, 130), "the copy lies 30 units down and right");
  ok = ok && Check(beta && beta->Rect() == SetRect(330, 30, 430, 130), "so does the second");
  if (ok) {
    const TEdge& e = doc.EdgeList.at(0);
    ok = Check(e.StartId() == cafe->Id() && e.EndId() == beta->Id(), "the edge joins the pasted blobs") &&
         Check(e.Start() == (POINT{230, 80}) && e.End() == (POINT{330, 80}), "the edge moved with them") &&
         Check(doc.SelectList.count() == 3, "everything pasted is selected");
  }
  std::cout << (ok ? "pasted" : "paste check failed") << std::endl;
  return ok ? 0 : 1;
}

int PrintText() {
  std::fputs(QGuiApplication::clipboard()->text().toUtf8().constData(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "copy") return Copy(app, argc > 2 ? std::atoi(argv[2]) : 30);
  if (mode == "paste") return Paste();
  if (mode == "text") return PrintText();
  std::cerr << "usage: clipboard_peer copy [seconds] | paste | text\n";
  return 2;
}
