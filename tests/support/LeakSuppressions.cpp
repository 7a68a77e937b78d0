// What LeakSanitizer is not to report in the sanitizer and fuzz builds: memory that the system's
// own libraries keep for the life of the process (fontconfig's caches, made when Qt first lays
// out text, and D-Bus's, made when Qt connects to a real X display), which the program cannot
// free. Linked into every program that starts the GUI.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
