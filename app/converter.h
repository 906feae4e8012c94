#pragma once
// The command-line converter: `tessaly --export OUT IN` (or `--export=OUT`) reads the
// diagram IN as Open does and writes OUT by its extension (.tsy as Save writes it,
// .tsv the text table, .png/.svg/.pdf a picture), with no window system. "-" as IN
// reads standard input, as OUT writes standard output. Options, before or after the
// file names: `--format FORMAT` (tsy, tsv, png, svg, pdf: whatever OUT ends in; needed
// with OUT "-"), `--size WxH` (PNG pixels, PDF page points) and `--show LIST`
// (comma-separated among hierarchy, key, name, definition, comments, edge-key,
// edge-name). `tessaly --export OUT --book IN` writes the model book instead (app/book.h):
// OUT.pdf one PDF, a folder (or OUT/) web pages. `tessaly --check IN` prints the
// diagram's modelling problems, one a line (exit status 0 for none, 1 for some).
// `tessaly --help` (or -h) prints the usage, `tessaly --version` the version. Errors go
// to standard error as one line naming the path.
#include <string>

#include "app/export_picture.h"
#include "model/document.h"

namespace tessaly {

// Whether the command line is the converter's rather than the editor's: it holds one of
// the converter's options, --help, -h or --version.
bool IsConverterCall(int argc, char** argv);

// How a conversion ends: returning its status, the diagram and the font system taken
// apart; or leaving the process at once with it, since the system takes back all the
// process holds anyway (the program's own converter in a Release build).
enum class Leaving { WithTeardown, AtOnce };

// argv[0] is the program; answers the exit status (0 done, 1 failed or problems found by
// --check, 2 bad usage, 3 an import that left rows of its list out).
int RunConverter(int argc, char** argv, Leaving leaving = Leaving::WithTeardown);

// Writes the diagram to OUT by its extension, exactly as `--export OUT` does; the
// editor's Export command writes through it too. On failure OUT is left as it was and
// `message` says what went wrong, naming OUT ("cannot write OUT: why").
bool WriteConversion(const Document& doc, const std::string& out, const PictureOptions& options,
                     std::string* message);

// The command line's usage, as `--help` prints it.
const char* UsageText();
// The program's version, as `--version` prints it after the program's name.
const char* VersionText();

}  // namespace tessaly
