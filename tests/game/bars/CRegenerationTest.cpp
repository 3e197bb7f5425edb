// A minute of the status bar's regeneration on the virtual clock, the local
// notifications it plans, and the tick's rules at the edges.
#include "CBarsFixture.h"

#include "main/CGameMainBackground.h"

#include <algorithm>
#include <climits>

namespace {

using bars::CBarsFixture;

// The local-notification calls the activity received since the last look.
std::vector<std::string> takeNotificationCalls()
{
    std::vector<std::string> calls;
    // Taking the calls empties the activity's list, so calls of other kinds are lost to a later
    // look as well.
    for (const std::string& call : CActivityStandIn::getInstance()->takeCalls()) {
        // rfind with position 0 can only match at the start, which makes it a prefix test. The
        // trailing space keeps longer call names out.
        if (call.rfind("setLocalNotification ", 0) == 0 || call.rfind("removeLocalNotification ", 0) == 0) {
            calls.push_back(call);
        }
    }
    return calls;
}

// The regeneration a player sees when every second is a frame of its own:
// the countdown falls by one; when it runs out one amount is added (up to
// the maximum) and it starts over at the period; a value at its maximum
// shows 0:00 and stops counting.
struct CRegenModel {
    int64_t value;
    int64_t maximum;
    int64_t amount;
    int64_t period;
    // Seconds until the next amount. Once the value is full this stands at the period, although
    // the bar shows zero.
    int64_t countdown;
    // Nothing in the model sets this back to true. A restart needs a new record, which another
    // test covers.
    bool isRunning = true;

    // HP starts at 10 with a countdown of 5 and a period of 10. The fifth call brings the
    // countdown to 0, resets it to 10 and raises HP to 12.
    void second()
    {
        if (!isRunning) {
            return;
        }
        if (--countdown < 1) {
            countdown = period;
            // The last amount is cut to fit: power goes from 99 to 100, not to 102.
            value = std::min(value + amount, maximum);
        }
        // Checked after the addition, so a value that has just become full stops in the same
        // second. Energy starts full at 50 of 50 and therefore stops on its first second, its
        // countdown set from 12 to 30.
        if (value >= maximum) {
            countdown = period;
            isRunning = false;
        }
    }
    // The labels are compared with this value and the record's timers with countdown, because the
    // two differ once a timer has stopped.
    int64_t shownCountdown() const { return isRunning ? countdown : 0; }
};

std::string twoDigits(int64_t value)
{
    // 24 bytes hold the longest 64-bit number with its sign and the closing zero. %02 pads short
    // values and cuts nothing off longer ones.
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

class CRegenerationTest : public CBarsFixture {};

TEST_F(CRegenerationTest, AMinuteOfRegenerationCountsEverySecond)
{
    // Entered without settling, so that the clock still stands at the build time and second 1 of
    // the model is the first second on the bar.
    ASSERT_NO_FATAL_FAILURE(enterMainScene());
    CFrameUserInfo* bar = statusBar();
    CUserInfo* info = record();
    // Right after the build the bar shows the record.
    EXPECT_EQ(number(CFrameUserInfo::kHpTag), "10");
    EXPECT_EQ(number(CFrameUserInfo::kHpMaxTag), "100");
    EXPECT_EQ(number(CFrameUserInfo::kEnergyTag), "50");
    EXPECT_EQ(number(CFrameUserInfo::kPowerTag), "90");
    EXPECT_EQ(number(CFrameUserInfo::kGoldTag), "1,000");
    EXPECT_EQ(number(CFrameUserInfo::kHonorTag), "600");
    EXPECT_EQ(number(CFrameUserInfo::kGemTag), "42");
    EXPECT_EQ(number(CFrameUserInfo::kLevelTag), "5");

    // The order is value, maximum, amount, period and countdown. The numbers must match the
    // fixture's record, or model and bar drift apart from the first second.
    CRegenModel hp{10, 100, 2, 10, 5};
    CRegenModel energy{50, 50, 1, 30, 12};
    CRegenModel power{90, 100, 3, 7, 2};
    CRegenModel gold{1000, CFrameUserInfo::kGoldCap, 100, 20, 15};
    for (int second = 1; second <= 60; ++second) {
        m_Driver.stepSeconds(1);
        hp.second();
        energy.second();
        power.second();
        gold.second();
        SCOPED_TRACE("second " + std::to_string(second));
        // Stops at once if a step did not move the clock by exactly one second, since every later
        // comparison would then be off.
        ASSERT_EQ(CClock::now(), m_BuildTime + second);

        EXPECT_EQ(info->hp, hp.value);
        EXPECT_EQ(info->energy, energy.value);
        EXPECT_EQ(info->power, power.value);
        EXPECT_EQ(info->gold, gold.value);
        EXPECT_EQ(number(CFrameUserInfo::kHpTag), std::to_string(hp.value));
        EXPECT_EQ(number(CFrameUserInfo::kEnergyTag), std::to_string(energy.value));
        EXPECT_EQ(number(CFrameUserInfo::kPowerTag), std::to_string(power.value));
        EXPECT_EQ(number(CFrameUserInfo::kHpMinuteTag), twoDigits(hp.shownCountdown() / 60));
        EXPECT_EQ(number(CFrameUserInfo::kHpSecondTag), twoDigits(hp.shownCountdown() % 60));
        EXPECT_EQ(number(CFrameUserInfo::kEnergyMinuteTag), twoDigits(energy.shownCountdown() / 60));
        EXPECT_EQ(number(CFrameUserInfo::kEnergySecondTag), twoDigits(energy.shownCountdown() % 60));
        EXPECT_EQ(number(CFrameUserInfo::kPowerMinuteTag), twoDigits(power.shownCountdown() / 60));
        EXPECT_EQ(number(CFrameUserInfo::kPowerSecondTag), twoDigits(power.shownCountdown() % 60));
        EXPECT_EQ(bar->isRegenTimerRunning(CFrameUserInfo::RegenHp), hp.isRunning);
        EXPECT_EQ(bar->isRegenTimerRunning(CFrameUserInfo::RegenEnergy), energy.isRunning);
        EXPECT_EQ(bar->isRegenTimerRunning(CFrameUserInfo::RegenPower), power.isRunning);
        // The record's timer is compared even for a stopped value: it has to stand at the full
        // period, not at the 0 that the labels show.
        EXPECT_EQ(info->hp_add_timer, hp.countdown);
        EXPECT_EQ(info->energy_add_timer, energy.countdown);
        EXPECT_EQ(info->power_add_timer, power.countdown);
        EXPECT_EQ(info->gold_add_timer, gold.countdown);
    }
    // HP gained six amounts (at 5, 15, ... 55 s), power filled up at 23 s
    // and stopped, gold gained three amounts.
    EXPECT_EQ(info->hp, 22);
    EXPECT_EQ(info->power, 100);
    // Power ended at 23 s, yet its timer still reads the period of 7 rather than the time at which
    // it stopped.
    EXPECT_EQ(info->power_add_timer, 7);
    EXPECT_EQ(info->gold, 1300);
    EXPECT_EQ(number(CFrameUserInfo::kGoldTag), "1,300");
}

TEST_F(CRegenerationTest, ANewRecordRestartsTheTimersThatStopped)
{
    ASSERT_NO_FATAL_FAILURE(enterMainScene());
    CFrameUserInfo* bar = statusBar();
    // One second is needed because the tick, not the build, notices that energy is full and stops
    // its timer.
    m_Driver.stepSeconds(1);
    EXPECT_FALSE(bar->isRegenTimerRunning(CFrameUserInfo::RegenEnergy));
    EXPECT_EQ(number(CFrameUserInfo::kEnergyMinuteTag), "00");
    EXPECT_EQ(number(CFrameUserInfo::kEnergySecondTag), "00");
    EXPECT_EQ(record()->energy_add_timer, 30);

    // Energy was spent: the next status reply's values come through the
    // bar's 42-value entry, which restarts the ticks from a new base.
    CUserInfo* info = record();
    // The ticks measure elapsed time from this moment. It is set together with the reset below, as
    // a real status reply would do, so that seconds already counted are not taken off again.
    m_Driver.app()->m_NetworkManager->m_StatusLoadTime = static_cast<int32_t>(CClock::now());
    bar->resetRegenTicks();
    // Only energy differs from the present record: 40 of 50, an amount of 1, a period of 30 and a
    // timer of 59. The null name is on purpose.
    bar->updateInformation(nullptr, info->hp, info->hp_max, 40, 50, info->power, info->power_max, info->level,
                           info->experience, info->exp_prev_level, info->exp_next_level, info->honor, info->gold,
                           info->gem, info->gold_add, info->hp_add, 1, info->power_add, info->gold_add_seconds,
                           info->hp_add_seconds, 30, info->power_add_seconds, info->gold_add_timer, info->hp_add_timer,
                           59, info->power_add_timer, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_STREQ(info->name, "UNKNOWN");
    // The entry stores the timer one higher than it was given, 59 as 60. The first tick takes that
    // second off again, so the player sees 59 first.
    EXPECT_EQ(info->energy_add_timer, 60);
    EXPECT_TRUE(bar->isRegenTimerRunning(CFrameUserInfo::RegenEnergy));
    m_Driver.stepSeconds(1);
    EXPECT_EQ(number(CFrameUserInfo::kEnergyMinuteTag), "00");
    EXPECT_EQ(number(CFrameUserInfo::kEnergySecondTag), "59");
    EXPECT_EQ(info->energy, 40);
}

TEST_F(CRegenerationTest, AStatusReplyRestartsTheTicksFromItsBase)
{
    ASSERT_NO_FATAL_FAILURE(enterMainScene());
    // Half a minute of ticks puts distance between the build and the reply. A base left at the
    // build would take those seconds off the new timers.
    m_Driver.stepSeconds(30);
    // A later reply re-reads the player status (as after a purchase).
    m_Driver.server().setReply(
        "/user_ability_value_dev.php",
        CLoopbackReply::ok("<entry name=\"Tester\" level=\"5\" hp=\"40\" hp_max=\"100\" hp_add=\"2\" "
                           "hp_add_seconds=\"10\" hp_add_timer=\"7\" energy=\"50\" energy_max=\"50\" "
                           "power=\"100\" power_max=\"100\" gold=\"5000\" gold_add=\"100\" "
                           "gold_add_seconds=\"20\" gold_add_timer=\"3\"/>"));
    m_Driver.app()->m_NetworkManager->RequestUserAbilityValueForGame();
    ASSERT_TRUE(m_Driver.settle());
    ASSERT_EQ(record()->hp, 40);
    // The reply says 7 and the record holds 8, the same extra second as in the bar's own entry.
    ASSERT_EQ(record()->hp_add_timer, 8);
    ASSERT_EQ(m_Driver.app()->m_NetworkManager->m_StatusLoadTime, static_cast<int32_t>(CClock::now()));

    // The next ticks count from the reply, not from the build.
    m_Driver.stepSeconds(1);
    EXPECT_EQ(record()->hp_add_timer, 7);
    EXPECT_EQ(number(CFrameUserInfo::kHpTag), "40");
    // Gold's timer came as 3 and was stored as 4, so one second later it reads 3. After three more
    // it runs out, adds 100 to 5000 and starts over at 20.
    EXPECT_EQ(record()->gold_add_timer, 3);
    m_Driver.stepSeconds(3);
    EXPECT_EQ(record()->gold, 5100);
    EXPECT_EQ(record()->gold_add_timer, 20);
}

TEST_F(CRegenerationTest, TheFortyTwoValueEntryStoresTheRecordAndClearsTheTutorialSteps)
{
    ASSERT_NO_FATAL_FAILURE(enterMainScene());
    CUserInfo* info = record();
    // Values other than zero, so that the clearing can be seen. vip_grade is not among the 42
    // values and has to survive the call.
    info->mission_step = 3;
    info->mission_clan_step = 2;
    info->vip_grade = 4;
    // Nearly every argument is its own position in the list, so two swapped fields show up as two
    // wrong numbers. The 12th, gold, needs more than 32 bits, and the 22nd, the gold timer, is the
    // largest int.
    statusBar()->updateInformation("Mira", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1234567890123LL, 13, 14, 15, 16, 17,
                                   18, 19, 20, 21, INT_MAX, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                                   37, 38, 39, 40, 41, 42);
    EXPECT_STREQ(info->name, "Mira");
    // Listed in the order of the parameters and widened to 64 bits, so that int fields and gold
    // can share one loop.
    const int64_t values[] = {
        info->hp, info->hp_max, info->energy, info->energy_max, info->power, info->power_max, info->level,
        info->experience, info->exp_prev_level, info->exp_next_level, info->honor, info->gold, info->gem,
        info->gold_add, info->hp_add, info->energy_add, info->power_add, info->gold_add_seconds,
        info->hp_add_seconds, info->energy_add_seconds, info->power_add_seconds, info->gold_add_timer,
        info->hp_add_timer, info->energy_add_timer, info->power_add_timer, info->stat_point, info->stat_hp,
        info->stat_energy, info->stat_power, info->stat_attack, info->stat_defense, info->guild_idx,
        info->battle_lose_count, info->mission_idx, info->mission_building_idx, info->mission_monsterbuy_idx,
        info->mission_battle_idx, info->mission_randomball_idx, info->mission_boss_idx,
        info->mission_combination_idx, info->mission_bank_idx, info->mission_clan_idx,
    };
    // Positions 23 to 25 are the HP, energy and power timers, stored one higher as 24, 25 and 26.
    // The gold timer at INT_MAX stays as it is, because adding one would overflow.
    const int64_t expected[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 1234567890123LL, 13, 14,
                                15, 16, 17, 18, 19, 20, 21, INT_MAX, 24, 25, 26, 26, 27, 28,
                                29, 30, 31, 32, 33, 34, 35, 36, 37,              38, 39, 40, 41, 42};
    // The loop takes its length from values alone, so both arrays must keep the same number of
    // entries in the same order.
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(values[i], expected[i]) << "value " << i + 1;
    }
    EXPECT_EQ(info->mission_step, 0);
    EXPECT_EQ(info->mission_clan_step, 0);
    EXPECT_EQ(info->vip_grade, 4);
}

TEST_F(CRegenerationTest, FramesThatDidNotRunAddOneAmountPerTick)
{
    CUserInfo* info = bars::makeRecord();
    info->hp_add_timer = 3;
    ASSERT_NO_FATAL_FAILURE(enterMainScene(info));
    m_Driver.stepSeconds(1); // 2 s to the next amount
    EXPECT_EQ(record()->hp_add_timer, 2);
    // 25 s pass without frames: the next tick comes 26 s after the last,
    // more than two periods.
    CClock::advance(25);
    m_Driver.stepSeconds(1);
    // One amount only, 10 to 12, although 26 s would cover two periods.
    EXPECT_EQ(record()->hp, 12);
    // The new countdown is the period plus one, less the elapsed time: 10 + 1 - 26 = -15. With a
    // normal gap of one second the same sum gives the plain 10.
    EXPECT_EQ(record()->hp_add_timer, 10 + 1 - 26);
    m_Driver.stepSeconds(1);
    // The countdown is still below 1, so this tick adds the next amount. Its gap is one second
    // again, which brings the countdown back to 10.
    EXPECT_EQ(record()->hp, 14);
    EXPECT_EQ(record()->hp_add_timer, 10);
    m_Driver.stepSeconds(1);
    EXPECT_EQ(record()->hp, 14);
    EXPECT_EQ(record()->hp_add_timer, 9);
}

TEST_F(CRegenerationTest, GoldStopsAtItsCap)
{
    CUserInfo* info = bars::makeRecord();
    // One below the cap with 5 to add, so an addition without a limit would end 4 above it.
    info->gold = CFrameUserInfo::kGoldCap - 1;
    info->gold_add = 5;
    info->gold_add_timer = 1;
    ASSERT_NO_FATAL_FAILURE(enterMainScene(info));
    EXPECT_EQ(number(CFrameUserInfo::kGoldTag), "999,999,999,999,999,998");
    m_Driver.stepSeconds(1);
    EXPECT_EQ(record()->gold, CFrameUserInfo::kGoldCap);
    // A full value stops with its timer at the period. The town's labels below show zero all the
    // same.
    EXPECT_EQ(record()->gold_add_timer, 20);
    EXPECT_FALSE(statusBar()->isRegenTimerRunning(CFrameUserInfo::RegenGold));
    EXPECT_EQ(number(CFrameUserInfo::kGoldTag), "999,999,999,999,999,999");
    auto* town = m_Main->m_GameMainBackground;
    ASSERT_NE(town, nullptr);
    // The labels exist only while the town is built, so they are checked for null before their
    // text is read.
    ASSERT_NE(town->getGoldMineMinutes(), nullptr);
    EXPECT_STREQ(town->getGoldMineMinutes()->getText(), "00");
    EXPECT_STREQ(town->getGoldMineSeconds()->getText(), "00");
}

TEST_F(CRegenerationTest, TheTownShowsTheGoldCountdownWhileItIsBuilt)
{
    CUserInfo* info = bars::makeRecord();
    // A little over a minute, so that the steps cross from 01:01 to 00:59 and both labels have to
    // change.
    info->gold_add_timer = 62;
    ASSERT_NO_FATAL_FAILURE(enterMainScene(info));
    auto* town = m_Main->m_GameMainBackground;
    ASSERT_NE(town, nullptr);
    ASSERT_NE(town->getGoldMineMinutes(), nullptr);
    m_Driver.stepSeconds(1);
    EXPECT_STREQ(town->getGoldMineMinutes()->getText(), "01");
    EXPECT_STREQ(town->getGoldMineSeconds()->getText(), "01");
    m_Driver.stepSeconds(2);
    EXPECT_STREQ(town->getGoldMineMinutes()->getText(), "00");
    EXPECT_STREQ(town->getGoldMineSeconds()->getText(), "59");

    // A screen switches the town off: the countdown goes on in the record.
    town->setAnimation(false);
    m_Driver.stepSeconds(1);
    EXPECT_EQ(record()->gold_add_timer, 58);
    // With the town switched off its labels are gone. The tick has to skip them while it goes on
    // counting the record from 59 to 58.
    EXPECT_EQ(town->getGoldMineMinutes(), nullptr);
}

TEST_F(CRegenerationTest, GoldAboveTheShownRangeIsCappedAndScaledOnce)
{
    CUserInfo* info = bars::makeRecord();
    // Far above the cap. The label must show the cap itself, not the stored number.
    info->gold = INT64_MAX;
    ASSERT_NO_FATAL_FAILURE(enterMainScene(info));
    CDrawNumberFont* gold = statusBar()->getNumberFont(CFrameUserInfo::kGoldTag);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->getNumber(), CFrameUserInfo::kGoldCap);
    const float width = gold->getContentSize().width;
    // Scaling only happens when the number is wider than the limit. The assert makes sure that the
    // cap really is, or the next checks would say nothing.
    ASSERT_GT(width, CFrameUserInfo::kGoldMaxWidth);
    EXPECT_FLOAT_EQ(gold->getScale(), CFrameUserInfo::kGoldMaxWidth / width);
    EXPECT_FLOAT_EQ(gold->getPositionY(), 910 + 3 * width / 269);
    const float scale = gold->getScale();

    record()->gold = 5;
    statusBar()->updateInformation();
    EXPECT_EQ(number(CFrameUserInfo::kGoldTag), "5");
    // A short number would fit at full size, but the scale found at the build is kept. A redraw
    // changes the number and nothing else here.
    EXPECT_FLOAT_EQ(gold->getScale(), scale);
}

TEST_F(CRegenerationTest, TheGaugeShowsTheLevelsShareAndFillsWhenTheSpanIsEmpty)
{
    CUserInfo* info = bars::makeRecord();
    ASSERT_NO_FATAL_FAILURE(enterMainScene(info));
    CWidget* gauge = statusBar()->getTouchGroup()->getWidgetByName("gage");
    ASSERT_NE(gauge, nullptr);
    // The record stands 50 points into a level that spans 200, so the gauge shows a quarter of its
    // full 324, which is 81.
    EXPECT_FLOAT_EQ(gauge->getSize().width, 324 * 50.0f / 200.0f);
    EXPECT_FLOAT_EQ(gauge->getSize().height, 6);

    const struct {
        int experience, prev, next;
        float width;
    } cases[] = {
        {300, 300, 300, 324}, // no span at all
        {500, 100, 300, 324}, // past the next level
        {100, 100, 300, 0},
        {INT_MAX, INT_MIN, INT_MAX, 324},
    };
    for (const auto& c : cases) {
        // The bar reads the same record object that was handed to the scene, so writing here and
        // asking for a redraw is enough.
        info->experience = c.experience;
        info->exp_prev_level = c.prev;
        info->exp_next_level = c.next;
        statusBar()->updateInformation();
        EXPECT_FLOAT_EQ(gauge->getSize().width, c.width) << c.experience << " " << c.prev << " " << c.next;
    }
}

TEST_F(CRegenerationTest, TheBarPlansTheLocalNotifications)
{
    ASSERT_NO_FATAL_FAILURE(enterMainScene());
    // HP: (100 - 10 - 1) x 10 + 5 s; energy is full; power (100 - 90 - 1) x 7 + 2.
    const std::vector<std::string> expected = {
        "setLocalNotification HP full 895 256",    "removeLocalNotification 257",
        "setLocalNotification Power full 65 258",  "setLocalNotification Come back 259200 272",
        "setLocalNotification Come back 604800 273", "setLocalNotification Come back 2592000 274",
    };
    // The whole list is compared, order included. The last number of each call is the
    // notification's id, and the one before it is the delay in seconds: the reminders come after
    // 3, 7 and 30 days.
    EXPECT_EQ(takeNotificationCalls(), expected);

    // With the "full" notifications switched off only the reminders stay.
    m_Driver.app()->m_Option.local_push_full = 0;
    statusBar()->updateInformation();
    const std::vector<std::string> off = {
        "removeLocalNotification 256", "removeLocalNotification 257",
        "removeLocalNotification 258", "setLocalNotification Come back 259200 272",
        "setLocalNotification Come back 604800 273", "setLocalNotification Come back 2592000 274",
    };
    EXPECT_EQ(takeNotificationCalls(), off);
}

TEST_F(CRegenerationTest, ADelayPastThirtyTwoBitsIsNotWrapped)
{
    CUserInfo* info = bars::makeRecord();
    info->hp = 0;
    // Nearly 2000000000 missing points at 3600 s each make about 7.2 million million seconds, far
    // beyond what 32 bits can hold.
    info->hp_max = 2000000000;
    info->hp_add_seconds = 3600;
    ASSERT_NO_FATAL_FAILURE(enterMainScene(info));
    std::vector<std::string> calls = takeNotificationCalls();
    // Reading the front of an empty list is undefined, so the test stops here if no call was made.
    ASSERT_FALSE(calls.empty());
    // The delay is held at the largest 32-bit value. A wrapped one could turn negative or fire
    // much too early.
    EXPECT_EQ(calls.front(), "setLocalNotification HP full 2147483647 256");
}

TEST_F(CRegenerationTest, TheHonorAchievementsWaitForTheNextRedraw)
{
    ASSERT_NO_FATAL_FAILURE(enterMainScene());
    // Drops the calls made during the build, so that the list below holds only what the redraw
    // sends.
    CActivityStandIn::getInstance()->clearCalls();
    statusBar()->m_isHonorAchievementPending = true;
    record()->honor = 1000; // medal 3
    statusBar()->updateInformation();
    // One redraw uses the flag up, so later redraws have nothing left to send.
    EXPECT_FALSE(statusBar()->m_isHonorAchievementPending);
    std::vector<std::string> unlocked;
    for (const std::string& call : CActivityStandIn::getInstance()->takeCalls()) {
        if (call.rfind("setUnlockAchievement", 0) == 0) {
            unlocked.push_back(call);
        }
    }
    // Medal 3 unlocks its own achievement and the two below it, from the lowest up.
    const std::vector<std::string> expected = {"setUnlockAchievement 1", "setUnlockAchievement 2",
                                               "setUnlockAchievement 3"};
    EXPECT_EQ(unlocked, expected);
}

} // namespace
