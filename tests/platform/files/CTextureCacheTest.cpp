/*
 * Runs the shared texture cache on real PNG files that each test writes into temporary folders. A
 * test asks for a path, changes or deletes the file behind it, then asks again; comparing the two
 * pointers shows whether the cache kept its entry or read the file anew. Textures come back
 * autoreleased, so a test that looks at an old one after the cache has dropped it takes a
 * reference first. The cache, the file utilities and the pool are singletons, so the fixture
 * resets them around each test.
 */
#include "CFilesTestHelpers.h"

#include "platform/base/CAutoreleasePool.h"
#include "platform/files/CFileUtils.h"
#include "platform/files/CTextureCache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using vcfilestest::CTempDir;

namespace {

// Fills all four channels with the same value, alpha included: solid(3, 2, 9) encodes 3 * 2 * 4 =
// 24 bytes of 9. Any byte of the decoded pixels then tells which version of a file was read.
std::vector<uint8_t> solid(int width, int height, uint8_t value)
{
    return vcfilestest::encodeRgba(width, height, std::vector<uint8_t>(size_t(width) * height * 4, value));
}

// Every test starts with an empty cache and an assets root of its own, and
// leaves the shared instances as it found them.
class CTextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old root has to be saved before the next line replaces it, or TearDown would have
        // nothing to put back.
        m_OldRoot = CFileUtils::getInstance()->getAssetsRoot();
        CFileUtils::getInstance()->setAssetsRoot(m_Assets.path());
        std::filesystem::create_directories(m_Assets.file("img/Common"));
        CTextureCache::getInstance()->removeAll();
    }
    void TearDown() override
    {
        // Empties the cache first, then drains the pool, so that textures this test left
        // autoreleased do not live on into the next one.
        CTextureCache::getInstance()->removeAll();
        CFileUtils::getInstance()->setAssetsRoot(m_OldRoot);
        CAutoreleasePool::getInstance()->drain();
    }

    CTextureCache* cache() { return CTextureCache::getInstance(); }

    // Members are constructed before SetUp runs, so both folders exist by the time the root is
    // set. Files in m_Assets can be asked for by relative name, those in m_Documents by full path
    // only.
    CTempDir m_Assets;
    CTempDir m_Documents;
    std::string m_OldRoot;
};

} // namespace

TEST_F(CTextureCacheTest, SameFileGivesTheSameTexture)
{
    ASSERT_TRUE(vcfilestest::writeBytes(m_Assets.file("img/Common/icon.png"), solid(3, 2, 9)));
    CTexture* first = cache()->addImage("img/Common/icon.png");
    EXPECT_FALSE(first->isPlaceholder());
    EXPECT_EQ(first->getContentSize(), CSize(3, 2));
    EXPECT_EQ(cache()->addImage("img/Common/icon.png"), first);
    // The asset name and its full path are one entry.
    EXPECT_EQ(cache()->addImage(m_Assets.file("img/Common/icon.png")), first);
    EXPECT_EQ(cache()->getCount(), 1u);
}

TEST_F(CTextureCacheTest, FileWrittenAgainIsReadAgain)
{
    const std::string path = m_Documents.file("notice_7.png");
    ASSERT_TRUE(vcfilestest::writeBytes(path, solid(2, 2, 10)));
    CTexture* first = cache()->addImage(path);
    EXPECT_EQ(first->getContentSize(), CSize(2, 2));
    // A sprite still showing the old picture keeps it alive.
    first->retain();

    // Downloaded again, of another size.
    ASSERT_TRUE(vcfilestest::writeBytes(path, solid(5, 4, 20)));
    // The path is unchanged, so a different pointer can only come from the cache noticing that the
    // file itself changed.
    CTexture* second = cache()->addImage(path);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getContentSize(), CSize(5, 4));
    EXPECT_EQ(second->getPixels()[0], 20);
    EXPECT_EQ(first->getContentSize(), CSize(2, 2));
    // A third reference would mean the cache still held the replaced texture beside the new one.
    EXPECT_EQ(first->getReferenceCount(), 2); // ours and the pool's: the cache let go
    first->release();

    // Written again with the same size and a new modification time.
    ASSERT_TRUE(vcfilestest::writeBytes(path, solid(5, 4, 30)));
    // The picture size is the same as before and two quick writes can fall within one clock tick,
    // so the time is set by hand instead of being left to the file system.
    ASSERT_TRUE(vcfilestest::setModificationTime(path, 1700000000));
    CTexture* third = cache()->addImage(path);
    EXPECT_NE(third, second);
    EXPECT_EQ(third->getPixels()[0], 30);
    EXPECT_EQ(cache()->addImage(path), third);

    // Only the modification time moves.
    ASSERT_TRUE(vcfilestest::setModificationTime(path, 1700000100));
    CTexture* fourth = cache()->addImage(path);
    EXPECT_NE(fourth, third);
    // The pixels are still 30 because the content never changed; a moved time alone is enough for
    // a new texture object.
    EXPECT_EQ(fourth->getPixels()[0], 30);
    // Four textures were handed out for this path, but each replaced the one before it under the
    // same key.
    EXPECT_EQ(cache()->getCount(), 1u);
}

TEST_F(CTextureCacheTest, MissingPictureIsAPlaceholderUntilItArrives)
{
    const std::string path = m_Documents.file("banner_2.png");
    CTexture* missing = cache()->addImage(path);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_EQ(missing->getPath(), path);
    // The placeholder is cached as well: while the file stays absent, asking again gives the same
    // object and not a new one each time.
    EXPECT_EQ(cache()->addImage(path), missing);

    ASSERT_TRUE(vcfilestest::writeBytes(path, solid(6, 3, 40)));
    CTexture* arrived = cache()->addImage(path);
    EXPECT_FALSE(arrived->isPlaceholder());
    EXPECT_EQ(arrived->getContentSize(), CSize(6, 3));

    // Deleted again: the placeholder comes back.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_TRUE(cache()->addImage(path)->isPlaceholder());
}

TEST_F(CTextureCacheTest, DamagedFileIsAPlaceholderUntilRewritten)
{
    const std::string path = m_Documents.file("TMP.png");
    // The file exists and has a .png name, but its content is no PNG, as when a server's error
    // page is saved in place of a picture.
    ASSERT_TRUE(vcfilestest::writeText(path, "<html>502 Bad Gateway</html>"));
    CTexture* damaged = cache()->addImage(path);
    EXPECT_TRUE(damaged->isPlaceholder());
    // An unchanged damaged file keeps its entry, just as a good one does.
    EXPECT_EQ(cache()->addImage(path), damaged);

    ASSERT_TRUE(vcfilestest::writeBytes(path, solid(1, 1, 50)));
    EXPECT_FALSE(cache()->addImage(path)->isPlaceholder());
}

TEST_F(CTextureCacheTest, NamesLeavingTheAssetsAreRefused)
{
    // A real picture just outside the assets root.
    const std::filesystem::path outside = std::filesystem::path(m_Assets.path()).parent_path() /
                                          (std::filesystem::path(m_Assets.path()).filename().string() + "_outside.png");
    ASSERT_TRUE(vcfilestest::writeBytes(outside.string(), solid(2, 2, 60)));
    // Joined to the assets root, this name leads to the picture just written. A placeholder
    // therefore shows that the name was refused, not that the file was absent.
    const std::string name = "../" + outside.filename().string();
    CTexture* refused = cache()->addImage(name);
    EXPECT_TRUE(refused->isPlaceholder());
    EXPECT_EQ(refused->getPath(), name);
    // Goes down into img, back up to the root and then one level above it, so checking only for a
    // leading ".." would not catch it.
    EXPECT_TRUE(cache()->addImage("img/../../" + outside.filename().string())->isPlaceholder());
    // The picture lies beside the temporary folder, not in it, so the test has to delete it
    // itself.
    std::filesystem::remove(outside);
}

TEST_F(CTextureCacheTest, RemovedEntriesAreReadAfresh)
{
    ASSERT_TRUE(vcfilestest::writeBytes(m_Assets.file("img/a.png"), solid(1, 1, 1)));
    ASSERT_TRUE(vcfilestest::writeBytes(m_Assets.file("img/b.png"), solid(1, 1, 2)));
    CTexture* a = cache()->addImage("img/a.png");
    // Keeps the texture alive so that its count can be read after the cache has dropped it.
    a->retain();
    cache()->addImage("img/b.png");
    EXPECT_EQ(cache()->getCount(), 2u);

    cache()->removeTextureForKey("img/a.png");
    EXPECT_EQ(cache()->getCount(), 1u);
    EXPECT_EQ(a->getReferenceCount(), 2); // ours and the pool's
    // Removing a key that was never added must leave the other entries alone.
    cache()->removeTextureForKey("img/never-added.png");
    EXPECT_EQ(cache()->getCount(), 1u);

    cache()->removeAll();
    EXPECT_EQ(cache()->getCount(), 0u);
    EXPECT_FALSE(cache()->addImage("img/a.png")->isPlaceholder());
    a->release();
}
