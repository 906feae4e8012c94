#pragma once
// The tab-separated text table other programs get: one line per blob or edge, texts in
// double quotes without escaping, carriage returns removed (a line break inside a
// definition becomes a line feed alone). Lines are returned without their line end.
#include <string>

#include "model/document.h"

namespace io {

// "Blob (" kind ")" TAB level TAB "hierarchy label" TAB "name" TAB "definition" TAB "comments"
std::string BlobTableLine(const TBlob& blob);
// "Edge (" style ")" TAB key TAB "start -> end" TAB "name" TAB "definition" TAB "comments"
std::string EdgeTableLine(const TEdge& edge);

// Removes carriage returns in the way the drawing does: after a removed one the next
// two characters are not looked at, so a last character, the second of two in a row
// and the one of a second CR LF straight after a first stay.
void Strip13(std::string& text);

// Every Function blob, every Process blob, then every edge, each line ending in "\n".
std::string DiagramTable(const Document& doc);

}  // namespace io
