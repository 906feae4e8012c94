#include "app/converter.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/atomic_file.h"
#include "io/diagram_file.h"
#include "io/in_place_save.h"
#include "io/list_import.h"
#include "io/state_folder.h"
#include "app/book.h"
#include "platform/surfaces.h"
#include "app/export_formats.h"
#include "app/heap_warmer.h"
#include "model/diagram_check.h"
#include "platform/windows1252.h"

namespace tessaly {

namespace {

// The line broken at 80 columns between words, each line after the first starting
// with `indent`.
std::string Wrapped(const std::string& line, const std::string& indent) {
  constexpr std::size_t kWidth = 80;
  const std::size_t lead = line.find_first_not_of(' ');
  std::string text, current = line.substr(0, lead);
  bool first = true;  // no word on the line yet
  for (std::size_t at = lead; at < line.size();) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string word = line.substr(at, end - at);
    if (!first && current.size() + 1 + word.size() > kWidth) {
      text += current + "\n";
      current = indent;
      first = true;
    }
    if (!first) current += ' ';
    current += word;
    first = false;
    at = end + 1;
  }
  return text + current + "\n";
}

// The usage, with the formats' lines and names from their table.
const std::string& Usage() {
  static const std::string usage =
      "usage: tessaly [FILE]\n"
      "         open the editor, reading the diagram FILE when given\n"
      "       tessaly --export OUT IN [--format FORMAT] [--size WxH] [--show LIST] [--smooth]\n"
      "       tessaly --export=OUT IN [--format FORMAT] [--size WxH] [--show LIST] [--smooth]\n"
      "         read the diagram IN and write OUT, by its extension:\n" +
      ExportFormatUsage("           ") +
      "         IN - reads the diagram from standard input, OUT - writes to standard output\n" +
      Wrapped("         --format FORMAT  " + ExportFormatNames() + ", whatever OUT ends in (needed with OUT -)",
              "                      ") +
      "         --size WxH   PNG size in pixels (default 2000 wide, the height that fits;\n"
      "                      a width alone keeps the height that fits), PDF page size in points\n"
      "         --show LIST  texts drawn, comma-separated among hierarchy, key, name,\n"
      "                      definition, comments, edge-key, edge-name\n"
      "                      (default hierarchy,key,name,edge-key,edge-name)\n"
      "         --smooth     a PNG picture drawn antialiased, as the editor's Smooth Drawing\n"
      "                      draws the window\n"
      "         options may come before or after the file names\n"
      "       tessaly --import OUT IN [--format FORMAT]\n"
      "         make a diagram from the list IN and write OUT (normally .tsy) as --export\n"
      "         does; IN is the text table .tsv writes, a table whose header row names\n"
      "         its columns among label, kind, name, definition and comments (tabs or\n"
      "         commas between cells), or an indented list (a tab or two blanks a level,\n"
      "         an optional number such as 1.2 before each name); the blobs are laid\n"
      "         out nested as the labels or the indentation say. A bad row is told on\n"
      "         standard error, naming the row, and the rest is imported; the exit\n"
      "         status is then 3\n"
      "       tessaly --export OUT --book IN [--show LIST]\n"
      "         write the model book of the diagram IN: the title page, the node tree,\n"
      "         one decomposition page for every blob that holds others, the glossary\n"
      "           OUT.pdf  one PDF with bookmarks, links and page labels, on A4 paper\n"
      "                    (Letter where the locale, LC_ALL, LC_PAPER or LANG, uses it)\n"
      "           OUT/     web pages in the folder OUT (also an existing folder, or a\n"
      "                    name without an extension): OUT/index.html and one page\n"
      "                    per decomposition\n"
      "         --show LIST  as above, for the drawings\n"
      "       tessaly --check IN\n"
      "         read the diagram IN (- for standard input) and print its problems, one a\n"
      "         line: repeated hierarchy labels, blobs of one kind overlapping without\n"
      "         nesting, edge ends free or on items that are gone, items without a name,\n"
      "         Function and Process blobs overlapping; exit status 0 when there are\n"
      "         none, 1 when there are or IN cannot be read\n"
      "       tessaly --help, tessaly -h\n"
      "       tessaly --version\n";
  return usage;
}

constexpr std::string_view kStandardStream = "-";

bool IsStandardStream(const std::string& path) { return path == kStandardStream; }

// The name a path has in messages: "-" is read or written as a stream.
std::string Named(const std::string& path, const char* stream) { return IsStandardStream(path) ? stream : path; }

struct Request {
  bool check = false;  // --check: the problems instead of a conversion
  bool showGiven = false;
  std::string out, in;
  bool import = false;  // IN is a list to make the diagram from
  const ExportFormat* format = nullptr;  // from --format
  PictureOptions picture;
  // What --size asked for, before any clamping: 0 where it gave no side, and as given.
  long long askedWidth = 0, askedHeight = 0;
  std::string askedWidthText, askedHeightText;
  bool book = false;  // --book: the model book instead of a conversion
  bool sized = false;  // --size was given
};

// The exit status of an import that left rows out.
constexpr int kSomeLeftOut = 3;

// Returns the status it was given, so a caller can report and leave in one return statement.
int Fail(const std::string& line, int status = 1) {
  std::fprintf(stderr, "tessaly: %s\n", line.c_str());
  return status;
}

int BadUsage(const std::string& line) {
  std::fprintf(stderr, "tessaly: %s\n%s", line.c_str(), Usage().c_str());
  return 2;
}

// A side's number: digits only, at least 1; a value too large for any picture is kept
// as the largest int, to be clamped (and said so) later.
std::optional<long long> ParseSide(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc::result_out_of_range) v = LLONG_MAX;
  else if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (v <= 0) return std::nullopt;
  return v;
}

bool ParseSize(const std::string& text, Request& r) {
  const auto x = text.find_first_of("xX");
  const auto w = ParseSide(std::string_view(text).substr(0, x));
  if (!w) return false;
  std::optional<long long> h;
  if (x != std::string::npos && !(h = ParseSide(std::string_view(text).substr(x + 1)))) return false;
  r.askedWidth = *w;
  r.askedHeight = h.value_or(0);  // a width alone: the height that fits
  r.askedWidthText = text.substr(0, x);
  r.askedHeightText = x == std::string::npos ? "" : text.substr(x + 1);
  r.picture.width = static_cast<int>(std::min<long long>(*w, INT_MAX));
  r.picture.height = static_cast<int>(std::min<long long>(h.value_or(0), INT_MAX));
  return true;
}

// The position of a name in this table is its index in options.show, so the order must match that
// array. The flags are cleared first, so a list replaces the defaults instead of adding to them.
// An unknown name returns false with the flags already changed.
bool ParseShow(const std::string& list, PictureOptions& options) {
  static const char* names[] = {"hierarchy", "key", "name", "definition", "comments", "edge-key", "edge-name"};
  options.show.fill(0);
  std::size_t start = 0;
  while (start <= list.size()) {
    // With no further comma this is the list's size, so the last item runs to the end and start
    // then passes the size, which ends the loop. Empty items, as in "key,,name", are skipped.
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string item = list.substr(start, comma - start);
    start = comma + 1;
    if (item.empty()) continue;
    const auto it = std::find(std::begin(names), std::end(names), item);
    if (it == std::end(names)) return false;
    options.show[static_cast<std::size_t>(it - std::begin(names))] = 1;
  }
  return true;
}

// An option's value: after "=" in the same word, or the next word.
std::optional<std::string> Value(const std::string& word, const std::string& option, int& i, int argc,
                                 char** argv) {
  // "--size=800" yields "800" and "--size=" yields an empty string, which the caller has to judge.
  // Otherwise the next word is taken and i moves onto it, so that Parse's loop does not read the
  // value again as an input.
  if (word.size() > option.size() && word[option.size()] == '=') return word.substr(option.size() + 1);
  if (word != option || i + 1 >= argc) return std::nullopt;
  return std::string(argv[++i]);
}

// Requires the exact word or an "=" after it, so "--sizes" is not taken for "--size".
bool IsOption(const std::string& word, const std::string& option) {
  return word == option || word.rfind(option + "=", 0) == 0;
}

// The options only the converter takes: any of them makes the command line its own.
constexpr const char* kConverterOptions[] = {"--export", "--import", "--format", "--size", "--show", "--book",
                                             "--smooth", "--check"};

bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

// Answers an exit status when the command line is not a conversion to run.
std::optional<int> Parse(int argc, char** argv, Request& r) {
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--check") {
      r.check = true;
    } else if (word.rfind("--check=", 0) == 0) {
      r.check = true;
      inputs.push_back(word.substr(8));
    } else if (IsHelp(word)) {
      std::fputs(Usage().c_str(), stdout);
      return 0;
    } else if (word == "--version") {
      std::printf("tessaly %s\n", VersionText());
      return 0;
    } else if (IsOption(word, "--export")) {
      const auto v = Value(word, "--export", i, argc, argv);
      if (!v || v->empty()) return BadUsage("--export needs the file to write");
      if (r.import) return BadUsage("--export and --import do not go together");
      r.out = *v;
    } else if (IsOption(word, "--import")) {
      const auto v = Value(word, "--import", i, argc, argv);
      if (!v || v->empty()) return BadUsage("--import needs the diagram file to write");
      if (!r.out.empty()) return BadUsage("--export and --import do not go together");
      r.out = *v;
      r.import = true;
    } else if (IsOption(word, "--format")) {
      const auto v = Value(word, "--format", i, argc, argv);
      if (!v || !(r.format = ExportFormatNamed(*v))) return BadUsage("--format wants " + ExportFormatNames());
    } else if (IsOption(word, "--size")) {
      const auto v = Value(word, "--size", i, argc, argv);
      if (!v || !ParseSize(*v, r)) return BadUsage("--size wants WIDTHxHEIGHT or WIDTH, such as 1600x1200");
      r.sized = true;
    } else if (word == "--book") {
      r.book = true;
    } else if (word == "--smooth") {
      r.picture.smooth = true;
    } else if (IsOption(word, "--show")) {
      const auto v = Value(word, "--show", i, argc, argv);
      if (!v || !ParseShow(*v, r.picture)) return BadUsage("--show wants names among hierarchy, key, name, definition, comments, edge-key, edge-name");
      r.showGiven = true;
    } else if (word.size() > 1 && word[0] == '-') {
      return BadUsage("unknown option " + word);
    } else {
      inputs.push_back(word);
    }
  }
  if (r.check) {
    if (!r.out.empty() || r.import || r.book) return BadUsage("--check and --export cannot be used together");
    if (r.format || r.sized || r.showGiven) return BadUsage("--check takes no --format, --size or --show");
    if (inputs.size() != 1) return BadUsage("--check needs exactly one diagram to read");
    r.in = inputs[0];
    return std::nullopt;
  }
  if (r.out.empty()) return BadUsage("--export needs the file to write");
  const char* option = r.import ? "--import" : "--export";
  if (inputs.size() != 1)
    return BadUsage(std::string(option) + (r.import ? " needs exactly one list to read" : " needs exactly one diagram to read"));
  if (r.book && r.import) return BadUsage("--book writes the book of a diagram: it goes with --export");
  if (r.book && (r.format || r.sized)) return BadUsage("--book takes no --format or --size: OUT says the form, the paper follows the locale");
  if (r.book && IsStandardStream(r.out)) return BadUsage("--book writes a .pdf file or a folder, not standard output");
  if (IsStandardStream(r.out) && !r.format) return BadUsage(std::string(option) + " - needs --format " + ExportFormatNames());
  r.in = inputs[0];
  return std::nullopt;
}

const std::string& UnknownExtension() {
  static const std::string line = ": unknown extension (use " + ExportFormatNames(ExportFormat::All, ".") + ")";
  return line;
}

// Always false, so a failing caller can set the message and return in one statement; message may
// be null.
bool Failed(std::string* message, const std::string& line) {
  if (message) *message = line;
  return false;
}

// The whole of `bytes` on standard output; false with `error` set when it does not all go.
bool WriteStandardOutput(std::string_view bytes, std::string* error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (error) *error = std::strerror(n < 0 ? errno : EIO);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes the diagram as `format` to OUT ("-": standard output). A file takes the
// content as it is made, never held whole.
bool Write(const Document& doc, const std::string& out, const ExportFormat& format, const PictureOptions& options,
           std::string* message) {
  std::string error;
  if (!IsStandardStream(out)) {
    bool made = true;
    const bool written = io::WriteFileAtomically(
        out, [&](const io::PieceSink& put) { return format.write(doc, options, put); }, &error, nullptr, &made);
    if (!made) return Failed(message, "cannot write " + out + ": the picture could not be made");
    if (!written) return Failed(message, "cannot write " + out + ": " + error);
    return true;
  }
  const std::optional<std::string> bytes = ExportBytes(format, doc, options);
  if (!bytes) return Failed(message, "cannot write standard output: the picture could not be made");
  if (!WriteStandardOutput(*bytes, &error)) return Failed(message, "cannot write standard output: " + error);
  return true;
}

// Sides asked for beyond what the format draws are drawn at its largest, and said so.
void NoteClampedSize(const Request& r, const ExportFormat& format) {
  if (!format.IsPicture()) return;
  const long long largest = format.largestSide;
  const struct {
    const char* side;
    long long asked;
    const std::string& text;
  } sides[] = {{"wide", r.askedWidth, r.askedWidthText}, {"high", r.askedHeight, r.askedHeightText}};
  for (const auto& s : sides) {
    if (s.asked <= largest) continue;
    std::fprintf(stderr, "tessaly: --size: %s is at most %lld %s %s; drawing %lld instead of %s\n", format.title,
                 largest, format.sizeUnit, s.side, largest, s.text.c_str());
  }
}

// The bytes of IN, "-" reading standard input, as far as anything in it can be kept.
bool ReadInput(const std::string& in, std::string& bytes, std::string* message) {
  std::string error;
  if (!IsStandardStream(in)) {
    // A special file or one larger than any list could be is refused before reading.
    switch (io::ReadFileContent(in, bytes, &error)) {
      case io::ReadResult::Read: return true;
      case io::ReadResult::Refused: return Failed(message, error);
      case io::ReadResult::Failed: return Failed(message, "cannot read " + in + ": " + error);
    }
  }
  if (::isatty(STDIN_FILENO))
    return Failed(message, "cannot read standard input: it is a terminal (pipe a list into it or name the file)");
  if (!io::ReadStreamBytes(STDIN_FILENO, bytes, &error)) return Failed(message, "cannot read standard input: " + error);
  return true;
}

// The diagram IN, "-" reading standard input.
bool Read(Document& doc, const std::string& in, std::string* message) {
  std::string error;
  io::ReadNotes notes;
  const std::string name = Named(in, "standard input");
  io::LoadResult result;
  if (IsStandardStream(in)) {
    // Nothing would tell a user typing at the terminal that the diagram is awaited.
    if (::isatty(STDIN_FILENO))
      return Failed(message, "cannot read standard input: it is a terminal (pipe a diagram into it or name the file)");
    std::string bytes;
    if (!io::ReadStreamBytes(STDIN_FILENO, bytes, &error)) return Failed(message, "cannot read standard input: " + error);
    result = io::LoadDiagramBytes(doc, bytes, &error, &notes);
  } else {
    result = io::LoadDiagramFile(doc, in, &error, &notes);
  }
  // A refusal names the file itself; running out of memory reads as it does anywhere else.
  if (result == io::LoadResult::Refused) return Failed(message, error);
  if (result == io::LoadResult::OutOfMemory) return Failed(message, name + ": not enough memory to read the diagram");
  if (result != io::LoadResult::Loaded) return Failed(message, "cannot read " + name + ": " + error);
  for (const std::string& line : notes.Lines()) std::fprintf(stderr, "tessaly: %s: %s\n", name.c_str(), line.c_str());
  return true;
}

// The diagram made from the list IN; its bad rows are told, one line each. Answers
// the exit status when the import goes no further.
std::optional<int> Import(Document& doc, const std::string& in, bool& leftOut) {
  std::string bytes, message;
  if (!ReadInput(in, bytes, &message)) return Fail(message);
  const std::string name = Named(in, "standard input");
  const io::ImportedList list = io::ImportedList::Read(bytes, doc.LogFont, &platform::MeasureFont);
  if (!list.Refusal().empty()) return Fail("cannot import " + name + ": " + list.Refusal());
  for (const std::string& line : list.Notes()) std::fprintf(stderr, "tessaly: %s: %s\n", name.c_str(), line.c_str());
  for (const std::string& line : list.Problems()) std::fprintf(stderr, "tessaly: %s: %s\n", name.c_str(), line.c_str());
  leftOut = !list.Problems().empty();
  list.Fill(doc);
  return std::nullopt;
}

}  // namespace

const char* UsageText() { return Usage().c_str(); }

const char* VersionText() {
#ifdef TESSALY_VERSION
  return TESSALY_VERSION;
#else
  return "(unknown)";
#endif
}

bool IsConverterCall(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (IsHelp(word) || word == "--version") return true;
    for (const char* option : kConverterOptions)
      if (IsOption(word, option)) return true;
  }
  return false;
}

bool WriteConversion(const Document& doc, const std::string& out, const PictureOptions& options,
                     std::string* message) {
  const ExportFormat* format = ExportFormatOfPath(out);
  if (!format) return Failed(message, "cannot write " + out + UnknownExtension());
  return Write(doc, out, *format, options, message);
}

namespace {

// Output is flushed first: only what the process holds in memory is left behind.
int Leave(int status, Leaving leaving) {
  if (leaving == Leaving::AtOnce) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

// Saves in place that a kill cut short are put right before anything else is read.
void TellRepairs() {
  for (const std::string& line : io::RepairInterruptedSaves(io::RecoveryFolder()))
    std::fprintf(stderr, "tessaly: %s\n", line.c_str());
}

}  // namespace

namespace {

// The model book of IN, as OUT names it.
int RunBook(const Request& r, Leaving leaving) {
  if (!book::FormOf(r.out)) return Fail("cannot write " + r.out + ": a book is written as a .pdf file or into a folder");
  TellRepairs();
  std::string stage = Named(r.in, "standard input") + ": not enough memory to read the diagram";
  try {
    Document doc;
    std::string message;
    if (!Read(doc, r.in, &message)) return Leave(Fail(message), leaving);
    stage = r.out + ": not enough memory to write the book";
    book::Options options = book::OptionsFor(IsStandardStream(r.in) ? std::string() : r.in, IsStandardStream(r.in));
    if (IsStandardStream(r.in)) options.title = "standard input";
    options.show = r.picture.show;
    if (!book::WriteBook(doc, r.out, options, &message)) return Leave(Fail(message), leaving);
    return Leave(0, leaving);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "tessaly: %s\n", stage.c_str());
    return 1;
  }
}

// The problems, one a line as the editor's panel shows them, in UTF-8.
int RunCheck(const Request& r, Leaving leaving) {
  TellRepairs();
  const std::string stage = Named(r.in, "standard input") + ": not enough memory to check the diagram";
  try {
    Document doc;
    std::string message;
    if (!Read(doc, r.in, &message)) return Leave(Fail(message), leaving);
    TDiagramCheck check(doc);
    check.Rebuild();
    std::string lines;
    for (std::size_t i = 0; i < check.Count(); ++i) lines += platform::Utf8OfBytes(check.At(i).text) + "\n";
    std::string error;
    if (!WriteStandardOutput(lines, &error)) return Leave(Fail("cannot write standard output: " + error), leaving);
    return Leave(check.Count() == 0 ? 0 : 1, leaving);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "tessaly: %s\n", stage.c_str());
    return 1;
  }
}

}  // namespace

int RunConverter(int argc, char** argv, Leaving leaving) {
  Request r;
  if (const auto status = Parse(argc, argv, r)) return *status;
  if (r.check) return RunCheck(r, leaving);
  if (r.book) return RunBook(r, leaving);
  // The format is known before the reading, so that a mistyped name costs nothing.
  const ExportFormat* format = r.format ? r.format : ExportFormatOfPath(r.out);
  if (!format) return Fail("cannot write " + r.out + UnknownExtension());
  // A binary picture is not shown on a terminal: its bytes would only garble the screen.
  if (IsStandardStream(r.out) && format->binary && ::isatty(STDOUT_FILENO))
    return Fail("cannot write standard output: it is a terminal (redirect it to a file or a program)");
  NoteClampedSize(r, *format);
  TellRepairs();
  // Running out of memory is one line and a failure, the output as it was; the line is
  // made beforehand, since saying it must not need more memory.
  std::string stage = Named(r.in, "standard input") +
                      (r.import ? ": not enough memory to import the list" : ": not enough memory to read the diagram");
  const std::string writing = Named(r.out, "standard output") + ": not enough memory to write it";
  try {
    Document doc;
    std::string message;
    bool leftOut = false;
    {
      // A process that leaves at once has the heap to itself: its fresh memory is mapped
      // in beside the reading.
      std::optional<HeapWarmer> warmer;
      if (leaving == Leaving::AtOnce) warmer.emplace();
      if (r.import) {
        if (const auto status = Import(doc, r.in, leftOut)) return Leave(*status, leaving);
      } else if (!Read(doc, r.in, &message)) {
        return Leave(Fail(message), leaving);
      }
    }
    stage = writing;
    if (!Write(doc, r.out, *format, r.picture, &message)) return Leave(Fail(message), leaving);
    return Leave(leftOut ? kSomeLeftOut : 0, leaving);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "tessaly: %s\n", stage.c_str());
    return 1;
  }
}

}  // namespace tessaly
