#pragma once
// The model book: the whole model as one navigable PDF or as web pages in a folder.
// A title page (the file's name and date, what it holds, the whole diagram), the node
// tree of both hierarchies, one decomposition page for every blob that holds other
// blobs, and a glossary of every blob and edge. The command line (`--book`) and the
// editor's File > Export Model Book write it through WriteBook.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/book_plan.h"
#include "model/document.h"
#include "platform/surfaces.h"

namespace tessaly::book {

enum class Paper { A4, Letter };
// The paper the user's locale prints on: the first of LC_ALL, LC_PAPER and LANG that is
// set names the locale (as POSIX takes them); Letter where that locale's paper is
// Letter (by the system's locale data, or, where that locale is not installed, by its
// territory: the Americas that use it and the Philippines), A4 everywhere else.
Paper PaperOfLocale();
Paper PaperOfLocaleName(const std::string& name);  // "en_US.UTF-8", "de_DE", "C"

enum class Form { Pdf, Web };
// What OUT asks for: a name ending in .pdf (any case) one PDF; a folder, a name ending
// in "/" or a name without an extension web pages; anything else nothing.
std::optional<Form> FormOf(const std::string& out);

struct Options {
  std::array<int16, 7> show = display::Defaults;  // what the drawings show, as the window's options
  std::string title;  // the diagram's file name
  std::string date;   // the diagram's date as shown
  Paper paper = Paper::A4;
  // Told how far the writing has come (done of total); answering false stops it, and
  // nothing is written.
  std::function<bool(std::size_t done, std::size_t total)> progress;
};

// The options for a diagram read from `path`: its file name and its modification time
// (the time now where it has none or `changed` says it differs from the file), the
// locale's paper.
Options OptionsFor(const std::string& path, bool changed);

// Writes the book to OUT by FormOf(OUT). A PDF is replaced as saving replaces a file; a
// folder of web pages is made aside and put in place whole, replacing a folder that
// holds only an earlier book (or nothing): on any failure OUT stays as it was. False
// with `message` naming OUT when it cannot be written, or was stopped.
bool WriteBook(const Document& doc, const std::string& out, const Options& options, std::string* message);

// The PDF handed to `put` piece by piece as it is made; false when it was stopped or a
// piece was refused.
bool PdfBook(const Document& doc, const Plan& plan, const Options& options, const platform::ByteSink& put);
// The web pages' files by name, made in memory; empty when stopped.
struct WebFile {
  std::string name;
  std::string bytes;
};
std::vector<WebFile> WebBook(const Document& doc, const Plan& plan, const Options& options);

// Texts both forms show.
// "3 Functions, 1 Process, 4 Edges".
std::string CountsText(const Document& doc);
// A blob as the tree lists it: "1.2  Budget".
std::string EntryTitle(const BlobEntry& entry);
const char* KindName(const BlobEntry& entry);  // "Function", "Process"
// A kind's top node in the tree and the title of its part: "Functions", "Processes".
const char* HierarchyName(bool function);
// An edge as the glossary names it: "<7> flow".
std::string EdgeTitle(const TEdge& edge);

// The page name of the whole book's beginning, the tree, the glossary, each part of
// the tree.
inline constexpr const char* kTitlePlace = "title";
inline constexpr const char* kTreePlace = "tree";
inline constexpr const char* kGlossaryPlace = "glossary";
inline const char* TreePartPlace(bool function) { return function ? "tree-functions" : "tree-processes"; }

}  // namespace tessaly::book
