// The font system keeps its configuration for the life of the process and never hands
// it back; that is not a leak of ours, so the leak checker is told to pass over it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
