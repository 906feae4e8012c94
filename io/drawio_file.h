#pragma once
// The diagram as the uncompressed XML other diagram editors open (an mxfile holding one
// diagram with its graph model). Every blob is a vertex inside the blob that holds it,
// placed relative to it, so that moving a container there moves its contents; every
// edge is an edge cell between the cells of the blobs its ends are attached to.
#include <array>
#include <string>

#include "model/document.h"

namespace io {

// `show` picks the texts of the labels, as the display flags pick what the window shows.
std::string DrawioText(const Document& doc, const std::array<int16, 7>& show = display::Defaults);

}  // namespace io
