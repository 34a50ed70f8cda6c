// Under a real X display SDL talks to D-Bus, whose library keeps a buffer it never frees; leak
// checking cannot tell that from a leak of ours without being told.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
