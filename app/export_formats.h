#pragma once
// The formats the program exports, one row each: the name --format takes (and the
// file's extension without its dot), what messages call a file of it, what the usage
// says of it, the Export dialog's filter, and its writer. The converter's options,
// usage and messages and the Export dialog's choices all come from these rows.
//
// Adding a format is adding a row and its writer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/export_picture.h"
#include "model/document.h"
#include "platform/backend.h"
#include "platform/surfaces.h"

namespace tessaly {

struct ExportFormat {
  const char* name;   // "png"
  const char* title;  // "a PNG"
  const char* usage;  // "a picture of the whole diagram": rows in a row saying the same share a line
  // The Export dialog's filter, "PNG picture (*.png)"; null when the dialog does not
  // offer it (the diagram file itself, which Save writes).
  const char* filter;
  bool binary;          // bytes that would garble a terminal
  int largestSide;      // a picture's largest side in `sizeUnit`; 0 for a text
  const char* sizeUnit;  // "pixels"
  std::size_t bytesPerItem;  // room taken at once when the content is held whole
  // Hands the diagram as the format to `put` piece by piece; false when it cannot be made.
  bool (*write)(const Document& doc, const PictureOptions& options, const platform::ByteSink& put);

  bool IsPicture() const { return largestSide > 0; }
  enum Which { All, Pictures };
};

// In the order the usage and the messages list them.
const std::vector<ExportFormat>& ExportFormats();
// By --format's name, in any case; null when no row has it.
const ExportFormat* ExportFormatNamed(std::string_view name);
// By the extension of the file name, in any case; a name that is only an extension
// (".png") counts.
const ExportFormat* ExportFormatOfPath(const std::string& path);
// The names joined for a message: "tsy, tsv, png, svg or pdf", each after `prefix`.
std::string ExportFormatNames(ExportFormat::Which which = ExportFormat::All, const char* prefix = "");
// The usage's lines of the formats, each indented by `indent`.
std::string ExportFormatUsage(const char* indent);
// The Export dialog's choices: the pictures first, the first one proposed, then the texts.
std::vector<platform::FileFilter> ExportFilters();
// The whole content of the format at once; nothing when it cannot be made.
std::optional<std::string> ExportBytes(const ExportFormat& format, const Document& doc, const PictureOptions& options);

}  // namespace tessaly
