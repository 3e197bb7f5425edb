// What moves the tutorial on: the resumption when the main scene starts,
// closing each speech, each track's save reply and each grant reply, with
// the exact requests they send.
#include "CTutorialFixture.h"

#include "hunting/CGameQuest.h"
#include "kit/CFileOperation.h"
#include "platform/scene/CSprite.h"

#include <functional>

namespace tutorialtest {
namespace {

// A record change before the step under test.
using CSetup = std::function<void(CUserInfo&)>;

// Puts each query in brackets for a failure message, so that empty or joined queries stay visible:
// "mode=2" and "mode=4" give "[mode=2] [mode=4] ". An empty list gives an empty string.
std::string describeQueries(const std::vector<std::string>& queries)
{
    std::string all;
    for (const std::string& q : queries) {
        all += "[" + q + "] ";
    }
    return all;
}

// Adds helpers for reading what one step caused. The server's query log keeps growing for the
// whole test, so a step is measured by noting the log's size, acting, settling the driver and
// reading the tail. Most table tests enter the main scene once and run their rows on that one
// record, which is why they end each row by putting counters, touches and leftover nodes back.
class CTutorialFlowTest : public CTutorialTest {
protected:
    // The base set-up must come first, since it boots the driver and attaches the mission server.
    void SetUp() override
    {
        CTutorialTest::SetUp();
        // The screens the tutorial opens answer with no rows.
        for (const char* path : {"/monster_dev.php", "/shop.php", "/building.php", "/quest_dev.php", "/battle.php"}) {
            // Set before a test enters the main scene, because entering can already open one of
            // these screens when a track is pending. "/mission.php" is left out: the mission
            // server answers it.
            m_Driver.server().setReply(path, CLoopbackReply::ok());
        }
    }

    // Queries of `path` sent after the first `from` of them.
    std::vector<std::string> queriesSince(const std::string& path, size_t from) const
    {
        std::vector<std::string> all = m_Driver.queries(path);
        // Nothing new gives an empty list; without this check a count past the end would form an
        // invalid iterator. With 5 queries logged and `from` at 3, the last 2 are returned.
        if (from >= all.size()) {
            return {};
        }
        return std::vector<std::string>(all.begin() + static_cast<long>(from), all.end());
    }

    // Works like queriesSince but on the stripped queries, so expected strings leave out
    // "lang=0&uid=1001&". The count passed in has to come from missionQueries as well.
    std::vector<std::string> missionQueriesSince(size_t from) const
    {
        std::vector<std::string> all = missionQueries();
        if (from >= all.size()) {
            return {};
        }
        return std::vector<std::string>(all.begin() + static_cast<long>(from), all.end());
    }

    // Reads the slots in order, so the newest message is at the back.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> shown;
        for (int slot = 0; slot < m_Main->getOneTimeMessageCount(); ++slot) {
            shown.push_back(m_Main->getOneTimeMessage(slot));
        }
        return shown;
    }
};

// ---------------------------------------------------------------------------
// Resuming (checkMission)

TEST_F(CTutorialFlowTest, TheMainSceneResumesTheFirstPendingTrack)
{
    // A pending track is recognised by the first request to m_Path after entering. m_Setup is
    // called without a test and must be set in each row; m_Check may be null.
    struct CCase {
        const char* m_Name;
        CSetup m_Setup;
        const char* m_Path;
        std::string m_Query;
        CSetup m_Check;
    };
    // The rows pair a counter in the record with the place where its track picks up. Main and clan
    // 3 ask for a speech directly, while the other tracks open a screen: combination 2 and 3 share
    // tab 2, combination 4 and 10 share tab 3.
    const std::vector<CCase> cases = {
        {"main 1", [](CUserInfo& i) { i.mission_idx = 1; }, kMissionPath, "mode=0&tidx=1", nullptr},
        {"main 9", [](CUserInfo& i) { i.mission_idx = 9; }, kMissionPath, "mode=0&tidx=9", nullptr},
        {"main before the others",
         [](CUserInfo& i) {
             // Three tracks are pending at once; the query for speech 3 shows that the main track
             // wins.
             i.mission_idx = 3;
             i.mission_monsterbuy_idx = 2;
             i.mission_clan_idx = 3;
         },
         kMissionPath, "mode=0&tidx=3", nullptr},
        {"monster buy 2", [](CUserInfo& i) { i.mission_monsterbuy_idx = 2; }, "/monster_dev.php",
         "lang=0&uid=1001&toptab=0&mode=0&grade=1", nullptr},
        {"random ball 2",
         [](CUserInfo& i) {
             // The step starts at a stale 5 so that the check can tell a real reset from a value
             // that was 0 all along.
             i.mission_randomball_idx = 2;
             i.mission_randomball_step = 5;
         },
         "/shop.php", "lang=0&uid=1001&toptab=0&page=0&mode=0&os=2",
         [](CUserInfo& i) { EXPECT_EQ(i.mission_randomball_step, 0); }},
        {"random ball 3", [](CUserInfo& i) { i.mission_randomball_idx = 3; }, "/shop.php",
         "lang=0&uid=1001&toptab=0&page=0&mode=0&os=2", nullptr},
        {"combination 2", [](CUserInfo& i) { i.mission_combination_idx = 2; }, "/monster_dev.php",
         "lang=0&uid=1001&toptab=2&mode=0", nullptr},
        {"combination 3", [](CUserInfo& i) { i.mission_combination_idx = 3; }, "/monster_dev.php",
         "lang=0&uid=1001&toptab=2&mode=0", nullptr},
        {"combination 4", [](CUserInfo& i) { i.mission_combination_idx = 4; }, "/monster_dev.php",
         "lang=0&uid=1001&toptab=3&mode=0", nullptr},
        {"combination 10", [](CUserInfo& i) { i.mission_combination_idx = 10; }, "/monster_dev.php",
         "lang=0&uid=1001&toptab=3&mode=0", nullptr},
        {"bank 2 before clan 2",
         [](CUserInfo& i) {
             // Bank 2 and clan 2 open the same building list with the same query, so the request
             // can't tell which one was resumed. The step words can: bank goes to 2 and clan stays
             // at 0.
             i.mission_bank_idx = 2;
             i.mission_clan_idx = 2;
         },
         "/building.php", "lang=0&uid=1001&mode=0&type=1",
         [](CUserInfo& i) {
             EXPECT_EQ(i.mission_bank_step, 2);
             EXPECT_EQ(i.mission_clan_step, 0);
         }},
        {"clan 2", [](CUserInfo& i) { i.mission_clan_idx = 2; }, "/building.php", "lang=0&uid=1001&mode=0&type=1",
         [](CUserInfo& i) { EXPECT_EQ(i.mission_clan_step, 2); }},
        {"clan 3", [](CUserInfo& i) { i.mission_clan_idx = 3; }, kMissionPath, "mode=0&tidx=40", nullptr},
        {"battle 2", [](CUserInfo& i) { i.mission_battle_idx = 2; }, "/battle.php",
         "lang=0&uid=1001&toptab=0&mode=0&istu=1", [](CUserInfo& i) { EXPECT_EQ(i.mission_battle_step, 1); }},
        {"boss 2", [](CUserInfo& i) { i.mission_boss_idx = 2; }, "/quest_dev.php",
         "lang=0&uid=1001&mode=0&area=0&area_rank=-1&is_boss=-1", nullptr},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // Taken before entering, since the driver and its log live through all the rows while each
        // row gets a new record and a new main scene.
        const size_t before = m_Driver.queries(c.m_Path).size();
        CUserInfo* info = newRecord();
        c.m_Setup(*info);
        ASSERT_NE(enter(info), nullptr);
        // Just the first request is compared; the screen or speech it opens may send more.
        std::vector<std::string> sent = queriesSince(c.m_Path, before);
        ASSERT_FALSE(sent.empty());
        std::string first = sent.front();
        // Mission rows are written without the common prefix and the other rows with it, so it is
        // cut for the mission path alone.
        if (first.compare(0, std::strlen(kPrefix), kPrefix) == 0 && std::string(c.m_Path) == kMissionPath) {
            first.erase(0, std::strlen(kPrefix));
        }
        EXPECT_EQ(first, c.m_Query);
        if (c.m_Check) {
            c.m_Check(*m_Main->m_UserInfo);
        }
    }
}

// With no track to resume there is no speech whose closing could give the touches back, so the
// resumption has to do it itself. A counter of 10 on the main track counts as nothing pending,
// although it isn't 0.
TEST_F(CTutorialFlowTest, WithNothingPendingTheTouchesComeBack)
{
    CUserInfo* info = newRecord();
    info->mission_idx = 10; // not a speech of the main track
    ASSERT_NE(enter(info), nullptr);
    EXPECT_TRUE(missionQueries().empty());
    EXPECT_TRUE(m_Main->isTouchEnabled());
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
}

TEST_F(CTutorialFlowTest, AnInterruptedGemPurchaseIsReportedOnce)
{
    const std::string mark = FileOperationGetDocumentPath("ia.tmp");
    const int32_t stamp = 1234;
    // The save returns the number of bytes written, 4 for one int32_t. Asserting it keeps a failed
    // write from looking like a missing report.
    ASSERT_EQ(FileOperationSave(mark.c_str(), &stamp, sizeof(stamp)), 4);
    ASSERT_NE(enter(newRecord()), nullptr);
    // The mark is looked at on entry when no tutorial track is pending, and deleting it is what
    // keeps the next entry from reporting it again.
    ASSERT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), textItem(114));
    EXPECT_EQ(m_Main->getErrorMessageCode(), CGameMain::MessageCodeOk);
    EXPECT_EQ(FileOperationCheck(mark.c_str()), 0) << "the mark is deleted";
}

// The counterpart of the test above: with main 2 pending, the tutorial goes first. The mark must
// survive untouched, or the purchase would never be reported on a later entry.
TEST_F(CTutorialFlowTest, APendingTrackLeavesAPurchaseMarkForLater)
{
    const std::string mark = FileOperationGetDocumentPath("ia.tmp");
    const int32_t stamp = 1234;
    ASSERT_EQ(FileOperationSave(mark.c_str(), &stamp, sizeof(stamp)), 4);
    CUserInfo* info = newRecord();
    info->mission_idx = 2;
    ASSERT_NE(enter(info), nullptr);
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(FileOperationCheck(mark.c_str()), 1);
}

// ---------------------------------------------------------------------------
// Closing a speech

TEST_F(CTutorialFlowTest, ClosingASpeechDoesWhatItsNumberSays)
{
    // m_Setup and m_Check may both be null here and are tested before use.
    struct CCase {
        int m_Speech;
        // The first "/mission.php" request the close sends, or "" for none.
        std::string m_Query;
        CSetup m_Setup;
        CSetup m_Check;
    };
    // The rows share one record and earlier closes move its counters, so a row that checks a
    // counter sets it first. Two ends of a track show here: closing speech 9 at main 9 and speech
    // 34 at combination 10 both save 0, where closing speech 1 at main 1 saves 2.
    const std::vector<CCase> cases = {
        {1, "mode=1&tidx=2", [](CUserInfo& i) { i.mission_idx = 1; },
         [](CUserInfo& i) { EXPECT_EQ(i.mission_idx, 2); }},
        {2, "mode=2", nullptr, nullptr},
        {3, "mode=4", nullptr, nullptr},
        {4, "mode=6&gold=0&gem=10", nullptr, nullptr},
        {8, "mode=6&gold=500&gem=0", nullptr, nullptr},
        {9, "mode=1&tidx=0", [](CUserInfo& i) { i.mission_idx = 9; },
         [](CUserInfo& i) { EXPECT_EQ(i.mission_idx, 0); }},
        {12, "mode=6&gold=1000&gem=0", nullptr, nullptr},
        {15, "mode=7&midx=7&mcnt=1", nullptr, nullptr},
        {19, "mode=6&gold=0&gem=20", nullptr, nullptr},
        {25, "mode=7&midx=15&mcnt=2", nullptr, nullptr},
        {26, "mode=6&gold=0&gem=5", nullptr, nullptr},
        {28, "mode=7&midx=23&mcnt=2", nullptr, nullptr},
        {29, "mode=10&iidx=43&icnt=9", nullptr, nullptr},
        {30, "mode=6&gold=200000&gem=0", nullptr, nullptr},
        {34, "mode=8&tidx=0", [](CUserInfo& i) { i.mission_combination_idx = 10; },
         [](CUserInfo& i) { EXPECT_EQ(i.mission_combination_idx, 0); }},
        {35, "mode=6&gold=10000&gem=0", nullptr, nullptr},
        {38, "mode=6&gold=10000&gem=0", nullptr, nullptr},
        {5, "", [](CUserInfo& i) { i.mission_step = 3; }, [](CUserInfo& i) { EXPECT_EQ(i.mission_step, 0); }},
        {7, "", [](CUserInfo& i) { i.mission_step = 3; }, [](CUserInfo& i) { EXPECT_EQ(i.mission_step, 0); }},
        {40, "", nullptr, [](CUserInfo& i) { EXPECT_EQ(i.mission_clan_step, 1); }},
        {6, "", nullptr, nullptr},
        {10, "", nullptr, nullptr},
        {11, "", nullptr, nullptr},
        {13, "", nullptr, nullptr},
        {14, "", nullptr, nullptr},
        {16, "", nullptr, nullptr},
        {17, "", nullptr, nullptr},
        {18, "", nullptr, nullptr},
        {20, "", nullptr, nullptr},
        {21, "", nullptr, nullptr},
        {22, "", nullptr, nullptr},
        {23, "", nullptr, nullptr},
        {24, "", nullptr, nullptr},
        {27, "", nullptr, nullptr},
        {31, "", nullptr, nullptr},
        {32, "", nullptr, nullptr},
        {33, "", nullptr, nullptr},
        {36, "", nullptr, nullptr},
        {37, "", nullptr, nullptr},
        {39, "", nullptr, nullptr},
        {41, "", nullptr, nullptr},
        {0, "", nullptr, nullptr},
        {77, "", nullptr, nullptr},
    };
    ASSERT_NE(enter(newRecord()), nullptr);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Speech);
        if (c.m_Setup) {
            c.m_Setup(*m_Main->m_UserInfo);
        }
        // Asking for the speech is itself a "/mission.php" request. It is settled before the log
        // is measured, so that it doesn't count as something the close sent.
        m_Manager->RequestMissionSetSpeech(c.m_Speech);
        m_Driver.settle();
        const size_t before = missionQueries().size();
        ASSERT_TRUE(readSpeech());
        // The demo battle of speech 1 starts 0.5 s after the close and plays
        // to its end.
        m_Driver.stepSeconds(0.6);
        // The driver runs 30 steps a second, so this allows up to 180 seconds. For speeches
        // without a battle the node is absent and the wait ends at once.
        ASSERT_TRUE(m_Driver.stepUntil(
            [this] { return !m_Main->getChildByTag(CGameMain::kBattleAnimationTag); }, 30 * 180));
        m_Driver.settle();
        const std::vector<std::string> after = missionQueriesSince(before);
        if (c.m_Query.empty()) {
            // Empty means that nothing at all was sent, not even later in a chain.
            EXPECT_TRUE(after.empty()) << describeQueries(after);
        } else {
            ASSERT_FALSE(after.empty());
            // Later requests are left alone, because a reply can start the next one: the save
            // after speech 1 is followed by a request for speech 2.
            EXPECT_EQ(after.front(), c.m_Query);
        }
        if (c.m_Check) {
            c.m_Check(*m_Main->m_UserInfo);
        }
        // Whatever followed, the game is not left locked behind a speech.
        ASSERT_TRUE(m_Driver.stepUntil([this] { return !speechLayer() || !m_Main->m_isMissionSpeechAnimating; }));
        // A reply to the close may have opened another speech, and closing that one may open a
        // third, so reading goes on until no window is left.
        while (speechLayer()) {
            ASSERT_TRUE(readSpeech());
        }
        m_Driver.settle();
        // Clears what this row may have left on the scene; an open message, a ring or disabled
        // touches would change how the next row behaves.
        m_Main->closeErrorMessage();
        m_Main->removeChildByTag(CTutorial::kRingTag);
        m_Main->setTouch(true);
    }
}

// Since no reply will arrive to unlock the scene, the close has to enable the touches and leave no
// loading layer. Number 99 has no lines set, so the mission server sends its two default ones, and
// the close treats it like the others.
TEST_F(CTutorialFlowTest, SpeechesWithoutARequestGiveTheTouchesBack)
{
    ASSERT_NE(enter(newRecord()), nullptr);
    for (int speech : {10, 13, 16, 41, 99}) {
        SCOPED_TRACE(speech);
        m_Manager->RequestMissionSetSpeech(speech);
        m_Driver.settle();
        ASSERT_TRUE(readSpeech());
        EXPECT_TRUE(m_Main->isTouchEnabled());
        EXPECT_FALSE(m_Main->isLoading());
    }
}

TEST_F(CTutorialFlowTest, SpeechesFiveSevenAndTwentyTwoPlaceTheRing)
{
    // Each ring grows by 0.3 from its start scale. m_isTouchable is the main scene's touch state
    // after the close: speech 22 places its ring but keeps the scene's touches off.
    struct CCase {
        int m_Speech;
        CPoint m_Position;
        float m_StartScale;
        float m_PulseScale;
        bool m_isTouchable;
    };
    // The window is 640 x 960 pixels.
    const std::vector<CCase> cases = {
        {5, CPoint(73, 60), 1.0f, 1.3f, true},
        {7, CPoint(50, 910), 0.7f, 1.0f, true},
        {22, CPoint(320, 249), 1.5f, 1.8f, false},
    };
    ASSERT_NE(enter(newRecord()), nullptr);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Speech);
        m_Manager->RequestMissionSetSpeech(c.m_Speech);
        m_Driver.settle();
        ASSERT_TRUE(readSpeech());
        CNode* mark = ring();
        ASSERT_NE(mark, nullptr);
        // The tag doubles as the z-order, so both change together.
        EXPECT_EQ(mark->getLocalZOrder(), CTutorial::kRingTag);
        EXPECT_EQ(mark->getPosition(), c.m_Position);
        auto* sprite = dynamic_cast<CSprite*>(mark);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getBlendFunc().src, vcblend::ONE_MINUS_DST_COLOR);
        EXPECT_EQ(sprite->getBlendFunc().dst, vcblend::ONE);
        EXPECT_EQ(sprite->getAnchorPoint(), CPoint(0.5f, 0.5f));
        // It pulses: out to the pulse scale in 0.3 s, back in 0.3 s.
        EXPECT_NEAR(mark->getScale(), c.m_StartScale, 0.05f);
        // Nine steps at 30 a second are 0.3 s, one way of the pulse. For speech 7 the scale goes
        // from 0.7 to 1.0 here and is back at 0.7 after the next nine.
        m_Driver.step(9);
        EXPECT_NEAR(mark->getScale(), c.m_PulseScale, 1e-4f);
        m_Driver.step(9);
        EXPECT_NEAR(mark->getScale(), c.m_StartScale, 1e-4f);
        EXPECT_EQ(m_Main->isTouchEnabled(), c.m_isTouchable);
        // ring() finds the mark by its tag, so a ring left here could be taken for the next
        // speech's.
        mark->removeFromParent();
        // Needed after speech 22, which leaves the touches off.
        m_Main->setTouch(true);
    }
}

TEST_F(CTutorialFlowTest, SpeechSixShowsTheRingAgain)
{
    ASSERT_NE(enter(newRecord()), nullptr);
    // The ring is placed and hidden by hand, then checked through this same pointer: speech 6 has
    // to show the node that is already there.
    CNode* mark = CTutorial::setRing(m_Main, CTutorial::getRing(0));
    ASSERT_NE(mark, nullptr);
    mark->setVisible(false);
    m_Manager->RequestMissionSetSpeech(6);
    m_Driver.settle();
    ASSERT_TRUE(readSpeech());
    EXPECT_TRUE(mark->isVisible());
}

// The timers carry no counter of their own, so each save sends what the record holds when its
// timer fires.
TEST_F(CTutorialFlowTest, TheResultScreensTimersSaveTheCurrentCounters)
{
    CUserInfo* info = newRecord();
    info->mission_idx = 4;
    info->mission_battle_idx = 0;
    ASSERT_NE(enter(info), nullptr);
    // Main 4 resumes with speech 4, whose close asks for a grant and so starts further requests.
    // All of that has to be over before the log is measured.
    while (speechLayer()) {
        ASSERT_TRUE(readSpeech());
    }
    const size_t before = missionQueries().size();
    // Reading those speeches moved the main track past 4, so both counters are put back to known
    // values.
    m_Main->m_UserInfo->mission_idx = 4;
    m_Main->m_UserInfo->mission_battle_idx = 0;
    m_Main->scheduleOnce(&CGameMain::cbCallMissionBattleSave, 2.0f);
    // A little more than the timer's 2 seconds, so that it has surely fired.
    m_Driver.stepSeconds(2.1);
    m_Driver.settle();
    std::vector<std::string> after = missionQueriesSince(before);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "mode=14&tidx=0");
    m_Main->scheduleOnce(&CGameMain::cbCallMissionSave, 2.0f);
    m_Driver.stepSeconds(2.1);
    m_Driver.settle();
    after = missionQueriesSince(before);
    // The second save is sent while speech 17 is still waiting to be read. The log then holds the
    // battle save, the request for 17 and the main save; what the main save's reply asks for may
    // come after them.
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[1], "mode=0&tidx=17") << "the battle save at 0 asks for speech 17";
    EXPECT_EQ(after[2], "mode=1&tidx=4");
}

// ---------------------------------------------------------------------------
// Save replies

TEST_F(CTutorialFlowTest, EachSaveReplyMovesItsTrackOnByTheCounterItHolds)
{
    // m_Counter is the value the record holds while the save is sent and answered. It decides both
    // the number in the save and what the reply leads to.
    struct CCase {
        const char* m_Name;
        int m_Track;
        int m_Counter;
        // The save's own query, the next "/mission.php" query ("" none), a
        // request to another script ("" none) and the one-time message.
        std::string m_Save;
        std::string m_Next;
        std::string m_OtherPath;
        std::string m_Other;
        int m_Message;
        CSetup m_Check;
    };
    // Has to be negative, because 0 is a real text item: the main save at 5 shows it.
    const int kNone = -1;
    // A save at 0 marks a finished track and mostly leads to a closing speech, such as 11 for
    // building or 41 for clan; main 0 and combination 0 ask for none. A counter without a flow,
    // like main 6, sends its save and nothing more.
    const std::vector<CCase> cases = {
        {"main 0", CTutorial::TrackMain, 0, "mode=1&tidx=0", "", "", "", kNone, nullptr},
        {"main 2", CTutorial::TrackMain, 2, "mode=1&tidx=2", "mode=0&tidx=2", "", "", kNone, nullptr},
        {"main 3", CTutorial::TrackMain, 3, "mode=1&tidx=3", "mode=0&tidx=3", "", "", kNone, nullptr},
        {"main 4", CTutorial::TrackMain, 4, "mode=1&tidx=4", "mode=0&tidx=4", "", "", kNone, nullptr},
        {"main 5", CTutorial::TrackMain, 5, "mode=1&tidx=5", "mode=0&tidx=5", "", "", 0, nullptr},
        {"main 7", CTutorial::TrackMain, 7, "mode=1&tidx=7", "", "", "", kNone, nullptr},
        {"main 8", CTutorial::TrackMain, 8, "mode=1&tidx=8", "mode=0&tidx=8", "", "", kNone, nullptr},
        {"main 9", CTutorial::TrackMain, 9, "mode=1&tidx=9", "mode=0&tidx=9", "", "", 7, nullptr},
        {"main 6 (no flow)", CTutorial::TrackMain, 6, "mode=1&tidx=6", "", "", "", kNone, nullptr},
        {"build 0", CTutorial::TrackBuilding, 0, "mode=12&tidx=0", "mode=0&tidx=11", "", "", kNone, nullptr},
        {"build 1 (no flow)", CTutorial::TrackBuilding, 1, "mode=12&tidx=1", "", "", "", kNone, nullptr},
        {"monster buy 0", CTutorial::TrackMonsterBuy, 0, "mode=13&tidx=0", "mode=0&tidx=14", "", "", kNone,
         nullptr},
        {"monster buy 2", CTutorial::TrackMonsterBuy, 2, "mode=13&tidx=2", "mode=0&tidx=13", "", "", 11, nullptr},
        {"battle 0", CTutorial::TrackBattle, 0, "mode=14&tidx=0", "mode=0&tidx=17", "", "", kNone, nullptr},
        {"battle 2", CTutorial::TrackBattle, 2, "mode=14&tidx=2", "mode=0&tidx=16", "", "", 16,
         [](CUserInfo& i) { EXPECT_EQ(i.mission_battle_step, 1); }},
        {"random ball 2", CTutorial::TrackRandomBall, 2, "mode=15&tidx=2", "", "", "", kNone, nullptr},
        // The item shop it reloads asks for the track's next speech.
        {"random ball 3", CTutorial::TrackRandomBall, 3, "mode=15&tidx=3", "mode=0&tidx=20", "/shop.php",
         "lang=0&uid=1001&toptab=0&page=0&mode=0&os=2", 22,
         [](CUserInfo& i) { EXPECT_EQ(i.mission_randomball_step, 1); }},
        {"random ball 0", CTutorial::TrackRandomBall, 0, "mode=15&tidx=0", "mode=0&tidx=21", "", "", kNone,
         nullptr},
        {"boss 0", CTutorial::TrackBoss, 0, "mode=11&tidx=0", "mode=0&tidx=24", "", "", kNone, nullptr},
        // The hunting list again (whose area-boss row asks for speech 23).
        {"boss 2", CTutorial::TrackBoss, 2, "mode=11&tidx=2", "", "/quest_dev.php",
         "lang=0&uid=1001&mode=0&area=0&area_rank=-1&is_boss=-1", kNone, nullptr},
        {"combination 0", CTutorial::TrackCombination, 0, "mode=8&tidx=0", "", "", "", kNone, nullptr},
        {"combination 2", CTutorial::TrackCombination, 2, "mode=8&tidx=2", "mode=0&tidx=26", "/monster_dev.php",
         "lang=0&uid=1001&toptab=2&mode=0", 30, nullptr},
        {"combination 3", CTutorial::TrackCombination, 3, "mode=8&tidx=3", "mode=0&tidx=27", "", "", 31, nullptr},
        {"combination 4", CTutorial::TrackCombination, 4, "mode=8&tidx=4", "", "", "", kNone, nullptr},
        {"combination 5", CTutorial::TrackCombination, 5, "mode=8&tidx=5", "mode=0&tidx=29", "/monster_dev.php",
         "lang=0&uid=1001&toptab=3&mode=0", 35, nullptr},
        {"combination 6", CTutorial::TrackCombination, 6, "mode=8&tidx=6", "mode=0&tidx=30", "", "", 36, nullptr},
        {"combination 7", CTutorial::TrackCombination, 7, "mode=8&tidx=7", "mode=0&tidx=31", "", "", 37, nullptr},
        {"combination 10", CTutorial::TrackCombination, 10, "mode=8&tidx=10", "", "", "", kNone, nullptr},
        {"bank 0", CTutorial::TrackBank, 0, "mode=16&tidx=0", "mode=0&tidx=37", "", "", kNone, nullptr},
        {"bank 2", CTutorial::TrackBank, 2, "mode=16&tidx=2", "mode=0&tidx=36", "", "", 29, nullptr},
        {"clan 0", CTutorial::TrackClan, 0, "mode=9&tidx=0", "mode=0&tidx=41", "", "", kNone, nullptr},
        {"clan 2", CTutorial::TrackClan, 2, "mode=9&tidx=2", "mode=0&tidx=39", "", "", 45, nullptr},
        {"clan 3", CTutorial::TrackClan, 3, "mode=9&tidx=3", "mode=0&tidx=40", "", "", kNone, nullptr},
    };
    ASSERT_NE(enter(newRecord()), nullptr);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CUserInfo* info = m_Main->m_UserInfo;
        *CTutorial::getCounter(info, c.m_Track) = c.m_Counter;
        // All three sizes are taken before the save, since speeches and messages of earlier rows
        // are still in the logs.
        const size_t before = missionQueries().size();
        const size_t otherBefore = c.m_OtherPath.empty() ? 0 : m_Driver.queries(c.m_OtherPath).size();
        const int messagesBefore = m_Main->getOneTimeMessageCount();
        // What the track's screen or speech would send.
        const CTutorial::CAction save = {CTutorial::EOp::Save, c.m_Track, 0};
        // The action names the track but passes 0 as its last value. The number in the query still
        // equals the counter, so it is read from the record: clan at 3 gives "mode=9&tidx=3".
        CTutorial::run(m_Main, save);
        m_Driver.settle();
        const std::vector<std::string> after = missionQueriesSince(before);
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after[0], c.m_Save);
        if (c.m_Next.empty()) {
            // When nothing follows the save, its reply is the last chance to take the loading
            // layer down.
            EXPECT_EQ(after.size(), 1u) << describeQueries(after);
            EXPECT_FALSE(m_Main->isLoading());
        } else {
            // More than two are allowed, because a screen the reply reloads can send requests of
            // its own.
            ASSERT_GE(after.size(), 2u);
            EXPECT_EQ(after[1], c.m_Next);
        }
        if (!c.m_OtherPath.empty()) {
            const std::vector<std::string> other = queriesSince(c.m_OtherPath, otherBefore);
            // The screen must be loaded once, not again for the speech that goes with it.
            ASSERT_EQ(other.size(), 1u);
            EXPECT_EQ(other.front(), c.m_Other);
        }
        if (c.m_Message >= 0) {
            // The list holds at most 5 messages. With 2 shown a new one makes 3, but with 5 shown
            // the count stays at 5, so the text of the last slot is what proves that it arrived.
            ASSERT_EQ(m_Main->getOneTimeMessageCount(), std::min(messagesBefore + 1, 5));
            EXPECT_EQ(messages().back(), textItem(c.m_Message));
        } else {
            EXPECT_EQ(m_Main->getOneTimeMessageCount(), messagesBefore);
        }
        // Done before the speeches are read, because closing them can change the same step words.
        if (c.m_Check) {
            c.m_Check(*info);
        }
        // The speeches asked for are read away (their closes act as usual).
        while (speechLayer()) {
            // Each close may send a grant or a save that opens the next speech, so one pass isn't
            // enough.
            ASSERT_TRUE(readSpeech());
        }
        *CTutorial::getCounter(info, c.m_Track) = 0;
        *CTutorial::getStep(info, c.m_Track) = 0;
        m_Main->removeChildByTag(CTutorial::kRingTag);
        m_Main->setTouch(true);
    }
}

// The save's reply doesn't say which boss to fight; the number comes from the hunting screen, so
// the same save at 3 is sent once without that screen and once with it.
TEST_F(CTutorialFlowTest, TheBossSaveAtThreeOpensTheBattleOfTheHuntingScreensAreaBoss)
{
    ASSERT_NE(enter(newRecord()), nullptr);
    m_Main->m_UserInfo->mission_boss_idx = 3;
    // Without the hunting screen no area boss is known: home again.
    ASSERT_EQ(m_Main->m_GameQuest, nullptr);
    // With no boss to name, no battle is requested, and the reply must still unlock the scene so
    // that the player isn't stuck.
    m_Manager->RequestMissionBossSave(3);
    m_Driver.settle();
    EXPECT_TRUE(m_Driver.queries("/battle.php").empty());
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_TRUE(m_Main->isTouchEnabled());

    // Opens the hunting screen, which fills m_GameQuest once its list reply has been handled.
    m_Manager->RequestQuestGetList(0, false, false);
    m_Driver.settle();
    ASSERT_NE(m_Main->m_GameQuest, nullptr);
    // The list reply in this test has no rows, so the boss number is written in by hand. It has to
    // come back as "bid=77".
    m_Main->m_GameQuest->m_Boss.boss_idx = 77;
    m_Manager->RequestMissionBossSave(3);
    m_Driver.settle();
    ASSERT_EQ(m_Driver.queries("/battle.php").size(), 1u);
    EXPECT_EQ(m_Driver.queries("/battle.php").front(), "lang=0&uid=1001&toptab=2&mode=1&bid=77");
}

// After these two saves the player may press only the buttons of one window, so the main scene
// stays locked while that window's menu works.
TEST_F(CTutorialFlowTest, SaveRepliesThatHandTheTouchesToOneWindow)
{
    struct CCase {
        int m_Track;
        int m_Counter;
        int m_Window;
    };
    const std::vector<CCase> cases = {
        {CTutorial::TrackMain, 7, CTutorial::kHuntWindowTag},
        {CTutorial::TrackRandomBall, 2, CTutorial::kBallResultWindowTag},
    };
    ASSERT_NE(enter(newRecord()), nullptr);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Window);
        // The screen's window, with a button of its own.
        CLayer* window = CLayer::create();
        CMenuItem* button = CMenuItemImage::create("img/Common/dot_black_alpha.png", "");
        CMenu* menu = CMenu::createWithItem(button);
        window->addChild(menu);
        // The tag is how the reply finds the window to unlock, so it must be the one the tutorial
        // expects for that track.
        m_Main->addChild(window, c.m_Window, c.m_Window);
        *CTutorial::getCounter(m_Main->m_UserInfo, c.m_Track) = c.m_Counter;
        CTutorial::run(m_Main, CTutorial::CAction{CTutorial::EOp::Save, c.m_Track, 0});
        m_Driver.settle();
        EXPECT_FALSE(m_Main->isLoading());
        // The two halves belong together: the scene refuses touches, yet the button and its menu
        // accept them.
        EXPECT_FALSE(m_Main->isTouchEnabled());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(menu->isTouchEnabled());
        window->removeFromParent();
        // Undoes the lock, which would otherwise carry over to the next row.
        m_Main->setTouch(true);
    }
}

TEST_F(CTutorialFlowTest, ARefusedSaveShowsTheServersMessageAndStops)
{
    ASSERT_NE(enter(newRecord()), nullptr);
    m_Main->m_UserInfo->mission_idx = 5;
    // A queued reply answers one matching request ahead of the mission server. The "mode=1" part
    // limits it to the main track's save.
    m_Driver.server().queueReply(kMissionPath, "mode=1", CLoopbackReply::error(0x4321, "Try again later"));
    const size_t before = missionQueries().size();
    m_Manager->RequestMissionSave(5);
    m_Driver.settle();
    // Just the save itself: after a refusal neither the next speech nor another save is asked for.
    EXPECT_EQ(missionQueriesSince(before).size(), 1u);
    EXPECT_FALSE(m_Main->isLoading());
    ASSERT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "Try again later");
    EXPECT_EQ(m_Main->getErrorMessageCode(), 0x4321);
    // The counter keeps the value that was being saved, so the same stage can be saved again.
    EXPECT_EQ(m_Main->m_UserInfo->mission_idx, 5);
}

// ---------------------------------------------------------------------------
// Grants

TEST_F(CTutorialFlowTest, EachGrantReplyAdvancesTheTrackOfTheSpeechJustClosed)
{
    // m_Counter and m_Step are the record's values when the grant is sent. m_Speech stands for the
    // speech whose close would have sent it.
    struct CCase {
        CTutorial::EGrant m_Grant;
        int m_Speech;
        int m_Track;
        int m_Counter;
        int m_Step;
        // The save that follows, and the track's word after it.
        std::string m_Save;
        int m_StepAfter;
    };
    // Speech 12 traced: monster buy stands at 1, the grant reply raises it to 2, "mode=13&tidx=2"
    // is sent, and the step ends at 0. Not every step is cleared: after speech 26 combination goes
    // from 2 to 3 and keeps its step of 3.
    const std::vector<CCase> cases = {
        {CTutorial::EGrant::GoldGem, 4, CTutorial::TrackMain, 4, 0, "mode=1&tidx=5", 0},
        {CTutorial::EGrant::GoldGem, 8, CTutorial::TrackMain, 8, 0, "mode=1&tidx=9", 0},
        {CTutorial::EGrant::GoldGem, 12, CTutorial::TrackMonsterBuy, 1, 3, "mode=13&tidx=2", 0},
        {CTutorial::EGrant::GoldGem, 19, CTutorial::TrackRandomBall, 2, 3, "mode=15&tidx=3", 1},
        {CTutorial::EGrant::GoldGem, 26, CTutorial::TrackCombination, 2, 3, "mode=8&tidx=3", 3},
        {CTutorial::EGrant::GoldGem, 30, CTutorial::TrackCombination, 6, 3, "mode=8&tidx=7", 3},
        {CTutorial::EGrant::GoldGem, 35, CTutorial::TrackBank, 1, 2, "mode=16&tidx=2", 2},
        {CTutorial::EGrant::GoldGem, 38, CTutorial::TrackClan, 1, 2, "mode=9&tidx=2", 2},
        {CTutorial::EGrant::Monster, 15, CTutorial::TrackBattle, 1, 1, "mode=14&tidx=2", 1},
        {CTutorial::EGrant::Monster, 25, CTutorial::TrackCombination, 1, 3, "mode=8&tidx=2", 0},
        // The reinforcement list the save brings starts the next step.
        {CTutorial::EGrant::Monster, 28, CTutorial::TrackCombination, 4, 3, "mode=8&tidx=5", 0},
        {CTutorial::EGrant::Item, 29, CTutorial::TrackCombination, 5, 3, "mode=8&tidx=6", 0},
    };
    ASSERT_NE(enter(newRecord()), nullptr);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Speech);
        CUserInfo* info = m_Main->m_UserInfo;
        *CTutorial::getCounter(info, c.m_Track) = c.m_Counter;
        *CTutorial::getStep(info, c.m_Track) = c.m_Step;
        // Set directly instead of reading the speech. The reply carries no track, so this number
        // is what tells it which counter to raise.
        m_Main->m_MissionSpeechIndex = c.m_Speech;
        const size_t before = missionQueries().size();
        switch (c.m_Grant) {
        case CTutorial::EGrant::GoldGem:
            // The amounts in the three calls are all different, so the queries checked at the end
            // show that no argument was swapped.
            m_Manager->RequestMissionSaveGoldGem(1, 2);
            break;
        case CTutorial::EGrant::Monster:
            m_Manager->RequestMissionSaveMonster(3, 4);
            break;
        case CTutorial::EGrant::Item:
            m_Manager->RequestMissionSaveItem(5, 6);
            break;
        }
        // The loading layer stays on from the grant through its save.
        EXPECT_TRUE(m_Main->isLoading());
        // Lets the grant reply, the save it sends and the save's reply all run before anything is
        // compared.
        m_Driver.settle();
        const std::vector<std::string> after = missionQueriesSince(before);
        // Entry 0 is the grant and entry 1 the save. A speech request may follow, so the size is
        // only a lower limit.
        ASSERT_GE(after.size(), 2u) << describeQueries(after);
        EXPECT_EQ(after[1], c.m_Save);
        // The counter goes up by exactly one, whatever amounts were granted.
        EXPECT_EQ(CTutorial::getCounter(*info, c.m_Track), c.m_Counter + 1);
        // The save reply may move the step on (random ball 3 sets 1).
        EXPECT_EQ(CTutorial::getStep(*info, c.m_Track), c.m_StepAfter);
        while (speechLayer()) {
            ASSERT_TRUE(readSpeech());
        }
        m_Driver.settle();
        *CTutorial::getCounter(info, c.m_Track) = 0;
        *CTutorial::getStep(info, c.m_Track) = 0;
        m_Main->removeChildByTag(CTutorial::kRingTag);
        m_Main->setTouch(true);
    }
    // Looks through the whole log, as each kind of grant was sent with the same amounts in its
    // rows.
    const std::vector<std::string> all = missionQueries();
    EXPECT_NE(std::find(all.begin(), all.end(), "mode=6&gold=1&gem=2"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "mode=7&midx=3&mcnt=4"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "mode=10&iidx=5&icnt=6"), all.end());
}

// The kind of grant and the speech number must both match. Speech 15 belongs to a monster grant,
// so a gold and gem grant under 15 advances nothing. With no save to follow, the grant's own reply
// has to end the loading.
TEST_F(CTutorialFlowTest, AGrantForASpeechTheTableDoesNotListStillHidesTheLoadingLayer)
{
    struct CCase {
        CTutorial::EGrant m_Grant;
        int m_Speech;
    };
    // Unknown numbers, and known ones of another kind of grant.
    const std::vector<CCase> cases = {
        {CTutorial::EGrant::GoldGem, 13}, {CTutorial::EGrant::GoldGem, 15}, {CTutorial::EGrant::Monster, 4},
        {CTutorial::EGrant::Monster, 0},  {CTutorial::EGrant::Item, 30},    {CTutorial::EGrant::Item, -2},
    };
    ASSERT_NE(enter(newRecord()), nullptr);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Speech);
        m_Main->m_MissionSpeechIndex = c.m_Speech;
        const size_t before = missionQueries().size();
        if (c.m_Grant == CTutorial::EGrant::GoldGem) {
            m_Manager->RequestMissionSaveGoldGem(0, 1);
        } else if (c.m_Grant == CTutorial::EGrant::Monster) {
            m_Manager->RequestMissionSaveMonster(1, 1);
        } else {
            m_Manager->RequestMissionSaveItem(1, 1);
        }
        m_Driver.settle();
        // One request means the grant alone, with no save behind it.
        EXPECT_EQ(missionQueriesSince(before).size(), 1u);
        EXPECT_FALSE(m_Main->isLoading());
        EXPECT_TRUE(m_Main->isTouchEnabled());
        // Speech 4 would raise the main track after a gold and gem grant; under a monster grant
        // the counter has to stay at 0.
        EXPECT_EQ(m_Main->m_UserInfo->mission_idx, 0);
    }
}

TEST_F(CTutorialFlowTest, AGoldAndGemGrantTakesTheServersTotals)
{
    ASSERT_NE(enter(newRecord()), nullptr);
    // A number without an entry, so no save follows and just the totals change.
    m_Main->m_MissionSpeechIndex = 99;
    // The gold total doesn't fit in 32 bits, so a narrower type anywhere between the reply and the
    // record would show up here.
    m_Driver.server().queueReply(kMissionPath, "mode=6",
                                 CLoopbackReply::ok("<result gold=\"12345678901234\" gem=\"77\"/>"));
    m_Manager->RequestMissionSaveGoldGem(500, 0);
    m_Driver.settle();
    // The record started with 1000 gold and 500 were asked for, but the result is the server's
    // figure and not 1500: totals replace the old values and are not added to them.
    EXPECT_EQ(m_Main->m_UserInfo->gold, 12345678901234LL);
    EXPECT_EQ(m_Main->m_UserInfo->gem, 77);

    // A reply without the totals leaves them.
    m_Driver.server().queueReply(kMissionPath, "mode=6", CLoopbackReply::ok("<result/>"));
    m_Manager->RequestMissionSaveGoldGem(500, 0);
    m_Driver.settle();
    EXPECT_EQ(m_Main->m_UserInfo->gold, 12345678901234LL);
    EXPECT_EQ(m_Main->m_UserInfo->gem, 77);
    // This time even the result element is missing, which must not be read as totals of 0.
    m_Driver.server().queueReply(kMissionPath, "mode=6", CLoopbackReply::ok());
    m_Manager->RequestMissionSaveGoldGem(500, 0);
    m_Driver.settle();
    EXPECT_EQ(m_Main->m_UserInfo->gem, 77);
    EXPECT_FALSE(m_Main->isLoading());
}

TEST_F(CTutorialFlowTest, TheChosenNameIsKeptOnceTheServerTakesIt)
{
    ASSERT_NE(enter(newRecord()), nullptr);
    m_Main->m_UserInfo->mission_idx = 3;
    // Refused (0x6001): the record keeps its name and the counter its value.
    m_Driver.server().queueReply(kMissionPath, "mode=5", CLoopbackReply::error(0x6001, "Taken"));
    // Stays the starting point for both attempts, so the indices further down count the refused
    // request too.
    const size_t before = missionQueries().size();
    m_Manager->RequestMissionSaveNickname("Dragon & Co");
    m_Driver.settle();
    std::vector<std::string> after = missionQueriesSince(before);
    ASSERT_EQ(after.size(), 1u);
    // The space becomes %20 and the ampersand %26. A bare ampersand would end the value and start
    // a new query field.
    EXPECT_EQ(after[0], "mode=5&nick=Dragon%20%26%20Co");
    // The name is changed on the server's reply and not when the request is sent, so a refusal
    // needs nothing undone.
    EXPECT_STREQ(m_Main->m_UserInfo->name, "Tamer");
    EXPECT_EQ(m_Main->m_UserInfo->mission_idx, 3);
    ASSERT_TRUE(m_Main->isErrorMessageOpen());
    // Closes the refusal's message before the second attempt, for which the mission server gives
    // its ordinary reply.
    m_Main->closeErrorMessage();

    m_Manager->RequestMissionSaveNickname("Dragon & Co");
    m_Driver.settle();
    after = missionQueriesSince(before);
    // Counted from the first attempt: the refused name, the accepted name, the save at 4 and the
    // request for speech 4.
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after[2], "mode=1&tidx=4");
    EXPECT_EQ(after[3], "mode=0&tidx=4");
    EXPECT_STREQ(m_Main->m_UserInfo->name, "Dragon & Co");
    // Accepting the name is what moves the main track from 3 to 4; the test itself sends no save.
    EXPECT_EQ(m_Main->m_UserInfo->mission_idx, 4);
}

} // namespace
} // namespace tutorialtest
