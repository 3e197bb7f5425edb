// The main scene's frame: assembly and splash, the loading layer and touch
// locks, the player's activity time, and the screen opening every later
// screen goes through, with its slots.
#include "CMainSceneFixture.h"

#include "main/CFrameNavigator.h"
#include "main/CFrameUserInfo.h"
#include "main/CGameMainBackground.h"
#include "main/CTutorialScene.h"

#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CSprite.h"
#include "platform/scene/CTouchDispatcher.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CLayout.h"

#include <cmath>

namespace maintest {
namespace {

// A screen as the later screens are built: its own list view with a
// container, its texts and its header from the reply.
class CTestScreen : public CGameScreen {
public:
    static CTestScreen* create() { return vcCreate<CTestScreen>(); }
    CTestScreen() { ++s_Alive; }
    ~CTestScreen() override { --s_Alive; }
    // The list's size is provisional here. openScreen resizes it once the rows are counted, to 640
    // x 650 for a short list in a 960-high window.
    void setDisplayFrame() override
    {
        m_ListContainer = CLayer::create();
        m_ListView = CScrollView::create(CSize(640, 700), m_ListContainer);
        addChild(m_ListView);
    }
    CScrollView* getListView() const override { return m_ListView; }
    CNode* getListContainer() const override { return m_ListContainer; }
    CScrollView* m_ListView = nullptr;
    CNode* m_ListContainer = nullptr;
    std::string m_Header;
    // Counts the living instances across all tests, so a test compares with a count it took
    // earlier instead of with 0.
    static int s_Alive;
};
int CTestScreen::s_Alive = 0;

// A reply handler of a later screen: the common opening, then the header.
class CTestScreenReplies : public CNode {
public:
    void CallbackTestScreen(CHttpClient*, CHttpResponse* response)
    {
        CGameMain* main = CGameMain::getInstance();
        // A reply can outlive the scene it was meant for. It is then counted and dropped before
        // openScreen, as there is no host to put a screen in.
        if (!main) {
            ++m_Orphans;
            return;
        }
        // openScreen does the common work and sets the slot; the lambda only fills in what is
        // particular to this screen. It is not run for a failed reply, so m_Fills counts the
        // screens that were really filled.
        main->openScreen(response, *m_Slot, m_Opening, [this](CTestScreen* screen, tinyxml2::XMLElement* root) {
            const tinyxml2::XMLElement* header = root->FirstChildElement("header");
            // A missing element or attribute becomes an empty string; assigning the null pointer
            // that Attribute returns to a std::string would be undefined.
            screen->m_Header = header && header->Attribute("name") ? header->Attribute("name") : "";
            ++m_Fills;
            return true;
        });
    }
    // A pointer to the slot, so that a test can direct the next reply to another slot without a
    // new handler.
    CTestScreen** m_Slot = nullptr;
    CScreenOpening m_Opening;
    int m_Fills = 0;
    int m_Orphans = 0;
};

class CMainFrameTest : public CMainSceneTest {
protected:
    void SetUp() override
    {
        CMainSceneTest::SetUp();
        m_Replies = vcCreate<CTestScreenReplies>();
        // The handler is in no scene, so this reference keeps it alive, also while a reply arrives
        // after the main scene is gone. TearDown gives it back.
        m_Replies->retain();
        m_Replies->m_Slot = &m_Slot;
        // Three texts are read, item0 to item2. The wanted list height is 200 + 150 x rows, so ten
        // rows make 1700.
        m_Replies->m_Opening.m_TextCount = 3;
        m_Replies->m_Opening.m_Tab = 3;
        m_Replies->m_Opening.m_BaseHeight = 200;
        m_Replies->m_Opening.m_RowHeight = 150;
        m_Replies->m_Opening.m_RowCount = [](const tinyxml2::XMLElement* root) {
            int rows = 0;
            for (const tinyxml2::XMLElement* row = root->FirstChildElement("row"); row;
                 row = row->NextSiblingElement("row")) {
                ++rows;
            }
            return rows;
        };
    }
    void TearDown() override
    {
        m_Replies->release();
        m_Driver.shutdown();
    }

    // The screen's request as a button sends it: loading layer on, then the
    // stamped request; returns once its reply is handled.
    void requestScreen(const CLoopbackReply& reply, const char* path = "/screen.php")
    {
        m_Driver.server().setReply(path, reply);
        m_Main->setLoading(true);
        m_Manager->GameServerSend(path, "lang=0&uid=1001", nullptr, m_Replies, &CTestScreenReplies::CallbackTestScreen,
                                  true);
        m_Driver.awaitRequest(path);
    }

    // The same request, whose reply is still on its way when this returns.
    void requestScreenLater()
    {
        // The delay keeps the reply outstanding and nothing waits for it here, so the caller can
        // replace the scene in between. The loading layer is left alone.
        m_Driver.server().setReply("/screen.php", screenReply(1, "late").withDelay(300));
        m_Manager->GameServerSend("/screen.php", "lang=0&uid=1001", nullptr, m_Replies,
                                  &CTestScreenReplies::CallbackTestScreen, true);
    }

    static CLoopbackReply screenReply(int rows, const char* name)
    {
        // item1 is absent, so a screen that reads three texts has to give an empty string for the
        // second. name goes into the XML unescaped and must hold no quotes or markup.
        std::string payload = "<text item0=\"Title\" item2=\"Back\"/><header name=\"" + std::string(name) + "\"/>";
        for (int i = 0; i < rows; ++i) {
            payload += "<row/>";
        }
        return CLoopbackReply::ok(payload);
    }

    CTestScreenReplies* m_Replies = nullptr;
    CTestScreen* m_Slot = nullptr;
};

TEST_F(CMainFrameTest, AssemblyPlacesTheHostsForEveryWindowHeight)
{
    // The width is scaled to 640, so 768 x 1024 gives a height of 853.33 and 720 x 1280 gives
    // 1137.78. The content host takes that height less 207, which is 753 for 960. It starts at 50,
    // which leaves 157 above it.
    struct Case {
        int width;
        int height;
    } cases[] = {{640, 960}, {640, 1136}, {768, 1024}, {720, 1280}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        bootWith(windowOptions(c.width, c.height));
        CGameMain* main = enterMainScene();
        const CSize win = CDirector::getInstance()->getWinSize();
        EXPECT_FLOAT_EQ(win.height, 640.0f * c.height / c.width);
        ASSERT_NE(main->m_ContentHost, nullptr);
        EXPECT_EQ(main->m_ContentHost->getViewSize(), CSize(win.width, win.height - 207));
        EXPECT_FLOAT_EQ(main->getContentHostHeight(), win.height - 207);
        EXPECT_EQ(main->m_ContentHost->getPosition(), CPoint(0, 50));
        EXPECT_EQ(main->m_ContentHost->getLocalZOrder(), 5);
        EXPECT_EQ(main->m_ContentHost->getDirection(), CScrollViewDirection::VERTICAL);
        EXPECT_TRUE(main->m_ContentHost->isBounceable());
        EXPECT_EQ(main->m_OverlayHost, nullptr);
        ASSERT_NE(main->m_LoadingLayer, nullptr);
        EXPECT_EQ(main->m_LoadingLayer->getLocalZOrder(), 0x20000000);
        EXPECT_FALSE(main->m_LoadingLayer->isVisible());
        EXPECT_EQ(main->getRunPosition(), CRunPosition::kHome);
        // The splash parts use consecutive tags that are also their z-orders, so a gap in the
        // range would fail here.
        for (int tag = CGameMain::kSplashWhiteTag; tag <= CGameMain::kSplashBarFillTag; ++tag) {
            ASSERT_NE(main->getChildByTag(tag), nullptr) << tag;
            EXPECT_EQ(main->getChildByTag(tag)->getLocalZOrder(), tag);
        }
        auto* tip = dynamic_cast<CLabelTTF*>(main->getChildByTag(CGameMain::kSplashTipTag));
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->getString(), CUtility::getTip(0, m_App->m_TipIndex));
        EXPECT_EQ(tip->getColor(), CColor3B(119, 119, 119));
    }
}

TEST_F(CMainFrameTest, TownIsScaledOnShortWindowsAndCentredOnTallOnes)
{
    // The town is 700 wide. At 768 x 1024 it is scaled by 640 / 700 = 0.9143 to fit the width, so
    // x is 0; 877.7143 is 960 at that scale, and y is 35 + (853.33 - 877.71) / 2 = 22.81. At 640 x
    // 1136 the scale is 1 and x is (640 - 700) / 2 = -30. A height of 1100 is centred at (1136 -
    // 1100) / 2 = 18, while 900 would be centred at 118 but is expected at 50.
    struct Case {
        int width;
        int height;
        float townHeight;
        float scale;
        CPoint position;
    } cases[] = {
        {768, 1024, 1100, 640.0f / 700.0f, CPoint(0, 35 + (640.0f * 1024 / 768 - 877.7143f) / 2)},
        {640, 1136, 1100, 1, CPoint(-30, 18)},
        {640, 1136, 900, 1, CPoint(-30, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        bootWith(windowOptions(c.width, c.height));
        CGameMain* main = enterMainScene();
        CGameMainBackground* town = CGameMainBackground::create();
        ASSERT_NE(town, nullptr);
        // The size must be set first, because setGameMainBackground derives the scale and the
        // position from it.
        town->setContentSize(CSize(700, c.townHeight));
        main->setGameMainBackground(town);
        EXPECT_EQ(main->m_GameMainBackground, town);
        EXPECT_EQ(town->getLocalZOrder(), 0);
        EXPECT_NEAR(town->getScale(), c.scale, 1e-5);
        EXPECT_NEAR(town->getPositionX(), c.position.x, 1e-3);
        EXPECT_NEAR(town->getPositionY(), c.position.y, 1e-2);
    }
}

TEST_F(CMainFrameTest, TownMusicFollowsTheLocalHour)
{
    // The hours sit on both sides of each change: 7 and 18 are the first and last hours of the day
    // music, 19 and 6 the first and last of the night music.
    struct Case {
        int hour;
        const char* music;
    } cases[] = {{7, "sounds/BGM/default_day.mp3"}, {18, "sounds/BGM/default_day.mp3"},
                 {19, "sounds/BGM/default_night.mp3"}, {6, "sounds/BGM/default_night.mp3"}};
    for (const Case& c : cases) {
        vctest::CDriverOptions options;
        options.m_LocalHour = c.hour;
        bootWith(options);
        enterMainScene();
        EXPECT_EQ(CAudioEngine::getInstance()->getBackgroundMusicFile(), c.music) << c.hour;
        EXPECT_TRUE(CAudioEngine::getInstance()->isBackgroundMusicLooping());
    }
}

TEST_F(CMainFrameTest, SplashFadesHalfASecondAfterTheFrameIsBuilt)
{
    CGameMain* main = enterMainScene();
    CNode* white = main->getChildByTag(CGameMain::kSplashWhiteTag);
    // At 1/30 s a frame, 14 frames are 0.47 s, just short of the half second, and 18 are 0.6 s,
    // inside the fade.
    m_Driver.step(14);
    EXPECT_EQ(white->getOpacity(), 255);
    m_Driver.step(4);
    EXPECT_LT(white->getOpacity(), 255);
    EXPECT_GT(white->getOpacity(), 0);
    EXPECT_TRUE(m_Driver.queries(kUserInfoPath).empty());
    m_Driver.awaitRequest(kUserInfoPath);
    // Looked up again by tag, since white points to a node that has left the scene by now.
    EXPECT_EQ(main->getChildByTag(CGameMain::kSplashWhiteTag), nullptr);
}

TEST_F(CMainFrameTest, LoadingLayerDoesNotCountAndLocksEveryLayer)
{
    CGameMain* main = enterPastSplash();
    CLayer* screen = CLayer::create();
    screen->setTouchEnabled(true);
    main->m_ContentHost->setContainer(screen);
    m_Driver.step();

    main->setLoading(true);
    // Switched on twice and off once below: the state is a flag, so one setLoading(false) must be
    // enough.
    main->setLoading(true);
    EXPECT_TRUE(main->isLoading());
    EXPECT_FALSE(screen->isTouchEnabled());
    EXPECT_FALSE(main->m_ContentHost->isTouchEnabled());
    // The icon turns once a second.
    CNode* icon = nullptr;
    for (CNode* child : main->m_LoadingLayer->getChildren()) {
        if (child->getLocalZOrder() == 1) {
            icon = child;
        }
    }
    ASSERT_NE(icon, nullptr);
    const float turned = icon->getRotation();
    m_Driver.stepSeconds(0.5);
    // Half a second is half a turn. Adding 360 before fmod keeps the value positive if the angle
    // wraps: from 350 to 170 it gives -180 + 360 = 180.
    EXPECT_NEAR(std::fmod(icon->getRotation() - turned + 360, 360), 180, 1e-2);
    main->setLoading(false);
    EXPECT_FALSE(main->isLoading());
    EXPECT_FALSE(main->m_LoadingLayer->isVisible());
    EXPECT_TRUE(screen->isTouchEnabled());

    // Touches given back below one node only.
    CLayer* popup = CLayer::create();
    popup->setTouchEnabled(true);
    main->addChild(popup);
    main->setTouch(false);
    main->setTouchChildNode(popup, true);
    EXPECT_TRUE(popup->isTouchEnabled());
    EXPECT_FALSE(screen->isTouchEnabled());
}

TEST_F(CMainFrameTest, AnyTouchCountsAsActivityWhileTouchesAreOn)
{
    CGameMain* main = enterPastSplash();
    const int64_t before = main->m_LastActivityTime;
    m_Driver.stepSeconds(10);
    // A touch on the content host's empty area: nothing claims it but the
    // main scene sees it.
    m_Driver.tapAt(CPoint(320, 400));
    EXPECT_EQ(main->m_LastActivityTime, CClock::now()) << "stamped by the touch";
    EXPECT_GE(main->m_LastActivityTime, before + 10);
    const int64_t stamped = main->m_LastActivityTime;
    main->setTouch(false);
    m_Driver.stepSeconds(5);
    m_Driver.tapAt(CPoint(320, 400));
    EXPECT_EQ(main->m_LastActivityTime, stamped) << "not while the scene is locked";
}

TEST_F(CMainFrameTest, ScreenOpensInTheContentHostWithItsListSized)
{
    CGameMain* main = enterPastSplash();
    requestScreen(screenReply(2, "first"));
    ASSERT_NE(m_Slot, nullptr);
    CTestScreen* screen = m_Slot;
    const float height = 960 - 207;
    EXPECT_EQ(main->m_ContentHost->getContainer(), screen);
    EXPECT_EQ(screen->getContentSize(), CSize(640, height));
    EXPECT_EQ(main->m_ContentHost->getContentSize(), CSize(640, height));
    EXPECT_FALSE(main->m_ContentHost->isBounceable());
    EXPECT_EQ(main->m_ContentHost->getContentOffset(), CPoint(0, 0));
    EXPECT_STREQ(screen->getUiText(0), "Title");
    EXPECT_STREQ(screen->getUiText(1), "");
    EXPECT_STREQ(screen->getUiText(2), "Back");
    EXPECT_EQ(screen->m_Header, "first");
    // Two rows: 200 + 2 x 150 is below H - 103, which wins.
    EXPECT_EQ(screen->m_ListContainer->getContentSize(), CSize(640, height - 103));
    EXPECT_EQ(screen->m_ListView->getContentSize(), CSize(640, height - 103));
    // The offset is the host height less the list height, which lines up the tops: 753 - 650 = 103
    // here, and 753 - 1700 = -947 for the ten rows below.
    EXPECT_EQ(screen->m_ListView->getContentOffset(), CPoint(0, 103));
    EXPECT_FALSE(main->isLoading());
    EXPECT_EQ(main->m_SectionTab, 3);

    // Ten rows: the list is taller than the host and its top is in view.
    requestScreen(screenReply(10, "second"));
    ASSERT_NE(m_Slot, nullptr);
    EXPECT_NE(m_Slot, screen);
    EXPECT_EQ(m_Slot->m_ListContainer->getContentSize(), CSize(640, 1700));
    EXPECT_EQ(m_Slot->m_ListView->getContentOffset(), CPoint(0, height - 1700));
    EXPECT_EQ(m_Replies->m_Fills, 2);
}

TEST_F(CMainFrameTest, FailedReplyBuildsNothingAndKeepsTheCurrentScreen)
{
    CGameMain* main = enterPastSplash();
    requestScreen(screenReply(1, "kept"));
    CTestScreen* kept = m_Slot;
    // Taken before the refusal, because the box replaces the run position and keeps this one as
    // its parent, to return to when it closes.
    const int position = main->getRunPosition();
    requestScreen(CLoopbackReply::error(0x6002, "Not now"));
    EXPECT_EQ(m_Slot, kept);
    EXPECT_EQ(main->m_ContentHost->getContainer(), kept);
    EXPECT_EQ(m_Replies->m_Fills, 1);
    EXPECT_FALSE(main->isLoading());
    ASSERT_TRUE(main->isErrorMessageOpen());
    EXPECT_EQ(main->getErrorMessageCode(), 0x6002);
    EXPECT_EQ(main->getErrorMessageText(), "Not now");
    EXPECT_EQ(main->getRunPositionParent(), position);
}

TEST_F(CMainFrameTest, SlotIsClearedWhenItsScreenLeavesTheStage)
{
    CGameMain* main = enterPastSplash();
    const int alive = CTestScreen::s_Alive;
    requestScreen(screenReply(1, "a"));
    CTestScreen* first = m_Slot;
    // Another screen class takes the host: the first screen's slot empties
    // and the screen is freed.
    CTestScreen* otherSlot = nullptr;
    m_Replies->m_Slot = &otherSlot;
    requestScreen(screenReply(1, "b"));
    EXPECT_NE(otherSlot, nullptr);
    EXPECT_EQ(m_Slot, nullptr) << "no late reply can reach the screen that left";
    // The slot empties at once, but the node itself is freed at the end of the frame, so the count
    // is read after a step.
    m_Driver.step();
    EXPECT_EQ(CTestScreen::s_Alive, alive + 1);
    (void)first;

    // Going home: a new empty layer in the host.
    main->setContentScreen(CLayer::create(), false);
    EXPECT_EQ(otherSlot, nullptr);
    m_Driver.step();
    EXPECT_EQ(CTestScreen::s_Alive, alive);
}

TEST_F(CMainFrameTest, FramePartsThatLeaveTheStageAreNotReadAgain)
{
    // A town or bar taken off the frame is freed at the end of the frame;
    // what reads the frame afterwards (the tutorial's town and bar marks, the
    // status bar's refresh, the timers) finds nothing instead of a freed node.
    CGameMain* main = enterPastSplash();
    ASSERT_NE(main->m_GameMainBackground, nullptr);
    ASSERT_NE(main->m_FrameUserInfo, nullptr);
    ASSERT_NE(main->m_FrameNavigator, nullptr);
    main->m_GameMainBackground->removeFromParent();
    main->m_FrameUserInfo->removeFromParent();
    main->m_FrameNavigator->removeFromParent();
    // The pointers are null before another frame has run, so nothing can read a node between its
    // removal and its release.
    EXPECT_EQ(main->m_GameMainBackground, nullptr);
    EXPECT_EQ(main->m_FrameUserInfo, nullptr);
    EXPECT_EQ(main->m_FrameNavigator, nullptr);
    m_Driver.step();

    // Each of these calls has to accept a frame without a town or bars; the two seconds after the
    // back key let the timers run as well.
    CTutorialScene::setTown(main, false);
    CTutorialScene::refreshTownWarning(main);
    CTutorialScene::refreshBarWarnings(main);
    main->updateFrameUserInfo();
    m_Driver.back();
    m_Driver.stepSeconds(2);
    EXPECT_EQ(CGameMain::getInstance(), main);

    // A town given again is placed and read as before.
    CGameMainBackground* town = CGameMainBackground::create();
    ASSERT_NE(town, nullptr);
    main->setGameMainBackground(town);
    EXPECT_EQ(main->m_GameMainBackground, town);
    CTutorialScene::setTown(main, true);
}

TEST_F(CMainFrameTest, OverlayScreenOpensOverTheContentAndItsHostClearsOnLeaving)
{
    CGameMain* main = enterPastSplash();
    requestScreen(screenReply(1, "under"));
    CTestScreen* under = m_Slot;
    CTestScreen* overlaySlot = nullptr;
    m_Replies->m_Slot = &overlaySlot;
    // This flag sends the next screen to the overlay host. That host is made on demand at z-order
    // 6, directly over the content host's 5, and the content screen and its slot are untouched.
    m_Replies->m_Opening.m_isOverlay = true;
    requestScreen(screenReply(1, "over"));
    ASSERT_NE(main->m_OverlayHost, nullptr);
    ASSERT_NE(overlaySlot, nullptr);
    EXPECT_EQ(main->m_OverlayHost->getContainer(), overlaySlot);
    EXPECT_EQ(main->m_OverlayHost->getLocalZOrder(), 6);
    EXPECT_EQ(main->m_OverlayHost->getPosition(), CPoint(0, 50));
    EXPECT_EQ(main->m_OverlayHost->getViewSize(), main->m_ContentHost->getViewSize());
    EXPECT_EQ(main->m_ContentHost->getContainer(), under);
    EXPECT_EQ(m_Slot, under) << "the screen under it stays";

    // Removing the host takes its screen along, so both the host pointer and the overlay's slot
    // empty while the slot of the screen below is kept.
    main->m_OverlayHost->removeFromParent();
    EXPECT_EQ(main->m_OverlayHost, nullptr);
    EXPECT_EQ(overlaySlot, nullptr);
    EXPECT_EQ(m_Slot, under);
}

TEST_F(CMainFrameTest, BackKeyOnAScreenGoesHomeThroughTheBottomBar)
{
    CGameMain* main = enterPastSplash();
    requestScreen(screenReply(1, "shown"));
    ASSERT_NE(m_Slot, nullptr);
    main->setRunPosition(23, 0); // a screen without a rule of its own
    // Without a rule for the position the back key falls back to going home, which puts another
    // layer into the host instead of leaving it without a container.
    m_Driver.back();
    m_Driver.step();
    EXPECT_EQ(m_Slot, nullptr) << "the screen left the host";
    EXPECT_NE(main->m_ContentHost->getContainer(), nullptr);
}

TEST_F(CMainFrameTest, LateRepliesAfterTheMainSceneIsGoneReachNothing)
{
    // The attendance reply is on its way when the player logs in again.
    CGameMain* main = enterMainScene(attendanceReply(1, 3, 10).withDelay(300));
    // Waits until the server has the request but not for its answer, so that the reply is still
    // outstanding when the scene goes.
    m_Driver.stepUntil([this] { return !m_Driver.server().getRequests().empty(); });
    requestScreenLater();
    ASSERT_EQ(CGameMain::getInstance(), main);
    CDirector::getInstance()->replaceScene(CScene::create());
    m_Driver.step(2);
    EXPECT_EQ(CGameMain::getInstance(), nullptr) << "cleared as the layer is destroyed";
    // Settling lets the delayed replies arrive. The retained handler is still called and counts an
    // orphan; the attendance reply must pass without bringing the main scene back.
    ASSERT_TRUE(m_Driver.settle());
    m_Driver.step(2);
    EXPECT_EQ(m_Replies->m_Orphans, 1);
    EXPECT_EQ(m_Replies->m_Fills, 0);
}

} // namespace
} // namespace maintest
