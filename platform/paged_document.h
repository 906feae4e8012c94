#pragma once
// A document of many pages that a reader moves about in: named places on its pages,
// areas that lead to them, bookmarks in a tree, and page labels. The book of a diagram
// is written as one. Implemented by the PDF writer, reached through the Qt back end for
// the fonts it measures and embeds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/surfaces.h"
#include "platform/vector_dc.h"

namespace platform {

// What a reader shows as a page's number: the prefix, then, on a numbered page, its
// number within the run of numbered pages with the same prefix (from 1).
struct PageLabel {
  std::string prefix;
  bool numbered = false;
};

class PagedDocument {
 public:
  virtual ~PagedDocument() = default;
  // Ends the page before and starts one of the size in points. Its device context draws
  // in device units (HORZRES x VERTRES for the page) and lasts until the next page or
  // Finish. Texts are bytes, as everywhere.
  virtual DC& NewPage(double widthPt, double heightPt, const PageLabel& label) = 0;
  // Measures text as the pages do and draws nothing: for laying out a page before it is
  // made. In device units of a page of the given size (MM_TEXT).
  virtual DC& Measuring() = 0;
  // The size of a device unit in points.
  virtual double PointsPerDeviceUnit() const = 0;
  // Names the place at device height `y` of the current page. A name given twice keeps
  // its first place.
  virtual void Mark(const std::string& name, double y) = 0;
  // An area of the current page, in device units, leading to the place of that name;
  // an area whose name no place has by Finish leads nowhere and is left out.
  virtual void Link(const DeviceRect& area, const std::string& name) = 0;
  // A bookmark under the bookmark `parent` (0 for the top level), after those already
  // under it, leading to a named place; `open` shows the bookmarks under it at first.
  // Answers its number for the bookmarks under it.
  virtual int Bookmark(int parent, const std::string& title, const std::string& name, bool open) = 0;
  // The document's title, as readers show it.
  virtual void SetTitle(const std::string& title) = 0;
  // Writes what is left; answers whether every byte arrived.
  virtual bool Finish() = 0;
};

// A PDF handed to `sink` piece by piece as it is made: the pages as they are drawn, the
// rest at Finish.
std::unique_ptr<PagedDocument> CreatePdfBook(ByteSink sink);

}  // namespace platform
