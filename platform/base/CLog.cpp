/*
 * Appends each line to a list in memory that grows until cleared, and copies it to standard error
 * while echo is on; no lock guards either.
 */
#include "platform/base/CLog.h"

#include <cstdio>

namespace {
std::vector<std::string> g_lines;
bool g_echo = false;
} // namespace

void CLog::write(const std::string& line)
{
    g_lines.push_back(line);
    if (g_echo) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

const std::vector<std::string>& CLog::getLines()
{
    return g_lines;
}

void CLog::clear()
{
    g_lines.clear();
}

void CLog::setEcho(bool echo)
{
    g_echo = echo;
}
