/*
 * Keeps one table of the formats a diagram can be exported to, and derives from it the format
 * lookups, usage text, file dialog filters and export bytes. A name or path is first resolved to a
 * table entry, whose write function then produces the output piece by piece through a byte sink.
 * The small adapters give the text writers the same signature as the picture writers, so callers
 * need no case for each format.
 */
#include "app/export_formats.h"

#include <algorithm>
#include <cctype>

#include "io/diagram_file.h"
#include "io/drawio_file.h"
#include "io/graphml_file.h"
#include "io/text_table.h"

namespace tessaly {

namespace {

bool WriteDiagramFile(const Document& doc, const PictureOptions&, const platform::ByteSink& put) {
  return io::WriteDiagramText(doc, put);
}

bool WriteTextTable(const Document& doc, const PictureOptions&, const platform::ByteSink& put) {
  return put(io::DiagramTable(doc));
}

bool WriteDrawio(const Document& doc, const PictureOptions& options, const platform::ByteSink& put) {
  return put(io::DrawioText(doc, options.show));
}

bool WriteGraphml(const Document& doc, const PictureOptions& options, const platform::ByteSink& put) {
  return put(io::GraphmlText(doc, options.show));
}

constexpr const char* kPicture = "a picture of the whole diagram";

}  // namespace

// Built on the first call and never changed after, so pointers to its entries stay valid. The
// order matters: it is the order of the names, usage lines and filters.
const std::vector<ExportFormat>& ExportFormats() {
  // SVG: room for the usual few hundred bytes an item, taken at once; growing by doubling
  // would hold the old and the new copy together at the end.
  static const std::vector<ExportFormat> formats{
      {"tsy", "a diagram", "the diagram file, as Save writes it", nullptr, false, 0, "", 0, WriteDiagramFile},
      {"tsv", "a text table", "the tab-separated text table of every blob and edge", "Tab-separated text (*.tsv)",
       false, 0, "", 0, WriteTextTable},
      {"png", "a PNG", kPicture, "PNG picture (*.png)", true, kLargestPngSide, "pixels", 0, WritePng},
      {"svg", "an SVG", kPicture, "SVG picture (*.svg)", false, kLargestSvgSide, "units", 512, WriteSvg},
      {"pdf", "a PDF page", kPicture, "PDF document (*.pdf)", true, kLargestPdfSide, "points", 0, WritePdf},
      {"drawio", "a draw.io diagram", "the diagram for draw.io and diagrams.net (uncompressed XML)",
       "Diagram for other editors (*.drawio)", false, 0, "", 0, WriteDrawio},
      {"graphml", "a GraphML graph", "GraphML, nested as the blobs are, laid out for yEd", "GraphML graph (*.graphml)",
       false, 0, "", 0, WriteGraphml},
  };
  return formats;
}

const ExportFormat* ExportFormatNamed(std::string_view name) {
  std::string lower(name);
  // Only the argument is lowered, so names in the table must be lower case. The unsigned char
  // parameter keeps bytes above 127 from reaching tolower as negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const ExportFormat& f : ExportFormats())
    if (lower == f.name) return &f;
  return nullptr;
}

const ExportFormat* ExportFormatOfPath(const std::string& path) {
  // Cutting the folders off first keeps a dot in a folder name from counting: "a.b/out" has no
  // format. Without a slash, rfind gives npos, and adding 1 wraps to 0, the whole path.
  const std::string name = path.substr(path.rfind('/') + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return nullptr;
  return ExportFormatNamed(std::string_view(name).substr(dot + 1));
}

std::string ExportFormatNames(ExportFormat::Which which, const char* prefix) {
  std::vector<std::string> names;
  for (const ExportFormat& f : ExportFormats())
    if (which == ExportFormat::All || f.IsPicture()) names.push_back(prefix + std::string(f.name));
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With All and the prefix ".", the text ends ".pdf, .drawio or .graphml".
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

std::string ExportFormatUsage(const char* indent) {
  std::string text;
  const auto& formats = ExportFormats();
  for (std::size_t i = 0; i < formats.size();) {
    std::string names = std::string(".") + formats[i].name;
    std::size_t j = i + 1;
    // Only neighbours with equal usage text share a line, as png, svg and pdf do, so such entries
    // must stay adjacent in the table.
    for (; j < formats.size() && std::string_view(formats[j].usage) == formats[i].usage; ++j)
      names += std::string(", .") + formats[j].name;
    text += indent + names + "  " + formats[i].usage + "\n";
    i = j;
  }
  return text;
}

std::vector<platform::FileFilter> ExportFilters() {
  std::vector<platform::FileFilter> filters;
  // Picture formats come first, then the rest; tsy has no filter and is left out.
  for (bool pictures : {true, false})
    for (const ExportFormat& f : ExportFormats())
      if (f.filter && f.IsPicture() == pictures) filters.push_back({f.filter, std::string(".") + f.name});
  return filters;
}

std::optional<std::string> ExportBytes(const ExportFormat& format, const Document& doc, const PictureOptions& options) {
  std::string bytes;
  if (format.bytesPerItem > 0) {
    // Pages never written cost nothing.
    const std::size_t items = doc.FuncList.count() + doc.ProcList.count() + doc.EdgeList.count();
    // For svg, 1000 items reserve 512,000 + 1,048,576 bytes. The 256 MiB cap limits only this
    // reservation; the string can still grow past it.
    bytes.reserve(std::min<std::size_t>(items * format.bytesPerItem + (1 << 20), std::size_t{1} << 28));
  }
  const bool made = format.write(doc, options, [&bytes](std::string_view piece) {
    bytes.append(piece);
    return true;
  });
  // A failed write drops the partial bytes.
  if (!made) return std::nullopt;
  return bytes;
}

}  // namespace tessaly
