#include "io/text_table.h"

namespace io {

namespace {

// Room the table gives an end item's description.
constexpr std::size_t kItemDescRoom = 199;

void Quoted(std::string& line, const std::string& text) {
  line += "\t\"";
  line += text;
  line += '"';
}

}  // namespace

void Strip13(std::string& text) {
  ::Strip13(text);
}

std::string BlobTableLine(const TBlob& blob) {
  std::string line = "Blob (" + std::to_string(blob.Kind) + ")\t" + std::to_string(blob.Level);
  Quoted(line, blob.HierarchyLabel());
  Quoted(line, blob.Name);
  Quoted(line, blob.Definition);
  Quoted(line, blob.Comments);
  Strip13(line);
  return line;
}

std::string EdgeTableLine(const TEdge& edge) {
  std::string line = "Edge (" + std::to_string(edge.Style) + ")\t" + edge.Key.str();
  Quoted(line, edge.GetStartItemDesc().substr(0, kItemDescRoom) + " -> " +
                   edge.GetEndItemDesc().substr(0, kItemDescRoom));
  Quoted(line, edge.Name);
  Quoted(line, edge.Definition);
  Quoted(line, edge.Comments);
  Strip13(line);
  return line;
}

std::string DiagramTable(const Document& doc) {
  // The table is built in room reserved for it whole: deep nesting makes the hierarchy
  // labels, and so the table, large, and growing by doubling would take twice that.
  std::size_t room = 0;
  auto texts = [](const auto& item) { return item.Name.size() + item.Definition.size() + item.Comments.size(); };
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList})
    for (const TBlob& b : *list) {
      room += 40 + texts(b) + b.Key.size();
      for (const String* key : b.Parentage) room += key->str().size() + 1;
    }
  for (const TEdge& e : doc.EdgeList) room += 40 + texts(e) + e.Key.size() + 2 * (kItemDescRoom + 1);
  std::string out;
  out.reserve(room);
  for (const TBlob& b : doc.FuncList) out += BlobTableLine(b) + "\n";
  for (const TBlob& b : doc.ProcList) out += BlobTableLine(b) + "\n";
  for (const TEdge& e : doc.EdgeList) out += EdgeTableLine(e) + "\n";
  return out;
}

}  // namespace io
