#include "platform/files/CTextureCache.h"

#include "platform/files/CFileUtils.h"

#include <sys/stat.h>

CTextureCache* CTextureCache::getInstance()
{
    static CTextureCache* instance = new CTextureCache();
    return instance;
}

// The full path; a name refused by the file utilities (it climbs out of the
// package) keeps its own name, which is never looked up on disk.
std::string CTextureCache::keyFor(const std::string& name)
{
    const std::string fullPath = CFileUtils::getInstance()->fullPathForFilename(name);
    return fullPath.empty() ? name : fullPath;
}

CTextureCache::CEntry CTextureCache::statFile(const std::string& fullPath)
{
    CEntry entry;
    struct stat info {};
    if (fullPath.empty() || ::stat(fullPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return entry;
    }
    entry.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    entry.changed = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    entry.size = static_cast<int64_t>(info.st_size);
    entry.inode = static_cast<uint64_t>(info.st_ino);
    return entry;
}

CTexture* CTextureCache::addImage(const std::string& name)
{
    const std::string fullPath = CFileUtils::getInstance()->fullPathForFilename(name);
    const std::string key = fullPath.empty() ? name : fullPath;
    CEntry now = statFile(fullPath);

    auto found = m_Entries.find(key);
    if (found != m_Entries.end()) {
        const CEntry& old = found->second;
        if (old.modified == now.modified && old.changed == now.changed && old.size == now.size &&
            old.inode == now.inode) {
            return old.texture;
        }
    }

    // A file that exists but does not decode gives a placeholder too; it is
    // kept with the file's signature, so it is not decoded again until the
    // file changes.
    CTexture* texture =
        now.size < 0 ? CTexture::createPlaceholder(key) : CTexture::createFromFile(fullPath);
    texture->retain();
    now.texture = texture;
    if (found != m_Entries.end()) {
        found->second.texture->release();
        found->second = now;
    } else {
        m_Entries.emplace(key, now);
    }
    return texture;
}

void CTextureCache::removeTextureForKey(const std::string& name)
{
    auto found = m_Entries.find(keyFor(name));
    if (found == m_Entries.end()) {
        return;
    }
    found->second.texture->release();
    m_Entries.erase(found);
}

void CTextureCache::removeAll()
{
    for (auto& item : m_Entries) {
        item.second.texture->release();
    }
    m_Entries.clear();
}
