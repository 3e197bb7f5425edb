#pragma once

#include <string>

// The checks the host makes of its settings before it starts the game. Each
// returns what is wrong, in words fit for a line on standard error, or ""
// when the setting can be used.
class CHostChecks {
public:
    CHostChecks() = delete;

    // A codec key must be 64 hex digits. Says how long it is or where its
    // first character that is not a hex digit stands (counted from 1),
    // never the key itself.
    static std::string describeCodecKey(const std::string& hex);

    // The documents folder must exist or be made, and take a file: one is
    // written there and removed. Says which of these failed and why.
    static std::string checkDocumentsFolder(const std::string& folder);
};
