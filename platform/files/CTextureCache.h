#pragma once

#include "platform/files/CTexture.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// Textures by file. A file that was written again since it was loaded (the
// title's notice pictures are downloaded again under the same names) is read
// again. Never returns null: a missing picture yields a placeholder, which is
// kept too, but the file is looked for again on every addImage, so that a
// picture downloaded later replaces it. The cache holds one reference to each
// texture; a texture it replaces or removes lives on in the sprites that hold
// it.
class CTextureCache {
public:
    static CTextureCache* getInstance();

    // An asset name or an absolute path.
    CTexture* addImage(const std::string& name);
    void removeTextureForKey(const std::string& name);
    void removeAll();
    size_t getCount() const { return m_Entries.size(); }

private:
    // What the file looked like when it was read: a change of any of these
    // means it was written again. size -1: there was no file.
    struct CEntry {
        CTexture* texture = nullptr;
        int64_t modified = 0; // ns
        int64_t changed = 0;  // ns, status change
        int64_t size = -1;
        uint64_t inode = 0;
    };
    static std::string keyFor(const std::string& name);
    static CEntry statFile(const std::string& fullPath);

    std::map<std::string, CEntry> m_Entries;
};
