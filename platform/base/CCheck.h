#pragma once

// VC_CHECK(condition): an invariant of the module's own making, never a
// check of outside input (server replies, files, the activity), which keeps
// its plain checks and its handling. Where it does not hold, debug builds
// write the condition, file and line to the log; the sanitizer build
// (VC_CHECK_ABORTS) writes them to standard error as well and aborts, so that
// a test run stops at the fault; release builds (NDEBUG) compile it to
// nothing and never evaluate the condition.
#if defined(NDEBUG) && !defined(VC_CHECK_ABORTS)
#define VC_CHECK(condition) ((void)sizeof((condition) ? 1 : 0))
#define VC_CHECK_IS_ACTIVE 0
#else
#define VC_CHECK(condition) ((condition) ? (void)0 : CCheck::fail(#condition, __FILE__, __LINE__))
#define VC_CHECK_IS_ACTIVE 1
#endif

class CCheck {
public:
    CCheck() = delete;

    // Reports a failed check (and aborts under VC_CHECK_ABORTS).
    static void fail(const char* condition, const char* file, int line);
};
