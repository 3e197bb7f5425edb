#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Package assets (read-only, under the assets folder) and the writable
// documents folder. The host and tests choose both folders; the assets root
// starts as the repository's assets folder.
class CFileUtils {
public:
    static CFileUtils* getInstance();

    // A relative folder is taken from the working directory and kept absolute.
    void setAssetsRoot(const std::string& folder);
    const std::string& getAssetsRoot() const { return m_AssetsRoot; }
    // Empty until the host or a test sets it; stored with a trailing '/', and
    // a relative folder is taken from the working directory and kept
    // absolute.
    void setDocumentsPath(const std::string& folder);
    const std::string& getDocumentsPath() const { return m_DocumentsPath; }

    // An asset name ("uieditor/x.json") or an absolute path (as it is). An
    // asset name whose ".." would leave the assets root gives the empty path,
    // which names no file.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // The whole file; false when it cannot be read.
    bool getFileData(const std::string& name, std::vector<uint8_t>& out) const;
    std::string getStringFromFile(const std::string& name) const;

private:
    std::string m_AssetsRoot;
    std::string m_DocumentsPath;
};
