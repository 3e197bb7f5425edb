/*
 * Checks how file names become paths and contents: relative names resolve under the assets root,
 * then under an optional fallback root, while absolute paths are taken as they are. The fixture
 * builds a temporary box with an assets folder and a file beside it, points the shared CFileUtils
 * there, and afterwards restores the folders it found. Two tests outside the fixture check the
 * defaults, so they depend on that restoring whatever order the tests run in. Folder setters are
 * also checked for a single stored form and for relative input.
 */
#include "CFilesTestHelpers.h"

#include "platform/files/CFileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using vcfilestest::CTempDir;

namespace {

class CFileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old folders are read before anything is changed, since TearDown can restore only
        // what was saved here.
        m_OldRoot = utils()->getAssetsRoot();
        m_OldDocuments = utils()->getDocumentsPath();
        std::filesystem::create_directories(m_Box.file("assets/uieditor"));
        m_Root = m_Box.file("assets");
        utils()->setAssetsRoot(m_Root);
        ASSERT_TRUE(vcfilestest::writeText(m_Root + "/uieditor/title.json", "{\"widgetTree\":{}}"));
        // This file sits one level above the assets root, so a name such as ../secret.txt would
        // find a real file if it were let through.
        ASSERT_TRUE(vcfilestest::writeText(m_Box.file("secret.txt"), "outside"));
    }
    void TearDown() override
    {
        utils()->setAssetsRoot(m_OldRoot);
        // Empty means no fallback, which is the state that NoFallbackRootUnlessSet expects.
        utils()->setFallbackAssetsRoot("");
        utils()->setDocumentsPath(m_OldDocuments);
    }

    static CFileUtils* utils() { return CFileUtils::getInstance(); }

    CTempDir m_Box; // holds the assets folder and a file beside it
    std::string m_Root;
    std::string m_OldRoot;
    std::string m_OldDocuments;
};

} // namespace

TEST(CFileUtilsDefaults, AssetsRootIsTheRepositoryAssets)
{
    EXPECT_EQ(CFileUtils::getInstance()->getAssetsRoot(), std::filesystem::path(VC_ASSETS_DIR).lexically_normal().string());
}

TEST_F(CFileUtilsTest, AssetNamesResolveUnderTheRoot)
{
    EXPECT_EQ(utils()->fullPathForFilename("uieditor/title.json"), m_Root + "/uieditor/title.json");
    EXPECT_EQ(utils()->fullPathForFilename("./uieditor//title.json"), m_Root + "/uieditor/title.json");
    // No img folder exists in this box, so the name has to be shortened as text: img and the ..
    // after it cancel out.
    EXPECT_EQ(utils()->fullPathForFilename("img/../uieditor/title.json"), m_Root + "/uieditor/title.json");
    EXPECT_TRUE(utils()->isFileExist("uieditor/title.json"));
    EXPECT_FALSE(utils()->isFileExist("uieditor/none.json"));
    EXPECT_FALSE(utils()->isFileExist("uieditor")); // a folder is no file
    EXPECT_EQ(utils()->getStringFromFile("uieditor/title.json"), "{\"widgetTree\":{}}");

    // The vector starts with three bytes to show that a failed read empties it and leaves no stale
    // data for the caller.
    std::vector<uint8_t> data{1, 2, 3};
    EXPECT_FALSE(utils()->getFileData("uieditor/none.json", data));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(utils()->getStringFromFile("uieditor/none.json"), "");
    EXPECT_EQ(utils()->fullPathForFilename(""), "");
}

TEST(CFileUtilsDefaults, NoFallbackRootUnlessSet)
{
    EXPECT_EQ(CFileUtils::getInstance()->getFallbackAssetsRoot(), "");
}

// The fallback root fills in only what the assets root lacks: a real file
// wins, a name neither has keeps the assets root's path, and a name that
// climbs out is refused as before.
TEST_F(CFileUtilsTest, FallbackRootServesOnlyWhatTheAssetsRootLacks)
{
    const std::string fallback = m_Box.file("standin");
    std::filesystem::create_directories(fallback + "/uieditor");
    // Creates a folder with a picture's name, to prove that the fallback lookup also accepts files
    // only.
    std::filesystem::create_directories(fallback + "/img/title.png");
    ASSERT_TRUE(vcfilestest::writeText(fallback + "/uieditor/title.json", "stand-in"));
    ASSERT_TRUE(vcfilestest::writeText(fallback + "/uieditor/bar.json", "bar"));
    // Both roots are direct children of the box, so ../secret.png would reach this file from
    // either of them.
    ASSERT_TRUE(vcfilestest::writeText(m_Box.file("secret.png"), "outside"));
    utils()->setFallbackAssetsRoot(fallback + "//");
    EXPECT_EQ(utils()->getFallbackAssetsRoot(), fallback);

    EXPECT_EQ(utils()->fullPathForFilename("uieditor/title.json"), m_Root + "/uieditor/title.json");
    EXPECT_EQ(utils()->getStringFromFile("uieditor/title.json"), "{\"widgetTree\":{}}");
    EXPECT_EQ(utils()->fullPathForFilename("uieditor/bar.json"), fallback + "/uieditor/bar.json");
    EXPECT_TRUE(utils()->isFileExist("uieditor/bar.json"));
    EXPECT_EQ(utils()->getStringFromFile("./uieditor/../uieditor/bar.json"), "bar");
    EXPECT_EQ(utils()->fullPathForFilename("uieditor/none.json"), m_Root + "/uieditor/none.json");
    EXPECT_FALSE(utils()->isFileExist("img/title.png")); // a folder is no file in either root
    EXPECT_EQ(utils()->fullPathForFilename("../secret.png"), "");

    // A file that appears under the assets root takes over.
    ASSERT_TRUE(vcfilestest::writeText(m_Root + "/uieditor/bar.json", "real"));
    EXPECT_EQ(utils()->getStringFromFile("uieditor/bar.json"), "real");

    utils()->setFallbackAssetsRoot("");
    EXPECT_FALSE(utils()->isFileExist("uieditor/none.json"));
    // The fallback copy of bar.json is still on disk, so the name now fails only because the
    // fallback root was cleared.
    std::filesystem::remove(m_Root + "/uieditor/bar.json");
    EXPECT_FALSE(utils()->isFileExist("uieditor/bar.json"));
}

TEST_F(CFileUtilsTest, AbsolutePathsPassThrough)
{
    const std::string secret = m_Box.file("secret.txt");
    // The file lies outside the assets root, yet its full path is accepted: the limit applies to
    // relative names.
    EXPECT_EQ(utils()->fullPathForFilename(secret), secret);
    EXPECT_TRUE(utils()->isFileExist(secret));
    std::vector<uint8_t> data;
    ASSERT_TRUE(utils()->getFileData(secret, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "outside");
}

TEST_F(CFileUtilsTest, NamesLeavingTheRootAreRefused)
{
    // The last name goes two folders down and three up, so counting its steps shows that it ends
    // one level above the root.
    for (const char* name : {"../secret.txt", "uieditor/../../secret.txt", "./../secret.txt", "..", "a/b/../../../secret.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = utils()->fullPathForFilename(name);
        // The exact refusal value is left open here: an empty path passes, and so does any path
        // where nothing exists.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(utils()->isFileExist(name));
        std::vector<uint8_t> data;
        EXPECT_FALSE(utils()->getFileData(name, data));
        EXPECT_EQ(utils()->getStringFromFile(name), "");
    }
}

TEST_F(CFileUtilsTest, FoldersAreKeptInOneForm)
{
    utils()->setDocumentsPath("/tmp/docs");
    // The documents folder is kept with one closing slash and the assets root with none, so a file
    // name can be appended directly to the first.
    EXPECT_EQ(utils()->getDocumentsPath(), "/tmp/docs/");
    utils()->setDocumentsPath("/tmp/docs/");
    EXPECT_EQ(utils()->getDocumentsPath(), "/tmp/docs/");

    utils()->setAssetsRoot(m_Root + "///");
    EXPECT_EQ(utils()->getAssetsRoot(), m_Root);
    EXPECT_TRUE(utils()->isFileExist("uieditor/title.json"));

    // A relative root is taken from the working directory once.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
    // The working directory belongs to the whole process, so it is changed just around the setter.
    // Going back before the checks also proves that the root was made absolute when it was set,
    // not when it is used.
    ASSERT_EQ(::chdir(m_Box.path().c_str()), 0);
    utils()->setAssetsRoot("assets");
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_EQ(utils()->getAssetsRoot(), m_Box.path() + "/assets");
    EXPECT_TRUE(utils()->isFileExist("uieditor/title.json"));
}

// A download is saved under the documents folder and later read by that
// full path: a relative folder must not turn it into an asset name.
TEST_F(CFileUtilsTest, RelativeDocumentsFolderIsTakenFromTheWorkingDirectoryOnce)
{
    std::filesystem::create_directories(m_Box.file("run/documents"));
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(::chdir(m_Box.path().c_str()), 0);
    utils()->setDocumentsPath("run/documents");
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_EQ(utils()->getDocumentsPath(), m_Box.path() + "/run/documents/");

    const std::string saved = utils()->getDocumentsPath() + "notice.png";
    ASSERT_TRUE(vcfilestest::writeText(saved, "picture"));
    // The saved path begins with a slash, so it passes through unchanged and is not looked up
    // under the assets root.
    EXPECT_EQ(utils()->fullPathForFilename(saved), saved);
    EXPECT_EQ(utils()->getStringFromFile(saved), "picture");

    utils()->setDocumentsPath("");
    EXPECT_EQ(utils()->getDocumentsPath(), "") << "no folder stays no folder";
}
