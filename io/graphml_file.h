#pragma once
// The diagram as GraphML: every blob a node, a blob's children in a graph inside its
// node, every edge between the nodes of the blobs its ends are attached to. Keys carry
// each item's texts and geometry for any GraphML reader; the yFiles graphics extension
// (shape nodes, group nodes, Bezier edges) lays the graph out as drawn for editors that
// read it. An end attached to no blob (free, or lying on another edge) ends at a node
// of its own, of kind "point", where the end is.
#include <array>
#include <string>

#include "model/document.h"

namespace io {

std::string GraphmlText(const Document& doc, const std::array<int16, 7>& show = display::Defaults);

}  // namespace io
