#include "io/list_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "io/diagram_file.h"
#include "model/box_layout.h"
#include "platform/windows1252.h"

namespace io {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// --- Characters. ---

// A UTF-8 sequence's character and length, or nothing where the bytes are none.
std::optional<std::pair<char32_t, std::size_t>> Utf8At(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (n == 0 || c > 0xF4 || i + n > s.size()) return std::nullopt;
  char32_t v = c & (0x3F >> (n - 1));
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return std::nullopt;
    v = (v << 6) | (b(i + k) & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kLeast[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return std::nullopt;
  return std::make_pair(v, n);
}

// Text that is UTF-8 (its mark, or sequences that are all sound) becomes the bytes of
// its characters; a character without one becomes "?", its place noted. Other text is
// taken as Windows-1252 bytes already: such text is almost never sound UTF-8.
std::string ToDiagramBytes(std::string_view in, std::vector<std::size_t>& replaced) {
  bool marked = in.substr(0, 3) == "\xEF\xBB\xBF";
  if (marked) in.remove_prefix(3);
  bool multiByte = false;
  for (std::size_t i = 0; i < in.size() && !marked;) {
    if (static_cast<unsigned char>(in[i]) < 0x80) {
      ++i;
      continue;
    }
    const auto c = Utf8At(in, i);
    if (!c) return std::string(in);
    multiByte = true;
    i += c->second;
  }
  if (!marked && !multiByte) return std::string(in);
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    if (static_cast<unsigned char>(in[i]) < 0x80) {
      out += in[i++];
      continue;
    }
    const auto c = Utf8At(in, i);
    const int byte = c ? platform::ByteOfCharacter(c->first) : -1;
    if (byte < 0) replaced.push_back(out.size());
    out += static_cast<char>(byte < 0 ? '?' : byte);
    i += c ? c->second : 1;
  }
  return out;
}

std::string Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A line break inside a cell is a line feed alone there; the diagram's is CR LF.
std::string WithLineBreaks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    if (s[i] == '\n' || s[i] == '\r') out += "\r\n";
    else out += s[i];
  }
  return out;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Keys in the order people read them: runs of digits by their value, the rest by bytes.
bool KeyLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool da = std::isdigit(static_cast<unsigned char>(a[i])), db = std::isdigit(static_cast<unsigned char>(b[j]));
    if (da && db) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      std::string_view na(a.data() + i, ei - i), nb(b.data() + j, ej - j);
      while (na.size() > 1 && na[0] == '0') na.remove_prefix(1);
      while (nb.size() > 1 && nb[0] == '0') nb.remove_prefix(1);
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;
}

// --- Rows as read. ---

// Where a row's blob goes: under the blob its label's prefix names, or under the row
// its indentation puts it below.
enum class Place { Label, Indent };

// A row's number and its bytes in the list.
struct RowSpan {
  std::size_t row = 0;
  std::size_t begin = 0, end = 0;
};

struct BlobRow : RowSpan {
  int16 kind = kind::Function;
  Place place = Place::Label;
  std::string label;                  // Place::Label: the whole label
  std::size_t indentParent = kNone;   // Place::Indent: the row it stands under
  std::optional<std::string> key;     // Place::Indent: the key, where the row gives one
  std::string name, definition, comments;
};

struct EdgeRow : RowSpan {
  int16 style = style::SolidArrow;
  std::string key, ends, name, definition, comments;
};

struct Problem {
  std::size_t row;
  std::string text;
};

std::string RowText(std::size_t row, const std::string& text) { return "row " + std::to_string(row) + ": " + text; }

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// Reads the rows of one list and turns them into laid-out blobs and edges.
class ListReader {
 public:
  ListReader(std::string_view bytes, const LogFont& font, platform::TextMetricsSource metrics)
      : font_(font), metrics_(metrics) {
    text_ = ToDiagramBytes(bytes, replaced_);
  }

  ImportedList Run();

 private:
  // Input kinds.
  bool ReadTextTable();
  void ReadHeadedTable(char delimiter);
  void ReadPlainList();
  void ReadTableBlob(std::size_t row, std::size_t begin, std::string_view head, std::string_view cells);
  void ReadTableEdge(std::size_t row, std::size_t begin, std::string_view head, std::string_view cells);
  struct TableRow {
    long number;
    std::string_view second;
    std::vector<std::string_view> texts;
  };
  std::optional<TableRow> SplitTableRow(std::size_t row, std::string_view head, std::string_view rest, const char* what,
                                        const char* form);

  // Making blobs from rows.
  void Resolve();
  void Lay();
  void Connect();

  void Say(std::size_t row, const std::string& text) { problems_.push_back({row, text}); }
  // A text cut to what the item keeps, said so.
  std::string Fit(std::size_t row, const char* what, std::string text, std::size_t capacity);
  void NoteReplaced(std::size_t row, std::size_t begin, std::size_t end);

  std::string text_;
  std::vector<std::size_t> replaced_;
  LogFont font_;
  platform::TextMetricsSource metrics_;
  std::vector<BlobRow> rows_;
  std::vector<EdgeRow> edgeRows_;
  std::vector<Problem> problems_, notes_;
  std::string refusal_;
  LayoutSpacing spacing_;

  // Resolved blobs, one a row of rows_.
  struct Node {
    std::string label, key;
    std::size_t parent = kNone;
    bool ok = true;  // the row itself is sound
    std::vector<std::size_t> children;
    std::size_t out = kNone;  // its place among the imported blobs
  };
  std::vector<Node> nodes_;
  std::unordered_map<std::string, std::size_t> labels_[2];  // by kind: Function, Process
  ImportedList result_;
};

std::string ListReader::Fit(std::size_t row, const char* what, std::string text, std::size_t capacity) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) {
    Say(row, std::string("the ") + what + " holds a zero byte: cut there");
    text.resize(nul);
  }
  if (text.size() > capacity) {
    Say(row, std::string("the ") + what + " is " + std::to_string(text.size()) + " characters long, and an item keeps " +
                 std::to_string(capacity) + ": cut");
    text.resize(capacity);
  }
  return text;
}

void ListReader::NoteReplaced(std::size_t row, std::size_t begin, std::size_t end) {
  const auto it = std::lower_bound(replaced_.begin(), replaced_.end(), begin);
  if (it != replaced_.end() && *it < end) Say(row, "characters that no Windows-1252 byte shows became \"?\"");
}

// --- The text table: "Blob (k)" and "Edge (s)" rows; a text's line breaks are line
// feeds inside its quotes, so a row runs until the next line that starts a row.

namespace {

bool StartsRow(std::string_view s, std::size_t at) {
  const std::string_view rest = s.substr(at);
  return rest.substr(0, 6) == "Blob (" || rest.substr(0, 6) == "Edge (";
}

// The quoted cells of a row: each between double quotes, a tab between them. Quotes
// inside a text are not doubled, so only a quote, a tab and a quote end a cell.
std::optional<std::vector<std::string_view>> QuotedCells(std::string_view cells) {
  if (cells.size() < 2 || cells.front() != '"' || cells.back() != '"') return std::nullopt;
  cells = cells.substr(1, cells.size() - 2);
  std::vector<std::string_view> out;
  for (;;) {
    const auto sep = cells.find("\"\t\"");
    out.push_back(cells.substr(0, sep));
    if (sep == std::string_view::npos) return out;
    cells.remove_prefix(sep + 3);
  }
}

// "Blob (2)" and the like: the number in the brackets.
std::optional<long> Bracketed(std::string_view head) {
  const auto open = head.find('('), close = head.find(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  const std::string_view n = head.substr(open + 1, close - open - 1);
  const bool negative = !n.empty() && n[0] == '-';
  if (!AllDigits(negative ? n.substr(1) : n) || n.size() > 7) return std::nullopt;
  return std::stol(std::string(n));
}

}  // namespace

bool ListReader::ReadTextTable() {
  std::string_view s = text_;
  const std::size_t lineStart = s.find_first_not_of(" \t\r\n");
  if (lineStart == std::string_view::npos || !StartsRow(s, lineStart)) return false;
  std::size_t row = 0;
  for (std::size_t at = lineStart; at < s.size();) {
    // The row ends before the next line that starts one.
    std::size_t end = at;
    for (;;) {
      end = s.find('\n', end);
      if (end == std::string_view::npos || StartsRow(s, end + 1)) break;
      ++end;
    }
    const std::size_t next = end == std::string_view::npos ? s.size() : end + 1;
    std::string_view line = s.substr(at, (end == std::string_view::npos ? s.size() : end) - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    ++row;
    const auto tab = line.find('\t');
    const std::string_view head = line.substr(0, tab);
    const std::string_view rest = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    if (line.substr(0, 6) == "Blob (") ReadTableBlob(row, at, head, rest);
    else ReadTableEdge(row, at, head, rest);
    at = next;
  }
  return true;
}

// A text table row's cells: the number in its head's brackets, the cell after the head
// (the level, or the key) and its four texts; nothing, said so, when it is no such row.
std::optional<ListReader::TableRow> ListReader::SplitTableRow(std::size_t row, std::string_view head,
                                                              std::string_view rest, const char* what,
                                                              const char* form) {
  const auto number = Bracketed(head);
  const auto tab = rest.find('\t');
  const auto cells = tab == std::string_view::npos ? std::nullopt : QuotedCells(rest.substr(tab + 1));
  if (!number || !cells || cells->size() < 4) {
    Say(row, std::string("not ") + what + " of the text table (" + form + " and four texts in quotes): left out");
    return std::nullopt;
  }
  if (cells->size() > 4)
    Say(row, std::to_string(cells->size() + 2) + " cells where " + what + " has 6: the cells past them are not imported");
  return TableRow{*number, rest.substr(0, tab), *cells};
}

void ListReader::ReadTableBlob(std::size_t row, std::size_t begin, std::string_view head, std::string_view rest) {
  const auto cells = SplitTableRow(row, head, rest, "a blob row", "\"Blob (kind)\", the level");
  if (!cells) return;
  BlobRow r;
  static_cast<RowSpan&>(r) = {row, begin, begin + head.size() + 1 + rest.size()};
  if (cells->number == kind::Process) r.kind = kind::Process;
  else if (cells->number != kind::Function) Say(row, "unknown kind " + std::to_string(cells->number) + ": taken as a Function blob");
  r.place = Place::Label;
  r.label = std::string(cells->texts[0]);
  r.name = Fit(row, "name", std::string(cells->texts[1]), capacity::Name);
  r.definition = Fit(row, "definition", WithLineBreaks(cells->texts[2]), capacity::Definition);
  r.comments = Fit(row, "comments", WithLineBreaks(cells->texts[3]), capacity::Comments);
  rows_.push_back(std::move(r));
}

void ListReader::ReadTableEdge(std::size_t row, std::size_t begin, std::string_view head, std::string_view rest) {
  const auto cells = SplitTableRow(row, head, rest, "an edge row", "\"Edge (style)\", the key");
  if (!cells) return;
  EdgeRow e;
  static_cast<RowSpan&>(e) = {row, begin, begin + head.size() + 1 + rest.size()};
  e.style = Wrap16(cells->number);
  e.key = Fit(row, "key", std::string(cells->second), capacity::Key);
  e.ends = std::string(cells->texts[0]);
  e.name = Fit(row, "name", std::string(cells->texts[1]), capacity::Name);
  e.definition = Fit(row, "definition", WithLineBreaks(cells->texts[2]), capacity::Definition);
  e.comments = Fit(row, "comments", WithLineBreaks(cells->texts[3]), capacity::Comments);
  edgeRows_.push_back(std::move(e));
}

// --- A table with a header row: cells separated by tabs or commas, in double quotes
// where they hold a separator, a quote (doubled) or a line break, as spreadsheets save.

namespace {

struct Record {
  std::vector<std::string> cells;
  std::size_t begin = 0, end = 0;
};

class DelimitedReader {
 public:
  DelimitedReader(std::string_view s, char delimiter) : s_(s), d_(delimiter) {}
  bool Next(Record& r) {
    if (at_ >= s_.size()) return false;
    r.cells.assign(1, std::string());
    r.begin = at_;
    bool quoted = false;
    for (; at_ < s_.size(); ++at_) {
      const char c = s_[at_];
      if (quoted) {
        if (c != '"') r.cells.back() += c;
        else if (at_ + 1 < s_.size() && s_[at_ + 1] == '"') r.cells.back() += '"', ++at_;
        else quoted = false;
      } else if (c == '"' && Trimmed(r.cells.back()).empty()) {
        r.cells.back().clear();
        quoted = true;
      } else if (c == d_) {
        r.cells.emplace_back();
      } else if (c == '\n') {
        ++at_;
        break;
      } else if (c != '\r' || at_ + 1 >= s_.size() || s_[at_ + 1] != '\n') {
        r.cells.back() += c;
      }
    }
    r.end = at_;
    return true;
  }

 private:
  std::string_view s_;
  char d_;
  std::size_t at_ = 0;
};

constexpr const char* kColumns[] = {"label", "kind", "name", "definition", "comments"};
enum Column { kLabel, kKind, kName, kDefinition, kComments, kColumnCount };

// The columns a header names, or nothing where it names none of them.
std::optional<std::vector<int>> HeaderColumns(const std::vector<std::string>& cells) {
  std::vector<int> columns;
  bool any = false;
  for (const std::string& cell : cells) {
    const std::string name = Lower(Trimmed(cell));
    const auto it = std::find(std::begin(kColumns), std::end(kColumns), name);
    columns.push_back(it == std::end(kColumns) ? -1 : static_cast<int>(it - std::begin(kColumns)));
    any = any || it != std::end(kColumns);
  }
  if (!any) return std::nullopt;
  return columns;
}

// Tabs separate the cells when the header holds one, commas otherwise.
char DelimiterOf(std::string_view firstLine) { return firstLine.find('\t') != std::string_view::npos ? '\t' : ','; }

std::string_view FirstLine(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  std::size_t start = s.rfind('\n', first);
  start = start == std::string_view::npos ? 0 : start + 1;
  return s.substr(start, s.find('\n', start) - start);
}

bool IsBlank(const std::vector<std::string>& cells) {
  return std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return Trimmed(c).empty(); });
}

}  // namespace

void ListReader::ReadHeadedTable(char delimiter) {
  DelimitedReader in(text_, delimiter);
  Record r;
  std::size_t row = 0;
  std::vector<int> columns;
  while (in.Next(r)) {
    ++row;
    if (columns.empty() && IsBlank(r.cells)) continue;
    if (columns.empty()) {
      columns = *HeaderColumns(r.cells);
      int seen[kColumnCount] = {-1, -1, -1, -1, -1};
      for (std::size_t k = 0; k < columns.size(); ++k) {
        const std::string name = Trimmed(r.cells[k]);
        if (columns[k] < 0) {
          if (!name.empty()) Say(row, "unknown column " + Quote(name) + ": its cells are not imported");
        } else if (seen[columns[k]] >= 0) {
          Say(row, "column " + Quote(name) + " repeats column " + std::to_string(seen[columns[k]] + 1) +
                       ": its cells are not imported");
          columns[k] = -1;
        } else {
          seen[columns[k]] = static_cast<int>(k);
        }
      }
      continue;
    }
    if (IsBlank(r.cells)) continue;
    std::string cell[kColumnCount];
    for (std::size_t k = 0; k < r.cells.size() && k < columns.size(); ++k)
      if (columns[k] >= 0) cell[columns[k]] = r.cells[k];
    bool extra = false;
    for (std::size_t k = columns.size(); k < r.cells.size(); ++k) extra = extra || !Trimmed(r.cells[k]).empty();
    if (extra)
      Say(row, std::to_string(r.cells.size()) + " cells where the header names " + std::to_string(columns.size()) +
                   " columns: the cells past them are not imported");
    BlobRow b;
    static_cast<RowSpan&>(b) = {row, r.begin, r.end};
    const std::string kindName = Lower(Trimmed(cell[kKind]));
    if (kindName == "process" || kindName == "p" || kindName == "2") b.kind = kind::Process;
    else if (!kindName.empty() && kindName != "function" && kindName != "f" && kindName != "1")
      Say(row, "unknown kind " + Quote(Trimmed(cell[kKind])) + ": taken as a Function blob");
    b.label = Trimmed(cell[kLabel]);
    b.place = b.label.empty() ? Place::Indent : Place::Label;
    b.name = Fit(row, "name", cell[kName], capacity::Name);
    b.definition = Fit(row, "definition", WithLineBreaks(cell[kDefinition]), capacity::Definition);
    b.comments = Fit(row, "comments", WithLineBreaks(cell[kComments]), capacity::Comments);
    rows_.push_back(std::move(b));
  }
}

// --- An indented list: a tab or two blanks a level, an optional number ("1.2", "3.",
// "4)") before the name.

void ListReader::ReadPlainList() {
  std::string_view s = text_;
  struct Open {
    std::size_t indent, row;  // row: index into rows_
  };
  std::vector<Open> open;
  std::size_t line = 0;
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t nl = s.find('\n', at);
    const std::size_t end = nl == std::string_view::npos ? s.size() : nl;
    std::string_view text = s.substr(at, end - at);
    const std::size_t begin = at;
    at = nl == std::string_view::npos ? s.size() : nl + 1;
    ++line;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (Trimmed(text).empty()) continue;
    std::size_t indent = 0, blanks = 0, k = 0;
    for (; k < text.size() && (text[k] == '\t' || text[k] == ' '); ++k) {
      if (text[k] == '\t') indent += 1 + blanks / 2, blanks = 0;
      else ++blanks;
    }
    indent += blanks / 2;
    text.remove_prefix(k);
    BlobRow b;
    static_cast<RowSpan&>(b) = {line, begin, end};
    // The leading number, if the rest of the line is set off from it.
    std::size_t n = 0;
    while (n < text.size() && (std::isdigit(static_cast<unsigned char>(text[n])) ||
                               (text[n] == '.' && n > 0 && std::isdigit(static_cast<unsigned char>(text[n - 1])))))
      ++n;
    std::string_view number = text.substr(0, n);
    std::size_t after = n;
    if (after < text.size() && text[after] == ')' && !number.empty()) ++after;
    if (!number.empty() && (after == text.size() || text[after] == ' ' || text[after] == '\t')) {
      if (number.back() == '.') number.remove_suffix(1);
      text.remove_prefix(after);
    } else {
      number = {};
    }
    while (!open.empty() && open.back().indent >= indent) open.pop_back();
    if (number.find('.') != std::string_view::npos) {
      b.place = Place::Label;
      b.label = std::string(number);
    } else {
      b.place = Place::Indent;
      b.indentParent = open.empty() ? kNone : open.back().row;
      if (!number.empty()) b.key = std::string(number);
    }
    b.name = Fit(line, "name", Trimmed(text), capacity::Name);
    open.push_back({indent, rows_.size()});
    rows_.push_back(std::move(b));
  }
}

// --- Places in the hierarchy. ---

// How deep the plane can nest boxes: each level takes at least its title band and a
// margin below its children.
long DeepestFit(const LayoutSpacing& sp) { return kLayoutPlane / (TitleBand(sp) + sp.margin); }

void ListReader::Resolve() {
  // Rows nested deeper than the plane could ever hold are refused before their labels,
  // which grow with the depth, are made.
  std::vector<long> depth(rows_.size(), 1);
  long deepest = 0;
  for (std::size_t n = 0; n < rows_.size(); ++n) {
    const BlobRow& r = rows_[n];
    depth[n] = r.place == Place::Label ? 1 + static_cast<long>(std::count(r.label.begin(), r.label.end(), '.'))
               : r.indentParent == kNone ? 1
                                         : depth[r.indentParent] + 1;
    deepest = std::max(deepest, depth[n]);
  }
  if (deepest > DeepestFit(spacing_)) {
    refusal_ = "the list does not fit the drawing plane: it nests " + std::to_string(deepest) +
               " levels deep, and the plane holds at most " + std::to_string(DeepestFit(spacing_));
    return;
  }
  nodes_.assign(rows_.size(), Node{});
  const auto kindIndex = [](int16 k) { return k == kind::Process ? 1 : 0; };
  const auto registerLabel = [&](std::size_t n) {
    auto& labels = labels_[kindIndex(rows_[n].kind)];
    const auto [it, fresh] = labels.emplace(nodes_[n].label, n);
    if (fresh) return;
    Say(rows_[n].row, nodes_[n].label + ": repeats row " + std::to_string(rows_[it->second].row) + ": left out");
    nodes_[n].ok = false;
  };
  // Rows that give their whole label hold it first, in their order.
  for (std::size_t n = 0; n < rows_.size(); ++n) {
    if (rows_[n].place != Place::Label) continue;
    nodes_[n].label = rows_[n].label;
    registerLabel(n);
  }
  // Rows placed by their indentation: under a row before them. A row without a key
  // takes the least number no sibling has.
  std::unordered_map<std::size_t, std::unordered_set<std::string>> reserved;  // keys given, by parent row
  std::unordered_map<std::size_t, long> nextFree;  // by parent row: no number below it is free
  for (std::size_t n = 0; n < rows_.size(); ++n)
    if (rows_[n].place == Place::Indent && rows_[n].key) reserved[rows_[n].indentParent].insert(*rows_[n].key);
  for (std::size_t n = 0; n < rows_.size(); ++n) {
    const BlobRow& r = rows_[n];
    if (r.place != Place::Indent) continue;
    Node& node = nodes_[n];
    node.parent = r.indentParent;
    const std::string prefix = node.parent == kNone ? "" : nodes_[node.parent].label + ".";
    if (r.key) {
      node.key = *r.key;
    } else {
      const auto& labels = labels_[kindIndex(r.kind)];
      const auto& taken = reserved[r.indentParent];
      long& k = nextFree.try_emplace(r.indentParent, 1).first->second;
      for (;; ++k) {
        node.key = std::to_string(k);
        if (!taken.count(node.key) && !labels.count(prefix + node.key)) break;
      }
    }
    node.label = prefix + node.key;
    registerLabel(n);
  }
  // Rows placed by their label: under the row whose label is its prefix, of its kind.
  for (std::size_t n = 0; n < rows_.size(); ++n) {
    const BlobRow& r = rows_[n];
    Node& node = nodes_[n];
    if (r.place != Place::Label || !node.ok) continue;
    const auto dot = node.label.rfind('.');
    node.key = dot == std::string::npos ? node.label : node.label.substr(dot + 1);
    if (dot == std::string::npos) continue;
    const std::string parent = node.label.substr(0, dot);
    const auto& own = labels_[kindIndex(r.kind)];
    const auto it = own.find(parent);
    if (it != own.end()) {
      node.parent = it->second;
      continue;
    }
    node.ok = false;
    const char* kindName = r.kind == kind::Process ? "Process" : "Function";
    const char* otherName = r.kind == kind::Process ? "Function" : "Process";
    if (labels_[1 - kindIndex(r.kind)].count(parent))
      Say(r.row, node.label + ": no " + kindName + " blob " + parent + " holds it (" + parent + " is a " + otherName +
                     " blob, and blobs nest within their kind): left out");
    else
      Say(r.row, node.label + ": no blob " + parent + " holds it: left out");
  }
  for (std::size_t n = 0; n < rows_.size(); ++n) {
    Node& node = nodes_[n];
    if (node.ok && node.key.size() > capacity::Key) {
      Say(rows_[n].row, node.label + ": the key " + node.key + " is longer than " + std::to_string(capacity::Key) +
                            " characters: left out");
      node.ok = false;
    }
  }
  // A row whose parent is left out goes with it.
  std::vector<char> decided(rows_.size(), 0);
  for (std::size_t n = 0; n < rows_.size(); ++n) {
    std::vector<std::size_t> chain;
    for (std::size_t k = n; k != kNone && !decided[k]; k = nodes_[k].parent) chain.push_back(k);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      Node& node = nodes_[*it];
      decided[*it] = 1;
      if (!node.ok || node.parent == kNone || nodes_[node.parent].ok) continue;
      node.ok = false;
      Say(rows_[*it].row, node.label + ": left out with " + nodes_[node.parent].label + " (row " +
                              std::to_string(rows_[node.parent].row) + "), which would hold it");
    }
  }
  for (std::size_t n = 0; n < rows_.size(); ++n)
    if (nodes_[n].ok && nodes_[n].parent != kNone) nodes_[nodes_[n].parent].children.push_back(n);
}

// --- The layout. ---

void ListReader::Lay() {
  const auto byKey = [&](std::size_t a, std::size_t b) { return KeyLess(nodes_[a].key, nodes_[b].key); };
  std::vector<std::size_t> roots[2];
  for (std::size_t n = 0; n < rows_.size(); ++n)
    if (nodes_[n].ok && nodes_[n].parent == kNone) roots[rows_[n].kind == kind::Process ? 1 : 0].push_back(n);
  std::size_t counts[2] = {0, 0};
  for (std::size_t n = 0; n < rows_.size(); ++n) counts[rows_[n].kind == kind::Process ? 1 : 0] += nodes_[n].ok;
  for (int k = 0; k < 2; ++k) {
    if (counts[k] <= 32767) continue;
    refusal_ = "the list has " + std::to_string(counts[k]) + (k ? " Process" : " Function") +
               " blobs, and a diagram holds at most 32767 of each kind";
    return;
  }
  // Boxes in the order they will be made: parents first, siblings in label order.
  std::vector<std::size_t> order;
  std::vector<std::size_t> walk;
  for (int k = 1; k >= 0; --k) {
    std::sort(roots[k].begin(), roots[k].end(), byKey);
    walk.insert(walk.end(), roots[k].rbegin(), roots[k].rend());
  }
  while (!walk.empty()) {
    const std::size_t n = walk.back();
    walk.pop_back();
    nodes_[n].out = order.size();
    order.push_back(n);
    auto& children = nodes_[n].children;
    std::sort(children.begin(), children.end(), byKey);
    walk.insert(walk.end(), children.rbegin(), children.rend());
  }
  const platform::TextMetrics& m = metrics_(font_);
  const LayoutSpacing& spacing = spacing_;
  std::vector<LayoutBox> boxes(order.size());
  std::vector<std::size_t> rootBoxes;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t n = order[i];
    const std::string title = nodes_[n].label + " | " + rows_[n].name;
    boxes[i].titleWidth = static_cast<int>(std::ceil(m.Width(title.data(), static_cast<int>(title.size()))));
    boxes[i].rounded = rows_[n].kind == kind::Process;
    for (const std::size_t c : nodes_[n].children) boxes[i].children.push_back(nodes_[c].out);
    if (nodes_[n].parent == kNone) rootBoxes.push_back(i);
  }
  // Edges free at both ends stand in rows under the blobs.
  std::size_t freeEdges = 0;
  for (const auto& e : result_.edges_) freeEdges += e.start.blob == kNone && e.end.blob == kNone;
  const long columns = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(freeEdges))));
  const long freeRows = columns ? (static_cast<long>(freeEdges) + columns - 1) / columns : 0;
  const long band = freeRows ? 2L * spacing.margin + freeRows * 3L * spacing.lineHeight : 0;
  const LayoutResult laid = LayOutBoxes(boxes, rootBoxes, spacing, band);
  if (!laid.fits || columns * 8L * spacing.lineHeight > kLayoutPlane) {
    refusal_ = "the list does not fit the drawing plane: laid out, it needs " + std::to_string(laid.width) + " by " +
               std::to_string(laid.height) + " units or more, and the plane holds " + std::to_string(kLayoutPlane) +
               " by " + std::to_string(kLayoutPlane);
    return;
  }
  result_.blobs_.resize(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t n = order[i];
    auto& b = result_.blobs_[i];
    const BlobRow& r = rows_[n];
    b.kind = r.kind;
    b.key = nodes_[n].key;
    b.name = r.name;
    b.definition = r.definition;
    b.comments = r.comments;
    b.parent = nodes_[n].parent == kNone ? kNone : nodes_[nodes_[n].parent].out;
    b.rect = boxes[i].rect;
  }
  // The free edges' rows, left to right under the blobs.
  long k = 0;
  for (auto& e : result_.edges_) {
    if (e.start.blob != kNone || e.end.blob != kNone) continue;
    const long x = laid.extent.left + (k % columns) * 8L * spacing.lineHeight;
    const long y = laid.extent.bottom - band + spacing.margin + (k / columns) * 3L * spacing.lineHeight;
    e.startPoint = {Wrap16(x), Wrap16(y)};
    e.endPoint = {Wrap16(x + 6L * spacing.lineHeight), Wrap16(y)};
    ++k;
  }
}

// --- Edges between the blobs their ends name. ---

namespace {

// A blob's side facing a direction, by the blob's proportions: its point in the middle
// of the side and the side's outward direction.
struct Side {
  POINT at, out;
};

Side Facing(const RECT& r, double dx, double dy) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const double w = std::max(1, r.right - r.left), h = std::max(1, r.bottom - r.top);
  if (dx == 0 && dy == 0) dx = 1;
  if (std::fabs(dx) * h >= std::fabs(dy) * w)
    return dx >= 0 ? Side{{r.right, Wrap16(cy)}, {1, 0}} : Side{{r.left, Wrap16(cy)}, {-1, 0}};
  return dy >= 0 ? Side{{Wrap16(cx), r.bottom}, {0, 1}} : Side{{Wrap16(cx), r.top}, {0, -1}};
}

double CentreX(const RECT& r) { return (r.left + r.right) / 2.0; }
double CentreY(const RECT& r) { return (r.top + r.bottom) / 2.0; }

// As a drawn edge leaves and enters a blob: at right angles to its sides, with tangents
// of seven times the fourth root of its length.
int TangentLength(POINT a, POINT b) {
  const double length = std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
  return 7 * static_cast<int>(std::sqrt(length));
}

}  // namespace

void ListReader::Connect() {
  // A label names the blob of either kind that carries it; where both carry it, the
  // kind of the other end's blob decides, and a Function blob where that says nothing.
  struct Named {
    bool free = false, found = false, both = false;
    std::size_t node[2] = {kNone, kNone};
  };
  const auto lookUp = [&](const std::string& label) {
    Named n;
    if (label == "<none>" || label.empty()) {
      n.free = true;
      return n;
    }
    for (int k = 0; k < 2; ++k) {
      const auto it = labels_[k].find(label);
      if (it != labels_[k].end() && nodes_[it->second].ok) n.node[k] = it->second;
    }
    n.found = n.node[0] != kNone || n.node[1] != kNone;
    n.both = n.node[0] != kNone && n.node[1] != kNone;
    return n;
  };
  for (const EdgeRow& r : edgeRows_) {
    NoteReplaced(r.row, r.begin, r.end);
    const std::string edge = "edge " + (r.key.empty() ? std::string("without a key") : r.key);
    // Where a name itself holds " -> ", the split that names blobs at both ends wins.
    std::size_t split = r.ends.find(" -> ");
    if (split == std::string::npos) {
      Say(r.row, edge + ": its ends " + Quote(r.ends) + " are not \"start -> end\": both ends are left free");
    } else {
      for (std::size_t at = split; at != std::string::npos; at = r.ends.find(" -> ", at + 1)) {
        const Named a = lookUp(r.ends.substr(0, at)), b = lookUp(r.ends.substr(at + 4));
        if ((a.free || a.found) && (b.free || b.found)) {
          split = at;
          break;
        }
      }
    }
    Named ends[2];
    std::string names[2];
    if (split != std::string::npos) {
      names[0] = r.ends.substr(0, split);
      names[1] = r.ends.substr(split + 4);
      ends[0] = lookUp(names[0]);
      ends[1] = lookUp(names[1]);
    } else {
      ends[0].free = ends[1].free = true;
    }
    ImportedList::Edge e;
    e.style = r.style;
    e.key = r.key;
    e.name = r.name;
    e.definition = r.definition;
    e.comments = r.comments;
    std::size_t chosen[2] = {kNone, kNone};
    for (int side = 0; side < 2; ++side) {
      const Named& n = ends[side];
      if (n.free) continue;
      if (!n.found) {
        Say(r.row, edge + ": no blob " + names[side] + " to " + (side ? "end at" : "start at") + ": the " +
                       (side ? "end" : "start") + " is left free");
        continue;
      }
      if (!n.both) {
        chosen[side] = n.node[0] != kNone ? n.node[0] : n.node[1];
        continue;
      }
      const Named& other = ends[1 - side];
      const int k = (other.found && !other.both && other.node[1] != kNone) ? 1 : 0;
      chosen[side] = n.node[k];
      notes_.push_back({r.row, edge + ": its " + (side ? "end " : "start ") + names[side] +
                                   " names a Function and a Process blob: taken as the " + (k ? "Process" : "Function") +
                                   " blob"});
    }
    e.start.blob = chosen[0];
    e.end.blob = chosen[1];
    result_.edges_.push_back(std::move(e));
  }
}

ImportedList ListReader::Run() {
  result_.font_ = font_;
  const std::string_view s = text_;
  if (s.substr(0, std::min<std::size_t>(s.size(), 65536)).find('\0') != std::string_view::npos) {
    result_.refusal_ = "not a text list: it holds zero bytes";
    return std::move(result_);
  }
  if (HoldsARecord(s)) {
    result_.refusal_ = "a diagram file, not a list: open it instead";
    return std::move(result_);
  }
  if (!ReadTextTable()) {
    const std::string_view first = FirstLine(s);
    const char delimiter = DelimiterOf(first);
    DelimitedReader header(first, delimiter);
    Record r;
    if (header.Next(r) && HeaderColumns(r.cells)) ReadHeadedTable(delimiter);
    else ReadPlainList();
  }
  for (const BlobRow& r : rows_) NoteReplaced(r.row, r.begin, r.end);
  if (rows_.empty() && edgeRows_.empty()) {
    result_.refusal_ = "the list holds no rows to import";
    return std::move(result_);
  }
  const platform::TextMetrics& m = metrics_(font_);
  spacing_.lineHeight = static_cast<int>(std::ceil(m.LineHeight()));
  spacing_.margin = std::max(6, static_cast<int>(std::ceil(0.6 * spacing_.lineHeight)));
  Resolve();
  if (refusal_.empty()) Connect();
  if (refusal_.empty()) Lay();
  if (!refusal_.empty()) {
    result_.refusal_ = refusal_;
    result_.blobs_.clear();
    result_.edges_.clear();
  } else {
    // Ends named by rows now point at the imported blobs.
    for (auto& e : result_.edges_) {
      if (e.start.blob != kNone) e.start.blob = nodes_[e.start.blob].out;
      if (e.end.blob != kNone) e.end.blob = nodes_[e.end.blob].out;
    }
  }
  const auto byRow = [](const Problem& a, const Problem& b) { return a.row < b.row; };
  std::stable_sort(problems_.begin(), problems_.end(), byRow);
  std::stable_sort(notes_.begin(), notes_.end(), byRow);
  for (const Problem& p : problems_) result_.problems_.push_back(RowText(p.row, p.text));
  for (const Problem& p : notes_) result_.notes_.push_back(RowText(p.row, p.text));
  return std::move(result_);
}

// How far from its blob an edge's free end is put.
constexpr int kFreeEndReach = 80;

void ImportedList::PlaceEdges() {
  const auto straight = [](Edge& e) {
    const POINT d = e.endPoint - e.startPoint;
    e.startTangent = e.endTangent = {static_cast<int16>(d.x / 2), static_cast<int16>(d.y / 2)};
  };
  for (Edge& e : edges_) {
    const bool fromBlob = e.start.blob != kNone, toBlob = e.end.blob != kNone;
    if (fromBlob && toBlob) {
      const RECT& a = blobs_[e.start.blob].rect;
      const RECT& b = blobs_[e.end.blob].rect;
      // An edge from a blob to itself leaves by its right side and comes back by its top.
      const Side from = Facing(a, CentreX(b) - CentreX(a), CentreY(b) - CentreY(a));
      const Side to = e.start.blob == e.end.blob ? Facing(a, 0, -1) : Facing(b, CentreX(a) - CentreX(b), CentreY(a) - CentreY(b));
      e.startPoint = from.at;
      e.endPoint = to.at;
      const int len = TangentLength(from.at, to.at);
      e.startTangent = {Wrap16(from.out.x * len), Wrap16(from.out.y * len)};
      e.endTangent = {Wrap16(-to.out.x * len), Wrap16(-to.out.y * len)};
    } else if (fromBlob) {
      const Side side = Facing(blobs_[e.start.blob].rect, 1, 0);
      e.startPoint = side.at;
      e.endPoint = side.at + POINT{kFreeEndReach, 0};
      straight(e);
    } else if (toBlob) {
      const Side side = Facing(blobs_[e.end.blob].rect, -1, 0);
      e.endPoint = side.at;
      e.startPoint = side.at - POINT{kFreeEndReach, 0};
      straight(e);
    } else {
      straight(e);
    }
  }
}

void ImportedList::Fill(Document& doc) const {
  if (!refusal_.empty()) return;
  THistory::Building building(doc.History);  // a new drawing: no undo reaches back into it
  doc.LogFont = font_;
  std::vector<const TBlob*> made(blobs_.size(), nullptr);
  for (std::size_t i = 0; i < blobs_.size(); ++i) {
    const Blob& b = blobs_[i];
    made[i] = doc.BlobsOfKind(b.kind).CreateBlob(b.kind, b.rect, b.key, b.name, b.definition, b.comments);
  }
  for (const Edge& e : edges_) {
    const auto id = doc.EdgeList.TakeNextId();
    if (!id) break;
    const TBlob* from = e.start.blob == kNone ? nullptr : made[e.start.blob];
    const TBlob* to = e.end.blob == kNone ? nullptr : made[e.end.blob];
    doc.EdgeList.add(std::make_unique<TEdge>(doc, from ? from->Id() : int16{0}, from ? from->Kind() : kind::None,
                                             to ? to->Id() : int16{0}, to ? to->Kind() : kind::None, *id, e.style,
                                             e.startPoint, e.endPoint, e.startTangent, e.endTangent, e.key, e.name,
                                             e.definition, e.comments));
  }
}

ImportedList ImportedList::Read(std::string_view bytes, const LogFont& font, platform::TextMetricsSource metrics) {
  ListReader reader(bytes, font, metrics);
  ImportedList list = reader.Run();
  if (list.refusal_.empty()) list.PlaceEdges();
  return list;
}

}  // namespace io
