#pragma once

#include <string>
#include <vector>

// The engine's debug log. Lines are kept in memory (tests read them) and,
// when echo is on (the host), written to standard error.
class CLog {
public:
    static void write(const std::string& line);
    static const std::vector<std::string>& getLines();
    static void clear();
    static void setEcho(bool echo);
};
