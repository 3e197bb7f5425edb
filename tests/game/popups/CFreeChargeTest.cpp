// The free-charge window and the refills behind it: gems for an immediate
// refill, or a rewarded advertisement whose result comes back from the
// activity, in the foreground at once or, after a short absence, through the
// application object's replay.
#include "CPopupFixture.h"

namespace popuptest {
namespace {

const int kWindow = CGameMain::kFreeChargeWindowTag;
const int kDim = CGameMain::kFreeChargeDimTag;
// The run position while the window is open; closing must return to 23, the one set in open().
const int kPosition = 10;

// The check sends the same query whichever kind the window refills: mode=3 stands in the place
// where a refill puts its kind, and ad_type is fuse even for HP and energy.
const char* const kCheckQuery = "lang=0&uid=1001&toptab=3&mode=3&os=2&ad_type=fuse";

// The two counts decide whether the advertisement may run. The tests expect 1 and 1 to allow it,
// and a 0 in either one to refuse it.
CLoopbackReply checkReply(int perHour, int perDay)
{
    return CLoopbackReply::ok("<result cnt_hour=\"" + std::to_string(perHour) + "\" cnt_day=\"" +
                              std::to_string(perDay) + "\"/>");
}

// What the window of each kind refills, and what the server is told.
struct CKind {
    // Also the number in the request's mode parameter and in the activity's showAD call, which the
    // tests build from it.
    int kind;
    // Paid with gems: toptab=2, with no advertisement fields.
    const char* quickQuery;
    // Paid by the advertisement: toptab=3, with os and ad_type added.
    const char* freeQuery;
    // The reply attribute that carries the new value; refilled() reads the matching field of the
    // user's data.
    const char* attribute;
    // Index into globalText of the message shown after a refill with gems; freeText is the one
    // shown after an advertisement.
    int quickText;
    int freeText;
};
// The kinds have the values 0, 1 and 2 in this order. Just the power refill names fuse as its
// ad_type; HP and energy send UNKNOWN, so the free queries cannot be built from one pattern.
const CKind kKinds[] = {
    {CGameMain::kChargeHP, "lang=0&uid=1001&toptab=2&mode=0", "lang=0&uid=1001&toptab=3&mode=0&os=2&ad_type=UNKNOWN",
     "user_hp", 128, 153},
    {CGameMain::kChargeEnergy, "lang=0&uid=1001&toptab=2&mode=1",
     "lang=0&uid=1001&toptab=3&mode=1&os=2&ad_type=UNKNOWN", "user_energy", 129, 154},
    {CGameMain::kChargePower, "lang=0&uid=1001&toptab=2&mode=2", "lang=0&uid=1001&toptab=3&mode=2&os=2&ad_type=fuse",
     "user_power", 130, 155},
};

// Any kind other than HP and energy reads as power.
int32_t refilled(const CUserInfo* info, int kind)
{
    return kind == CGameMain::kChargeHP ? info->hp : kind == CGameMain::kChargeEnergy ? info->energy : info->power;
}

class CFreeChargeTest : public CPopupTest {
protected:
    void SetUp() override
    {
        CPopupTest::SetUp();
        ASSERT_NE(enterHome(), nullptr);
        // The caller stands for the screen that opened the window: it counts the answers it gets
        // and notes whether loading was on at that moment.
        m_Caller = vcCreate<CQuestionCaller>();
        m_Main->addChild(m_Caller, 0x1000);
        // Refills reload the status, so a reply for it must be waiting. A test that clears the
        // server's replies has to register this one again.
        m_Driver.server().setReply(kStatusPath, CLoopbackReply::ok());
    }

    // Opened by a screen at run position 23 (the player-battle list passes
    // param 1), its opening run out.
    void open(int kind, int param = 1)
    {
        // Set before the window opens, so that the return to 23 on closing can be told apart from
        // a return to home.
        m_Main->setRunPosition(23, 0);
        m_Main->setWindowQuickADChargeQuestion("Not enough", "t2", "t3", "t4", "t5", "t6", "t7", "t8", param, kind,
                                               nullptr, m_Caller, &CQuestionCaller::cbAnswered);
        m_Driver.stepSeconds(0.2);
    }

    CQuestionCaller* m_Caller = nullptr;
};

TEST_F(CFreeChargeTest, ShowsItsEightTextsAtItsRunPosition)
{
    open(CGameMain::kChargeEnergy);
    ASSERT_NE(window(kWindow), nullptr);
    ASSERT_NE(m_Main->getChildByTag(kDim), nullptr);
    // Eight texts fill eleven labels: the first, third and sixth text each appear in two labels,
    // and both have to be set.
    const std::pair<const char*, const char*> labels[] = {
        {"title_1", "Not enough"}, {"title_2", "Not enough"},     {"need_energy", "t2"},
        {"freecharge_title_2", "t3"}, {"freecharge_title_3", "t3"}, {"freecharge_txt", "t4"},
        {"Okay_kor_0", "t5"},       {"Buyenergy_title2", "t6"},     {"Buyenergy_title3", "t6"},
        {"Buyenergy_txt", "t7"},    {"Okay_kor_0_0", "t8"},
    };
    for (const auto& [name, text] : labels) {
        EXPECT_EQ(labelText(name), text) << name;
    }
    EXPECT_EQ(m_Main->getRunPosition(), kPosition);
    EXPECT_EQ(m_Main->m_FreeChargeKind, CGameMain::kChargeEnergy);
}

// Gems exactly at the price refill; one gem less is refused. The refill
// request carries nothing of the param but keeps it as the shop's focus; its
// reply writes gems and the value, reloads the status and says so.
TEST_F(CFreeChargeTest, GemRefillAtThePriceAndNotBelowIt)
{
    for (const CKind& k : kKinds) {
        SCOPED_TRACE(k.kind);
        // The price is asked for rather than written down, so the test stays on the exact limit
        // for each kind: price - 1 must be refused and price accepted.
        const int price = static_cast<int>(m_Main->getQuickChargePrice(k.kind));
        m_Main->m_UserInfo->gem = price - 1;
        open(k.kind, 1);
        ASSERT_TRUE(m_Driver.tap("Buyenergy_ok"));
        EXPECT_EQ(audioCalls(kErrorSound), 1u);
        EXPECT_TRUE(hasMessage(globalText(133)));
        // Time enough for a closing animation to finish, so a window that was wrongly closing
        // would be gone by now.
        m_Driver.stepSeconds(0.3);
        ASSERT_NE(window(kWindow), nullptr) << "refused: the window stays";
        EXPECT_TRUE(window(kWindow)->isTouchEnabled());

        m_Main->m_UserInfo->gem = price;
        // The gem count of 3 and the value of 77 cannot come from local arithmetic on the price,
        // so finding them afterwards shows that the reply's values were taken over.
        m_Driver.server().setReply(kShopPath, CLoopbackReply::ok(std::string("<result user_gem=\"3\" ") +
                                                                 k.attribute + "=\"77\"/>"));
        // Counted beforehand, because entering home and the earlier kinds may already have read
        // the status.
        const size_t reloads = m_Driver.queries(kStatusPath).size();
        ASSERT_TRUE(m_Driver.tap("Buyenergy_ok"));
        m_Driver.stepSeconds(0.2);
        EXPECT_EQ(window(kWindow), nullptr);
        EXPECT_EQ(m_Main->getRunPosition(), 23);
        // Loading was on when the caller was answered, which shows that the request had gone out
        // first. A caller that reacts by changing screens relies on that order.
        EXPECT_EQ(m_Caller->m_Calls, 1) << "after the refill request";
        EXPECT_TRUE(m_Caller->m_wasLoading);
        EXPECT_EQ(m_Manager->m_ShopFocusItem, 1);
        EXPECT_EQ(await(kShopPath), k.quickQuery);
        EXPECT_EQ(m_Main->m_UserInfo->gem, 3);
        EXPECT_EQ(refilled(m_Main->m_UserInfo, k.kind), 77);
        EXPECT_TRUE(hasMessage(globalText(k.quickText)));
        m_Driver.settle();
        EXPECT_EQ(m_Driver.queries(kStatusPath).size(), reloads + 1) << "the whole status is read again";
        EXPECT_TRUE(activityCalls("showAD").empty());
        // The window is opened again for the next kind, so the caller's count and the recorded
        // sounds start from zero.
        m_Caller->m_Calls = 0;
        CAudioEngine::getInstance()->clearCalls();
    }
}

TEST_F(CFreeChargeTest, AdvertisementFinishingInTheForegroundRefillsForFree)
{
    for (const CKind& k : kKinds) {
        SCOPED_TRACE(k.kind);
        // Two things must agree before an advertisement runs: the server's counts, set on the next
        // line, and the activity having one ready for this kind.
        m_Activity->setAdAvailable(k.kind, 1);
        m_Driver.server().setReply(kShopPath, "mode=3", checkReply(1, 1));
        open(k.kind);

        // This tap sends the check, not the refill. The advertisement starts once the check has
        // been answered.
        ASSERT_TRUE(m_Driver.tap("Freecharge_OK"));
        EXPECT_EQ(await(kShopPath), kCheckQuery);
        m_Driver.stepSeconds(0.2);
        EXPECT_EQ(window(kWindow), nullptr) << "allowed: the window closes";
        EXPECT_EQ(activityCalls("showAD"), std::vector<std::string>{"showAD " + std::to_string(k.kind)});
        EXPECT_EQ(audioCalls("pauseBackgroundMusic"), 1u);
        EXPECT_TRUE(m_Main->isLoading()) << "until the advertisement reports";
        // The caller is answered when the advertisement starts, before any reward has been
        // reported.
        EXPECT_EQ(m_Caller->m_Calls, 1);

        // The reward, reported by the activity while the game is shown.
        m_Driver.server().setReply(kShopPath, std::string("mode=") + std::to_string(k.kind),
                                   CLoopbackReply::ok(std::string("<result ") + k.attribute + "=\"88\"/>"));
        // The report does three things: it resumes the music, sends the free refill and, once that
        // is answered, ends the loading state that began with the check.
        ASSERT_TRUE(m_Activity->fireAD(k.kind));
        EXPECT_EQ(audioCalls("resumeBackgroundMusic"), 1u);
        EXPECT_EQ(await(kShopPath), k.freeQuery);
        EXPECT_EQ(refilled(m_Main->m_UserInfo, k.kind), 88);
        EXPECT_EQ(m_Main->m_UserInfo->gem, 20) << "a free charge costs no gems";
        EXPECT_TRUE(hasMessage(globalText(k.freeText)));
        EXPECT_FALSE(m_Main->isLoading());
        m_Caller->m_Calls = 0;
        // This also drops the status reply from SetUp, which is why it is set again on the next
        // line.
        m_Driver.server().clearReplies();
        m_Driver.server().setReply(kStatusPath, CLoopbackReply::ok());
        CAudioEngine::getInstance()->clearCalls();
    }
}

TEST_F(CFreeChargeTest, AdvertisementFinishingInTheBackgroundIsReplayedAfterAShortReturn)
{
    m_Activity->setAdAvailable(CGameMain::kChargePower, 1);
    m_Driver.server().setReply(kShopPath, "mode=3", checkReply(1, 1));
    m_Driver.server().setReply(kShopPath, "mode=2", CLoopbackReply::ok("<result user_power=\"10\"/>"));
    open(CGameMain::kChargePower);
    ASSERT_TRUE(m_Driver.tap("Freecharge_OK"));
    EXPECT_EQ(await(kShopPath), kCheckQuery);
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(activityCalls("showAD"), std::vector<std::string>{"showAD 2"});

    // The advertisement ends while the game is behind it: kept, not sent.
    m_Driver.background();
    ASSERT_TRUE(m_Activity->fireAD(CGameMain::kChargePower));
    // The finished kind is held in the application object, since the activity reports it just
    // once. The single shop query counted below is the check from before.
    EXPECT_EQ(m_App->m_AndroidADStatus, CGameMain::kChargePower);
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kShopPath).size(), 1u);

    // Back after 100 s: the status is read again and 0.5 s later the free
    // charge is asked for.
    const size_t reloads = m_Driver.queries(kStatusPath).size();
    m_Driver.foreground(100);
    // Settling finishes the status reload but not the free charge, which waits for its own delay.
    // The shop count therefore stays at 1 here and grows after the next half second.
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kStatusPath).size(), reloads + 1);
    EXPECT_EQ(m_Driver.queries(kShopPath).size(), 1u);
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=3&mode=2&os=2&ad_type=fuse");
    // Back to -1 once used, so a later return to the game does not ask for the same reward again.
    EXPECT_EQ(m_App->m_AndroidADStatus, -1);
    EXPECT_EQ(m_Main->m_UserInfo->power, 10);
    EXPECT_TRUE(hasMessage(globalText(155)));
}

TEST_F(CFreeChargeTest, RefusedCheckKeepsTheWindowOpenAndTouchable)
{
    struct Case {
        int perHour;
        int perDay;
        int available;
    };
    // Each case fails exactly one condition: the daily count, the hourly count, then the
    // activity's availability. One window serves them all, so every refusal must leave it usable
    // for the next tap.
    const Case cases[] = {{1, 0, 1}, {0, 1, 1}, {1, 1, 0}};
    open(CGameMain::kChargeHP);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perHour << " " << c.perDay << " " << c.available);
        m_Activity->setAdAvailable(CGameMain::kChargeHP, c.available);
        m_Driver.server().setReply(kShopPath, "mode=3", checkReply(c.perHour, c.perDay));
        const std::vector<std::string> before = messages();
        ASSERT_TRUE(m_Driver.tap("Freecharge_OK"));
        EXPECT_EQ(await(kShopPath), kCheckQuery);
        EXPECT_EQ(audioCalls(kErrorSound), 1u);
        const std::vector<std::string> after = messages();
        // The text may be there already from an earlier case, so the increase is checked rather
        // than its mere presence.
        EXPECT_EQ(std::count(after.begin(), after.end(), globalText(139)),
                  std::count(before.begin(), before.end(), globalText(139)) + 1);
        m_Driver.stepSeconds(0.3);
        ASSERT_NE(window(kWindow), nullptr);
        EXPECT_TRUE(window(kWindow)->isTouchEnabled());
        // Touches come back to the window alone; the content beneath it stays blocked until the
        // window closes.
        EXPECT_FALSE(m_Main->m_ContentHost->isTouchEnabled()) << "only the window";
        EXPECT_TRUE(activityCalls("showAD").empty());
        CAudioEngine::getInstance()->clearCalls();
    }
    // And it still closes.
    ASSERT_TRUE(m_Driver.tap("button_close"));
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_TRUE(m_Main->m_ContentHost->isTouchEnabled());
}

TEST_F(CFreeChargeTest, BackKeyClosesWithoutRequestOrCallback)
{
    open(CGameMain::kChargeEnergy);
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_EQ(m_Main->getChildByTag(kDim), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 23);
    EXPECT_EQ(m_Main->m_PopupChoice, CGameMain::kChoiceClosed);
    EXPECT_EQ(m_Caller->m_Calls, 0);
    EXPECT_TRUE(m_Main->isTouchEnabled());
    // Any request still under way would show up by now, so the empty query list is final.
    m_Driver.settle();
    EXPECT_TRUE(m_Driver.queries(kShopPath).empty());
}

TEST_F(CFreeChargeTest, RefillReplyWithoutResultOnlySaysSo)
{
    m_Driver.server().setReply(kShopPath, CLoopbackReply::ok());
    const size_t reloads = m_Driver.queries(kStatusPath).size();
    // Called without a window, to test the reply alone. With no result element the message still
    // appears, but energy and gems stay as they were and the status is not read again: that reload
    // depends on the result.
    m_Manager->RequestShopQuickChargeEnergy(0);
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=2&mode=1");
    EXPECT_TRUE(hasMessage(globalText(129)));
    EXPECT_EQ(m_Main->m_UserInfo->energy, 3);
    EXPECT_EQ(m_Main->m_UserInfo->gem, 20);
    EXPECT_FALSE(m_Main->isLoading());
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kStatusPath).size(), reloads);
}

TEST_F(CFreeChargeTest, RefillRefusedByTheServerShowsItsMessage)
{
    m_Driver.server().setReply(kShopPath, CLoopbackReply::error(0x1234, "Not now"));
    // An error reply goes to the error box with the server's own text and code, and HP keeps its
    // old value.
    m_Manager->RequestShopFreeChargeHP(0);
    await(kShopPath);
    EXPECT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "Not now");
    EXPECT_EQ(m_Main->getErrorMessageCode(), 0x1234);
    EXPECT_EQ(m_Main->m_UserInfo->hp, 10);
}

// A reply that comes back once the main scene has gone (a new login, a long
// absence) touches nothing: every refill and the check.
TEST_F(CFreeChargeTest, RepliesAfterTheMainSceneWasReplacedDoNothing)
{
    // One delayed reply carries every attribute the refills and the check look for, so each of the
    // seven handlers would have something to act on if it did not notice that the scene had gone.
    m_Driver.server().setReply(kShopPath,
                               CLoopbackReply::ok("<result user_gem=\"1\" user_hp=\"1\" user_energy=\"1\" "
                                                  "user_power=\"1\" cnt_hour=\"1\" cnt_day=\"1\"/>")
                                   .withDelay(30));
    m_Manager->RequestShopQuickChargeHP(0);
    m_Manager->RequestShopQuickChargeEnergy(0);
    m_Manager->RequestShopQuickChargePower(0);
    m_Manager->RequestShopFreeChargeHP(0);
    m_Manager->RequestShopFreeChargeEnergy(0);
    m_Manager->RequestShopFreeChargePower(0);
    m_Manager->RequestShopFreeChargeCheck();

    // Another scene takes over before the answers arrive.
    m_App->m_GameScene = CGameApp::kSceneLoading;
    CDirector::getInstance()->replaceScene(CScene::create());
    m_Driver.step(2);
    EXPECT_EQ(CGameMain::getInstance(), nullptr);
    // The scene this pointer led to is gone, so it must not be used after this point.
    m_Main = nullptr;
    ASSERT_TRUE(m_Driver.settle());
    EXPECT_EQ(m_Driver.queries(kShopPath).size(), 7u);
    EXPECT_TRUE(m_Driver.queries(kStatusPath).empty()) << "no status reload from a stale reply";
    // An accepted check would go on to ask the activity for an advertisement; a stale one must
    // stop before that.
    EXPECT_TRUE(activityCalls("isAdAvailable").empty());
}

// The quick-charge question, which nothing in the game opens, works alike.
TEST_F(CFreeChargeTest, QuickChargeQuestionShowsThePriceAndRefillsWithGems)
{
    m_Main->setRunPosition(23, 0);
    m_Main->setWindowQuickChargeQuestion("Quick", "Refill?", 4, CGameMain::kChargePower, nullptr, m_Caller,
                                         &CQuestionCaller::cbAnswered);
    m_Driver.stepSeconds(0.2);
    ASSERT_NE(window(CGameMain::kQuickChargeWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 9);
    // The label shows the price for power, 9. The gem counts below are set around it: 8 is one
    // short, 9 is exactly enough.
    EXPECT_EQ(labelText("X"), "9");
    EXPECT_EQ(labelText("cfm_txt"), globalText(88));
    EXPECT_EQ(labelText("monbuy_txt"), "Refill?");

    m_Main->m_UserInfo->gem = 8;
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    EXPECT_TRUE(hasMessage(globalText(133)));
    m_Main->m_UserInfo->gem = 9;
    m_Driver.server().setReply(kShopPath, CLoopbackReply::ok("<result user_gem=\"0\" user_power=\"10\"/>"));
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(window(CGameMain::kQuickChargeWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 23);
    EXPECT_EQ(m_Caller->m_Calls, 1);
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=2&mode=2");
    // The third argument, 4, is kept as the shop's focus and does not appear in the query.
    EXPECT_EQ(m_Manager->m_ShopFocusItem, 4);
    EXPECT_EQ(m_Main->m_UserInfo->power, 10);

    // Cancelled (here by the back key): touches back, nothing sent.
    m_Main->setWindowQuickChargeQuestion("Quick", "Refill?", 4, CGameMain::kChargeHP, nullptr, m_Caller,
                                         &CQuestionCaller::cbAnswered);
    m_Driver.stepSeconds(0.2);
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(CGameMain::kQuickChargeWindowTag), nullptr);
    EXPECT_EQ(m_Caller->m_Calls, 1);
    EXPECT_TRUE(m_Main->isTouchEnabled());
    m_Driver.settle();
    // Still the one query from the refill above, just as the caller's count is still 1: cancelling
    // added nothing to either.
    EXPECT_EQ(m_Driver.queries(kShopPath).size(), 1u);
}

} // namespace
} // namespace popuptest
