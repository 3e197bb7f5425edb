/*
 * Turns a failed check into one log line and, under VC_CHECK_ABORTS, prints it to standard error
 * before aborting.
 */
#include "platform/base/CCheck.h"

#include "platform/base/CLog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void CCheck::fail(const char* condition, const char* file, int line)
{
    // A null string counts as empty, because adding a null pointer to a std::string is undefined.
    const std::string text = std::string("check failed: ") + (condition ? condition : "") + " at " +
                             (file ? file : "") + ":" + std::to_string(line);
    CLog::write(text);
#if defined(VC_CHECK_ABORTS)
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
#endif
}
