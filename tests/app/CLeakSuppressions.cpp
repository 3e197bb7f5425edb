// The JVM that hosts the activity keeps its own allocations until the
// process ends; LeakSanitizer is told so here as well as through
// tests/lsan.supp, so that the program is clean however it is started.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libjvm.so\n";
}
#endif
