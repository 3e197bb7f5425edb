// The sanitizer settings every test program runs with, however it is started
// (directly or through ctest): the JVM that hosts the activity handles its
// own SIGSEGV, and its allocations live until the process ends. Compiled
// into each test program (a static library member would never be pulled in).
#if defined(__SANITIZE_ADDRESS__)

extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:detect_leaks=1:allow_user_segv_handler=1";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\n";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

#endif
