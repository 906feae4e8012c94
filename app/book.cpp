/*
 * Decides what kind of book an output name asks for, gathers its title, date and paper, and writes
 * it. WriteBook settles the form first, then builds one plan from the document and hands it to
 * either the PDF or the web writer, whose output goes through the atomic file or folder writer.
 * Failures come back as false with a line of text in the caller's message. The small text helpers
 * give titles and counts one wording.
 */
#include "app/book.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>

#include "io/atomic_file.h"
#include "io/atomic_folder.h"

namespace tessaly::book {
namespace {

// The territories whose locales print on Letter, in the system's locale data.
constexpr const char* kLetterTerritories[] = {"US", "CA", "MX", "PH", "CL", "CO", "VE", "CR",
                                              "GT", "SV", "PA", "NI", "PR", "BO"};

std::string Lower(std::string s) {
  // The lambda takes unsigned char because std::tolower is undefined for negative char values,
  // which accented bytes can be.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The files a web book writes: an earlier book in a folder may be replaced, nothing else.
bool BookFileName(std::string_view name) {
  if (name == "index.html" || name == "glossary.html" || name == "tessaly-book.css") return true;
  // Seven characters is the shortest page name, as in "f1.html".
  if (name.size() < 7 || (name[0] != 'f' && name[0] != 'p') || name.substr(name.size() - 5) != ".html") return false;
  // Drops the leading letter and the five characters of ".html": "f12.html" has 8 characters, so 2
  // are kept, "12".
  const std::string_view rest = name.substr(1, name.size() - 6);
  return !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == 'm' || c == '-'; });
}

// Returns false so that callers can report and leave in one statement; a null message discards the
// text.
bool Failed(std::string* message, const std::string& line) {
  if (message) *message = line;
  return false;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

Paper PaperOfLocaleName(const std::string& name) {
  // The plain locales name no territory, so they are settled before the system's locale data is
  // asked.
  if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return Paper::A4;
  // For this item nl_langinfo_l returns the number itself in the pointer's place, hence the cast
  // to an integer; it is read before the locale is freed.
  if (locale_t loc = ::newlocale(LC_PAPER_MASK, name.c_str(), static_cast<locale_t>(0))) {
    // The locale's own paper, in millimetres: Letter is 216 by 279.
    const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(::nl_langinfo_l(_NL_PAPER_HEIGHT, loc)));
    ::freelocale(loc);
    return height == 279 ? Paper::Letter : Paper::A4;
  }
  const auto underscore = name.find('_');
  if (underscore == std::string::npos) return Paper::A4;
  // "en_US.UTF-8" has its underscore at 2 and the dot at 5, so 5 - 2 - 1 = 2 characters give "US".
  // With no "." or "@" the count becomes huge and substr stops at the end of the name.
  const std::string territory = name.substr(underscore + 1, name.find_first_of(".@", underscore) - underscore - 1);
  for (const char* t : kLetterTerritories)
    if (territory == t) return Paper::Letter;
  return Paper::A4;
}

Paper PaperOfLocale() {
  // A variable set to an empty string counts as unset, and the next one is tried.
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"})
    if (const char* value = std::getenv(variable); value && *value) return PaperOfLocaleName(value);
  return Paper::A4;
}

std::optional<Form> FormOf(const std::string& out) {
  if (out.empty()) return std::nullopt;
  if (out.back() == '/') return Form::Web;
  std::error_code ec;
  // Asked before the extension is looked at, so an existing folder named "model.pdf" gets web
  // pages.
  if (std::filesystem::is_directory(out, ec)) return Form::Web;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  const std::string name = out.substr(out.rfind('/') + 1);
  const auto dot = name.rfind('.');
  // A leading dot starts a hidden name, not an extension, so ".pdf" alone means a folder.
  if (dot == std::string::npos || dot == 0) return Form::Web;
  if (Lower(name.substr(dot)) == ".pdf") return Form::Pdf;
  return std::nullopt;
}

Options OptionsFor(const std::string& path, bool changed) {
  Options o;
  o.title = path.empty() ? std::string(kUntitled) : std::filesystem::path(path).filename().string();
  // A path ending in a slash has an empty filename part; the whole path then serves as title.
  if (o.title.empty()) o.title = path;
  std::time_t when = std::time(nullptr);
  struct stat st {};
  // The current time stays in place unless the file is unchanged and stat succeeds.
  if (!changed && !path.empty() && ::stat(path.c_str(), &st) == 0) when = st.st_mtime;
  std::tm local{};
  ::localtime_r(&when, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  o.date = text;
  o.paper = PaperOfLocale();
  return o;
}

std::string CountsText(const Document& doc) {
  return Plural(doc.FuncList.count(), "Function", "Functions") + ", " +
         Plural(doc.ProcList.count(), "Process", "Processes") + ", " + Plural(doc.EdgeList.count(), "Edge", "Edges");
}

std::string EntryTitle(const BlobEntry& entry) { return entry.label + "  " + entry.blob->Name().str(); }
const char* KindName(const BlobEntry& entry) { return entry.function ? "Function" : "Process"; }
const char* HierarchyName(bool function) { return function ? "Functions" : "Processes"; }

// Gives "<7> flow" with both parts, "<7>" or "flow" with one; the blank is added only after a key.
std::string EdgeTitle(const TEdge& edge) {
  std::string title;
  if (!edge.Key().empty()) title = "<" + edge.Key().str() + ">";
  if (!edge.Name().empty()) title += (title.empty() ? "" : " ") + edge.Name().str();
  return title.empty() ? "(no key)" : title;
}

bool WriteBook(const Document& doc, const std::string& out, const Options& given, std::string* message) {
  const auto form = FormOf(out);
  if (!form) return Failed(message, "cannot write " + out + ": a book is written as a .pdf file or into a folder");
  // A stop asked for by the user reads as such, not as a failure to make the book.
  bool stopped = false;
  // A copy, so that its progress callback can be wrapped while the caller's options stay as they
  // are. The wrapper notes a refusal in `stopped` and passes the same answer on.
  Options options = given;
  if (given.progress)
    options.progress = [&](std::size_t done, std::size_t total) { return !(stopped = !given.progress(done, total)); };
  const std::string what = *form == Form::Pdf ? "the PDF book" : "the web pages";
  try {
    // The plan points at the document's own blobs and edges, so the document must not change until
    // the book is written.
    const Plan plan = MakePlan(doc);
    std::string why;
    if (*form == Form::Pdf) {
      // Separates a book that could not be made from a file that could not be written, as each has
      // its own message.
      bool produced = true;
      const bool written = io::WriteFileAtomically(
          out, [&](const io::PieceSink& put) { return PdfBook(doc, plan, options, put); }, &why, nullptr, &produced);
      // Tested first, because a stop also makes PdfBook return false and would otherwise read as a
      // failure.
      if (stopped) return Failed(message, out + ": stopped; nothing was written");
      if (!produced) return Failed(message, "cannot write " + out + ": " + what + " could not be made");
      if (!written) return Failed(message, "cannot write " + out + ": " + why);
      return true;
    }
    const std::vector<WebFile> files = WebBook(doc, plan, options);
    if (stopped) return Failed(message, out + ": stopped; nothing was written");
    if (files.empty()) return Failed(message, "cannot write " + out + ": " + what + " could not be made");
    std::vector<io::FolderFile> folder;
    folder.reserve(files.size());
    for (const WebFile& f : files) folder.push_back({f.name, f.bytes});
    // BookFileName tells the folder writer which existing files may be replaced.
    if (!io::WriteFolderAtomically(out, folder, BookFileName, &why)) return Failed(message, "cannot write " + out + ": " + why);
    return true;
  } catch (const std::bad_alloc&) {
    // Only memory exhaustion is turned into a message here; other exceptions pass on to the
    // caller.
    return Failed(message, out + ": not enough memory to write " + what);
  }
}

}  // namespace tessaly::book
