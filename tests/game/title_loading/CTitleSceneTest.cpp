// The title scene: logo, title, the gate's notices one by one (each can be
// hidden for a day), the tap to the loading scene, the back key and the
// return from the background.
#include "CTitleLoadingFixture.h"

#include "platform/audio/CAudioEngine.h"
#include "platform/files/CTexture.h"
#include "platform/net/CHttpClient.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CScene.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CTextLabel.h"

#include <cstdint>

namespace titletest {
namespace {

// The gate is compared with this whole string, so a missing, added or reordered parameter fails
// the check. The leading lang follows the language option: 0 here, 4 when a test sets the option
// to 4.
const std::string kNoticeQuery =
    "lang=0&mode=10&dos=Android&ver_major=1&ver_minor=0&ver_build=3&market=google&dummy=0";

// Searches the complete call log of the shared audio engine for an exact entry. Older entries
// match as well, so a test that is about one step clears the log just before it.
bool hasCall(const std::string& call)
{
    const std::vector<std::string>& calls = CAudioEngine::getInstance()->getCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The time stored in a "notice_%d" file (little-endian), or -1.
int64_t storedTime(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A missing file reads as no bytes and so gives -1 too, like a file of any other length.
    if (bytes.size() != 4) {
        return -1;
    }
    uint32_t value = 0;
    // Runs from the last byte, the most significant, to the first: the bytes 01 02 00 00 build 0,
    // 0, 2 and then 0x201, which is 513. The cast to unsigned char keeps bytes from 0x80 up from
    // spreading their sign into the higher bits.
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    }
    // The four bytes are taken as a signed 32-bit value and widened only then, so FF FF FF FF
    // becomes -1 and not 4294967295.
    return static_cast<int32_t>(value);
}

// The replies have to be scripted before the title sends its request, which happens only after the
// logo, the title and a further wait. That leaves room to script them either before or right after
// restartTitle().
class CTitleSceneTest : public CTitleLoadingTest {
protected:
    // Two notices with pictures on the loopback server.
    void scriptTwoNotices(const std::string& firstLink = "http://127.0.0.1/event/spring.html")
    {
        // The addresses come first because the reply below quotes them.
        m_FirstPicture = scriptPicture("/img/a.png", "notice_0.png");
        m_SecondPicture = scriptPicture("/img/b.png", "notice_1.png");
        // The id is the notice's place in the list, while idx names its files: idx 101 leads to
        // "notice_101.png" for the picture and "notice_101" for the saved time. The second notice
        // has an empty link.
        scriptNotices("<notice_count>2</notice_count><notice_text>Not again today</notice_text>"
                      "<notice id=\"0\" idx=\"101\" link=\"" +
                      firstLink + "\" image=\"" + m_FirstPicture +
                      "\"/>"
                      "<notice id=\"1\" idx=\"102\" link=\"\" image=\"" +
                      m_SecondPicture + "\"/>");
    }
    // A new title, as the main scene's system popup starts one.
    void restartTitle()
    {
        // The director swaps scenes in a step, so title() gives the new layer only after the step
        // that follows.
        CDirector::getInstance()->replaceScene(CGameTitle::scene());
        m_Driver.step();
    }
    // Lets the new title run until its notices request is on its way.
    bool untilNoticesRequested()
    {
        // Any pending request counts, not just the gate's, so this is meant for a title with
        // nothing else under way. It stops before the reply is handled, which lets a test change
        // the clock in between.
        return m_Driver.stepUntil([] { return CHttpClient::getInstance()->getPendingCount() > 0; }, 600);
    }

    std::string m_FirstPicture;
    std::string m_SecondPicture;
};

TEST_F(CTitleSceneTest, LogoThenTitleThenTheNoticesRequest)
{
    CDirector* director = CDirector::getInstance();
    ASSERT_NE(title(), nullptr);
    EXPECT_EQ(m_App->m_GameScene, CGameApp::kSceneTitle);
    EXPECT_EQ(title()->getRunPosition(), CGameTitle::kRunPositionTitle);
    EXPECT_FALSE(title()->isLoading());
    // A new start drops the status bar's pending local notifications.
    EXPECT_EQ(activityCalls("removeLocalNotification"),
              std::vector<std::string>({"removeLocalNotification 256", "removeLocalNotification 257",
                                        "removeLocalNotification 258", "removeLocalNotification 272",
                                        "removeLocalNotification 273", "removeLocalNotification 274"}));
    // The reply is in place long before the title asks for it, so the request further down is
    // answered at once and the steps before it run undisturbed.
    scriptNoNotices();

    // The logo 0.1 s after the set-up (the boot stepped the first frame),
    // with its sound.
    m_Driver.step();
    // At 30 frames a second 0.1 s is three frames. The boot took one and this step is the second,
    // so the logo must not be there yet; the next step brings it.
    EXPECT_EQ(title()->getChildByTag(CGameTitle::kLogoLayoutTag), nullptr);
    m_Driver.step();
    ASSERT_NE(title()->getChildByTag(CGameTitle::kLogoLayoutTag), nullptr);
    EXPECT_TRUE(hasCall("playEffect sounds/EFF/bi.mp3 once"));

    // The title 1.0 s after the logo's animation, in place of the logo.
    ASSERT_TRUE(m_Driver.stepUntil([this] { return title()->getChildByTag(CGameTitle::kTitleLayoutTag) != nullptr; }));
    // The frame in which the title layout first exists is the base for measuring the 2.0 s wait
    // below.
    const uint64_t titleFrame = director->getTotalFrames();
    EXPECT_EQ(title()->getChildByTag(CGameTitle::kLogoLayoutTag), nullptr);
    EXPECT_TRUE(hasCall("playBackgroundMusic sounds/BGM/title.mp3 loop"));
    CNode* layout = title()->getChildByTag(CGameTitle::kTitleLayoutTag);
    EXPECT_FLOAT_EQ(layout->getPositionX(), 80);
    // 440 + (960 - 1200) / 2 is 440 - 120, so the layout stands at 320.
    EXPECT_FLOAT_EQ(layout->getPositionY(), 440 + (960 - 1200) / 2);
    EXPECT_TRUE(title()->getChildByTag(CGameTitle::kPressLabelBlackTag) != nullptr);
    // The white label is already built but fully transparent, so finding it does not mean that the
    // title can be tapped.
    EXPECT_EQ(title()->getChildByTag(CGameTitle::kPressLabelWhiteTag)->getOpacity(), 0);

    // Locked: a tap now goes nowhere.
    tapTitle();
    // A scene change can be queued before it takes place, so both the scene number and the
    // director's pending scene are looked at.
    EXPECT_EQ(m_App->m_GameScene, CGameApp::kSceneTitle);
    EXPECT_EQ(director->getPendingScene(), nullptr);

    // The notices request 2.0 s after the title, under the loading layer.
    ASSERT_TRUE(m_Driver.stepUntil([] { return CHttpClient::getInstance()->getPendingCount() > 0; }));
    // 2.0 s at 30 frames a second are 60 frames. The count can be exact because the test itself
    // steps each frame.
    EXPECT_EQ(director->getTotalFrames() - titleFrame, 60u);
    EXPECT_TRUE(title()->isLoading());
    EXPECT_EQ(m_Driver.awaitRequest(kGatePath), kNoticeQuery);

    // No notices: the text blinks and the title is unlocked.
    ASSERT_TRUE(untilTitleReady());
    EXPECT_FALSE(title()->isLoading());
    EXPECT_EQ(title()->m_NoticeCount, 0);
}

TEST_F(CTitleSceneTest, TouchToStartTextFollowsTheLanguage)
{
    EXPECT_STREQ(CGameTitle::getPressAnyKeyText(0), "Touch to start...");
    // C3 A9 is the UTF-8 form of the accented e. The second escape ends by itself, because the m
    // after it is not a hex digit.
    EXPECT_STREQ(CGameTitle::getPressAnyKeyText(2), "Appuyez pour d\xC3\xA9marrer...");
    EXPECT_STREQ(CGameTitle::getPressAnyKeyText(4), "Zum Starten antippen...");
    EXPECT_STREQ(CGameTitle::getPressAnyKeyText(5), "Toca para iniciar...");
    EXPECT_STREQ(CGameTitle::getPressAnyKeyText(10), "Toque para jogar...");
    // 7 has no text among these and falls back to the English one of language 0.
    EXPECT_STREQ(CGameTitle::getPressAnyKeyText(7), "Touch to start...");

    // Set while the logo is still to come, so both the label built with the title layout and the
    // later request use the new language.
    m_App->m_Option.language = 4;
    scriptNoNotices();
    ASSERT_TRUE(untilTitleReady());
    auto* label = dynamic_cast<CLabelTTF*>(title()->getChildByTag(CGameTitle::kPressLabelWhiteTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Zum Starten antippen...");
    // With position 0, rfind can match only at the start and gives 0 or npos, so this is a test
    // for a prefix.
    EXPECT_EQ(m_Driver.queries(kGatePath).front().rfind("lang=4&mode=10", 0), 0u);
}

TEST_F(CTitleSceneTest, TapOnTheReadyTitleCrossFadesToTheLoadingScene)
{
    scriptNoNotices();
    // The tap leads straight to a login, so its reply has to be scripted before the tap.
    scriptLogin("0");
    ASSERT_TRUE(untilTitleReady());
    // Remembered to recognise the outgoing scene during the fade. Once the fade is over the scene
    // is gone, and the pointer must not be used.
    CNode* titleScene = m_Driver.runningScene();
    CAudioEngine::getInstance()->clearCalls();

    tapTitle();
    EXPECT_TRUE(hasCall("stopBackgroundMusic release"));
    EXPECT_EQ(m_App->m_GameScene, CGameApp::kSceneLoading);
    ASSERT_NE(CGameLoading::getInstance(), nullptr);
    // Both scenes exist during the fade: the loading scene is already in charge, and the title is
    // held only as the outgoing scene.
    EXPECT_TRUE(CDirector::getInstance()->isTransitioning());
    EXPECT_EQ(CDirector::getInstance()->getOutgoingScene(), titleScene);
    // A second tap in the fade does not start a second login.
    tapTitle();
    // Nine frames are 0.3 s, by which time the fade is over and the title's scene has been let go.
    m_Driver.step(9);
    EXPECT_FALSE(CDirector::getInstance()->isTransitioning());
    EXPECT_EQ(CGameTitle::getInstance(), nullptr) << "the title is gone with its scene";
    ASSERT_TRUE(m_Driver.settle());
    // Counted only after everything has settled, so a second login that was merely on its way
    // would be seen as well.
    EXPECT_EQ(loginQueries().size(), 1u);
}

TEST_F(CTitleSceneTest, BackKeyOnTheTitleAsksToLeave)
{
    scriptNoNotices();
    ASSERT_TRUE(untilTitleReady());
    CActivityStandIn::getInstance()->clearCalls();
    m_Driver.back();
    // The title only hands the question to the activity and stays where it is; it does not leave
    // by itself.
    EXPECT_EQ(activityCalls("BackKeyPressedExit"), std::vector<std::string>({"BackKeyPressedExit 0"}));
    EXPECT_EQ(m_App->m_GameScene, CGameApp::kSceneTitle);
}

TEST_F(CTitleSceneTest, NoticesOneByOneWithTheirPictures)
{
    scriptTwoNotices();
    ASSERT_TRUE(untilNoticeOpen());
    EXPECT_FALSE(title()->isLoading());
    EXPECT_EQ(title()->m_NoticeCount, 2);
    EXPECT_EQ(title()->m_NoticeIndex, 0);

    // The first picture, downloaded to "notice_101.png", fills the window.
    EXPECT_EQ(noticePicture(), documentPath("notice_101.png"));
    EXPECT_TRUE(fileExists("notice_101.png"));
    auto* view = m_Driver.find<CImageView>("event_img");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->getTexture(), nullptr);
    // A texture object alone proves little. It must not be the placeholder, and the width of 280
    // shows that a picture was really decoded.
    EXPECT_FALSE(view->getTexture()->isPlaceholder());
    EXPECT_EQ(view->getTexture()->getPixelsWide(), 280);
    // The reply carries the text once for all its notices, and the window shows it in two labels.
    EXPECT_EQ(m_Driver.find<CTextLabel>("txt_today")->getStringValue(), "Not again today");
    EXPECT_EQ(m_Driver.find<CTextLabel>("txt_today_bl")->getStringValue(), "Not again today");
    EXPECT_FALSE(m_Driver.isShown("today_checkon"));
    // The window is centred on the 624-high layout; behind it the title is locked.
    CNode* window = title()->getNoticeWindow();
    // (960 - 624) / 2 puts the window's lower edge at 168.
    EXPECT_FLOAT_EQ(window->getPositionY(), (960 - 624) / 2);
    EXPECT_NE(title()->getChildByTag(CGameTitle::kNoticeDimTag), nullptr);
    tapTitle();
    EXPECT_EQ(m_App->m_GameScene, CGameApp::kSceneTitle);

    // Not today, then close: the second notice follows.
    ASSERT_TRUE(m_Driver.tap("today_button"));
    EXPECT_TRUE(m_Driver.isShown("today_checkon"));
    ASSERT_TRUE(m_Driver.tap("close_button"));
    EXPECT_EQ(title()->getRunPosition(), CGameTitle::kRunPositionNotice) << "still closing";
    ASSERT_TRUE(untilNoticeOpen());
    EXPECT_EQ(title()->m_NoticeIndex, 1);
    EXPECT_EQ(noticePicture(), documentPath("notice_102.png"));
    // The file holds the moment itself, with no day added to it; the day is counted when the
    // notices are read again.
    EXPECT_EQ(storedTime(documentPath("notice_101")), CClock::now());
    EXPECT_FALSE(m_Driver.isShown("today_checkon")) << "each notice starts unticked";

    // Closed without the tick: nothing saved, and the title is ready.
    ASSERT_TRUE(m_Driver.tap("close_button"));
    ASSERT_TRUE(untilTitleReady());
    EXPECT_EQ(title()->getNoticeWindow(), nullptr);
    EXPECT_EQ(title()->getChildByTag(CGameTitle::kNoticeDimTag), nullptr);
    EXPECT_EQ(title()->getRunPosition(), CGameTitle::kRunPositionTitle);
    EXPECT_FALSE(fileExists("notice_102"));
}

TEST_F(CTitleSceneTest, EachNoticeIsHiddenForADay)
{
    // The first notice is closed with the tick and the second without it, so only notice 101 has a
    // saved time when the cases begin.
    scriptTwoNotices();
    ASSERT_TRUE(untilNoticeOpen());
    ASSERT_TRUE(m_Driver.tap("today_button"));
    ASSERT_TRUE(m_Driver.tap("close_button"));
    ASSERT_TRUE(untilNoticeOpen());
    ASSERT_TRUE(m_Driver.tap("close_button"));
    ASSERT_TRUE(untilTitleReady());
    // The cases count from the time in the file, not from the current time, so the limit can be
    // checked to the second.
    const int64_t hidden = storedTime(documentPath("notice_101"));
    ASSERT_GT(hidden, 0);

    // A day is 86400 s and belongs to the hidden time as a whole: at exactly 86400 the notice is
    // still hidden, and one second later it is back.
    struct Case {
        int64_t secondsLater;
        bool isFirstShown;
    } cases[] = {{3600, false}, {86400, false}, {86401, true}};
    for (const Case& c : cases) {
        // The server's count grows over all the runs, so each case compares with the count at its
        // own start.
        const size_t firstDownloads = getCount("/img/a.png");
        restartTitle();
        ASSERT_TRUE(untilNoticesRequested());
        // The reply is handled at exactly this time.
        CClock::setFixed(hidden + c.secondsLater);
        ASSERT_TRUE(untilNoticeOpen()) << c.secondsLater;
        EXPECT_EQ(noticePicture(), documentPath(c.isFirstShown ? "notice_101.png" : "notice_102.png"))
            << c.secondsLater;
        // A hidden notice is skipped without fetching its picture.
        EXPECT_EQ(getCount("/img/a.png"), firstDownloads + (c.isFirstShown ? 1 : 0)) << c.secondsLater;
        // Closing with the back key leaves the tick off. No new time is saved, and the next case
        // still counts from the same one.
        m_Driver.back();
        // When the first notice was shown, the second one follows and needs a close of its own
        // before the title gets ready.
        if (c.isFirstShown) {
            ASSERT_TRUE(untilNoticeOpen());
            m_Driver.back();
        }
        ASSERT_TRUE(untilTitleReady()) << c.secondsLater;
    }
}

TEST_F(CTitleSceneTest, TickingTwiceLeavesTheNoticeShown)
{
    scriptTwoNotices();
    ASSERT_TRUE(untilNoticeOpen());
    ASSERT_TRUE(m_Driver.tap("today_button"));
    // The second tap takes the tick off again, so closing must leave no saved time.
    ASSERT_TRUE(m_Driver.tap("today_button"));
    EXPECT_FALSE(m_Driver.isShown("today_checkon"));
    ASSERT_TRUE(m_Driver.tap("close_button"));
    // Waiting for the second notice makes sure that the first has finished closing before its file
    // is looked for.
    ASSERT_TRUE(untilNoticeOpen());
    EXPECT_FALSE(fileExists("notice_101"));
}

TEST_F(CTitleSceneTest, PictureTapOpensOnlyARealLink)
{
    struct Case {
        std::string link;
        bool opens;
    } cases[] = {{"http://", false}, {"http://x", true}, {"", false}};
    for (const Case& c : cases) {
        // Each case needs a new title because the link comes with the reply. Scripting after the
        // restart is early enough, since the request waits for the logo and the title.
        restartTitle();
        scriptTwoNotices(c.link);
        ASSERT_TRUE(untilNoticeOpen()) << c.link;
        CActivityStandIn::getInstance()->clearCalls();
        ASSERT_TRUE(m_Driver.tap("touch_button"));
        EXPECT_EQ(activityCalls("OpenBrowser"),
                  c.opens ? std::vector<std::string>({"OpenBrowser " + c.link}) : std::vector<std::string>())
            << c.link;
        // The window stays.
        EXPECT_TRUE(isNoticeOpen()) << c.link;
    }
}

TEST_F(CTitleSceneTest, BackKeyClosesTheOpenNoticeOnce)
{
    scriptTwoNotices();
    ASSERT_TRUE(untilNoticeOpen());
    CActivityStandIn::getInstance()->clearCalls();
    CAudioEngine::getInstance()->clearCalls();
    m_Driver.back();
    // A second press while it closes does nothing more.
    m_Driver.back();
    // While a notice is open or closing the back key belongs to it, so neither press may ask about
    // leaving the game.
    EXPECT_TRUE(activityCalls("BackKeyPressedExit").empty());
    EXPECT_TRUE(hasCall("playEffect sounds/EFF/button.mp3 once"));
    ASSERT_TRUE(untilNoticeOpen());
    EXPECT_EQ(title()->m_NoticeIndex, 1) << "one notice closed, not two";
}

TEST_F(CTitleSceneTest, NoticesWithoutAPictureAreSkipped)
{
    const std::string missing = server().getUrl("/img/missing.png");
    // The reply fails in two ways, by its status and by a body that is no picture.
    server().setReply("/img/broken.png", CLoopbackReply::raw("not a picture", "text/plain").withStatus(500));
    const std::string broken = server().getUrl("/img/broken.png");
    const std::string good = scriptPicture("/img/good.png");
    // A stale copy of a picture never stands in for a failed download.
    std::ofstream(documentPath("notice_12.png")) << "old";
    // The entries are an address without a scripted picture, a failing reply, no image at all and
    // a good picture. The first three are passed over, so the first window to open is the one with
    // index 3.
    scriptNotices("<notice_count>4</notice_count>"
                  "<notice id=\"0\" idx=\"11\" image=\"" + missing + "\"/>"
                  "<notice id=\"1\" idx=\"12\" image=\"" + broken + "\"/>"
                  "<notice id=\"2\" idx=\"13\"/>"
                  "<notice id=\"3\" idx=\"14\" image=\"" + good + "\"/>");
    ASSERT_TRUE(untilNoticeOpen());
    EXPECT_EQ(title()->m_NoticeIndex, 3);
    EXPECT_EQ(noticePicture(), documentPath("notice_14.png"));
    EXPECT_FALSE(fileExists("notice_11.png"));
    // The old copy must be deleted and not just left unused, or its name would still lead to a
    // picture.
    EXPECT_FALSE(fileExists("notice_12.png"));
}

TEST_F(CTitleSceneTest, NoticeEntriesOutsideTheCountAreIgnored)
{
    const std::string first = scriptPicture("/img/first.png");
    // The picture can really be fetched, so the count of 0 at the end shows that nobody asked for
    // it.
    const std::string outside = scriptPicture("/img/outside.png", "notice_1.png");
    // A count of 2 allows the ids 0 and 1. Here 2 is one too far and -1 lies before the start, and
    // the valid entry comes last to show that the order in the reply does not matter.
    scriptNotices("<notice_count>2</notice_count>"
                  "<notice id=\"2\" idx=\"92\" image=\"" + outside + "\"/>"
                  "<notice id=\"-1\" idx=\"91\" image=\"" + outside + "\"/>"
                  "<notice id=\"0\" idx=\"90\" image=\"" + first + "\"/>");
    ASSERT_TRUE(untilNoticeOpen());
    EXPECT_EQ(title()->m_NoticeCount, 2);
    EXPECT_EQ(noticePicture(), documentPath("notice_90.png"));
    m_Driver.back();
    // Entry 1 never came: it has no picture and is skipped.
    ASSERT_TRUE(untilTitleReady());
    EXPECT_EQ(getCount("/img/outside.png"), 0u);
}

TEST_F(CTitleSceneTest, NoticeCountsAreBounded)
{
    // Negative and unreadable counts become 0, and a huge one is cut to kMaxNotices, so the server
    // cannot make the title reserve room for a million entries.
    struct Case {
        const char* count;
        int kept;
    } cases[] = {{"-3", 0}, {"0", 0}, {"1000000", CGameTitle::kMaxNotices}, {"abc", 0}};
    for (const Case& c : cases) {
        restartTitle();
        scriptNotices(std::string("<notice_count>") + c.count + "</notice_count><notice id=\"5\" idx=\"5\"/>");
        ASSERT_TRUE(untilNoticesRequested()) << c.count;
        // The count is read only after the reply has been handled; before that, the new title
        // would show 0 whatever the reply said.
        ASSERT_TRUE(m_Driver.settle()) << c.count;
        EXPECT_EQ(title()->m_NoticeCount, c.kept) << c.count;
        // Entries without pictures are passed over: the title gets ready.
        ASSERT_TRUE(untilTitleReady()) << c.count;
    }
}

TEST_F(CTitleSceneTest, FailedNoticesRepliesLeadSilentlyToTheReadyTitle)
{
    // A server error, no answer, a wrong key and a reply without a root element must all end
    // alike: no notices, no error box and an unlocked title.
    const CLoopbackReply failures[] = {
        CLoopbackReply::failure(ELoopbackFailure::Http500),
        CLoopbackReply::failure(ELoopbackFailure::NoAnswer),
        CLoopbackReply::failure(ELoopbackFailure::WrongKey),
        CLoopbackReply::xml("<!-- no root -->"),
    };
    for (const CLoopbackReply& failure : failures) {
        restartTitle();
        server().setReply(kGatePath, kNoticeFilter, failure);
        ASSERT_TRUE(untilTitleReady()) << static_cast<int>(failure.m_Failure);
        EXPECT_EQ(title()->m_NoticeCount, 0);
        EXPECT_EQ(title()->m_ErrorBox, nullptr);
        EXPECT_EQ(title()->getNoticeWindow(), nullptr);
    }
}

TEST_F(CTitleSceneTest, ReturnFromTheBackgroundResumesTheTitle)
{
    scriptTwoNotices();
    CNode* scene = m_Driver.runningScene();
    // In the middle of the logo, and with a notice open: nothing but a resume.
    m_Driver.step(10);
    m_Driver.background();
    m_Driver.foreground(100000);
    // No scene may be waiting after the return, since a restart would throw away the logo that is
    // still running.
    EXPECT_FALSE(m_App->m_isForegroundHandled);
    EXPECT_EQ(CDirector::getInstance()->getPendingScene(), nullptr);
    ASSERT_TRUE(untilNoticeOpen());
    m_Driver.background();
    m_Driver.foreground(5);
    EXPECT_EQ(m_Driver.runningScene(), scene);
    EXPECT_TRUE(isNoticeOpen());
    EXPECT_EQ(m_App->m_GameScene, CGameApp::kSceneTitle);
    EXPECT_TRUE(loginQueries().empty());
}

TEST_F(CTitleSceneTest, LeavingTheStageFreesTheNotices)
{
    scriptTwoNotices();
    ASSERT_TRUE(untilNoticeOpen());
    CGameTitle* layer = title();
    // The restart drops the scene that owns the layer. This extra reference keeps the layer alive,
    // so its emptied members can still be read.
    layer->retain();
    restartTitle();
    EXPECT_EQ(layer->m_NoticeCount, 0);
    EXPECT_EQ(layer->m_NoticeIdx, nullptr);
    EXPECT_EQ(layer->m_NoticeText, nullptr);
    EXPECT_NE(title(), layer);
    // Gives back the reference taken above; the layer must not be used after this.
    layer->release();
}

} // namespace
} // namespace titletest
