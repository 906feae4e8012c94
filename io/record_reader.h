#pragma once
// Reads diagram records (font, blob and edge lines) from a byte buffer: a file's
// content or the private clipboard block. The buffer must outlive the reader.
//
//   io::RecordReader in(bytes);
//   while (auto tag = in.ReadTag()) {
//     if (*tag == io::tag::Function) io::LoadABlob(in, doc, doc.FuncList);
//     else if (*tag == io::tag::Edge) io::LoadAnEdge(in, doc);
//   }
//
// Characters are consumed exactly as the format lays them down, without checking the
// separators and without skipping blanks or line ends: a line feed inside a quoted
// field is part of the field, and a record goes on on the next line where its fields
// do (a number is the text up to the next comma). An unrecognised tag makes the rest of
// its line be scanned as further tags. Two rules keep a damaged line from spoiling the
// next ones: a tag never runs past its line (one that meets a line feed is looked for
// again on the next line), and a blank line and an empty tag ("") pass over the rest of
// their line. A quoted field that is never closed before the end of the input ends the
// reading; UnclosedFieldLine tells where it began.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace io {

namespace tag {
constexpr std::string_view Font = "<Font>";
constexpr std::string_view Function = "<Function>";
constexpr std::string_view Process = "<Process>";
constexpr std::string_view Edge = "<Edge>";
}  // namespace tag

// Longest tag or number text taken at once.
constexpr std::size_t kMaxFieldText = 2000;

class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : in_(bytes) {}

  bool AtEnd() const { return pos_ >= in_.size(); }
  std::size_t Position() const { return pos_; }

  // The next record's tag, or nothing when the input has ended. Starts a new record:
  // clears Broken().
  std::optional<std::string> ReadTag();

  // Fields of the current record. After the record broke they take nothing.
  // A number up to the next comma, which stays unread; nothing when the field was empty.
  std::optional<long> ReadNumber();
  // The same, and then the comma (or whatever character stands there) consumed.
  std::optional<long> ReadNumberAndComma();
  // Consumes n characters whatever they are (a line feed among them breaks the record).
  void Consume(std::size_t n);
  // An escaped text up to its closing quote, which stays unread; at most `capacity`
  // characters are kept and the rest up to the quote is passed over. A backslash takes
  // the byte after it literally (a carriage return or a line feed among them), except
  // that \n yields a carriage return and a line feed, kept both or neither.
  std::string ReadEscStr(std::size_t capacity);
  // Up to the next double quote, which stays unread; at most `capacity` characters kept.
  std::string ReadUpToQuote(std::size_t capacity);
  // The rest of the line, at most kMaxFieldText characters kept, and its line end.
  std::string ReadRestOfLine();

  // The current record met the end of the input before its last field.
  bool Broken() const { return broken_; }
  // The line (from 1) on which the quoted text that ran to the end of the input began;
  // 0 while there is none.
  std::size_t UnclosedFieldLine() const { return unclosedLine_; }

 private:
  // Takes up to (not including) `delim`, keeping at most `capacity` characters and
  // passing over the rest; the end of the input on the way breaks the record.
  std::string TakeUntil(char delim, std::size_t capacity);
  std::string_view ViewUntil(char delim, std::size_t capacity);  // the same, not copied
  // The record broke at the end of the input inside the quoted text begun at `start`.
  void Unclosed(std::size_t start);
  void SkipLine();

  std::string_view in_;
  std::size_t pos_ = 0;
  bool broken_ = false;
  std::size_t unclosedLine_ = 0;
};

// Decimal conversion as the format reads numbers: leading blanks and line ends, an
// optional sign, digits up to the first other character; no digits gives 0. Values
// wrap modulo 2^32, so the low 16 bits are what a 16-bit field keeps.
long ParseNumber(std::string_view text);

}  // namespace io
