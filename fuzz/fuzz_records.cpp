// Diagram files and clipboard records of any content: reading them must never crash,
// hang or read past the input, and whatever was read must save and read back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fresh_documents.h"
#include "io/diagram_file.h"
#include "io/record_reader.h"
#include "io/records.h"
#include "io/text_table.h"

namespace {

FreshDocuments documents;

std::size_t Items(const Document& doc) { return doc.FuncList.count() + doc.ProcList.count() + doc.EdgeList.count(); }

// Records pasted into a diagram that already holds items, as the paste command reads them.
void PasteInto(Document& doc, std::string_view bytes) {
  io::RecordReader in(bytes);
  while (const auto tag = in.ReadTag()) {
    if (*tag == io::tag::Function || *tag == io::tag::Process)
      io::LoadABlob(in, doc, *tag == io::tag::Function ? doc.FuncList : doc.ProcList);
    else if (*tag == io::tag::Edge)
      io::LoadAnEdge(in, doc);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly `size` bytes, so that reading one byte too far is caught.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Document& doc = documents.Next();
  io::ReadRecords(doc, bytes);
  const std::string saved = io::DiagramText(doc);
  for (const TBlob& b : doc.FuncList) (void)io::BlobTableLine(b);
  for (const TEdge& e : doc.EdgeList) (void)io::EdgeTableLine(e);

  Document& back = documents.Next();
  io::ReadRecords(back, saved);
  if (Items(back) != Items(doc)) std::abort();  // a record we wrote could not be read

  PasteInto(back, bytes);
  (void)io::DiagramText(back);
  documents.Reset();
  return 0;
}
