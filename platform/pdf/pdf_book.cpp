/*
 * Writes a PDF of many pages, with links, bookmarks and page labels, piece by piece to a sink.
 * NewPage closes the page before and opens a content stream, which the caller draws into through a
 * VectorDC. Meanwhile Mark, Link and Bookmark only record what they are told, since a name may be
 * marked after something already leads to it. Finish then writes the fonts, the page objects with
 * their links, the bookmark tree and the catalogue. Object numbers are reserved early, so that
 * objects can refer to each other whatever order they are written in.
 */
#include "platform/pdf/pdf_book.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/decimal_text.h"
#include "platform/pdf/pdf_drawing.h"
#include "platform/pdf/pdf_objects.h"

namespace platform {
namespace {

// Rounds to hundredths of a point: 595.276 is passed on as 59528.
std::string Points(double v) {
  std::string s;
  AppendHundredths(s, std::llround(v * 100.0));
  return s;
}

// A label's prefix as a PDF string of its own.
std::string LabelEntry(const PageLabel& label) {
  // /S /D asks for decimal numbers, which start from 1 as no start value is given. Without it a
  // reader shows the prefix alone.
  std::string entry = "<<";
  if (label.numbered) entry += " /S /D";
  if (!label.prefix.empty()) entry += " /P " + PdfTextString(label.prefix);
  return entry + " >>";
}

// Text measured as on a page, nothing drawn.
class MeasuringCanvas : public VectorCanvas {
 public:
  explicit MeasuringCanvas(TextMetricsSource metrics) : metrics_(metrics) {}
  bool Drawing() const override { return false; }
  int Technology() const override { return DT_RASPRINTER; }
  int DeviceWidth() const override { return 1; }
  int DeviceHeight() const override { return 1; }
  // The one call that does any work here. It asks the same source that the pages' content is
  // given, so a text laid out with Measuring takes the same room once drawn.
  const TextMetrics& Metrics(const LogFont& f) override { return metrics_(f); }
  void Lines(const VectorPen&, const DevicePoint*, int) override {}
  void Polygon(const VectorPen&, VectorFill, const DevicePoint*, int) override {}
  void Rect(const VectorPen&, VectorFill, const DeviceRect&, double, double) override {}
  void WhiteCell(const DeviceRect&) override {}
  void Text(const TextMetrics&, double, DevicePoint, const char*, int) override {}

 private:
  TextMetricsSource metrics_;
};

class PdfBook : public PagedDocument {
 public:
  PdfBook(ByteSink sink, TextMetricsSource metrics)
      : file_(std::string(), std::move(sink)), metrics_(metrics), measuringCanvas_(metrics), measuring_(measuringCanvas_) {
    // Reserved before any page exists, because each page names its parent and its resources by
    // these numbers, although the objects themselves are written in Finish.
    catalogObject_ = file_.NewObject();
    pagesObject_ = file_.NewObject();
    resourcesObject_ = file_.NewObject();
    infoObject_ = file_.NewObject();
    // 1.6 for the faces embedded as OpenType.
    file_.Write("%PDF-1.6\n%\xE2\xE3\xCF\xD3\n");
    // With the root at index 0, which is never anyone's child or sibling, 0 is free to mean "none"
    // in first, last and next.
    bookmarks_.push_back({});  // the outline's root
  }

  // Ending the page before destroys its device context, so a reference from an earlier call must
  // not be used after this one. Sizes below one point are raised to one.
  DC& NewPage(double widthPt, double heightPt, const PageLabel& label) override {
    EndPage();
    Page page;
    page.widthPt = std::max(widthPt, 1.0);
    page.heightPt = std::max(heightPt, 1.0);
    // Only the number is taken now. The page object is written in Finish, when the places its
    // links lead to are all known.
    page.object = file_.NewObject();
    page.content = file_.NewObject();
    // The content stream is written while its length is still unknown, so the length gets an
    // object of its own.
    const int length = file_.NewObject();
    page.label = label;
    pages_.push_back(std::move(page));
    content_ = std::make_unique<PdfContent>(file_, fonts_, pages_.back().widthPt, pages_.back().heightPt, metrics_);
    content_->Begin(pages_.back().content, length);
    VectorCanvas& canvas = *content_;
    dc_ = std::make_unique<VectorDC>(canvas);
    return *dc_;
  }

  DC& Measuring() override { return measuring_; }

  double PointsPerDeviceUnit() const override { return kPdfPointsPerDeviceUnit; }

  void Mark(const std::string& name, double y) override {
    if (pages_.empty()) return;
    // The page is kept as an index into pages_, not as an object number. try_emplace leaves an
    // existing entry alone, which is what makes the first place win.
    places_.try_emplace(name, Place{pages_.size() - 1, y});
  }

  void Link(const DeviceRect& area, const std::string& name) override {
    if (pages_.empty()) return;
    pages_.back().links.push_back({area, name});
  }

  int Bookmark(int parent, const std::string& title, const std::string& name, bool open) override {
    // A parent that doesn't exist, or not yet, puts the bookmark at the top level. This also
    // ensures that a parent's index is lower than its children's, which WriteOutlines relies on.
    if (parent < 0 || static_cast<std::size_t>(parent) >= bookmarks_.size()) parent = 0;
    const int number = static_cast<int>(bookmarks_.size());
    bookmarks_.push_back({title, name, open, parent, 0, 0, 0});
    // Taken only after the push_back, which may move the vector's items and would leave an earlier
    // reference dangling.
    Item& up = bookmarks_[static_cast<std::size_t>(parent)];
    // Appends to the parent's chain of children. For two bookmarks at the top level, the first
    // makes root.first and root.last 1; the second sets item 1's next to 2 and root.last to 2.
    if (up.last) bookmarks_[static_cast<std::size_t>(up.last)].next = number;
    else up.first = number;
    up.last = number;
    return number;
  }

  void SetTitle(const std::string& title) override { title_ = title; }

  bool Finish() override {
    // A second call writes nothing and repeats the first answer.
    if (finished_) return ok_;
    finished_ = true;
    // A document without pages gets one blank A4 page.
    if (pages_.empty()) NewPage(595.276, 841.89, {});
    EndPage();
    // The pages share one set of fonts, so it is written once the last page has ended and can add
    // nothing more to it.
    fonts_.Write(file_);
    file_.Begin(resourcesObject_);
    file_.Write("<< /Font << " + fonts_.Resources() + ">> >>\n");
    file_.End();
    WritePages();
    const int outlines = WriteOutlines();
    WriteCatalog(outlines);
    ok_ = contentOk_ && file_.Close(catalogObject_, infoObject_);
    return ok_;
  }

 private:
  struct Place {
    std::size_t page;
    double y;  // device units
  };
  struct LinkArea {
    DeviceRect area;
    std::string name;
  };
  struct Page {
    double widthPt = 0, heightPt = 0;
    int object = 0, content = 0;
    PageLabel label;
    std::vector<LinkArea> links;
  };
  // The links are indices into bookmarks_, with 0 for none. There is no link to the previous
  // sibling; WriteOutlines works that out.
  struct Item {
    std::string title, name;
    bool open = false;
    int parent = 0, first = 0, last = 0, next = 0;
  };

  // Does nothing when no page is open, so both NewPage and Finish may call it freely. The device
  // context goes before the content it draws into, and one failed page keeps contentOk_ false for
  // good.
  void EndPage() {
    if (!content_) return;
    content_->End();
    contentOk_ = contentOk_ && content_->Ok();
    dc_.reset();
    content_.reset();
  }

  // An explicit destination: the page, and the place's height in points from the bottom.
  std::optional<std::string> Destination(const std::string& name) const {
    const auto it = places_.find(name);
    if (it == places_.end()) return std::nullopt;
    const Page& page = pages_[it->second.page];
    // Device heights run down from the top of the page and PDF heights up from the bottom: a place
    // 100 points down a page of 841.89 points comes out at 741.89. Places off the page are moved
    // to its nearest edge.
    const double top = std::clamp(page.heightPt - it->second.y * kPdfPointsPerDeviceUnit, 0.0, page.heightPt);
    std::string dest = "[";
    dest += std::to_string(page.object);
    dest += " 0 R /XYZ 0 ";
    dest += Points(top);
    // The null keeps the zoom the reader has set.
    dest += " null]";
    return dest;
  }

  void WritePages() {
    std::string kids;
    for (const Page& page : pages_) {
      std::string annots;
      for (const LinkArea& link : page.links) {
        const auto dest = Destination(link.name);
        // The name was never marked, so the area is dropped without an annotation.
        if (!dest) continue;
        const DeviceRect& a = link.area;
        const double k = kPdfPointsPerDeviceUnit;
        const int annot = file_.NewObject();
        file_.Begin(annot);
        // The area's bottom becomes the lower edge of the rectangle: on a page 800 points high, an
        // area from 100 to 120 points down spans the heights 680 to 700.
        file_.Write("<< /Type /Annot /Subtype /Link /Rect [" + Points(a.left * k) + ' ' +
                    Points(page.heightPt - a.bottom * k) + ' ' + Points(a.right * k) + ' ' +
                    Points(page.heightPt - a.top * k) + "] /Border [0 0 0] /Dest " + *dest + " >>\n");
        file_.End();
        annots += std::to_string(annot) + " 0 R ";
      }
      file_.Begin(page.object);
      file_.Write("<< /Type /Page /Parent " + std::to_string(pagesObject_) + " 0 R /MediaBox [0 0 " + Points(page.widthPt) +
                  ' ' + Points(page.heightPt) + "] /Contents " + std::to_string(page.content) + " 0 R /Resources " +
                  std::to_string(resourcesObject_) + " 0 R" + (annots.empty() ? "" : " /Annots [" + annots + "]") + " >>\n");
      file_.End();
      kids += std::to_string(page.object) + " 0 R ";
    }
    file_.Begin(pagesObject_);
    file_.Write("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) + " >>\n");
    file_.End();
  }

  // The bookmarks, each an object numbered after the root in the order they were made;
  // 0 when there are none.
  int WriteOutlines() {
    // Only the root is there. The 0 also tells WriteCatalog to leave the outline out.
    if (bookmarks_.size() == 1) return 0;
    // The numbers are consecutive, so item i is object root + i and can be referred to before it
    // is written.
    const int root = file_.NewObjects(static_cast<int>(bookmarks_.size()));
    const auto number = [&](int item) { return std::to_string(root + item) + " 0 R"; };
    // What each item shows when opened, and whether it is shown itself: counted from the
    // last item up, since every item comes after its parent.
    std::vector<long> below(bookmarks_.size(), 0);
    // Take A (open) holding B and C, with C closed and holding D. D adds 1 to C; C and B add 1
    // each to A, as D stays hidden; A adds 1 + 2 to the root. The counts are 1 for C, 2 for A and
    // 3 for the root.
    for (std::size_t i = bookmarks_.size() - 1; i > 0; --i) {
      const Item& item = bookmarks_[i];
      const long shown = 1 + (item.open ? below[i] : 0);
      below[static_cast<std::size_t>(item.parent)] += shown;
    }
    std::vector<int> previous(bookmarks_.size(), 0);
    // Walks each item's chain of children and notes for every next sibling who came before it; a
    // first child keeps 0.
    for (std::size_t i = 0; i < bookmarks_.size(); ++i)
      for (int c = bookmarks_[i].first; c && bookmarks_[static_cast<std::size_t>(c)].next;
           c = bookmarks_[static_cast<std::size_t>(c)].next)
        previous[static_cast<std::size_t>(bookmarks_[static_cast<std::size_t>(c)].next)] = c;
    for (std::size_t i = 0; i < bookmarks_.size(); ++i) {
      const Item& item = bookmarks_[i];
      std::string entry = "<<";
      if (i == 0) {
        entry += " /Type /Outlines";
      } else {
        entry += " /Title " + PdfTextString(item.title) + " /Parent " + number(item.parent);
        if (previous[i]) entry += " /Prev " + number(previous[i]);
        if (item.next) entry += " /Next " + number(item.next);
        // Unlike a link area, a bookmark whose name has no place is still written, just without a
        // destination, so the tree below it stays whole.
        if (const auto dest = Destination(item.name)) entry += " /Dest " + *dest;
      }
      if (item.first) {
        entry += " /First " + number(item.first) + " /Last " + number(item.last);
        const long count = below[i];
        // A negative count tells the reader that the item starts closed; its size is what opening
        // it would show.
        entry += " /Count " + std::to_string(i == 0 || item.open ? count : -count);
      }
      file_.Begin(root + static_cast<int>(i));
      file_.Write(entry + " >>\n");
      file_.End();
    }
    return root;
  }

  void WriteCatalog(int outlines) {
    std::string labels;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      const PageLabel& l = pages_[i].label;
      // An entry holds until the next one, so a page that carries on a numbered run must not get
      // its own, or its number would start again at 1. With an unnumbered cover followed by two
      // numbered pages of equal prefix, entries stand at 0 and 1 only. The first page always gets
      // one, as the format requires.
      const bool continues = i > 0 && l.numbered && pages_[i - 1].label.numbered && pages_[i - 1].label.prefix == l.prefix;
      if (!continues) labels += std::to_string(i) + ' ' + LabelEntry(l) + '\n';
    }
    file_.Begin(catalogObject_);
    // When there are bookmarks, the reader is asked to open with them showing.
    file_.Write("<< /Type /Catalog /Pages " + std::to_string(pagesObject_) + " 0 R /PageLabels << /Nums [" + labels + "] >>" +
                (outlines ? " /Outlines " + std::to_string(outlines) + " 0 R /PageMode /UseOutlines" : "") + " >>\n");
    file_.End();
    file_.Begin(infoObject_);
    file_.Write("<<" + (title_.empty() ? std::string() : " /Title " + PdfTextString(title_)) +
                " /Creator (Tessaly) /Producer (Tessaly) >>\n");
    file_.End();
  }

  PdfFile file_;
  TextMetricsSource metrics_;
  // Must stay declared before measuring_, which is constructed with a reference to it.
  MeasuringCanvas measuringCanvas_;
  VectorDC measuring_;
  PdfFonts fonts_;
  int catalogObject_ = 0, pagesObject_ = 0, resourcesObject_ = 0, infoObject_ = 0;
  std::vector<Page> pages_;
  // Declared before dc_, so that if the book is destroyed with a page still open, the device
  // context goes first, as in EndPage.
  std::unique_ptr<PdfContent> content_;
  std::unique_ptr<VectorDC> dc_;
  std::unordered_map<std::string, Place> places_;
  std::vector<Item> bookmarks_;
  std::string title_;
  bool contentOk_ = true;
  bool finished_ = false;
  bool ok_ = false;
};

}  // namespace

std::unique_ptr<PagedDocument> CreatePdfBookStream(ByteSink sink, TextMetricsSource metrics) {
  return std::make_unique<PdfBook>(std::move(sink), metrics);
}

}  // namespace platform
