#pragma once
// The large diagram the export targets are measured on: `blobs` blobs in groups of ten,
// each group a Function container holding four Function blobs beside five Process
// blobs, and a chain of `blobs - 1` labelled edges attached from each blob to the next.
// Groups sit in 800-unit cells, so 64,000 blobs span -32,000 to 32,000. And a nest of
// blobs each a unit inside the one before.
#include <cmath>
#include <string>

#include "model/geometry.h"

namespace bench {

inline void AppendBlobRecord(std::string& out, bool function, int parent, int id, int level, RECT r,
                             const std::string& key, int serial) {
  out += function ? "\"<Function>\"," : "\"<Process>\",";
  for (int v : {parent, id, level, function ? 1 : 2, static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.right), static_cast<int>(r.bottom)})
    out += std::to_string(v) + ",";
  out += "\"" + key + "\",\"Step " + std::to_string(serial) +
         "\",\"Takes the orders\\, checks them against the stock and passes them on.\",\"\",0\r\n";
}

inline std::string LargeDiagramText(int blobs) {
  constexpr int kCell = 800;
  const int groups = (blobs + 9) / 10;
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(groups))));
  // Member places within a cell: the container, its four blobs, the five beside it.
  static constexpr RECT kPlaces[10] = {{20, 20, 520, 520},   {40, 80, 260, 280},   {280, 80, 500, 280},
                                       {40, 300, 260, 500},  {280, 300, 500, 500}, {560, 20, 780, 160},
                                       {560, 200, 780, 340}, {560, 380, 780, 520}, {20, 580, 380, 780},
                                       {420, 580, 780, 780}};
  std::string funcs, procs, edges;
  int nextFunc = 1, nextProc = 1;
  struct End {
    int id, kind;
    RECT r;
  } previous{};
  for (int k = 0; k < blobs; ++k) {
    const int g = k / 10, m = k % 10;
    const int x = (g % columns) * kCell - columns * kCell / 2, y = (g / columns) * kCell - columns * kCell / 2;
    const RECT r = SetRect(x + kPlaces[m].left, y + kPlaces[m].top, x + kPlaces[m].right, y + kPlaces[m].bottom);
    const bool function = m < 5;
    const int id = function ? nextFunc++ : nextProc++;
    const int container = nextFunc - 1 - m;  // the group's container, for its four members
    std::string key = std::to_string(g % 1000);
    if (m > 0) key += '.', key += static_cast<char>('0' + m);
    AppendBlobRecord(function ? funcs : procs, function, m >= 1 && m <= 4 ? container : 0, id,
                     m >= 1 && m <= 4 ? 2 : 1, r, key, k);
    if (k > 0) {
      const int e = k;  // identifiers wrap past 32,767 as every identifier does
      const POINT s{previous.r.right, static_cast<int16>((previous.r.top + previous.r.bottom) / 2)};
      const POINT t{r.left, static_cast<int16>((r.top + r.bottom) / 2)};
      edges += "\"<Edge>\"," + std::to_string(previous.id) + "," + std::to_string(previous.kind) + "," +
               std::to_string(id) + "," + std::to_string(function ? 1 : 2) + "," + std::to_string(Wrap16(e)) + "," +
               std::to_string(5 + k % 4) + "," + std::to_string(s.x) + "," + std::to_string(s.y) + "," +
               std::to_string(t.x) + "," + std::to_string(t.y) + ",60,0,60,0,\"" + std::to_string(e % 100000) +
               "\",\"flow\",\"\",\"\",0\r\n";
    }
    previous = {id, function ? 1 : 2, r};
  }
  return "\"<Font>\",-16,\"Arial\",34\r\n" + funcs + procs + edges;
}

// Each blob a unit inside the one before: a nest `depth` deep.
inline std::string NestedDiagramText(int depth) {
  std::string out = "\"<Font>\",-16,\"Arial\",34\r\n";
  for (int i = 0; i < depth; ++i) {
    const int inset = -31999 + i;
    out += "\"<Function>\",0," + std::to_string(i + 1) + ",1,1," + std::to_string(inset) + "," +
           std::to_string(inset) + "," + std::to_string(-inset) + "," + std::to_string(-inset) + ",\"" +
           std::to_string(i % 100 + 1) + "\",\"Step " + std::to_string(i) + "\",\"\",\"\",0\r\n";
  }
  return out;
}

}  // namespace bench
