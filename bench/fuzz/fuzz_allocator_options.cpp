// The address checker's options for every fuzz target. Behind its default
// 256 MB quarantine of freed memory each input ran on fresh pages, and the
// page faults cost many targets more than their reading did. 64 MB still
// holds many inputs' frees for the use-after-free check; ASAN_OPTIONS
// overrides it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }
