// The mailbox poll: its chain of requests, what the replies show on the
// status bar (badges, ticker), the server's stop of the game and the idle
// logout.
#include "CBarsFixture.h"

#include "kit/CFileOperation.h"
#include "kit/CMonsterTable.h"
#include "main/CGameMainBackground.h"

#include <filesystem>
#include <fstream>

namespace {

using bars::CBarsFixture;
using bars::pollPayload;
using vctest::CDriver;

// The size test comes first because text.size() - tail.size() is unsigned and would wrap to a huge
// offset for a text shorter than the tail.
bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Adds a frame-by-frame record of the poll traffic to the fixture, so that a test can measure the
// gap between a reply and the next poll in whole frames.
class CNewsPollTest : public CBarsFixture {
protected:
    // Steps frame by frame, noting the frame of every poll sent and of
    // every poll reply handled (frame 0: before the first frame).
    void stepRecording(int frames)
    {
        // One step per frame keeps the record exact: everything the journal gains during a step
        // gets that frame's number. A single longer step would blur the frames together.
        for (int frame = 1; frame <= frames; ++frame) {
            m_Driver.stepSeconds(CDriver::kFrame);
            noteJournal(frame);
        }
    }
    // Reads on from where the last call stopped, so each journal line is noted once. Calling it
    // with 0 right after the scene is entered books the build's own traffic under frame 0.
    void noteJournal(int frame)
    {
        const std::vector<std::string>& journal = m_Driver.journal();
        for (; m_JournalSeen < journal.size(); ++m_JournalSeen) {
            const std::string& line = journal[m_JournalSeen];
            // A line counts when the path ends it or is followed by a space. A longer path that
            // merely starts the same way is skipped.
            if (!endsWith(line, "/news.php") && line.find("/news.php ") == std::string::npos) {
                continue;
            }
            (line.rfind("request ", 0) == 0 ? m_PollSent : m_PollAnswered).push_back(frame);
        }
    }
    CWidget* barWidget(const char* name) const { return statusBar()->getTouchGroup()->getWidgetByName(name); }

    // Index of the first journal line not yet looked at. It only moves forward.
    size_t m_JournalSeen = 0;
    // Frame numbers in the order of sending. Entry k here pairs with entry k of m_PollAnswered,
    // because the next poll waits for the reply to the one before.
    std::vector<int> m_PollSent;
    std::vector<int> m_PollAnswered;
};

TEST_F(CNewsPollTest, PollsOnceAtBuildThenFiveSecondsAfterEachAnsweredPoll)
{
    ASSERT_NO_FATAL_FAILURE(enterMainScene());
    // Must run before the first step, otherwise the poll sent during the build would be booked
    // under frame 1.
    noteJournal(0);
    ASSERT_EQ(m_PollSent, std::vector<int>{0});
    // 480 frames are 16 s, room for the poll at build and at least two more at 5 s pauses.
    stepRecording(16 * 30);

    ASSERT_GE(m_PollSent.size(), 3u);
    // The last poll may still be waiting when the stepping ends, so one reply fewer is allowed.
    // The bound also keeps the index k - 1 below inside m_PollAnswered.
    ASSERT_GE(m_PollAnswered.size(), m_PollSent.size() - 1);
    for (size_t k = 1; k < m_PollSent.size(); ++k) {
        // 150 frames of 1/30 s after the frame that handled the reply.
        EXPECT_EQ(m_PollSent[k] - m_PollAnswered[k - 1], 150) << "poll " << k + 1;
    }
    for (const std::string& query : m_Driver.queries("/news.php")) {
        EXPECT_EQ(query, bars::pollQuery());
    }
}

TEST_F(CNewsPollTest, PollsGoWithoutTheLoadingLayerAndDoNotCountAsActivity)
{
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    // An arbitrary marker, not a real time. A poll that counted as player activity would overwrite
    // it.
    m_Main->m_LastActivityTime = 12345;
    const size_t before = pollCount();
    m_Driver.stepSeconds(6);
    // Without a poll in these 6 s the two checks below would prove nothing, hence the assert.
    ASSERT_GT(pollCount(), before);
    EXPECT_EQ(m_Main->m_LastActivityTime, 12345);
    EXPECT_FALSE(m_Main->isLoading());
}

// Runs one body for several kinds of failure, which is the test parameter. It derives from the
// fixture directly and so has its own barWidget.
class CFailedPollTest : public CBarsFixture, public ::testing::WithParamInterface<ELoopbackFailure> {
protected:
    CWidget* barWidget(const char* name) const { return statusBar()->getTouchGroup()->getWidgetByName(name); }
};

TEST_P(CFailedPollTest, AFailedPollIsSilentKeepsTheBadgesAndPollsAgain)
{
    // One answered poll lights the mail badge; every later one fails.
    queuePollReply(CLoopbackReply::ok(pollPayload(3, 2, 0)));
    // The queued reply is used up first, and this standing reply answers from then on. Both have
    // to be in place before the scene is entered, since the build already polls.
    setPollReply(CLoopbackReply::failure(GetParam()));
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    // Makes sure the good reply was handled before the failures start; otherwise a kept badge
    // could not be told from one that was never lit.
    ASSERT_EQ(statusBar()->m_NewsCount, 3);
    const size_t polls = pollCount();
    // 16 s hold three pauses of 5 s with a second to spare, but not a fourth.
    m_Driver.stepSeconds(16);
    // Each failure schedules the next poll 5 s later, as an answer does.
    EXPECT_EQ(pollCount(), polls + 3);
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
    EXPECT_TRUE(statusBar()->isNewsPollScheduled());
    EXPECT_EQ(statusBar()->m_NewsCount, 3);
    EXPECT_TRUE(barWidget("button_news_new")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Failures, CFailedPollTest,
                         ::testing::Values(ELoopbackFailure::NoAnswer, ELoopbackFailure::Http500,
                                           ELoopbackFailure::GarbageBody, ELoopbackFailure::WrongKey));

TEST_F(CNewsPollTest, BadgesFollowTheCountsAndAMissingCountKeepsItsBadge)
{
    // The first three arguments are the news count, the achievement count and the number of
    // running events. Here they are 3, 2 and none.
    queuePollReply(CLoopbackReply::ok(pollPayload(3, 2, 0)));
    // Written by hand instead of with pollPayload so that the achievement count is left out
    // altogether. A count of 0 would be a different case.
    queuePollReply(CLoopbackReply::ok("<news_count>0</news_count>"));
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    EXPECT_EQ(statusBar()->m_NewsCount, 3);
    EXPECT_EQ(statusBar()->m_AchievementCount, 2);
    EXPECT_TRUE(m_Driver.isShown("button_news_new"));
    EXPECT_TRUE(barWidget("button_news_new")->isTouchEnabled());
    // The two mail buttons take turns. The hidden one must also refuse touches, so visibility and
    // touch are checked separately.
    EXPECT_FALSE(m_Driver.isShown("button_news"));
    EXPECT_FALSE(barWidget("button_news")->isTouchEnabled());
    EXPECT_TRUE(m_Driver.isShown("alim_warning"));

    // Half a second more than the pause: enough for the second poll and its reply, too short for a
    // third.
    m_Driver.stepSeconds(5.5);
    ASSERT_EQ(pollCount(), 2u);
    EXPECT_EQ(statusBar()->m_NewsCount, 0);
    EXPECT_FALSE(m_Driver.isShown("button_news_new"));
    EXPECT_TRUE(m_Driver.isShown("button_news"));
    EXPECT_TRUE(barWidget("button_news")->isTouchEnabled());
    // No achievement count in that reply: the mark stays.
    EXPECT_EQ(statusBar()->m_AchievementCount, 2);
    EXPECT_TRUE(m_Driver.isShown("alim_warning"));
}

TEST_F(CNewsPollTest, TheTownFollowsTheRunningEvents)
{
    queuePollReply(CLoopbackReply::ok(pollPayload(0, 0, 2)));
    // This reply says there are 0 events, but its status is 2. If the count were applied, the town
    // would drop from 2 to 0.
    queuePollReply(CLoopbackReply::ok(pollPayload(0, 0, 0, "<game_environment game_status=\"2\"/>")));
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    auto* town = m_Main->m_GameMainBackground;
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->m_EventCount, 2);
    // A game that is not running leaves the decoration as it was.
    m_Driver.stepSeconds(5.5);
    // Proves that the second reply was asked for, since an unchanged event count alone could also
    // mean that no poll went out.
    ASSERT_EQ(pollCount(), 2u);
    EXPECT_EQ(town->m_EventCount, 2);
}

TEST_F(CNewsPollTest, ANegativeCountChangesOnlyTheOtherBadgeAndStillPollsAgain)
{
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    CFrameUserInfo* bar = statusBar();
    // Calls the bar directly, without a server reply. The first call lights the mail badge with 4.
    // In the second, -1 leaves that 4 alone while 3 lights the achievement mark.
    bar->setNewsCount(4, 0);
    bar->setNewsCount(-1, 3);
    EXPECT_EQ(bar->m_NewsCount, 4);
    EXPECT_TRUE(m_Driver.isShown("button_news_new"));
    EXPECT_EQ(bar->m_AchievementCount, 3);
    EXPECT_TRUE(m_Driver.isShown("alim_warning"));
    EXPECT_TRUE(bar->isNewsPollScheduled());
}

TEST_F(CNewsPollTest, PlayerAnnouncementsGoOnTheTickerInOrder)
{
    int kind = 0;
    // Takes the first kind of grade 4 from the catalogue instead of a fixed number, so the test
    // survives a reordering of the table. The loop stops at the first hit, and 0 means none was
    // found.
    for (int k = 1; k <= 264 && !kind; ++k) {
        kind = CMonsterTable::getKindGrade(k) == 4 ? k : 0;
    }
    ASSERT_NE(kind, 0);
    const std::string id = std::to_string(kind);
    queuePollReply(CLoopbackReply::ok(
        pollPayload(0, 0, 0,
                    "<anouncement message=\"%s caught %s %s!\" user_name=\"Ann\" monster_idx=\"" + id +
                        "\" monster_name=\"Drake\"/>"
                        "<anouncement message=\"%d%% %s%s caught %n%s\" user_name=\"Bo\" monster_idx=\"999\" "
                        "monster_name=\"Eel\"/>")));
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    CFrameUserInfo* bar = statusBar();
    // The three placeholders take the user name, the stars and the monster name in that order.
    // Grade 4 gives three stars.
    EXPECT_EQ(tickerText(), "Ann caught ★★★ Drake!");
    // The index names the slot whose text is running, and -1 means that nothing runs.
    EXPECT_EQ(bar->m_AnnouncementIndex, 0);
    // A server text is only a template: what is not a text placeholder
    // stands as it is, and a kind outside the catalogue has no stars.
    ASSERT_NE(bar->getAnnouncement(1), nullptr);
    // Traced through "%d%% %s%s caught %n%s": %d stays, %% becomes one percent sign, the first %s
    // becomes Bo, the second is empty for kind 999, %n stays and the last %s becomes Eel.
    EXPECT_STREQ(bar->getAnnouncement(1), "%d% Bo caught %nEel");
    EXPECT_NE(bar->getChildByTag(CFrameUserInfo::kAnnouncementStripTag), nullptr);

    // 15 s are enough for one text to run out and the next to start. The finished slot is emptied,
    // and the index moves on to 1.
    m_Driver.stepSeconds(15);
    EXPECT_EQ(tickerText(), "%d% Bo caught %nEel");
    EXPECT_EQ(bar->getAnnouncement(0), nullptr);
    EXPECT_EQ(bar->m_AnnouncementIndex, 1);
    m_Driver.stepSeconds(15);
    // After the last text both the label and the strip behind it are removed, not just hidden.
    EXPECT_EQ(bar->getChildByTag(CFrameUserInfo::kAnnouncementLabelTag), nullptr);
    EXPECT_EQ(bar->getChildByTag(CFrameUserInfo::kAnnouncementStripTag), nullptr);
    EXPECT_EQ(bar->m_AnnouncementIndex, -1);
}

TEST_F(CNewsPollTest, TheTickerKeepsTenTextsAndDropsTheEleventh)
{
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    CFrameUserInfo* bar = statusBar();
    // One text more than the ticker holds. "text 10" finds no free slot and is dropped, while the
    // ten waiting texts stay as they are.
    for (int i = 0; i < 11; ++i) {
        bar->setNewAnnouncement(("text " + std::to_string(i)).c_str());
    }
    bar->setAnnouncement();
    bar->setAnnouncement(); // one run at a time
    EXPECT_EQ(tickerText(), "text 0");
    std::vector<std::string> shown;
    // Twelve rounds are two more than the ten expected texts, so a wrongly kept eleventh or a
    // repeat would show up in the list.
    for (int run = 0; run < 12; ++run) {
        if (!tickerText().empty()) {
            shown.push_back(tickerText());
        }
        m_Driver.stepSeconds(15);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        expected.push_back("text " + std::to_string(i));
    }
    EXPECT_EQ(shown, expected);
}

// The game announcement's once-a-minute throttle kept in "announcement.sav".
struct CThrottleCase {
    const char* name;
    int fileBytes;       // -1: no file
    int64_t storedAgo;   // seconds before now, for a 4-byte file
    // Tells whether the text should reach the ticker, and with it whether the file must hold a new
    // time.
    bool isShown;
};

class CAnnouncementThrottleTest : public CBarsFixture, public ::testing::WithParamInterface<CThrottleCase> {};

TEST_P(CAnnouncementThrottleTest, TheGameAnnouncementShowsAtMostOnceAMinute)
{
    const CThrottleCase& c = GetParam();
    const std::string path = m_Driver.documents() + "announcement.sav";
    // Four bytes are the one size that counts as a stored time. Any other size from 0 up is filled
    // with junk, and -1 writes no file at all.
    if (c.fileBytes == 4) {
        // The file holds the seconds as a 32-bit integer, so the clock's wider value is narrowed
        // before it is saved.
        const int32_t stored = static_cast<int32_t>(CClock::now() - c.storedAgo);
        ASSERT_EQ(FileOperationSave(path.c_str(), &stored, 4), 4);
    } else if (c.fileBytes >= 0) {
        const std::string junk(static_cast<size_t>(c.fileBytes), 'x');
        ASSERT_EQ(FileOperationSave(path.c_str(), junk.data(), c.fileBytes), c.fileBytes);
    }
    queuePollReply(CLoopbackReply::ok(
        pollPayload(0, 0, 0, "<game_environment game_status=\"0\" announcement=\"Maintenance at noon\"/>")));
    // Taken before the scene is built and compared with the saved time below. Build and first
    // frame therefore have to stay within this same second of the test clock.
    const int64_t pollTime = CClock::now();
    ASSERT_NO_FATAL_FAILURE(enterMainScene());
    m_Driver.stepSeconds(CDriver::kFrame);

    EXPECT_EQ(tickerText(), c.isShown ? "Maintenance at noon" : "");
    int size = 0;
    unsigned char* bytes = FileOperationRead(path.c_str(), &size);
    // The file is checked only when the text was shown, because that is when a fresh time is
    // written.
    if (c.isShown) {
        ASSERT_NE(bytes, nullptr);
        ASSERT_EQ(size, 4);
        int32_t written = 0;
        std::memcpy(&written, bytes, 4);
        EXPECT_EQ(written, static_cast<int32_t>(pollTime));
    }
    // The read hands over a buffer the caller must free. Freeing null is harmless, so a missing
    // file needs no extra test.
    std::free(bytes);
    // The poll goes on either way.
    EXPECT_TRUE(statusBar()->isNewsPollScheduled());
}

// The pair 60 and 61 pins the limit: a text shown exactly 60 s ago still blocks the next one.
// Files of 0 and 3 bytes must count as no stored time.
INSTANTIATE_TEST_SUITE_P(
    Throttle, CAnnouncementThrottleTest,
    ::testing::Values(CThrottleCase{"NoFile", -1, 0, true}, CThrottleCase{"SixtySecondsAgo", 4, 60, false},
                      CThrottleCase{"SixtyOneSecondsAgo", 4, 61, true}, CThrottleCase{"ThreeBytes", 3, 0, true},
                      CThrottleCase{"EmptyFile", 0, 0, true}, CThrottleCase{"JustNow", 4, 0, false}),
    [](const ::testing::TestParamInfo<CThrottleCase>& info) { return std::string(info.param.name); });

TEST_F(CNewsPollTest, AStoppedGameEndsTheApplicationAndThePolling)
{
    // Status 1 together with a text is what ends the game. The reply also carries a news count of
    // 1, to show below that it is not applied.
    setPollReply(CLoopbackReply::ok(
        pollPayload(1, 0, 0, "<game_environment game_status=\"1\" announcement=\"Closed for repairs\"/>")));
    ASSERT_NO_FATAL_FAILURE(enterMainScene());
    m_Driver.stepSeconds(CDriver::kFrame);
    EXPECT_TRUE(CDirector::getInstance()->isEnding());
    EXPECT_FALSE(statusBar()->isNewsPollScheduled());
    // The count of 1 in the reply never reached the bar: the stop is handled instead of the
    // counts, not after them.
    EXPECT_EQ(statusBar()->m_NewsCount, 0);
}

TEST_F(CNewsPollTest, AnotherStatusOnlyChangesTheWeatherAndStopsThePolling)
{
    // Each case lacks one half of the stop condition: the first has status 1 but an empty text,
    // the second has a text but status 2.
    struct {
        const char* environment;
    } cases[] = {
        {"<game_environment game_status=\"1\" announcement=\"\"/>"},
        {"<game_environment game_status=\"2\" announcement=\"Soon\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        setPollReply(CLoopbackReply::ok(pollPayload(5, 5, 0, c.environment)));
        // The scene is built anew for each case, because the case before it left the polling
        // stopped.
        ASSERT_NO_FATAL_FAILURE(enterMainScene());
        m_Driver.stepSeconds(CDriver::kFrame);
        EXPECT_FALSE(CDirector::getInstance()->isEnding());
        EXPECT_FALSE(statusBar()->isNewsPollScheduled());
        // The reply's 5 and 5 are not applied, and the text "Soon" does not go on the ticker
        // either.
        EXPECT_EQ(statusBar()->m_NewsCount, 0);
        EXPECT_EQ(tickerText(), "");
        m_Driver.stepSeconds(CDriver::kFrame);
    }
}

struct CIdleCase {
    const char* name;
    int64_t idleSeconds;
    const char* message; // null: no element
    // The expected outcome. It holds only if the player was idle long enough and the reply carries
    // a text that is not empty.
    bool isLoggedOut;
};

class CIdleLogoutTest : public CBarsFixture, public ::testing::WithParamInterface<CIdleCase> {};

TEST_P(CIdleLogoutTest, AnIdlePlayerIsSentBackToTheLogin)
{
    const CIdleCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterMainSceneAndSettle());
    const size_t polls = pollCount();
    // A null message leaves the element out, while an empty one sends an empty element. Neither
    // may log the player out.
    std::string extra = c.message ? std::string("<longtime_idle_message>") + c.message + "</longtime_idle_message>" : "";
    queuePollReply(CLoopbackReply::ok(pollPayload(0, 0, 0, extra)));
    // Set just before the next poll, whose reply reads it.
    m_Driver.stepSeconds(4);
    // idleSeconds is the age at this moment, and the poll falls within the next 1.5 s. Set much
    // earlier, the age would have grown by the time the reply reads it.
    m_Main->m_LastActivityTime = CClock::now() - c.idleSeconds;
    m_Driver.stepSeconds(1.5);
    ASSERT_EQ(pollCount(), polls + 1);

    EXPECT_EQ(m_Main->m_isIdleLogout, c.isLoggedOut);
    EXPECT_EQ(m_Main->isErrorMessageOpen(), c.isLoggedOut);
    if (c.isLoggedOut) {
        EXPECT_EQ(m_Main->getErrorMessageCode(), CGameMain::MessageCodeRelogin);
        EXPECT_EQ(m_Main->getErrorMessageText(), c.message);
        // 20 s would hold several more polls, so an unchanged count shows that the logout ended
        // the polling.
        m_Driver.stepSeconds(20);
        EXPECT_EQ(pollCount(), polls + 1);
    } else {
        EXPECT_TRUE(statusBar()->isNewsPollScheduled());
    }
}

// 301 and 300 stand on either side of the limit. The two cases of 3000 s show that idle time
// alone, however long, is not enough.
INSTANTIATE_TEST_SUITE_P(Idle, CIdleLogoutTest,
                         ::testing::Values(CIdleCase{"Idle301", 301, "You were away too long", true},
                                           CIdleCase{"Idle300", 300, "You were away too long", false},
                                           CIdleCase{"EmptyMessage", 3000, "", false},
                                           CIdleCase{"NoMessage", 3000, nullptr, false}),
                         [](const ::testing::TestParamInfo<CIdleCase>& info) { return std::string(info.param.name); });

} // namespace
