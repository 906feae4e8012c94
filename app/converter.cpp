#include "app/converter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "io/atomic_file.h"
#include "io/diagram_file.h"
#include "io/in_place_save.h"
#include "io/state_folder.h"
#include "io/text_table.h"
#include "render/export_picture.h"

namespace tessaly {

namespace {

using render::ExportPicture;
using render::PictureOptions;

constexpr const char* kUsage =
    "usage: tessaly [FILE]\n"
    "         open the editor, reading the diagram FILE when given\n"
    "       tessaly --export OUT IN [--size WxH] [--show LIST]\n"
    "       tessaly --export=OUT IN [--size WxH] [--show LIST]\n"
    "         read the diagram IN and write OUT, by its extension:\n"
    "           .tsy  the diagram file, as Save writes it\n"
    "           .tsv  the tab-separated text table of every blob and edge\n"
    "           .png, .svg, .pdf  a picture of the whole diagram\n"
    "         --size WxH   PNG size in pixels (default 2000 wide, the height that fits;\n"
    "                      a width alone keeps the height that fits), PDF page size in points\n"
    "         --show LIST  texts drawn, comma-separated among hierarchy, key, name,\n"
    "                      definition, comments, edge-key, edge-name\n"
    "                      (default hierarchy,key,name,edge-key,edge-name)\n"
    "       tessaly --help\n"
    "       tessaly --version\n";

struct Request {
  std::string out, in;
  PictureOptions picture;
};

int Fail(const std::string& line, int status = 1) {
  std::fprintf(stderr, "tessaly: %s\n", line.c_str());
  return status;
}

int BadUsage(const std::string& line) {
  std::fprintf(stderr, "tessaly: %s\n%s", line.c_str(), kUsage);
  return 2;
}

std::string Extension(const std::string& path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

bool ParseSize(const std::string& text, PictureOptions& options) {
  int w = 0, h = 0;
  char x = 0, rest = 0;
  const int n = std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest);
  if (n == 1 && w > 0) h = 0;  // a width alone: the height that fits
  else if (n != 3 || (x != 'x' && x != 'X') || w <= 0 || h <= 0) return false;
  options.width = w;
  options.height = h;
  return true;
}

bool ParseShow(const std::string& list, PictureOptions& options) {
  static const char* names[] = {"hierarchy", "key", "name", "definition", "comments", "edge-key", "edge-name"};
  options.show.fill(0);
  std::size_t start = 0;
  while (start <= list.size()) {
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
  if (word.size() > option.size() && word[option.size()] == '=') return word.substr(option.size() + 1);
  if (word != option || i + 1 >= argc) return std::nullopt;
  return std::string(argv[++i]);
}

bool IsOption(const std::string& word, const std::string& option) {
  return word == option || word.rfind(option + "=", 0) == 0;
}

// Answers an exit status when the command line is not a conversion to run.
std::optional<int> Parse(int argc, char** argv, Request& r) {
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--help" || word == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (IsOption(word, "--export")) {
      const auto v = Value(word, "--export", i, argc, argv);
      if (!v || v->empty()) return BadUsage("--export needs the file to write");
      r.out = *v;
    } else if (IsOption(word, "--size")) {
      const auto v = Value(word, "--size", i, argc, argv);
      if (!v || !ParseSize(*v, r.picture)) return BadUsage("--size wants WIDTHxHEIGHT or WIDTH, such as 1600x1200");
    } else if (IsOption(word, "--show")) {
      const auto v = Value(word, "--show", i, argc, argv);
      if (!v || !ParseShow(*v, r.picture)) return BadUsage("--show wants names among hierarchy, key, name, definition, comments, edge-key, edge-name");
    } else if (word.size() > 1 && word[0] == '-' && word != "-") {
      return BadUsage("unknown option " + word);
    } else {
      inputs.push_back(word);
    }
  }
  if (r.out.empty()) return BadUsage("--export needs the file to write");
  if (inputs.size() != 1) return BadUsage("--export needs exactly one diagram to read");
  r.in = inputs[0];
  return std::nullopt;
}

bool KnownExtension(const std::string& ext) {
  return ext == ".tsy" || ext == ".tsv" || ext == ".png" || ext == ".svg" || ext == ".pdf";
}

bool Failed(std::string* message, const std::string& line) {
  if (message) *message = line;
  return false;
}

}  // namespace

const char* UsageText() { return kUsage; }

bool WriteConversion(const Document& doc, const std::string& out, const PictureOptions& options,
                     std::string* message) {
  const std::string ext = Extension(out);
  if (!KnownExtension(ext))
    return Failed(message, "cannot write " + out + ": unknown extension (use .tsy, .tsv, .png, .svg or .pdf)");
  std::string error;
  bool written = false;
  if (ext == ".tsy")
    written = io::WriteFileAtomically(out, io::DiagramText(doc), &error);
  else if (ext == ".tsv")
    written = io::WriteFileAtomically(out, io::DiagramTable(doc), &error);
  else
    written = ExportPicture(doc, out, options, &error);
  if (!written) {
    // A picture's error names the file already.
    if (error.rfind(out + ": ", 0) == 0) error.erase(0, out.size() + 2);
    return Failed(message, "cannot write " + out + ": " + error);
  }
  return true;
}

namespace {

// Saves in place that a kill cut short are put right before anything else is read.
void TellRepairs() {
  for (const std::string& line : io::RepairInterruptedSaves(io::RecoveryFolder()))
    std::fprintf(stderr, "tessaly: %s\n", line.c_str());
}

int Convert(const Request& r, std::string& stage) {
  Document doc;
  std::string error;
  std::size_t notKept = 0;
  stage = r.in + ": not enough memory to read the diagram";
  switch (io::LoadDiagramFile(doc, r.in, &error, &notKept)) {
    case io::LoadResult::Loaded: break;
    case io::LoadResult::Refused: return Fail(error);
    case io::LoadResult::OutOfMemory: return Fail(stage);
    default: return Fail("cannot read " + r.in + ": " + error);
  }
  if (notKept != 0) std::fprintf(stderr, "tessaly: %s: %s\n", r.in.c_str(), io::NotKeptMessage(notKept).c_str());
  stage = r.out + ": not enough memory to write it";
  if (!WriteConversion(doc, r.out, r.picture, &error)) return Fail(error);
  return 0;
}

}  // namespace

int RunConverter(int argc, char** argv) {
  Request r;
  if (const auto status = Parse(argc, argv, r)) return *status;
  // The extension is checked before the reading, so that a mistyped name costs nothing.
  if (!KnownExtension(Extension(r.out)))
    return Fail("cannot write " + r.out + ": unknown extension (use .tsy, .tsv, .png, .svg or .pdf)");
  TellRepairs();
  // Running out of memory is one line and a failure, the output as it was; the stage
  // is set beforehand, since saying it must not need more memory.
  std::string stage;
  stage.reserve(r.in.size() + r.out.size() + 64);
  try {
    return Convert(r, stage);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "tessaly: %s\n", stage.c_str());
    return 1;
  }
}

}  // namespace tessaly
