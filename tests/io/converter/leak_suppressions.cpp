// The font configuration library keeps its caches until the process ends; the leak
// checker is told so, since pictures are drawn with fonts found through it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
