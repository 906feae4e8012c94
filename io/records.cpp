#include "io/records.h"

#include <charconv>
#include <memory>

#include "io/escape.h"

namespace io {

namespace {

void Number(std::string& out, long v) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

void Number(std::string& out, long v, char after) {
  Number(out, v);
  out.push_back(after);
}

// An escaped text with its closing quote and what follows it.
void Field(std::string& out, std::string_view text, std::string_view after) {
  AppendEscStr(out, text);
  out += after;
}

// The typeface is written without escaping; a quote or line end in it would derail
// the reading of the record, so the name stops there (reading cuts it there anyway).
std::string_view WritableFace(std::string_view face) {
  face = face.substr(0, face.find_first_of("\"\r\n"));
  return face.substr(0, kFaceNameCapacity);
}

// The reading steps shared by blob and edge records after their numbers: the four
// escaped texts between their quotes, then the rest of the line.
struct Texts {
  std::string key, name, definition, comments;
};
Texts ReadTexts(RecordReader& in) {
  Texts t;
  in.Consume(1);
  t.key = in.ReadEscStr(capacity::Key);
  in.Consume(3);
  t.name = in.ReadEscStr(capacity::Name);
  in.Consume(3);
  t.definition = in.ReadEscStr(capacity::Definition);
  in.Consume(3);
  t.comments = in.ReadEscStr(capacity::Comments);
  in.Consume(1);
  if (!in.Broken()) in.ReadRestOfLine();  // the comma and Reserved
  return t;
}

// One number field and its comma; an empty field leaves the value at 0.
int16 ReadField16(RecordReader& in, bool* read = nullptr) {
  const auto v = in.ReadNumber();
  in.Consume(1);
  if (read) *read = v.has_value();
  return v ? Wrap16(*v) : int16{0};
}

}  // namespace

void SaveFont(std::string& out, const LogFont& font, std::string_view lineEnd) {
  out += "\"<Font>\",";
  Number(out, font.lfHeight, ',');
  out += '"';
  out += WritableFace(font.lfFaceName);
  out += "\",";
  Number(out, font.lfPitchAndFamily);
  out += lineEnd;
}

void SaveMe(std::string& out, const TBlob& blob, std::string_view lineEnd) {
  // A kind other than 1 or 2 (only from a hand-made file) keeps to the Function tag.
  out += blob.Kind == kind::Process ? "\"<Process>\"," : "\"<Function>\",";
  Number(out, blob.ParentId, ',');
  Number(out, blob.Id, ',');
  Number(out, blob.Level, ',');
  Number(out, blob.Kind, ',');
  Number(out, blob.Rect.left, ',');
  Number(out, blob.Rect.top, ',');
  Number(out, blob.Rect.right, ',');
  Number(out, blob.Rect.bottom, ',');
  out += '"';
  Field(out, blob.Key.str(), "\",\"");
  Field(out, blob.Name.str(), "\",\"");
  Field(out, blob.Definition.str(), "\",\"");
  Field(out, blob.Comments.str(), "\",");
  Number(out, blob.Reserved);
  out += lineEnd;
}

void SaveMe(std::string& out, const TEdge& edge, std::string_view lineEnd) {
  out += "\"<Edge>\",";
  for (const int16 v : {edge.StartId, edge.StartKind, edge.EndId, edge.EndKind, edge.Id, edge.Style,
                        edge.Start.x, edge.Start.y, edge.End.x, edge.End.y, edge.StartTangent.x,
                        edge.StartTangent.y, edge.EndTangent.x, edge.EndTangent.y})
    Number(out, v, ',');
  out += '"';
  Field(out, edge.Key.str(), "\",\"");
  Field(out, edge.Name.str(), "\",\"");
  Field(out, edge.Definition.str(), "\",\"");
  Field(out, edge.Comments.str(), "\",");
  Number(out, edge.Reserved);
  out += lineEnd;
}

LogFont FontAsSaved(const LogFont& font) {
  LogFont kept;
  kept.lfHeight = font.lfHeight;
  kept.lfFaceName = std::string(WritableFace(font.lfFaceName));
  kept.lfPitchAndFamily = font.lfPitchAndFamily;
  return kept;
}

void LoadFont(RecordReader& in, LogFont& font) {
  const auto height = in.ReadNumber();
  in.Consume(2);
  std::string face = in.ReadUpToQuote(kFaceNameCapacity);
  in.Consume(2);
  if (in.Broken()) return;
  const std::string rest = in.ReadRestOfLine();
  if (height) font.lfHeight = Wrap16(*height);
  font.lfFaceName = FitText(face, kFaceNameCapacity);
  // An empty field or the bare line end of a CR LF file holds no number.
  if (rest.find_first_not_of("\r") != std::string::npos)
    font.lfPitchAndFamily = static_cast<std::uint8_t>(ParseNumber(rest) & 0xFF);
}

TBlob* LoadABlob(RecordReader& in, Document& doc, TBlobList& list) {
  int16 n[8];
  for (int16& v : n) v = ReadField16(in);
  const Texts t = ReadTexts(in);
  if (in.Broken()) return nullptr;
  const RECT rect{n[4], n[5], n[6], n[7]};
  auto blob = std::make_unique<TBlob>(doc, n[0], n[1], n[2], n[3], rect, t.key, t.name, t.definition,
                                      t.comments);
  // The stored hierarchy only counts where the geometry agrees with it.
  blob->Level = list.GetLevel(rect, &blob->ParentId, &blob->Parentage);
  list.NoteIdentifier(blob->Id);
  return &list.add(std::move(blob));
}

namespace {

void AttachStart(Document& doc, TEdge& e) {
  if (e.StartId == 0 || e.StartKind == kind::None) return;  // a free start
  if (kind::IsBlob(e.StartKind)) doc.BlobsOfKind(e.StartKind).StartsEdge(e.StartId, &e);
  else doc.EdgeList.StartsEdge(e.StartId, &e);
}

void AttachEnd(Document& doc, TEdge& e) {
  if (e.EndId == 0 || e.EndKind == kind::None) return;
  if (kind::IsBlob(e.EndKind)) doc.BlobsOfKind(e.EndKind).EndsEdge(e.EndId, &e);
  else doc.EdgeList.EndsEdge(e.EndId, &e);
}

}  // namespace

TEdge* LoadAnEdge(RecordReader& in, Document& doc) {
  auto edge = std::make_unique<TEdge>(doc);
  TEdge& e = *edge;
  e.StartId = ReadField16(in);
  e.StartKind = ReadField16(in);
  e.EndId = ReadField16(in);
  e.EndKind = ReadField16(in);
  e.Id = ReadField16(in);
  int16 n[9];
  for (int16& v : n) v = ReadField16(in);
  const Texts t = ReadTexts(in);
  if (in.Broken()) return nullptr;
  e.Style = n[0];
  e.Start = {n[1], n[2]};
  e.End = {n[3], n[4]};
  e.StartTangent = {n[5], n[6]};
  e.EndTangent = {n[7], n[8]};
  e.Key = t.key;
  e.Name = t.name;
  e.Definition = t.definition;
  e.Comments = t.comments;
  TEdgeList& edges = doc.EdgeList;
  if (edges.Find(e.Id)) {
    const auto fresh = edges.TakeNextId();
    if (!fresh) return nullptr;  // every identifier is taken
    e.Id = *fresh;
  }
  edges.NoteIdentifier(e.Id);
  e.ResetSpline();
  TEdge& added = edges.add(std::move(edge));
  AttachStart(doc, added);
  AttachEnd(doc, added);
  return &added;
}

}  // namespace io
