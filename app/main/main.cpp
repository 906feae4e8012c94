// Entry point: `tessaly [FILE]` opens the editor; `tessaly --export OUT IN` converts.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("Tessaly Drawing Tool\nusage: tessaly [FILE]\n       tessaly --export OUT IN");
  return 0;
}
