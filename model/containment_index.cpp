#include "containment_index.h"

#include <algorithm>

namespace {

unsigned Shift(int v) { return static_cast<unsigned>(std::clamp(v + 32768, 0, 65536)); }

bool Holds(const Box& b) { return b.x1 > b.x0 && b.y1 > b.y0; }

std::uint64_t Key(unsigned cx, unsigned cy) { return (static_cast<std::uint64_t>(cx) << 32) | cy; }

int LevelOf(const Box& b) {
  const unsigned size = std::max(b.x1 - b.x0, b.y1 - b.y0);
  int k = 0;
  while ((1u << k) < size) ++k;
  return k;
}

}  // namespace

Box HoldingBox(const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return {};
  return {Shift(r.left), Shift(r.top), Shift(r.right), Shift(r.bottom)};
}

Box BorderBox(const RECT& r, int tol) {
  const int lox = std::min<int>(r.left, r.right), hix = std::max<int>(r.left, r.right);
  const int loy = std::min<int>(r.top, r.bottom), hiy = std::max<int>(r.top, r.bottom);
  return {Shift(lox - tol), Shift(loy - tol), Shift(hix + tol + 1), Shift(hiy + tol + 1)};
}

void ContainmentIndex::Insert(TBlob* blob, const Box& b) {
  if (!Holds(b)) return;
  const int k = LevelOf(b);
  cells_[k][Key(b.x0 >> k, b.y0 >> k)].push_back(blob);
  ++used_[k];
}

void ContainmentIndex::Erase(TBlob* blob, const Box& b) {
  if (!Holds(b)) return;
  const int k = LevelOf(b);
  auto it = cells_[k].find(Key(b.x0 >> k, b.y0 >> k));
  if (it == cells_[k].end()) return;
  auto& v = it->second;
  auto at = std::find(v.begin(), v.end(), blob);
  if (at == v.end()) return;
  *at = v.back();
  v.pop_back();
  if (v.empty()) cells_[k].erase(it);
  --used_[k];
}

void ContainmentIndex::Clear() {
  for (auto& c : cells_) c.clear();
  used_.fill(0);
}

void ContainmentIndex::Candidates(POINT p, std::vector<TBlob*>& out) const {
  const unsigned ux = Shift(p.x), uy = Shift(p.y);
  for (int k = 0; k < kLevels; ++k) {
    if (used_[k] == 0) continue;
    const unsigned reach = (1u << k) - 1;
    const unsigned x0 = (ux > reach ? ux - reach : 0) >> k, x1 = ux >> k;
    const unsigned y0 = (uy > reach ? uy - reach : 0) >> k, y1 = uy >> k;
    for (unsigned cx = x0; cx <= x1; ++cx)
      for (unsigned cy = y0; cy <= y1; ++cy) {
        auto it = cells_[k].find(Key(cx, cy));
        if (it != cells_[k].end()) out.insert(out.end(), it->second.begin(), it->second.end());
      }
  }
}
