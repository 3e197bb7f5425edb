/*
 * Judges the codec key by its text alone, but tests the documents folder by acting on the disk:
 * missing folders are made, then a small probe file is written and removed. Both functions stop at
 * the first problem, so the order of the tests decides which message comes back. Nothing is kept
 * between calls.
 */
#include "CHostChecks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

std::string CHostChecks::describeCodecKey(const std::string& hex)
{
    if (hex.empty()) {
        return "no codec key";
    }
    // Characters are checked before the length, so a ten-character key with a g in third place is
    // reported for position 3, not for its length.
    for (size_t i = 0; i < hex.size(); ++i) {
        if (!isHexDigit(hex[i])) {
            return "the codec key has a character that is not a hex digit at position " + std::to_string(i + 1);
        }
    }
    if (hex.size() != 64) {
        return "the codec key is " + std::to_string(hex.size()) + " hex digits long, not 64";
    }
    return std::string();
}

std::string CHostChecks::checkDocumentsFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    // A status that could not be read counts as not existing here, so that case also goes on to
    // create_directories, whose error then gives the reason.
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) {
            return "it is not a folder";
        }
    } else {
        fs::create_directories(folder, error);
        if (error) {
            return "it cannot be created: " + error.message();
        }
        if (!fs::is_directory(folder, error)) {
            return "it cannot be created";
        }
    }

    // Writable is what a write says: permissions alone do not tell (a
    // read-only file system, another owner, a privileged user).
    std::string probe = folder;
    // back() needs a non-empty string; an empty folder name has already been turned away above, as
    // it is no directory.
    if (probe.back() != '/') {
        probe += '/';
    }
    // The process id keeps two hosts that check the same folder at once from removing each other's
    // probe.
    probe += ".vellumcrest-write-check-" + std::to_string(getpid());
    FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file) {
        return std::string("it is not writable: ") + std::strerror(errno);
    }
    // fputs may only fill the buffer, so a full disk can first show when fclose flushes it; both
    // results count, and the file is closed even after a failed write.
    const bool written = std::fputs("check", file) >= 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // Saved first, because remove() may change errno.
        const int cause = errno;
        std::remove(probe.c_str());
        return std::string("a file written there does not keep its content: ") + std::strerror(cause);
    }
    if (std::remove(probe.c_str()) != 0) {
        return std::string("a file written there cannot be removed: ") + std::strerror(errno);
    }
    return std::string();
}
