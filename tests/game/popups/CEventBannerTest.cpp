// The event window: the gate's banner list, the pictures downloaded into the
// documents folder, the scrolling list and its links, and what a reply or a
// download that goes wrong leaves.
#include "CPopupFixture.h"

#include "kit/CUtility.h"
#include "main/CRunPosition.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CScrollView.h"
#include "platform/scene/CSprite.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace popuptest {
namespace {

const int kWindow = CGameMain::kEventWindowTag;
const int kDim = CGameMain::kEventDimTag;
// The run position expected while the window is open; closing it must bring back
// CRunPosition::kHome.
const int kPosition = 12;
// Compared as one whole string, so a parameter that is added, dropped or moved fails each test
// that goes through request().
const char* const kEventQuery =
    "lang=0&mode=11&dos=Android&ver_major=1&ver_minor=0&ver_build=3&market=google&dummy=0";

// Reads the picture byte for byte, hence the binary mode. A fixture that cannot be opened gives an
// empty string and no failure here; the download checks would then be the ones to fail.
std::string worldPicture(const std::string& name)
{
    std::ifstream file(std::string(VC_TEST_FIXTURES) + "/world/img/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// True for whatever stat can find at the path, a folder included; it says nothing about the
// contents.
bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// One `banner` element.
std::string banner(int id, int idx, const std::string& link, const std::string& image)
{
    // The values go in unescaped, so a link or address holding a quote or an ampersand would break
    // the element. The id is the banner's row in the list, while idx names the file its picture is
    // saved as.
    return "<banner id=\"" + std::to_string(id) + "\" idx=\"" + std::to_string(idx) + "\" link=\"" + link +
           "\" image=\"" + image + "\"/>";
}

class CEventBannerTest : public CPopupTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first, since enterHome() and m_Driver rely on it. A failed
        // assertion here makes googletest skip the test body.
        CPopupTest::SetUp();
        ASSERT_NE(enterHome(), nullptr);
        // Two pictures are served for the tests to share. Nothing is registered for other names,
        // which is what makes missing.png a failing address further down.
        m_Driver.server().setReply("/img/a.png", CLoopbackReply::raw(worldPicture("notice_0.png"), "image/png"));
        m_Driver.server().setReply("/img/b.png", CLoopbackReply::raw(worldPicture("notice_1.png"), "image/png"));
    }

    std::string picture(const char* name) { return m_Driver.server().getUrl(std::string("/img/") + name); }

    // The town's event board pressed, with `payload` as the gate's answer.
    void request(const std::string& payload)
    {
        // The reply has to be in place before the request goes out. Loading must already show when
        // RequestEventNotice returns, and the 0.2 s at the end let the opening animation run out,
        // so callers see the window at rest.
        m_Driver.server().setReply(kGatePath, "mode=11", CLoopbackReply::ok(payload));
        m_Manager->RequestEventNotice();
        EXPECT_TRUE(m_Main->isLoading());
        EXPECT_EQ(await(kGatePath), kEventQuery);
        m_Driver.stepSeconds(0.2);
    }

    CScrollView* scroll() const
    {
        // Looked up afresh on each call, so a closed window gives null instead of a stale pointer.
        // Any missing step on the way, be it window, box or scroll view, gives null as well.
        CTouchGroup* group = window(kWindow);
        CWidget* box = group ? group->getWidgetByName("scroll_box") : nullptr;
        return box ? dynamic_cast<CScrollView*>(box->getNodeByTag(CGameMain::kEventScrollTag)) : nullptr;
    }

    CNode* list() const { return scroll() ? scroll()->getContainer() : nullptr; }

    std::vector<CSprite*> pictures() const
    {
        // Takes the container's direct children that are sprites, in child order, which the tests
        // read as top to bottom. With no window open the result is empty.
        std::vector<CSprite*> found;
        if (CNode* container = list()) {
            for (CNode* child : container->getChildren()) {
                if (auto* sprite = dynamic_cast<CSprite*>(child)) {
                    found.push_back(sprite);
                }
            }
        }
        return found;
    }

    // The banner buttons' items, by their tag (the banner's row).
    std::vector<CMenuItem*> buttons() const
    {
        std::vector<CMenuItem*> found;
        if (CNode* container = list()) {
            for (CNode* child : container->getChildren()) {
                // The items sit one level deeper than the pictures, as children of a child of the
                // container, so both levels are walked.
                for (CNode* item : child->getChildren()) {
                    if (auto* menuItem = dynamic_cast<CMenuItem*>(item)) {
                        found.push_back(menuItem);
                    }
                }
            }
        }
        return found;
    }
};

TEST_F(CEventBannerTest, ThreeBannersDownloadedAndListedFromTheTop)
{
    // The links are 12, 5 and 0 characters long, to cover both sides of the length rule for
    // buttons. Rows 0 and 2 share one picture address but have their own idx, so two separate
    // files must still come out of it.
    request("<banner_count>3</banner_count>" + banner(0, 41, "http://e.x/1", picture("a.png")) +
            banner(1, 42, "short", picture("b.png")) + banner(2, 43, "", picture("a.png")));
    ASSERT_NE(window(kWindow), nullptr);
    ASSERT_NE(m_Main->getChildByTag(kDim), nullptr);
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_EQ(m_Main->getRunPosition(), kPosition);
    EXPECT_EQ(labelText("name1"), globalText(104));
    EXPECT_EQ(labelText("name2"), globalText(104));
    // The files are named after idx (41 to 43), not after the rows 0 to 2.
    for (int idx : {41, 42, 43}) {
        EXPECT_TRUE(fileExists(m_Driver.documents() + "/banner_" + std::to_string(idx) + ".png")) << idx;
    }

    ASSERT_NE(list(), nullptr);
    // The height is 220 for each listed banner plus 30: 3 * 220 + 30 = 690. The same sum gives 250
    // for one banner and 470 for two.
    EXPECT_FLOAT_EQ(list()->getContentSize().height, 690);
    EXPECT_FLOAT_EQ(list()->getContentSize().width, 530);
    const std::vector<CSprite*> shown = pictures();
    ASSERT_EQ(shown.size(), 3u);
    // The y axis points up, so the first banner has the highest position: 20 + 2 * 220 = 460, then
    // 240, then 20 for the last.
    EXPECT_FLOAT_EQ(shown[0]->getPositionY(), 460);
    EXPECT_FLOAT_EQ(shown[1]->getPositionY(), 240);
    EXPECT_FLOAT_EQ(shown[2]->getPositionY(), 20);

    // The list shows its top; it bounces since it is taller than the box.
    CWidget* box = window(kWindow)->getWidgetByName("scroll_box");
    // With content taller than the box this offset is negative: it pulls the container down until
    // its top edge meets the top of the box. An offset of 0 would show the bottom of the list.
    EXPECT_FLOAT_EQ(scroll()->getContentOffset().y, box->getSize().height - 690);
    EXPECT_TRUE(scroll()->isBounceable());

    // Only the link longer than 7 characters has a button, over its banner.
    const std::vector<CMenuItem*> links = buttons();
    ASSERT_EQ(links.size(), 1u);
    // The tag is the row, 0, and not the idx, 41.
    EXPECT_EQ(links[0]->getTag(), 0);
    const CRect covered = links[0]->getBoundingBox();
    EXPECT_FLOAT_EQ(covered.size.width, 530);
    EXPECT_FLOAT_EQ(covered.size.height, 210);
}

TEST_F(CEventBannerTest, TheBannersFadeWithThePanel)
{
    // request() is not used here because its closing 0.2 s would run past the fade this test has
    // to catch midway.
    m_Driver.server().setReply(kGatePath, "mode=11",
                               CLoopbackReply::ok("<banner_count>1</banner_count>" +
                                                  banner(0, 3, "http://e.x/fade", picture("a.png"))));
    m_Manager->RequestEventNotice();
    await(kGatePath);
    CWidget* panel = window(kWindow)->getWidgetByName("Panel_20");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(list(), nullptr);
    // Three frames leave the panel partly opaque and three more finish the fade. The list and its
    // pictures are compared with the panel at the same moment, since a list that did not follow
    // would stand out at full strength over a half-visible window.
    m_Driver.step(3); // halfway through the opening's fade
    EXPECT_GT(panel->getOpacity(), 0);
    EXPECT_LT(panel->getOpacity(), 255);
    EXPECT_EQ(list()->getOpacity(), panel->getOpacity());
    ASSERT_FALSE(pictures().empty());
    EXPECT_EQ(pictures()[0]->getOpacity(), panel->getOpacity());
    m_Driver.step(3);
    EXPECT_EQ(list()->getOpacity(), 255);

    ASSERT_TRUE(m_Driver.tap("close_button"));
    // Two frames into the closing the window still exists, so the panel pointer taken above can
    // still be used.
    m_Driver.step(2);
    EXPECT_LT(panel->getOpacity(), 255);
    EXPECT_EQ(pictures()[0]->getOpacity(), panel->getOpacity());
}

TEST_F(CEventBannerTest, PressingALinkedBannerOpensTheBrowserAndKeepsTheWindow)
{
    request("<banner_count>1</banner_count>" + banner(0, 7, "http://events.example/spring", picture("a.png")));
    ASSERT_EQ(buttons().size(), 1u);
    // One banner: 220 + 30 = 250, which is less than the box height, so the list must not bounce.
    EXPECT_FLOAT_EQ(list()->getContentSize().height, 250);
    EXPECT_FALSE(scroll()->isBounceable()) << "shorter than the box";
    // Zeroed so that the press itself has to write a new time for the check below to pass.
    m_Main->m_LastActivityTime = 0;
    ASSERT_TRUE(m_Driver.tapNode(buttons()[0]));
    EXPECT_EQ(activityCalls("OpenBrowser"), std::vector<std::string>{"OpenBrowser http://events.example/spring"});
    EXPECT_GT(m_Main->m_LastActivityTime, 0);
    EXPECT_NE(window(kWindow), nullptr);
}

TEST_F(CEventBannerTest, ABannerScrolledOutOfTheBoxCannotBePressed)
{
    // Four banners make the list 4 * 220 + 30 = 910 high. At offset 0 the last one, at y 20, is in
    // view, while the first, at 20 + 3 * 220 = 680, is cut off above the box.
    std::string payload = "<banner_count>4</banner_count>";
    for (int i = 0; i < 4; ++i) {
        payload += banner(i, i, "http://events.example/" + std::to_string(i), picture("a.png"));
    }
    request(payload);
    ASSERT_EQ(buttons().size(), 4u);
    // Scrolled to the end: the first banner lies above the box.
    scroll()->setContentOffset(CPoint(0, 0), false);
    m_Driver.step();
    // tapNode returns true here although the button must not react, so its result proves nothing
    // about the press; the empty list of browser calls does.
    ASSERT_TRUE(m_Driver.tapNode(buttons()[0]));
    EXPECT_TRUE(activityCalls("OpenBrowser").empty());
    ASSERT_TRUE(m_Driver.tapNode(buttons()[3]));
    EXPECT_EQ(activityCalls("OpenBrowser"), std::vector<std::string>{"OpenBrowser http://events.example/3"});
}

TEST_F(CEventBannerTest, RowsOutsideTheCountAreIgnoredAndEmptyRowsSkipped)
{
    // With a count of 1 only row 0 is valid, so row 5 falls outside. Its idx is 2, so banner_2.png
    // is the file a download would have left; the row must be dropped before its picture is
    // fetched.
    request("<banner_count>1</banner_count>" + banner(0, 1, "", picture("a.png")) +
            banner(5, 2, "http://e.x/five", picture("b.png")));
    EXPECT_EQ(pictures().size(), 1u);
    EXPECT_FALSE(fileExists(m_Driver.documents() + "/banner_2.png"));
    ASSERT_TRUE(m_Driver.tap("close_button"));
    m_Driver.stepSeconds(0.2);

    // A count of three with only rows 0 and 2 given: the empty row is
    // skipped, the other two are listed one under the other.
    request("<banner_count>3</banner_count>" + banner(0, 10, "", picture("a.png")) +
            banner(2, 12, "http://e.x/twelve", picture("b.png")));
    ASSERT_NE(window(kWindow), nullptr);
    // The count stays as the gate gave it, 3, while the height follows the two banners listed: 2 *
    // 220 + 30 = 470.
    EXPECT_EQ(m_Main->m_BannerCount, 3);
    const std::vector<CSprite*> shown = pictures();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FLOAT_EQ(list()->getContentSize().height, 470);
    ASSERT_EQ(buttons().size(), 1u);
    // The button belongs to the second banner shown, yet its tag is 2: skipped rows do not
    // renumber the ones after them.
    EXPECT_EQ(buttons()[0]->getTag(), 2) << "a button names its row";
}

TEST_F(CEventBannerTest, NoBannersSaysSo)
{
    // A count of zero, an empty reply and a count that is not a number must end alike: a message,
    // no window, and touches back on.
    for (const char* payload : {"<banner_count>0</banner_count>", "", "<banner_count>x</banner_count>"}) {
        SCOPED_TRACE(payload);
        const std::vector<std::string> before = messages();
        request(payload);
        EXPECT_EQ(window(kWindow), nullptr);
        // The message list holds at most five entries. With five already there the size stays at
        // 5, so the newest entry is checked as well.
        EXPECT_EQ(messages().size(), std::min<size_t>(before.size() + 1, 5));
        EXPECT_EQ(messages().back(), globalText(105));
        EXPECT_FALSE(m_Main->isLoading());
        EXPECT_TRUE(m_Main->isTouchEnabled());
    }
}

// Downloads as the title's: any failure (a missing picture, a status other
// than 200, an address of another scheme) drops the whole window, and the
// lists stay until the next reply.
TEST_F(CEventBannerTest, AFailedDownloadDropsTheWindow)
{
    // The error reply carries a body on purpose: its bytes must not end up in a file just because
    // something was received.
    m_Driver.server().setReply("/img/broken.png", CLoopbackReply::raw("oops", "text/plain").withStatus(500));
    const std::string failing[] = {picture("missing.png"), picture("broken.png"), "file:///etc/hostname",
                                   "ftp://127.0.0.1/a.png"};
    for (const std::string& address : failing) {
        SCOPED_TRACE(address);
        // The error sound is counted per address, so earlier calls are cleared first.
        CAudioEngine::getInstance()->clearCalls();
        // The first banner is a good one; a single failure in the second row is enough to lose the
        // window for both.
        request("<banner_count>2</banner_count>" + banner(0, 30, "", picture("a.png")) +
                banner(1, 31, "", address));
        EXPECT_EQ(window(kWindow), nullptr);
        EXPECT_EQ(audioCalls(kErrorSound), 1u);
        EXPECT_EQ(messages().back(), globalText(106));
        EXPECT_FALSE(m_Main->isLoading());
        EXPECT_TRUE(m_Main->isTouchEnabled());
        EXPECT_FALSE(fileExists(m_Driver.documents() + "/banner_31.png")) << "no file from a failed answer";
        EXPECT_EQ(m_Main->m_BannerCount, 2) << "kept until the next reply";
    }
}

TEST_F(CEventBannerTest, ClosingFreesTheListsAndGoesHome)
{
    request("<banner_count>2</banner_count>" + banner(0, 1, "http://e.x/one", picture("a.png")) +
            banner(1, 2, "", picture("b.png")));
    ASSERT_NE(window(kWindow), nullptr);
    ASSERT_TRUE(m_Driver.tap("close_button"));
    EXPECT_EQ(audioCalls(kButtonSound), 1u);
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_EQ(m_Main->getChildByTag(kDim), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
    EXPECT_EQ(m_Main->m_BannerCount, 0);
    EXPECT_EQ(m_Main->m_BannerLinks, nullptr);
    EXPECT_TRUE(m_Main->isTouchEnabled());

    // Reopening asks again; the back key closes it as well.
    request("<banner_count>1</banner_count>" + banner(0, 1, "", picture("a.png")));
    ASSERT_NE(window(kWindow), nullptr);
    // Back is pressed twice in a row. The window must still end closed with its lists emptied, and
    // without another request to the gate.
    m_Driver.back();
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_EQ(m_Main->m_BannerCount, 0);
    // One query for each opening: the second one did not reuse the first reply.
    EXPECT_EQ(m_Driver.queries(kGatePath).size(), 2u);
}

TEST_F(CEventBannerTest, BrokenGateRepliesOpenTheNetworkErrorBox)
{
    // The request is made directly, since request() can only register a well-formed reply. A body
    // that cannot be read must end the loading state and open the error box, not the message used
    // for an empty banner list.
    m_Driver.server().setReply(kGatePath, "mode=11", CLoopbackReply::failure(ELoopbackFailure::GarbageBody));
    m_Manager->RequestEventNotice();
    await(kGatePath);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageCode(), 0x8000);
    EXPECT_FALSE(m_Main->isLoading());
}

} // namespace
} // namespace popuptest
