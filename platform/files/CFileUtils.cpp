#include "platform/files/CFileUtils.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#ifndef VC_ASSETS_DIR
#define VC_ASSETS_DIR "assets"
#endif

namespace {

std::string withoutTrailingSlashes(const std::string& folder)
{
    std::string result = folder;
    while (result.size() > 1 && result.back() == '/') {
        result.pop_back();
    }
    return result;
}

// Resolves "a/./b/../c" to "a/c". False when a ".." climbs above the start,
// which would leave the folder the name is relative to.
bool normaliseRelative(const std::string& name, std::string& out)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) {
                return false;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    out.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += '/';
        }
        out += parts[i];
    }
    return true;
}

// A folder taken from the working directory when it is relative (the
// working directory itself when empty).
std::string absoluteFolder(const std::string& folder)
{
    if (!folder.empty() && folder[0] == '/') {
        return folder;
    }
    char cwd[4096];
    if (::getcwd(cwd, sizeof(cwd)) == nullptr) {
        return folder;
    }
    return folder.empty() ? std::string(cwd) : std::string(cwd) + "/" + folder;
}

bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

CFileUtils* CFileUtils::getInstance()
{
    static CFileUtils* instance = [] {
        CFileUtils* utils = new CFileUtils();
        utils->setAssetsRoot(VC_ASSETS_DIR);
        return utils;
    }();
    return instance;
}

void CFileUtils::setAssetsRoot(const std::string& folder)
{
    // Kept absolute, so that every full path is one and means the same file
    // whatever the working directory becomes.
    m_AssetsRoot = withoutTrailingSlashes(absoluteFolder(folder));
}

void CFileUtils::setFallbackAssetsRoot(const std::string& folder)
{
    m_FallbackAssetsRoot = folder.empty() ? folder : withoutTrailingSlashes(absoluteFolder(folder));
}

void CFileUtils::setDocumentsPath(const std::string& folder)
{
    // Kept absolute: a file saved there is later named by its full path,
    // and a relative one would be taken as an asset name.
    m_DocumentsPath = folder.empty() ? folder : absoluteFolder(folder);
    if (!m_DocumentsPath.empty() && m_DocumentsPath.back() != '/') {
        m_DocumentsPath += '/';
    }
}

std::string CFileUtils::fullPathForFilename(const std::string& name) const
{
    if (name.empty()) {
        return std::string();
    }
    if (name[0] == '/') {
        return name;
    }
    std::string relative;
    if (!normaliseRelative(name, relative) || relative.empty()) {
        // A name that climbs out of the package (or names the package folder
        // itself) is no asset: the empty path names no file.
        return std::string();
    }
    const std::string primary = underRoot(m_AssetsRoot, relative);
    if (m_FallbackAssetsRoot.empty() || isRegularFile(primary)) {
        return primary;
    }
    // Only a file the assets root lacks comes from the fallback; a name
    // neither has keeps the assets root's path, as without a fallback.
    const std::string fallback = underRoot(m_FallbackAssetsRoot, relative);
    return isRegularFile(fallback) ? fallback : primary;
}

std::string CFileUtils::underRoot(const std::string& root, const std::string& relative)
{
    if (root.empty() || root == "/") {
        return "/" + relative;
    }
    return root + "/" + relative;
}

bool CFileUtils::isFileExist(const std::string& name) const
{
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        return false;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CFileUtils::getFileData(const std::string& name, std::vector<uint8_t>& out) const
{
    out.clear();
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    // Read to the end rather than trusting the size: a file being written
    // again may have grown or shrunk since stat.
    std::vector<uint8_t> data;
    data.reserve(info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0);
    uint8_t buffer[16384];
    bool failed = false;
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof(buffer), file);
        data.insert(data.end(), buffer, buffer + got);
        if (got < sizeof(buffer)) {
            failed = std::ferror(file) != 0;
            break;
        }
    }
    std::fclose(file);
    if (failed) {
        return false;
    }
    out.swap(data);
    return true;
}

std::string CFileUtils::getStringFromFile(const std::string& name) const
{
    std::vector<uint8_t> data;
    if (!getFileData(name, data)) {
        return std::string();
    }
    return std::string(data.begin(), data.end());
}
