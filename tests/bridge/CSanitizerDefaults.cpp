// The sanitizer settings a JVM needs in this program, however it is run
// (directly or through ctest): the JVM's own SIGSEGV handling must stay its
// own, and its allocations live until the process ends.
#if defined(__SANITIZE_ADDRESS__)

extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:detect_leaks=1";
}

extern "C" const char* __lsan_default_options()
{
    return "suppressions=" VC_TEST_FIXTURES "/../lsan.supp";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

#endif
