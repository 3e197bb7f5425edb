// The picture download behind the title's notices (and the event banners):
// bounded in time, size and scheme, and a file only for a whole HTTP 200.
#include "CTitleLoadingFixture.h"

#include "platform/files/CTexture.h"
#include "kit/CUtility.h"
#include "platform/scene/CSprite.h"

namespace titletest {
namespace {

// Calls the download functions of CUtility directly and compares the returned path with the file
// in the documents directory. A call returns when its download has ended, so no frames are
// stepped; the fixture's boot supplies the server and the directory. Success means a path and the
// whole picture on disk, failure a null result and no file under that name, not even an earlier
// copy.
class CPictureDownloadTest : public CTitleLoadingTest {
protected:
    void TearDown() override
    {
        // The limits are shared by later downloads in the process. Restoring them here, not at the
        // end of a test, also covers a test that stops at a failed ASSERT.
        CUtility::setDownloadTimeLimits(CUtility::kDownloadConnectSeconds, CUtility::kDownloadTotalSeconds);
        CTitleLoadingTest::TearDown();
    }
    // A missing file reads as an empty string, so a comparison means something only when the
    // expected bytes are not empty.
    std::string readDocument(const std::string& name) const
    {
        std::ifstream file(documentPath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    void writeDocument(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream truncates an older file and closes at the end of the statement, so
        // the bytes are on disk before the next call.
        std::ofstream(documentPath(name), std::ios::binary) << bytes;
    }
};

TEST_F(CPictureDownloadTest, WholeHttp200AnswersBecomeTheFile)
{
    const std::string picture = worldPicture("notice_0.png");
    // Without this, a missing sample picture and a missing download would compare as equal.
    ASSERT_FALSE(picture.empty());
    const std::string url = scriptPicture("/img/p.png");
    writeDocument("notice_7.png", "stale");

    const char* path = CUtility::createPNGFromURL(url.c_str(), "notice_7.png");
    ASSERT_NE(path, nullptr);
    // Compared as a string, because two char pointers would be compared by address.
    EXPECT_EQ(std::string(path), documentPath("notice_7.png"));
    EXPECT_EQ(readDocument("notice_7.png"), picture);

    // Without a name the picture goes to "TMP.png".
    path = CUtility::createPNGFromURL(url.c_str(), nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), documentPath("TMP.png"));
    EXPECT_EQ(readDocument("TMP.png"), picture);
}

TEST_F(CPictureDownloadTest, RedirectsAreFollowedWithinHttpOnly)
{
    const std::string target = scriptPicture("/img/target.png");
    server().setReply("/go/http", CLoopbackReply::raw("", "text/plain").withStatus(302).withHeader("Location", target));
    server().setReply("/go/file",
                      CLoopbackReply::raw("", "text/plain").withStatus(302).withHeader("Location", "file:///etc/hostname"));
    // A redirect that never ends.
    server().setReply("/go/loop", CLoopbackReply::raw("", "text/plain")
                                      .withStatus(302)
                                      .withHeader("Location", server().getUrl("/go/loop")));

    EXPECT_NE(CUtility::createPNGFromURL(server().getUrl("/go/http").c_str(), "a.png"), nullptr);
    // The bytes are those of the redirect's target, stored under the name the caller gave.
    EXPECT_EQ(readDocument("a.png"), worldPicture("notice_0.png"));
    EXPECT_EQ(CUtility::createPNGFromURL(server().getUrl("/go/file").c_str(), "b.png"), nullptr);
    EXPECT_FALSE(fileExists("b.png"));
    EXPECT_EQ(CUtility::createPNGFromURL(server().getUrl("/go/loop").c_str(), "c.png"), nullptr);
    EXPECT_FALSE(fileExists("c.png"));
}

TEST_F(CPictureDownloadTest, FailuresLeaveNoFile)
{
    server().setReply("/img/500.png", CLoopbackReply::raw("oops", "text/plain").withStatus(500));
    server().setReply("/img/204.png", CLoopbackReply::raw("", "image/png").withStatus(204));
    // One byte above the limit. The 500 reply has a body and the 204 reply has a success status
    // but no body, so neither a body nor a success status is enough alone.
    server().setReply("/img/huge.png", CLoopbackReply::raw(std::string(CUtility::kDownloadMaxBytes + 1, 'x')));
    struct Case {
        const char* what;
        std::string address;
    } cases[] = {
        {"not found", server().getUrl("/img/none.png")},
        {"server error with a body", server().getUrl("/img/500.png")},
        {"no content", server().getUrl("/img/204.png")},
        {"too large", server().getUrl("/img/huge.png")},
        {"refused", "http://127.0.0.1:" + std::to_string(CLoopbackServer::findUnusedPort()) + "/p.png"},
        {"a local file", "file:///etc/hostname"},
        {"another scheme", "ftp://127.0.0.1/p.png"},
        {"no address", ""},
    };
    for (const Case& c : cases) {
        // Planted anew for each case, so that the missing file afterwards shows a removal and not
        // just that nothing was written.
        writeDocument("n.png", "old copy");
        EXPECT_EQ(CUtility::createPNGFromURL(c.address.c_str(), "n.png"), nullptr) << c.what;
        EXPECT_FALSE(fileExists("n.png")) << c.what;
    }
    EXPECT_EQ(CUtility::createPNGFromURL(nullptr, "n.png"), nullptr);
}

TEST_F(CPictureDownloadTest, SlowAnswersRunOutOfTime)
{
    // One second to connect and one in total. The loopback server accepts quickly and answers
    // after three seconds, so the total limit is the one that ends this download.
    CUtility::setDownloadTimeLimits(1, 1);
    CLoopbackReply slow = CLoopbackReply::raw(worldPicture("notice_0.png"), "image/png");
    server().setReply("/img/slow.png", slow.withDelay(3000));
    EXPECT_EQ(CUtility::createPNGFromURL(server().getUrl("/img/slow.png").c_str(), "s.png"), nullptr);
    EXPECT_FALSE(fileExists("s.png"));
}

TEST_F(CPictureDownloadTest, SpriteFromAnAddress)
{
    const std::string url = scriptPicture("/img/p.png");
    CSprite* sprite = CUtility::createSpriteFromURL(url.c_str());
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_FALSE(sprite->getTexture()->isPlaceholder());
    // The width of the sample picture, which shows that the sprite took its size from the
    // downloaded file.
    EXPECT_EQ(sprite->getContentSize().width, 280);

    // A failed download still gives a sprite, of the placeholder.
    sprite = CUtility::createSpriteFromURL(server().getUrl("/img/none.png").c_str());
    ASSERT_NE(sprite, nullptr);
    // The result is not null after a failure, so a caller has to ask the texture whether the
    // picture arrived.
    EXPECT_TRUE(sprite->getTexture()->isPlaceholder());
}

} // namespace
} // namespace titletest
