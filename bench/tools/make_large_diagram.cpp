// Writes the large benchmark diagram as a file, for timing the command line's exports:
//   make_large_diagram BLOBS OUT.tsy
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/large_diagram.h"

int main(int argc, char** argv) {
  const int blobs = argc == 3 ? std::atoi(argv[1]) : 0;
  if (blobs < 1 || blobs > 64000) {
    std::fprintf(stderr, "usage: make_large_diagram BLOBS(1-64000) OUT.tsy\n");
    return 2;
  }
  const std::string text = bench::LargeDiagramText(blobs);
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) return std::perror(argv[2]), 1;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
