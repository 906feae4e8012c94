#include "io/records.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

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

// The typeface is written without escaping; a quote or line end in it would derail
// the reading of the record, so the name stops there (reading cuts it there anyway).
std::string_view WritableFace(std::string_view face) {
  face = face.substr(0, face.find_first_of("\"\r\n"));
  return face.substr(0, kFaceNameCapacity);
}

// A record is made in a block of room enough and appended at once: large diagrams write
// a hundred thousand records, and appending each number to a string on its own costs
// more than making it.
class RecordText {
 public:
  explicit RecordText(std::size_t room) : at_(room <= sizeof stack_ ? stack_ : (heap_ = std::make_unique<char[]>(room)).get()), begin_(at_) {}
  RecordText(const RecordText&) = delete;
  RecordText& operator=(const RecordText&) = delete;
  void Put(char c) { *at_++ = c; }
  void Put(std::string_view s) {
    std::memcpy(at_, s.data(), s.size());
    at_ += s.size();
  }
  // Fields hold 16-bit numbers: their digits are made by hand, faster than the general
  // conversion; anything wider takes that.
  void Number(long v) {
    if (v < -99999 || v > 99999) {
      at_ = std::to_chars(at_, at_ + kNumberRoom, v).ptr;
      return;
    }
    if (v < 0) *at_++ = '-', v = -v;
    char digits[5];
    int n = 0;
    for (unsigned u = static_cast<unsigned>(v);; u /= 10) {
      digits[n++] = static_cast<char>('0' + u % 10);
      if (u < 10) break;
    }
    while (n > 0) *at_++ = digits[--n];
  }
  void Escaped(std::string_view text) { at_ = EscapeInto(at_, text); }
  void AppendTo(std::string& out) const { out.append(begin_, at_); }

  static constexpr std::size_t kNumberRoom = 12;  // a sign and ten digits, and its comma

 private:
  char stack_[4608];  // any record but one with long texts
  std::unique_ptr<char[]> heap_;
  char* at_;
  char* const begin_;
};

// A record's fields are an item's fields (BlobFields, EdgeFields), in their order, each
// followed by a comma but the last: numbers in decimal, points and rectangles as their
// numbers, the four texts escaped between quotes.
void WriteField(RecordText& out, int16 v) { out.Number(v); }
void WriteField(RecordText& out, uint16 v) { out.Number(v); }
void WriteField(RecordText& out, POINT p) {
  out.Number(p.x), out.Put(',');
  out.Number(p.y);
}
void WriteField(RecordText& out, const RECT& r) {
  out.Number(r.left), out.Put(',');
  out.Number(r.top), out.Put(',');
  out.Number(r.right), out.Put(',');
  out.Number(r.bottom);
}
void WriteField(RecordText& out, const ItemTexts& t) {
  out.Put('"');
  out.Escaped(t.Key.str()), out.Put("\",\"");
  out.Escaped(t.Name.str()), out.Put("\",\"");
  out.Escaped(t.Definition.str()), out.Put("\",\"");
  out.Escaped(t.Comments.str()), out.Put('"');
}

// The room a field takes at most.
constexpr std::size_t RoomOf(int16) { return RecordText::kNumberRoom; }
constexpr std::size_t RoomOf(uint16) { return RecordText::kNumberRoom; }
constexpr std::size_t RoomOf(POINT) { return 2 * RecordText::kNumberRoom; }
constexpr std::size_t RoomOf(const RECT&) { return 4 * RecordText::kNumberRoom; }
std::size_t RoomOf(const ItemTexts& t) {
  return 16 + EscapedRoom(t.Key.size() + t.Name.size() + t.Definition.size() + t.Comments.size());
}

template <class Fields>
void WriteFields(std::string& out, std::string_view tag, const Fields& fields, std::string_view lineEnd) {
  const auto all = Tie(fields);
  const std::size_t room =
      tag.size() + lineEnd.size() + std::apply([](const auto&... f) { return (RoomOf(f) + ...); }, all);
  RecordText record(room);
  record.Put(tag);
  std::apply(
      [&](const auto& first, const auto&... rest) {
        WriteField(record, first);
        ((record.Put(','), WriteField(record, rest)), ...);
      },
      all);
  record.Put(lineEnd);
  record.AppendTo(out);
}

// One number field and its comma; an empty field leaves the value at 0.
int16 ReadField16(RecordReader& in) {
  const auto v = in.ReadNumberAndComma();
  return v ? Wrap16(*v) : int16{0};
}

// The reading mirrors the writing, field by field, up to the texts' closing quote; the
// rest of the line (the comma and Reserved) is passed over, and Reserved stays 0.
void ReadField(RecordReader& in, int16& v) { v = ReadField16(in); }
void ReadField(RecordReader& in, POINT& p) {
  p.x = ReadField16(in);
  p.y = ReadField16(in);
}
void ReadField(RecordReader& in, RECT& r) {
  r.left = ReadField16(in);
  r.top = ReadField16(in);
  r.right = ReadField16(in);
  r.bottom = ReadField16(in);
}
void ReadField(RecordReader& in, ItemTexts& t) {
  in.Consume(1);
  t.Key = in.ReadEscStr(capacity::Key);
  in.Consume(3);
  t.Name = in.ReadEscStr(capacity::Name);
  in.Consume(3);
  t.Definition = in.ReadEscStr(capacity::Definition);
  in.Consume(3);
  t.Comments = in.ReadEscStr(capacity::Comments);
  in.Consume(1);
}
void ReadField(RecordReader& in, uint16&) {
  if (!in.Broken()) in.ReadRestOfLine();
}

// The fields of the record ahead; false when it was broken.
template <class Fields>
bool ReadFields(RecordReader& in, Fields& fields) {
  std::apply([&](auto&... field) { (ReadField(in, field), ...); }, Tie(fields));
  return !in.Broken();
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
  WriteFields(out, blob.Kind() == kind::Process ? "\"<Process>\"," : "\"<Function>\",", blob.Fields(), lineEnd);
}

void SaveMe(std::string& out, const TEdge& edge, std::string_view lineEnd) {
  WriteFields(out, "\"<Edge>\",", edge.Fields(), lineEnd);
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
  BlobFields fields;
  if (!ReadFields(in, fields)) return nullptr;
  list.NoteIdentifier(fields.Id);
  // The stored hierarchy only counts where the geometry agrees with it.
  return &list.AddAsRead(std::make_unique<TBlob>(doc, std::move(fields)));
}

namespace {

void AttachStart(Document& doc, TEdge& e) {
  if (e.StartId() == 0 || e.StartKind() == kind::None) return;  // a free start
  if (kind::IsBlob(e.StartKind())) doc.BlobsOfKind(e.StartKind()).StartsEdge(e.StartId(), &e);
  else doc.EdgeList.StartsEdge(e.StartId(), &e);
}

void AttachEnd(Document& doc, TEdge& e) {
  if (e.EndId() == 0 || e.EndKind() == kind::None) return;
  if (kind::IsBlob(e.EndKind())) doc.BlobsOfKind(e.EndKind()).EndsEdge(e.EndId(), &e);
  else doc.EdgeList.EndsEdge(e.EndId(), &e);
}

}  // namespace

TEdge* LoadAnEdge(RecordReader& in, Document& doc) {
  EdgeFields fields;
  if (!ReadFields(in, fields)) return nullptr;
  TEdgeList& edges = doc.EdgeList;
  if (edges.Find(fields.Id)) {
    const auto fresh = edges.TakeNextId();
    if (!fresh) return nullptr;  // every identifier is taken
    fields.Id = *fresh;
  }
  edges.NoteIdentifier(fields.Id);
  TEdge& added = edges.add(std::make_unique<TEdge>(doc, std::move(fields)));
  AttachStart(doc, added);
  AttachEnd(doc, added);
  return &added;
}

}  // namespace io
