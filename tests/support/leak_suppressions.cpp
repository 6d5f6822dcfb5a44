// Fontconfig loses a few blocks of its own while it parses its configuration
// (once a process, the first time a font is looked up for a PDF); the leak
// checker of the sanitizer builds is told so, and checks everything else.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
