// The town's building buttons and their requests, the tip and gold-mine
// bubbles, the gold mine's countdown, the tutorial's warning mark, the
// event decoration and the interstitial advertisement.
#include "CTownFixture.h"

#include "activity/CActivityStandIn.h"
#include "kit/CDrawNumberFont.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CUtility.h"
#include "main/CRunPosition.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CSprite.h"

namespace towntest {
namespace {

class CTownButtonTest : public CTownTest {
protected:
    std::string bubbleText(int tag) const
    {
        auto* label = m_Town && m_Town->m_Layout
                          ? dynamic_cast<CLabelTTF*>(m_Town->m_Layout->getChildByTag(tag))
                          : nullptr;
        return label ? label->getString() : "<none>";
    }
    // A town that is switched off has no layout and so gives false for every tag.
    bool hasLayoutChild(int tag) const
    {
        return m_Town && m_Town->m_Layout && m_Town->m_Layout->getChildByTag(tag);
    }
    std::string countdown() const
    {
        CDrawNumberFont* minutes = m_Town->getGoldMineMinutes();
        CDrawNumberFont* seconds = m_Town->getGoldMineSeconds();
        if (!minutes || !seconds) {
            return "<none>";
        }
        return std::string(minutes->getText()) + ":" + seconds->getText();
    }
};

// ---- requests ------------------------------------------------------------------

TEST_F(CTownButtonTest, EachBuildingSendsItsRequestAndTheScreensSwitchTheTownOff)
{
    struct Case {
        const char* button;
        const char* path;
        const char* query;
        bool townStaysOn;
    };
    // Recharge is the only button here that leaves the town on; the others switch it off as they
    // send their request.
    const Case cases[] = {
        {"friend", "/ranking.php", "lang=0&uid=1001&mode=0", false},
        {"monster", "/auction.php",
         "lang=0&uid=1001&toptab=0&mode=0&sg2=1&sg3=1&sg4=1&sg5=1&sg6=1&sg7=1&sa1=1&sa2=1&sa3=1&sa4=1&sa5=1"
         "&page=1&sort=0",
         false},
        {"bank", "/bank.php", "lang=0&uid=1001&mode=0", false},
        {"clan", "/guild.php", "lang=0&uid=1001&toptab=10&mode=0", false},
        {"build", "/building.php", "lang=0&uid=1001&mode=0&type=1", false},
        {"boss", "/battle.php", "lang=0&uid=1001&toptab=2&mode=0", false},
        {"recharge", "/recover.php", "lang=0&uid=1001&mode=0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // An error is reply enough for this test: it is about the request, and the reply has only
        // to turn off the loading layer for the last check.
        m_Driver.server().setReply(c.path, CLoopbackReply::error(0x1234, "not now"));
        // Most presses switch the town off, so every case enters a new one. The sound log is
        // cleared after that, which makes the single button sound below countable.
        ASSERT_NE(enterTownPastSplash(newRecord()), nullptr);
        CAudioEngine::getInstance()->clearCalls();
        const int64_t before = m_Main->m_LastActivityTime;
        // Moves the clock away from the time of entering, so a stamp left over from then cannot
        // pass for the one of the press.
        CClock::advance(5);
        CWidget* button = widget(c.button);
        ASSERT_NE(button, nullptr);
        // The press is stamped when the finger lifts, before the frame the
        // driver steps after it.
        const int64_t pressTime = CClock::now();
        ASSERT_TRUE(m_Driver.tapNode(button));
        EXPECT_EQ(m_Main->m_LastActivityTime, pressTime)
            << "the press is activity (was " << before << ")";
        EXPECT_EQ(audioCalls("playEffect sounds/EFF/button.mp3 once"), 1u);
        // The animation flag and the layout change together: a town that is off has given up its
        // layout as well.
        EXPECT_EQ(m_Town->m_isAnimating, c.townStaysOn);
        EXPECT_EQ(m_Town->m_Layout != nullptr, c.townStaysOn);
        EXPECT_EQ(m_Driver.awaitRequest(c.path), c.query);
        EXPECT_EQ(m_Driver.queries(c.path).size(), 1u);
        EXPECT_FALSE(m_Main->isLoading()) << "its reply turns it off";
    }
}

TEST_F(CTownButtonTest, TheEventBuildingAsksTheGateServerForTheBannersAndTheTownStaysOn)
{
    ASSERT_NE(enterTownPastSplash(newRecord()), nullptr);
    // The gate's page serves other requests too, so the test compares counts and does not expect
    // exactly one.
    const size_t before = m_Driver.queries("/index_public.php").size();
    m_Driver.server().setReply("/index_public.php", CLoopbackReply::ok("<banner_count>0</banner_count>"));
    ASSERT_TRUE(m_Driver.tapNode(widget("event")));
    EXPECT_TRUE(m_Town->m_isAnimating);
    const std::string query = m_Driver.awaitRequest("/index_public.php");
    // The mode tells this request from the others to the same page, such as the title's notices
    // with mode=10.
    EXPECT_NE(query.find("mode=11"), std::string::npos) << query;
    EXPECT_EQ(m_Driver.queries("/index_public.php").size(), before + 1);
    EXPECT_NE(m_Town->m_Layout, nullptr);
}

TEST_F(CTownButtonTest, OnlyTheEndOfATouchActs)
{
    ASSERT_NE(enterTownPastSplash(newRecord()), nullptr);
    // A touch that begins, moves or is cancelled only renews the activity time. The events go
    // straight to touchEvent(), so each kind arrives without the rest of a tap.
    for (CTouchEventType type : {CTouchEventType::BEGAN, CTouchEventType::MOVED, CTouchEventType::CANCELED}) {
        // The clock moves on in each round, so a stamp from the round before would be noticed.
        CClock::advance(3);
        m_Town->touchEvent(widget("bank"), type);
        EXPECT_EQ(m_Main->m_LastActivityTime, CClock::now()) << "every event is activity";
        EXPECT_TRUE(m_Town->m_isAnimating);
    }
    m_Town->touchEvent(nullptr, CTouchEventType::ENDED);
    EXPECT_TRUE(m_Town->m_isAnimating) << "no sender, no press";
    // Lets a request that was wrongly started reach the server before its list is checked for
    // being empty.
    m_Driver.settle();
    EXPECT_TRUE(m_Driver.queries("/bank.php").empty());
}

// ---- tips ---------------------------------------------------------------------

TEST_F(CTownButtonTest, TheTipButtonShowsABubbleThatFadesAndASecondPressTakesItAway)
{
    CUserInfo* info = newRecord();
    info->level = 10;
    ASSERT_NE(enterTownPastSplash(info), nullptr);
    ASSERT_NE(m_Town->getChildByTag(CGameMainBackground::kExclamationTag), nullptr);
    // The first draw after the seed decides between the kinds of tip, and a multiple of 10 would
    // bring a loading tip. The seed is set right before the press, so no other draw can come in
    // between.
    srand48(seedWhoseFirstDraw([](long r) { return r % 10 != 0; }));
    ASSERT_TRUE(m_Driver.tapNode(widget("tip")));
    EXPECT_EQ(m_Town->getChildByTag(CGameMainBackground::kExclamationTag), nullptr) << "the mark goes";
    auto* label = dynamic_cast<CLabelTTF*>(m_Town->m_Layout->getChildByTag(CGameMainBackground::kTipTextTag));
    auto* background =
        dynamic_cast<CSprite*>(m_Town->m_Layout->getChildByTag(CGameMainBackground::kTipBackgroundTag));
    ASSERT_TRUE(label && background);
    EXPECT_EQ(label->getString(), "T115") << "full values, enough gold: the second power tip";
    EXPECT_EQ(label->getPosition(), CPoint(50, 150));
    EXPECT_EQ(label->getAnchorPoint(), CPoint(0, 0));
    EXPECT_EQ(label->getDimensions(), CSize(350, 0));
    EXPECT_FLOAT_EQ(label->getFontSize(), 24);
    EXPECT_EQ(label->getLocalZOrder(), CGameMainBackground::kTipTextTag);
    EXPECT_EQ(background->getPosition(), CPoint(50, 150));
    // The background picture is stretched to the text, so its own size times its scale has to
    // match the label. The small tolerance allows for rounding in the scale.
    EXPECT_NEAR(background->getContentSize().width * background->getScaleX(), label->getContentSize().width,
                1e-3);
    EXPECT_NEAR(background->getContentSize().height * background->getScaleY(), label->getContentSize().height,
                1e-3);
    // In over 0.2 s, 3 s, out over 0.3 s, then both go.
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(label->getOpacity(), 255);
    // The bubble lasts 0.2 + 3 + 0.3 = 3.5 s. After 0.2 + 3.2 = 3.4 s it is still fading out, and
    // 0.2 s more is past its end.
    m_Driver.stepSeconds(3.2);
    EXPECT_TRUE(hasLayoutChild(CGameMainBackground::kTipTextTag));
    m_Driver.stepSeconds(0.2);
    EXPECT_FALSE(hasLayoutChild(CGameMainBackground::kTipTextTag));
    EXPECT_FALSE(hasLayoutChild(CGameMainBackground::kTipBackgroundTag));

    // A press while a bubble shows only takes it away.
    srand48(seedWhoseFirstDraw([](long r) { return r % 10 != 0; }));
    ASSERT_TRUE(m_Driver.tapNode(widget("tip")));
    ASSERT_TRUE(hasLayoutChild(CGameMainBackground::kTipTextTag));
    // This press needs no seed, because it shows no tip.
    ASSERT_TRUE(m_Driver.tapNode(widget("tip")));
    EXPECT_FALSE(hasLayoutChild(CGameMainBackground::kTipTextTag));
    EXPECT_FALSE(hasLayoutChild(CGameMainBackground::kTipBackgroundTag));
    srand48(seedWhoseFirstDraw([](long r) { return r % 10 != 0; }));
    ASSERT_TRUE(m_Driver.tapNode(widget("tip")));
    EXPECT_TRUE(hasLayoutChild(CGameMainBackground::kTipTextTag)) << "the next press shows one";
}

TEST_F(CTownButtonTest, OneTipInTenIsALoadingTip)
{
    ASSERT_NE(enterTownPastSplash(newRecord()), nullptr);
    long seed = 0;
    // Looks for a seed whose first draw is a multiple of 10, which picks a loading tip, and whose
    // second leaves 4 when divided by 17, which picks the tip. About one seed in 170 fits. Seed 0
    // means none found, so the search starts at 1.
    for (long s = 1; s < 100000 && !seed; ++s) {
        const std::vector<long> draws = drawsAfter(s, 2);
        if (draws[0] % 10 == 0 && draws[1] % 17 == 4) {
            seed = s;
        }
    }
    ASSERT_NE(seed, 0);
    srand48(seed);
    m_Town->setTip();
    // The 4 is the remainder the seed was chosen for.
    EXPECT_EQ(bubbleText(CGameMainBackground::kTipTextTag), CUtility::getTip(0, 4));
}

TEST_F(CTownButtonTest, SituationalTipsComeOncePerBuildInTheirOrder)
{
    struct Case {
        const char* what;
        std::function<void(CUserInfo*)> edit;
        std::vector<int> texts; // -1: a random tip (118 .. 127)
    };
    // Each row lists the texts of successive calls within one build. A tip that was shown gives
    // way to the next one that fits the record, and when none is left the random ones follow. In
    // the first row 91 comes up twice in a row before the list moves on.
    const Case cases[] = {
        {"a known boss first, then power ahead of energy with little gold",
         [](CUserInfo* i) {
             i->boss_midx = 3;
             i->gold = 1000;
         },
         {92, 90, 115, 116, 91, 91, 94, 93, 95, 117, -1}},
        {"enough gold skips the gold tip", [](CUserInfo* i) { i->gold = 200000; }, {115, 116, -1}},
        {"power behind energy", [](CUserInfo* i) { i->power = 20; }, {91, -1}},
        {"low power: the energy tips", [](CUserInfo* i) { i->power = 8; }, {91, 94, 93, 95, -1}},
        {"low power and low energy",
         [](CUserInfo* i) {
             i->power = 8;
             i->energy = 14;
         },
         {94, 93, 95, -1}},
        {"low HP above level 12 without a clan",
         [](CUserInfo* i) {
             // A later case treats 30 HP as exactly 30 percent, so the full value is 100 and 29 is
             // just too low. The guild_idx of 0 stands for no clan and leads to text 96; the same
             // HP in a clan leads to 117.
             i->hp = 29;
             i->guild_idx = 0;
         },
         {96, -1}},
        {"low HP above level 12 in a clan", [](CUserInfo* i) { i->hp = 29; }, {117, -1}},
        {"low HP up to level 12",
         [](CUserInfo* i) {
             // Level 12 is the last one without the clan's HP tips, so even 10 HP brings only text
             // 91.
             i->hp = 10;
             i->level = 12;
         },
         {91, -1}},
        {"HP exactly at 30 percent counts as enough", [](CUserInfo* i) { i->hp = 30; }, {115, 116, -1}},
        {"maxima of 0 divide nothing",
         [](CUserInfo* i) {
             // A share cannot be worked out from a maximum of 0. Such values count as enough, so
             // the same power tips come as in the case with plenty of gold.
             i->hp_max = 0;
             i->power_max = 0;
             i->energy_max = 0;
         },
         {115, 116, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CUserInfo* info = newRecord();
        c.edit(info);
        // The tips are called directly and not tapped, so the splash need not be over.
        ASSERT_NE(enterTown(info), nullptr);
        for (size_t n = 0; n < c.texts.size(); ++n) {
            SCOPED_TRACE(n);
            const long seed = seedWhoseFirstDraw([](long r) { return r % 10 != 0; });
            // Tells in advance which numbers setTip() will draw: the first for the kind of tip,
            // the second for the random text.
            const std::vector<long> draws = drawsAfter(seed, 2);
            // Set after both helpers, so setTip() starts at the beginning of the sequence whatever
            // they have drawn.
            srand48(seed);
            m_Town->setTip();
            // The random texts run from 118 to 127: a second draw that ends in 7 gives 118 + 7, so
            // "T125".
            const int text = c.texts[n] >= 0 ? c.texts[n] : 118 + static_cast<int>(draws[1] % 10);
            EXPECT_EQ(bubbleText(CGameMainBackground::kTipTextTag), "T" + std::to_string(text));
            // No frames are stepped in this loop, so the bubble would not fade by itself; its
            // callback is run by hand before the next tip.
            m_Town->cbTip(nullptr);
        }
        // A rebuild clears the flags.
        m_Town->setAnimation(false);
        m_Town->setAnimation(true);
        // Only a fixed first text can show that the flags were cleared, since a random tip would
        // look the same with or without them.
        if (c.texts[0] >= 0) {
            srand48(seedWhoseFirstDraw([](long r) { return r % 10 != 0; }));
            m_Town->setTip();
            EXPECT_EQ(bubbleText(CGameMainBackground::kTipTextTag), "T" + std::to_string(c.texts[0]));
        }
    }
}

// ---- the gold mine ---------------------------------------------------------------

TEST_F(CTownButtonTest, TheGoldMineBubbleFillsTheServerTextSafely)
{
    struct Case {
        const char* format;
        int goldAdd;
        const char* shown;
    };
    // Only the first %s takes the amount, grouped in thousands, and %% becomes one percent sign.
    // Any other marker stays as it is: "%n%x %s %d %s" with 99 turns into "%n%x 99 %d %s". A text
    // without %s is shown unchanged.
    const Case cases[] = {
        {"Your mine gives %s gold", 1234, "Your mine gives 1,234 gold"},
        {"%s", 1234567, "1,234,567"},
        {"no argument", 5, "no argument"},
        {"%n%x %s %d %s", 99, "%n%x 99 %d %s"},
        {"100%% %s", 0, "100% 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CUserInfo* info = newRecord();
        info->gold_add = c.goldAdd;
        setText(info, 98, c.format);
        ASSERT_NE(enterTownPastSplash(info), nullptr);
        ASSERT_TRUE(m_Driver.tapNode(widget("gold_mine")));
        auto* label =
            dynamic_cast<CLabelTTF*>(m_Town->m_Layout->getChildByTag(CGameMainBackground::kGoldMineTextTag));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.shown);
        // Centred on (270, -50) of the layout.
        const CSize size = label->getContentSize();
        // The label's position is its lower left corner, so half its size is added to reach the
        // centre. The corner moves with the length of the text while the centre stays.
        EXPECT_NEAR(label->getPositionX() + size.width / 2, 270, 1e-3);
        EXPECT_NEAR(label->getPositionY() + size.height / 2, -50, 1e-3);
        EXPECT_TRUE(hasLayoutChild(CGameMainBackground::kGoldMineBackgroundTag));
        // The bubble must end by itself within this time, without a second press.
        m_Driver.stepSeconds(3.6);
        EXPECT_FALSE(hasLayoutChild(CGameMainBackground::kGoldMineTextTag));
        EXPECT_FALSE(hasLayoutChild(CGameMainBackground::kGoldMineBackgroundTag));
    }
}

TEST_F(CTownButtonTest, TheCountdownShowsMinutesAndSecondsOfTheGoldTimer)
{
    struct Case {
        int timer;
        int64_t gold;
        const char* shown;
    };
    // The timer is in seconds: 125 is 2 * 60 + 5, so "02:05". Minutes do not run over into hours,
    // so 6000 is "100:00", and a negative timer shows as zero. At the gold cap the display stays
    // at "00:00" whatever the timer says, and one gold less brings the timer back.
    const Case cases[] = {
        {125, 1000, "02:05"},
        {59, 1000, "00:59"},
        {3599, 1000, "59:59"},
        {6000, 1000, "100:00"},
        {0, 1000, "00:00"},
        {-7, 1000, "00:00"},
        {125, CUserInfo::kGoldCap, "00:00"},
        {125, CUserInfo::kGoldCap - 1, "02:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        CUserInfo* info = newRecord();
        info->gold_add_timer = c.timer;
        info->gold = c.gold;
        ASSERT_NE(enterTown(info), nullptr);
        EXPECT_EQ(countdown(), c.shown);
    }
    // The fonts: style 5, anchored at their right end, with the colon between.
    CDrawNumberFont* minutes = m_Town->getGoldMineMinutes();
    CDrawNumberFont* seconds = m_Town->getGoldMineSeconds();
    ASSERT_TRUE(minutes && seconds);
    EXPECT_EQ(minutes->m_Style, 5);
    EXPECT_EQ(minutes->getAnchorPoint(), CPoint(1, 0));
    // The right ends lie at 267 for the minutes, 271 for the colon and 289 for the seconds. Three
    // digits, as in "100:00", therefore grow to the left and do not run into the colon.
    EXPECT_EQ(minutes->getPosition(), CPoint(267, -28));
    EXPECT_EQ(seconds->getPosition(), CPoint(289, -28));
    EXPECT_EQ(minutes->getLocalZOrder(), 1);
    CNode* colon = m_Town->m_Layout->getChildByTag(CGameMainBackground::kGoldMineColonTag);
    ASSERT_NE(colon, nullptr);
    EXPECT_EQ(colon->getPosition(), CPoint(271, -28));
    EXPECT_EQ(colon->getAnchorPoint(), CPoint(1, 0));
}

TEST_F(CTownButtonTest, TheCountdownFollowsTheStatusBarsGoldTick)
{
    CUserInfo* info = newRecord();
    info->gold = 1000;
    info->gold_add = 500;
    // The length of a full round: after the gold has come in, the countdown starts again from 600
    // s, which is "10:00".
    info->gold_add_seconds = 600;
    info->gold_add_timer = 62;
    ASSERT_NE(enterTown(info), nullptr);
    ASSERT_NE(m_Main->m_FrameUserInfo, nullptr);
    EXPECT_EQ(countdown(), "01:02");
    // Half a second off the tick, then a second at a time.
    m_Driver.step(15);
    // 30 frames are one second. The four values are 01:01, 01:00, 00:59 and 00:58, so the step
    // from one minute to the next is covered.
    for (int left = 61; left >= 58; --left) {
        m_Driver.step(30);
        char expected[32];
        std::snprintf(expected, sizeof(expected), "%02d:%02d", left / 60, left % 60);
        EXPECT_EQ(countdown(), expected);
    }
    // Through zero the gold comes in and the countdown starts over.
    m_Driver.step(58 * 30);
    EXPECT_EQ(countdown(), "10:00");
    EXPECT_EQ(record()->gold, 1500);

    // Off, the town shows nothing; a rebuild shows where the tick stands.
    m_Town->setAnimation(false);
    EXPECT_EQ(m_Town->getGoldMineMinutes(), nullptr);
    // One second passes while the town is off. The tick belongs to the status bar and goes on
    // without the town, so the rebuilt display must be a second further.
    m_Driver.step(30);
    m_Town->setAnimation(true);
    char expected[32];
    // Two checks on purpose: the first compares the display with the record, the second makes sure
    // that the record itself has moved on from 600 to 599.
    std::snprintf(expected, sizeof(expected), "%02d:%02d", record()->gold_add_timer / 60,
                  record()->gold_add_timer % 60);
    EXPECT_EQ(countdown(), expected);
    EXPECT_EQ(countdown(), "09:59");
}

// ---- marks, events, advertisement ---------------------------------------------

TEST_F(CTownButtonTest, TheWarningMarkWaitsForTheMainTrackAndTheLevel)
{
    struct Case {
        int main;
        int building;
        int bank;
        int clan;
        int level;
        bool shown;
    };
    // A mark needs the main track at 0 and another track at exactly 1. The building track shows it
    // from level 1, the bank track at 6 but not at 5, and the clan track at 13 but not at 12.
    // Tracks at 0 or 2 show nothing even at level 40, and a main track at 2 holds the mark back.
    const Case cases[] = {
        {0, 1, 0, 0, 1, true},  {2, 1, 0, 0, 20, false}, {0, 2, 0, 0, 20, false},
        {0, 0, 1, 0, 5, false}, {0, 0, 1, 0, 6, true},   {0, 0, 0, 1, 12, false},
        {0, 0, 0, 1, 13, true}, {0, 0, 0, 0, 40, false}, {0, 0, 2, 2, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.main) + " " + std::to_string(c.building) + " " +
                     std::to_string(c.bank) + " " + std::to_string(c.clan) + " level " +
                     std::to_string(c.level));
        CUserInfo* info = newRecord();
        info->mission_idx = c.main;
        info->mission_building_idx = c.building;
        info->mission_bank_idx = c.bank;
        info->mission_clan_idx = c.clan;
        info->level = c.level;
        ASSERT_NE(enterTown(info), nullptr);
        CNode* mark = m_Town->getChildByTag(CGameMainBackground::kTutorialWarningTag);
        EXPECT_EQ(mark != nullptr, c.shown);
        if (mark) {
            EXPECT_EQ(mark->getPosition(), CPoint(145, 310));
            EXPECT_FLOAT_EQ(mark->getRotation(), 30);
            EXPECT_EQ(mark->getLocalZOrder(), CGameMainBackground::kTutorialWarningTag);
            m_Town->setTutorialWarningEnable();
            // getChildByTag() gives one node and would hide a second mark, so the children are
            // counted one by one. Each comparison adds 0 or 1.
            int marks = 0;
            for (CNode* child : m_Town->getChildren()) {
                marks += child->getTag() == CGameMainBackground::kTutorialWarningTag;
            }
            EXPECT_EQ(marks, 1) << "never two";
        }
    }
}

TEST_F(CTownButtonTest, EventsBringTheDecorationAndBlinkingLights)
{
    ASSERT_NE(enterTownPastSplash(newRecord()), nullptr);
    CWidget* lights[] = {widget("ImageView_1545"), widget("ImageView_1544")};
    ASSERT_TRUE(lights[0] && lights[1]);
    // -1 stands for no count received yet, which differs from a received count of 0.
    EXPECT_EQ(m_Town->m_EventCount, -1);
    m_Town->setEventVisual(0);
    EXPECT_EQ(m_Town->getChildByTag(CGameMainBackground::kEventDecorationTag), nullptr);
    EXPECT_EQ(m_Town->m_EventCount, 0);

    m_Town->setEventVisual(3);
    CNode* decoration = m_Town->getChildByTag(CGameMainBackground::kEventDecorationTag);
    ASSERT_NE(decoration, nullptr);
    EXPECT_EQ(decoration->getPosition(), CPoint(589, 583));
    EXPECT_FLOAT_EQ(decoration->getScaleX(), 0.25f);
    EXPECT_FLOAT_EQ(decoration->getScaleY(), 0.45f);
    EXPECT_EQ(decoration->getLocalZOrder(), 1);
    EXPECT_EQ(m_Town->m_EventCount, 3);
    for (CWidget* light : lights) {
        EXPECT_NE(light->getActionByTag(CGameMainBackground::kEventBlinkActionTag), nullptr);
    }
    // Wait 0.4 s, out in 0.2 s.
    m_Driver.stepSeconds(0.6);
    EXPECT_EQ(lights[0]->getOpacity(), 0);
    // A change from 3 to 5 events must keep the node that is there; a second decoration would lie
    // on top of the first.
    m_Town->setEventVisual(5);
    EXPECT_EQ(m_Town->getChildByTag(CGameMainBackground::kEventDecorationTag), decoration)
        << "one decoration";

    m_Town->setEventVisual(0);
    EXPECT_EQ(m_Town->getChildByTag(CGameMainBackground::kEventDecorationTag), nullptr);
    for (CWidget* light : lights) {
        EXPECT_EQ(light->getActionByTag(CGameMainBackground::kEventBlinkActionTag), nullptr);
        // Stopping the blinking is not enough, because it can stop while a light is faded out. The
        // lights have to be set back to full.
        EXPECT_EQ(light->getOpacity(), 255);
    }

    // A rebuild forgets the count, so the next poll blinks again.
    m_Town->setEventVisual(2);
    m_Town->setAnimation(false);
    m_Town->setEventVisual(2);
    EXPECT_EQ(m_Town->getChildByTag(CGameMainBackground::kEventDecorationTag), nullptr) << "not while off";
    // The 2 given while the town was off is not kept. Otherwise the same 2 after the rebuild would
    // look like no change, and neither the decoration nor the blinking would start.
    EXPECT_EQ(m_Town->m_EventCount, 0);
    m_Town->setAnimation(true);
    m_Town->setEventVisual(2);
    EXPECT_NE(m_Town->getChildByTag(CGameMainBackground::kEventDecorationTag), nullptr);
    // Looked up anew because the rebuild made a new layout; the pointers in lights belong to the
    // old one and must not be used here.
    EXPECT_NE(widget("ImageView_1545")->getActionByTag(CGameMainBackground::kEventBlinkActionTag), nullptr);
}

TEST_F(CTownButtonTest, TheInterstitialComesOneIntervalAfterTheLastOneAndOnlyAfterTheTutorial)
{
    struct Case {
        const char* what;
        int removeAd;
        int64_t sinceLast; // seconds before the build
        int mission;
        int bank;
        int answer; // isAdAvailable
        bool asked;
        bool shown;
        bool restarted;
    };
    // The interval is 10 minutes, so 600 s: 601 is due and 599 is not. Once due, the timer starts
    // over even if no advertisement is ready or a tutorial track holds it back, so the next try
    // comes a full interval later. With advertisements removed the time stays untouched.
    const Case cases[] = {
        {"due and ready", 0, 601, 0, 0, 1, true, true, true},
        {"a second before the interval is not yet due", 0, 599, 0, 0, 1, false, false, false},
        {"no advertisement ready", 0, 601, 0, 0, 0, true, false, true},
        {"a tutorial track waits", 0, 601, 3, 0, 1, false, false, true},
        {"the bank track at 1 does not count", 0, 601, 0, 1, 1, true, true, true},
        {"the bank track at 2 does", 0, 601, 0, 2, 1, false, false, true},
        {"advertisements removed", 1, 601, 0, 0, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CActivityStandIn* activity = CActivityStandIn::getInstance();
        ASSERT_TRUE(activity->isReady());
        activity->setAdAvailable(CGameMainBackground::kInterstitialZone, c.answer);
        // Cleared before the town is entered, because building the town is what asks for the
        // advertisement.
        activity->clearCalls();
        CUserInfo* info = newRecord();
        info->item_remove_ad = c.removeAd;
        // Counted in minutes, while sinceLast is in seconds.
        info->environment_interstitial_timer = 10;
        const int64_t now = CClock::now();
        info->interstitial_last_time = static_cast<int32_t>(now - c.sinceLast);
        info->mission_combination_idx = c.mission;
        info->mission_bank_idx = c.bank;
        ASSERT_NE(enterTown(info), nullptr);
        const std::vector<std::string> calls = activity->takeCalls();
        auto made = [&](const std::string& line) { return std::count(calls.begin(), calls.end(), line) > 0; };
        EXPECT_EQ(made("isAdAvailable 10"), c.asked);
        EXPECT_EQ(made("showAD 10"), c.shown);
        if (c.restarted) {
            // Entering the town may take a moment of clock time, so the new start may be off by
            // one second. An untouched time has to match exactly, as below.
            EXPECT_NEAR(record()->interstitial_last_time, CClock::now(), 1);
        } else {
            EXPECT_EQ(record()->interstitial_last_time, static_cast<int32_t>(now - c.sinceLast));
        }
    }
}

// ---- monsters -------------------------------------------------------------------

TEST_F(CTownButtonTest, TheRecordsMonstersWalkInTheTownAndUnknownKindsShowNothing)
{
    struct Case {
        int kinds[4];
        int boss;
    };
    // Known kinds run from 1 to 264. The rows hold both ends, the neighbours 0 and 265, negative
    // numbers and the largest and smallest int. The smallest is written as a difference because
    // 2147483648 does not fit into an int.
    const Case cases[] = {
        {{1, 13, 264, 100}, 50}, {{0, 5, 0, 7}, 0},     {{265, -1, 2147483647, -2147483647 - 1}, 265},
        {{0, 0, 0, 0}, -4},      {{264, 0, 0, 1}, 264},
    };
    // This table and the three after it are indexed by the monster's slot, 0 to 3.
    const CPoint positions[] = {CPoint(540, 320), CPoint(470, 350), CPoint(510, 390), CPoint(590, 345)};
    const CPoint attacks[] = {CPoint(700, 320), CPoint(700, 350), CPoint(700, 350), CPoint(700, 350)};
    const bool mirrored[] = {false, true, true, false};
    const int zs[] = {5, 4, 3, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kinds[0]) + " " + std::to_string(c.kinds[1]) + " " +
                     std::to_string(c.kinds[2]) + " " + std::to_string(c.kinds[3]) + " boss " +
                     std::to_string(c.boss));
        CUserInfo* info = newRecord();
        for (int i = 0; i < 4; ++i) {
            // A slot with an unknown kind still gets an idx of its own, so it is the kind alone
            // that keeps the monster from being shown.
            info->monster_unique_idx[i] = c.kinds[i] ? 900 + i : 0;
            info->monster_unique_midx[i] = c.kinds[i];
        }
        info->boss_midx = c.boss;
        ASSERT_NE(enterTown(info), nullptr);
        for (int i = 0; i < 4; ++i) {
            // The tag is 3100 plus the slot, so a slot left empty does not move the monsters after
            // it.
            auto* monster = dynamic_cast<CMonsterAnimation*>(m_Town->getChildByTag(3100 + i));
            const bool known = c.kinds[i] >= 1 && c.kinds[i] <= 264;
            ASSERT_EQ(monster != nullptr, known) << "slot " << i;
            if (!monster) {
                continue;
            }
            EXPECT_EQ(monster->getPosition(), positions[i]);
            // The offset is measured from the monster's own place: slot 0 goes from 540 to 700 and
            // so gets 160, slot 1 from 470 and so gets 230, both without a change in height.
            EXPECT_EQ(monster->m_AttackOffset, attacks[i] - positions[i]);
            EXPECT_FLOAT_EQ(monster->getScale(), 0.5f);
            EXPECT_EQ(monster->m_isFlipX, mirrored[i]);
            EXPECT_EQ(monster->getLocalZOrder(), zs[i]);
            EXPECT_FALSE(monster->m_isRandomIdle);
        }
        auto* boss = dynamic_cast<CMonsterAnimation*>(m_Town->getChildByTag(CGameMainBackground::kBossTag));
        const bool bossKnown = c.boss >= 1 && c.boss <= 264;
        ASSERT_EQ(boss != nullptr, bossKnown);
        if (boss) {
            EXPECT_EQ(boss->getPosition(), CPoint(557, 160));
            EXPECT_FLOAT_EQ(boss->getScale(), 1);
            EXPECT_EQ(boss->getLocalZOrder(), 8);
        }
    }
    // The display calls replace what is shown.
    m_Town->setBossMonster(0);
    EXPECT_EQ(m_Town->getChildByTag(CGameMainBackground::kBossTag), nullptr);
    // The last case left monsters in slots 0 and 3. The call sets all four slots at once: 0 takes
    // a monster away, and kind 12 appears in slot 2.
    m_Town->setUserMonster(0, 0, 12, 0);
    EXPECT_EQ(m_Town->getChildByTag(3100), nullptr);
    EXPECT_NE(m_Town->getChildByTag(3102), nullptr);
    // Runs frames after the exchange, so the new monster is animated once the old ones are gone.
    m_Driver.stepSeconds(1);
}

TEST_F(CTownButtonTest, AReceivedMonsterTakesTheFirstFreeSlotAndShowsAtTheNextBuild)
{
    CUserInfo* info = newRecord();
    // Slot 0 taken; slot 1 has an idx without a kind, which is not free.
    info->monster_unique_idx[0] = 11;
    info->monster_unique_midx[0] = 4;
    info->monster_unique_idx[1] = 12;
    ASSERT_NE(enterTown(info), nullptr);
    m_Town->addUserMonster(77, 9);
    // The idx decides whether a slot is free. Slot 1 has idx 12 and is passed over although its
    // kind is 0, so the new monster goes to slot 2.
    EXPECT_EQ(record()->monster_unique_idx[2], 77);
    EXPECT_EQ(record()->monster_unique_midx[2], 9);
    EXPECT_EQ(m_Town->getChildByTag(3102), nullptr) << "not before the next build";
    // Off and on again builds the town from the record, where the new monster has been waiting.
    m_Town->setAnimation(false);
    m_Town->setAnimation(true);
    EXPECT_NE(m_Town->getChildByTag(3102), nullptr);

    m_Town->addUserMonster(78, 10);
    EXPECT_EQ(record()->monster_unique_midx[3], 10);
    // Slot 3 took the monster before this one, so no slot is free. This one is dropped and
    // overwrites nothing.
    m_Town->addUserMonster(79, 11);
    // The final record by slot: the first two as they were set up, with slot 1 still without a
    // kind, then the two monsters that found room.
    const int idx[] = {11, 12, 77, 78};
    const int midx[] = {4, 0, 9, 10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(record()->monster_unique_idx[i], idx[i]) << "all four taken: nothing changes";
        EXPECT_EQ(record()->monster_unique_midx[i], midx[i]);
    }
}

} // namespace
} // namespace towntest
