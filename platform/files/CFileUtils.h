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
    // A second assets folder of lower priority (the desktop host's generated
    // stand-in pictures): an asset name with no file under the assets root
    // is looked for there, so a real file always wins. Empty, the default,
    // for none; a relative folder is kept absolute like the root.
    void setFallbackAssetsRoot(const std::string& folder);
    const std::string& getFallbackAssetsRoot() const { return m_FallbackAssetsRoot; }
    // Empty until the host or a test sets it; stored with a trailing '/', and
    // a relative folder is taken from the working directory and kept
    // absolute.
    void setDocumentsPath(const std::string& folder);
    const std::string& getDocumentsPath() const { return m_DocumentsPath; }

    // An asset name ("uieditor/x.json") or an absolute path (as it is). An
    // asset name whose ".." would leave the assets root gives the empty path,
    // which names no file. An asset name is the file under the assets root,
    // or under the fallback root when only that one has it.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // The whole file; false when it cannot be read.
    bool getFileData(const std::string& name, std::vector<uint8_t>& out) const;
    std::string getStringFromFile(const std::string& name) const;

private:
    static std::string underRoot(const std::string& root, const std::string& relative);

    std::string m_AssetsRoot;
    std::string m_FallbackAssetsRoot;
    std::string m_DocumentsPath;
};
