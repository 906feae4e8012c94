#pragma once
// The command-line converter: `tessaly --export OUT IN` (or `--export=OUT`) reads the
// diagram IN as Open does and writes OUT by its extension (.tsy as Save writes it,
// .tsv the text table, .png/.svg/.pdf a picture), with no window system. Options:
// `--size WxH` (PNG pixels, PDF page points) and `--show LIST` (comma-separated among
// hierarchy, key, name, definition, comments, edge-key, edge-name). `tessaly --help`
// prints the usage. Errors go to standard error as one line naming the path.
namespace tessaly {

// argv[0] is the program; answers the exit status (0 done, 1 failed, 2 bad usage).
int RunConverter(int argc, char** argv);

}  // namespace tessaly
