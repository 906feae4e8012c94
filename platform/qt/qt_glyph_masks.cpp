#include "platform/qt/qt_glyph_masks.h"

#include <algorithm>
#include <cmath>

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace platform::qt {
namespace {

// Pixels painted at once for a glyph drawn directly: bands of the picture, not the glyph,
// an eighth of a large picture at most, so that a huge glyph is outlined a few times only.
constexpr qsizetype kBandPixels = 1 << 20;

// Black over the picture with the glyph's coverage: each channel times 1 - c.
inline void Darken(QRgb& d, unsigned c) {
  if (c == 0) return;
  if (c == 255) {
    d = 0xFF000000u;
    return;
  }
  const unsigned keep = 255 - c;
  const unsigned rb = ((d & 0xFF00FFu) * keep + 0x800080u) >> 8 & 0xFF00FFu;
  const unsigned g = ((d & 0x00FF00u) * keep + 0x008000u) >> 8 & 0x00FF00u;
  d = 0xFF000000u | rb | g;
}

// Renders with Qt itself, black on white, so the glyphs look as Qt draws them.
std::unique_ptr<GlyphMask> Render(const QRawFont& font, quint32 glyph, int step, const QRectF& box) {
  auto m = std::make_unique<GlyphMask>();
  m->left = static_cast<int>(std::floor(box.left())) - 2;
  m->top = static_cast<int>(std::floor(box.top())) - 2;
  m->width = std::max(1, static_cast<int>(std::ceil(box.right())) + 3 - m->left);
  m->height = std::max(1, static_cast<int>(std::ceil(box.bottom())) + 3 - m->top);
  QImage canvas(m->width, m->height, QImage::Format_RGB32);
  if (canvas.isNull()) {
    m->width = m->height = 0;
    return m;
  }
  canvas.fill(Qt::white);
  {
    QPainter p(&canvas);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::black);
    const QPointF origin(0, 0);
    QGlyphRun run;
    run.setRawFont(font);
    run.setRawData(&glyph, &origin, 1);
    p.drawGlyphRun(QPointF(-m->left + static_cast<double>(step) / SizedFont::kSteps, -m->top), run);
  }
  // Only the covered pixels are kept, so that blending visits no empty margin.
  int x0 = m->width, y0 = m->height, x1 = -1, y1 = -1;
  for (int y = 0; y < m->height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < m->width; ++x) {
      if (qGreen(row[x]) == 255) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) {
    m->width = m->height = 0;
    return m;
  }
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  m->coverage.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y0 + y)) + x0;
    for (int x = 0; x < w; ++x)
      m->coverage[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(255 - qGreen(row[x]));
  }
  m->left += x0;
  m->top += y0;
  m->width = w;
  m->height = h;
  return m;
}

// A glyph outline scaled far beyond the font engine's sizes, as straight edges within
// `clip`: curves are split only where they can reach it, and the rest is cut away, so
// the painter fills a figure no larger than the picture.
class ClippedOutline {
 public:
  explicit ClippedOutline(const QRectF& clip) : clip_(clip) {}

  QPainterPath Of(const QPainterPath& outline, const QTransform& t) {
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    QPointF at;
    for (int i = 0; i < outline.elementCount(); ++i) {
      const QPainterPath::Element e = outline.elementAt(i);
      const QPointF p = t.map(QPointF(e.x, e.y));
      if (e.isMoveTo()) {
        Close(out);
        points_.push_back(p);
      } else if (e.isLineTo()) {
        points_.push_back(p);
      } else if (e.isCurveTo() && i + 2 < outline.elementCount()) {
        const QPainterPath::Element c2 = outline.elementAt(i + 1), end = outline.elementAt(i + 2);
        Curve(at, p, t.map(QPointF(c2.x, c2.y)), t.map(QPointF(end.x, end.y)), 0);
        i += 2;
      }
      at = points_.empty() ? p : points_.back();
    }
    Close(out);
    return out;
  }

 private:
  bool Meets(const QPointF* p, int n) const {
    double l = p[0].x(), r = l, t = p[0].y(), b = t;
    for (int i = 1; i < n; ++i) {
      l = std::min(l, p[i].x()), r = std::max(r, p[i].x());
      t = std::min(t, p[i].y()), b = std::max(b, p[i].y());
    }
    return l <= clip_.right() && r >= clip_.left() && t <= clip_.bottom() && b >= clip_.top();
  }

  // A curve whose control points lie outside the clip cannot enter it: its chord
  // changes nothing inside.
  void Curve(QPointF a, QPointF b, QPointF c, QPointF d, int depth) {
    const QPointF hull[] = {a, b, c, d};
    const auto off = [&](QPointF p) {
      const QPointF v = d - a;
      const double len = std::hypot(v.x(), v.y());
      const QPointF w = p - a;
      return len > 0 ? std::abs(v.x() * w.y() - v.y() * w.x()) / len : std::hypot(w.x(), w.y());
    };
    if (depth >= 40 || !Meets(hull, 4) || std::max(off(b), off(c)) <= 0.05) {
      points_.push_back(d);
      return;
    }
    const QPointF ab = (a + b) / 2, bc = (b + c) / 2, cd = (c + d) / 2;
    const QPointF abc = (ab + bc) / 2, bcd = (bc + cd) / 2, mid = (abc + bcd) / 2;
    Curve(a, ab, abc, mid, depth + 1);
    Curve(mid, bcd, cd, d, depth + 1);
  }

  // Sutherland and Hodgman against each side of the clip: the winding of every point
  // inside it stays as it was.
  void Close(QPainterPath& out) {
    if (points_.size() < 3) {
      points_.clear();
      return;
    }
    points_.push_back(points_.front());
    const auto cut = [&](auto inside, auto cross) {
      next_.clear();
      for (std::size_t i = 1; i < points_.size(); ++i) {
        const QPointF p = points_[i - 1], q = points_[i];
        const bool pin = inside(p), qin = inside(q);
        if (pin && qin) next_.push_back(q);
        else if (pin) next_.push_back(cross(p, q));
        else if (qin) next_.push_back(cross(p, q)), next_.push_back(q);
      }
      if (!next_.empty()) next_.push_back(next_.front());
      points_.swap(next_);
    };
    const auto atX = [](QPointF p, QPointF q, double x) {
      return QPointF(x, p.y() + (q.y() - p.y()) * (x - p.x()) / (q.x() - p.x()));
    };
    const auto atY = [](QPointF p, QPointF q, double y) {
      return QPointF(p.x() + (q.x() - p.x()) * (y - p.y()) / (q.y() - p.y()), y);
    };
    const double l = clip_.left(), r = clip_.right(), t = clip_.top(), b = clip_.bottom();
    cut([&](QPointF p) { return p.x() >= l; }, [&](QPointF p, QPointF q) { return atX(p, q, l); });
    cut([&](QPointF p) { return p.x() <= r; }, [&](QPointF p, QPointF q) { return atX(p, q, r); });
    cut([&](QPointF p) { return p.y() >= t; }, [&](QPointF p, QPointF q) { return atY(p, q, t); });
    cut([&](QPointF p) { return p.y() <= b; }, [&](QPointF p, QPointF q) { return atY(p, q, b); });
    if (points_.size() >= 3) out.addPolygon(QPolygonF(QList<QPointF>(points_.begin(), points_.end())));
    points_.clear();
  }

  QRectF clip_;
  std::vector<QPointF> points_, next_;
};

}  // namespace

// The font engines behind every face are shared: one thread at a time renders with them.
std::mutex& FontEngineLock() {
  static std::mutex lock;
  return lock;
}

SizedFont::SizedFont(const QRawFont& reference, double pixelSize, int cacheLimit, double engineLimit)
    : SizedFont(std::vector<QRawFont>{reference}, {}, pixelSize, cacheLimit, engineLimit) {}

SizedFont::SizedFont(std::vector<QRawFont> references, const std::array<std::uint8_t, 256>& faceOf, double pixelSize,
                     int cacheLimit, double engineLimit)
    : pixelSize_(pixelSize), rawAtSize_(pixelSize > 0 && pixelSize <= engineLimit), cacheLimit_(cacheLimit) {
  if (references.empty()) references.emplace_back();
  for (QRawFont& r : references) {
    Face face{r, r};
    if (rawAtSize_) face.raw.setPixelSize(pixelSize);
    faces_.push_back(std::move(face));
  }
  for (std::size_t b = 0; b < faceOf_.size(); ++b) faceOf_[b] = faceOf[b] < faces_.size() ? faceOf[b] : 0;
}

QRectF SizedFont::DeviceBox(const Face& face, quint32 glyph) const {
  if (rawAtSize_) return face.raw.boundingRect(glyph);
  const QRectF box = face.reference.boundingRect(glyph);
  const double r = pixelSize_ / face.reference.pixelSize();
  return QRectF(box.left() * r, box.top() * r, box.width() * r, box.height() * r);
}

void SizedFont::MakeMask(quint32 glyph, int byte, int step) {
  Slot& slot = slots_[static_cast<std::size_t>(byte * kSteps + step)];
  const std::lock_guard<std::mutex> lock(FontEngineLock());
  if (slot.made.load(std::memory_order_relaxed)) return;
  const Face& face = faces_[faceOf_[static_cast<std::size_t>(byte)]];
  const QRectF box = DeviceBox(face, glyph);
  const bool fits = rawAtSize_ && box.width() <= cacheLimit_ && box.height() <= cacheLimit_;
  std::unique_ptr<GlyphMask> made;
  if (fits) {
    made = Render(face.raw, glyph, step, box);
    cachedBytes_ += made->coverage.size();
  } else {
    made = std::make_unique<GlyphMask>();
    made->direct = true;
  }
  slot.direct = made->direct;
  slot.left = made->left, slot.top = made->top, slot.width = made->width, slot.height = made->height;
  slot.coverage = made->coverage.data();
  owned_.push_back(std::move(made));
  slot.made.store(true, std::memory_order_release);
}

void SizedFont::Blend(QImage& image, const unsigned char* bytes, const quint32* glyphs, const double* x, int count,
                      double baseline) {
  const int iw = image.width(), ih = image.height();
  // The painter on the image writes straight into its pixels; so do we, without
  // detaching the image from copies the window may hold.
  auto* bits = const_cast<uchar*>(image.constBits());
  const qsizetype stride = image.bytesPerLine();
  for (int i = 0; i < count; ++i) {
    double fx = std::floor(x[i]);
    // Rounded half away from zero as lround does, without its call: the fraction is
    // exact, and so is its whole part's difference.
    const double quarter = (x[i] - fx) * kSteps;
    int step = static_cast<int>(quarter);
    if (quarter - step >= 0.5) ++step;
    if (step == kSteps) {
      step = 0;
      fx += 1;
    }
    const Slot& m = SlotOf(glyphs[i], bytes[i], step);
    if (m.direct) {
      const std::lock_guard<std::mutex> lock(FontEngineLock());
      const Face& face = faces_[faceOf_[bytes[i]]];
      BlendDirect(image, face, glyphs[i], DeviceBox(face, glyphs[i]), fx + static_cast<double>(step) / kSteps,
                  baseline);
      continue;
    }
    if (m.width == 0) continue;
    // Placed in full precision first: a pen far outside the picture is passed over.
    const double left = fx + m.left, top = baseline + m.top;
    if (!(left < iw && left + m.width > 0 && top < ih && top + m.height > 0)) continue;
    const int x0 = static_cast<int>(left), y0 = static_cast<int>(top);
    if (m.width == 1 && m.height == 1) {  // most glyphs of a zoomed-out picture
      Darken(reinterpret_cast<QRgb*>(bits + y0 * stride)[x0], m.coverage[0]);
      continue;
    }
    const int xs = std::max(0, -x0), xe = std::min(m.width, iw - x0);
    const int ys = std::max(0, -y0), ye = std::min(m.height, ih - y0);
    for (int y = ys; y < ye; ++y) {
      auto* row = reinterpret_cast<QRgb*>(bits + (y0 + y) * stride) + x0;
      const std::uint8_t* cov = m.coverage + y * m.width;
      for (int xx = xs; xx < xe; ++xx) Darken(row[xx], cov[xx]);
    }
  }
}

// Painted with Qt as a kept glyph is, but only over the part of the picture the glyph's
// box covers, a band of rows at a time: the memory is bounded by the picture's pixels,
// whatever the glyph's size.
void SizedFont::BlendDirect(QImage& image, const Face& face, quint32 glyph, const QRectF& box, double x,
                            double baseline) {
  const double left = std::max(0.0, std::floor(x + box.left()) - 2);
  const double top = std::max(0.0, std::floor(baseline + box.top()) - 2);
  const double right = std::min<double>(image.width(), std::ceil(x + box.right()) + 3);
  const double bottom = std::min<double>(image.height(), std::ceil(baseline + box.bottom()) + 3);
  if (!(left < right && top < bottom)) return;
  const int x0 = static_cast<int>(left), y0 = static_cast<int>(top);
  const int w = static_cast<int>(right) - x0, h = static_cast<int>(bottom) - y0;
  const qsizetype budget = std::max(kBandPixels, qsizetype{image.width()} * image.height() / 8);
  const int rows = static_cast<int>(std::clamp<qsizetype>(budget / w, 1, h));
  QImage band(w, rows, QImage::Format_RGB32);
  if (band.isNull()) return;
  QGlyphRun run;
  const QPointF origin(0, 0);
  QPainterPath outline;
  if (rawAtSize_) {
    run.setRawFont(face.raw);
    run.setRawData(&glyph, &origin, 1);
  } else {
    outline = face.reference.pathForGlyph(glyph);
  }
  const double scale = pixelSize_ / face.reference.pixelSize();
  auto* bits = const_cast<uchar*>(image.constBits());
  const qsizetype stride = image.bytesPerLine();
  for (int y = y0; y < y0 + h; y += rows) {
    const int n = std::min(rows, y0 + h - y);
    band.fill(Qt::white);
    {
      QPainter p(&band);
      if (!p.isActive()) return;
      p.setRenderHint(QPainter::TextAntialiasing, true);
      p.setPen(Qt::black);
      if (rawAtSize_) {
        p.drawGlyphRun(QPointF(x - x0, baseline - y), run);
      } else {
        p.setRenderHint(QPainter::Antialiasing, true);
        QTransform t(scale, 0, 0, scale, x - x0, baseline - y);
        p.fillPath(ClippedOutline(QRectF(-2, -2, w + 4, n + 4)).Of(outline, t), Qt::black);
      }
    }
    for (int r = 0; r < n; ++r) {
      const auto* src = reinterpret_cast<const QRgb*>(band.constScanLine(r));
      auto* row = reinterpret_cast<QRgb*>(bits + (y + r) * stride) + x0;
      for (int xx = 0; xx < w; ++xx) Darken(row[xx], 255u - static_cast<unsigned>(qGreen(src[xx])));
    }
  }
}

}  // namespace platform::qt
