#pragma once
// Small diagrams and recording surfaces for the drawing stories.
#include <array>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/document.h"
#include "platform/headless/recording_dc.h"
#include "model/item_state.h"
#include "render/diagram_drawing.h"
#include "render/text_layout.h"

inline std::ostream& operator<<(std::ostream& os, const POINT& p) { return os << "(" << p.x << ", " << p.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// A blob placed straight into its list, with the ancestor keys given.
inline TBlob& AddBlob(Document& doc, int16 kindCode, RECT r, const std::string& key, const std::string& name = "",
                      std::initializer_list<const char*> ancestors = {}, const std::string& definition = "",
                      const std::string& comments = "") {
  TBlobList& list = doc.BlobsOfKind(kindCode);
  const int16 id = *list.TakeNextId();
  auto blob = std::make_unique<TBlob>(doc, 0, id, static_cast<int16>(ancestors.size() + 1), kindCode, r, key, name,
                                      definition, comments);
  for (const char* a : ancestors) ItemState::Parentage(*blob).emplace(a);
  return list.add(std::move(blob));
}

inline TEdge& AddEdge(Document& doc, int16 edgeStyle, POINT start, POINT end, POINT startTangent, POINT endTangent,
                      const std::string& key = "", const std::string& name = "", int16 endKind = kind::None) {
  const int16 id = *doc.EdgeList.TakeNextId();
  auto e = std::make_unique<TEdge>(doc, 0, kind::None, 0, endKind, id, edgeStyle, start, end, startTangent,
                                   endTangent, key, name, "", "");
  return doc.EdgeList.add(std::move(e));
}

// Clears every flag before setting the listed ones, so a second call replaces the first and does
// not add to it.
inline void Show(Document& doc, std::initializer_list<int> flags) {
  doc.display_state.fill(0);
  for (int f : flags) doc.display_state[static_cast<std::size_t>(f)] = 1;
}

// A picture surface (cannot measure) with every character `w` wide and lines `h` high.
inline platform::RecordingDC PictureDC(Document& doc, int w, int h) {
  // The sizes are written to the document, not to the surface, so the returned DC belongs with
  // this document. Codes outside 32 to 125 keep the widths they had.
  platform::RecordingDC::Options o;
  o.technology = platform::DT_METAFILE;
  doc.GCharH = static_cast<int16>(h);
  for (int c = 32; c <= 125; ++c) doc.GCharW[static_cast<std::size_t>(c)] = static_cast<int16>(w);
  return platform::RecordingDC(o);
}

// `dc` mapped so that `world` fills a `w` x `h` picture, the document's font selected and
// measured: the look the window would draw with.
inline render::DrawingLook MapWorld(platform::DC& dc, const Document& doc, RECT world, int w, int h) {
  dc.SetMapMode(platform::MM_ISOTROPIC);
  dc.SetWindowExt(world.right - world.left, world.bottom - world.top);
  dc.SetWindowOrg(world.left, world.top);
  dc.SetViewportExt(w, h);
  dc.SelectFont(doc.LogFont);
  dc.SelectBrush(platform::NULL_BRUSH);
  int16 charH = 0;
  std::array<int16, 256> charW{};
  render::MeasureCharacters(dc, charH, charW);
  return render::DrawingLook{doc.display_state, charH, charW};
}

using Lines = std::vector<std::string>;
