#pragma once

#include "files/CTexture.h"

#include <map>
#include <string>

// Textures by file. A file that was written again since it was loaded (the
// title's notice pictures are downloaded again under the same names) is read
// again. Never returns null: a missing picture yields a placeholder.
class CTextureCache {
public:
    static CTextureCache* getInstance();

    // An asset name or an absolute path.
    CTexture* addImage(const std::string& name);
    void removeTextureForKey(const std::string& name);
    void removeAll();

private:
    struct CEntry {
        CTexture* texture = nullptr;
        int64_t modified = 0;
        int64_t size = -1;
    };
    std::map<std::string, CEntry> m_Entries;
};
