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

namespace {

void AppendBlobLine(std::string& line, const TBlob& blob, const std::string& ancestorsDotted) {
  line += "Blob (" + std::to_string(blob.Kind()) + ")\t" + std::to_string(blob.Level());
  line += "\t\"";
  line += ancestorsDotted;
  line += blob.Key().str();
  line += '"';
  Quoted(line, blob.Name());
  Quoted(line, blob.Definition());
  Quoted(line, blob.Comments());
}

}  // namespace

std::string BlobTableLine(const TBlob& blob) {
  std::string line = "Blob (" + std::to_string(blob.Kind()) + ")\t" + std::to_string(blob.Level());
  Quoted(line, blob.HierarchyLabel());
  Quoted(line, blob.Name());
  Quoted(line, blob.Definition());
  Quoted(line, blob.Comments());
  Strip13(line);
  return line;
}

std::string EdgeTableLine(const TEdge& edge) {
  std::string line = "Edge (" + std::to_string(edge.Style()) + ")\t" + edge.Key().str();
  Quoted(line, edge.GetStartItemDesc().substr(0, kItemDescRoom) + " -> " +
                   edge.GetEndItemDesc().substr(0, kItemDescRoom));
  Quoted(line, edge.Name());
  Quoted(line, edge.Definition());
  Quoted(line, edge.Comments());
  Strip13(line);
  return line;
}

// Each blob's ancestors' keys joined as its label shows them, taken from the blob before
// it in the list where that is its parent sharing its keys (a deep nesting read outermost
// first), so that the walk takes time and room of the table's own text.
class DottedWalk {
 public:
  const std::string& Next(const TBlob& b) {
    if (previous_ && b.Parentage().ExtendOneMore(previous_->Parentage())) {
      dotted_ += b.Parentage().Innermost();
      dotted_ += '.';
    } else {
      dotted_ = b.Parentage().Dotted();
    }
    previous_ = &b;
    return dotted_;
  }

 private:
  const TBlob* previous_ = nullptr;
  std::string dotted_;
};

std::string DiagramTable(const Document& doc) {
  // The table is built in room reserved for it whole: deep nesting makes the hierarchy
  // labels, and so the table, large, and growing by doubling would take twice that.
  std::size_t room = 0;
  auto texts = [](const auto& item) { return item.Name().size() + item.Definition().size() + item.Comments().size(); };
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList}) {
    DottedWalk walk;
    for (const TBlob& b : *list) room += 40 + texts(b) + b.Key().size() + walk.Next(b).size();
  }
  for (const TEdge& e : doc.EdgeList) room += 40 + texts(e) + e.Key().size() + 2 * (kItemDescRoom + 1);
  std::string out;
  out.reserve(room);
  std::string line;  // one line's room, used again for the next
  for (const TBlobList* list : {&doc.FuncList, &doc.ProcList}) {
    DottedWalk walk;
    for (const TBlob& b : *list) {
      line.clear();
      AppendBlobLine(line, b, walk.Next(b));
      Strip13(line);
      out += line;
      out += '\n';
    }
  }
  for (const TEdge& e : doc.EdgeList) out += EdgeTableLine(e) + "\n";
  return out;
}

}  // namespace io
