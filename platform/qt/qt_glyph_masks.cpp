#include "platform/qt/qt_glyph_masks.h"

#include <algorithm>
#include <cmath>

#include <QGlyphRun>
#include <QPainter>

namespace platform::qt {
namespace {

// Renders with Qt itself, black on white, so the glyphs look as Qt draws them.
std::unique_ptr<GlyphMask> Render(const QRawFont& font, quint32 glyph, int step) {
  auto m = std::make_unique<GlyphMask>();
  const QRectF box = font.boundingRect(glyph);
  m->left = static_cast<int>(std::floor(box.left())) - 2;
  m->top = static_cast<int>(std::floor(box.top())) - 2;
  m->width = std::max(1, static_cast<int>(std::ceil(box.right())) + 3 - m->left);
  m->height = std::max(1, static_cast<int>(std::ceil(box.bottom())) + 3 - m->top);
  QImage canvas(m->width, m->height, QImage::Format_RGB32);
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

}  // namespace

const GlyphMask& SizedFont::Mask(quint32 glyph, int byte, int step) {
  auto& slot = masks_[static_cast<std::size_t>(byte)][static_cast<std::size_t>(step)];
  if (!slot) slot = Render(raw_, glyph, step);
  return *slot;
}

void SizedFont::Blend(QImage& image, const unsigned char* bytes, const quint32* glyphs, const double* x, int count,
                      int baseline) {
  const int iw = image.width(), ih = image.height();
  // The painter on the image writes straight into its pixels; so do we, without
  // detaching the image from copies the window may hold.
  auto* bits = const_cast<uchar*>(image.constBits());
  const qsizetype stride = image.bytesPerLine();
  for (int i = 0; i < count; ++i) {
    const double fx = std::floor(x[i]);
    int step = static_cast<int>(std::lround((x[i] - fx) * kSteps));
    int px = static_cast<int>(fx);
    if (step == kSteps) {
      step = 0;
      ++px;
    }
    const GlyphMask& m = Mask(glyphs[i], bytes[i], step);
    const int x0 = px + m.left, y0 = baseline + m.top;
    const int xs = std::max(0, -x0), xe = std::min(m.width, iw - x0);
    const int ys = std::max(0, -y0), ye = std::min(m.height, ih - y0);
    for (int y = ys; y < ye; ++y) {
      auto* row = reinterpret_cast<QRgb*>(bits + (y0 + y) * stride) + x0;
      const std::uint8_t* cov = m.coverage.data() + y * m.width;
      for (int xx = xs; xx < xe; ++xx) {
        const unsigned c = cov[xx];
        if (c == 0) continue;
        if (c == 255) {
          row[xx] = 0xFF000000u;
          continue;
        }
        // Black over the picture with the glyph's coverage: each channel times 1 - c.
        const unsigned keep = 255 - c;
        const QRgb d = row[xx];
        const unsigned rb = ((d & 0xFF00FFu) * keep + 0x800080u) >> 8 & 0xFF00FFu;
        const unsigned g = ((d & 0x00FF00u) * keep + 0x008000u) >> 8 & 0x00FF00u;
        row[xx] = 0xFF000000u | rb | g;
      }
    }
  }
}

}  // namespace platform::qt
