// Every request of the settings tabs: its exact query, the loading layer on
// until its reply, and the send counted as the player's activity.
#include "CSettingsFixture.h"

#include <functional>

namespace {

using settingstest::CSettingsTest;

// Calls the network manager's settings requests directly, without tapping through the tabs, and
// watches each from the send to the handled reply. The first test answers them with a refusal, so
// only the query, the loading layer and the activity stamp are in play. The second answers with
// thin or odd tab data and checks that the screens still open without an error box.
TEST_F(CSettingsTest, EveryRequestShowsTheLoadingLayerAndIsStamped)
{
    // The last row shows the coding inside a value: "=" becomes %3d, in small letters, and "&"
    // becomes %26, so "a=b&c" stays one parameter.
    struct Case {
        const char* what;
        std::function<void(CNetworkManager*)> send;
        const char* query;
    } cases[] = {
        {"options", [](CNetworkManager* n) { n->RequestSettingOption(); }, "lang=0&uid=1001&toptab=0&mode=0"},
        {"help", [](CNetworkManager* n) { n->RequestSettingHelp(); }, "lang=0&uid=1001&toptab=1&mode=0"},
        {"coupon", [](CNetworkManager* n) { n->RequestSettingCoupon(); }, "lang=0&uid=1001&toptab=2&mode=0"},
        {"account", [](CNetworkManager* n) { n->RequestSettingUserInfo(); },
         "lang=0&uid=1001&toptab=3&mode=0"},
        {"save", [](CNetworkManager* n) { n->RequestSettingSave(4, 1); },
         "lang=0&uid=1001&toptab=0&mode=10&type=4&value=1"},
        {"coupon check", [](CNetworkManager* n) { n->RequestSettingCouponCheck("a=b&c"); },
         "lang=0&uid=1001&toptab=2&mode=1&coupon=a%3db%26c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The part "mode=" fits all six queries, so one reply serves each row.
        m_Driver.server().setReply(settingstest::kSettingPath,
                                   "mode=", CLoopbackReply::error(0x6002, "later"));
        // Zero can't be mistaken for the present time, so the stamp seen below must come from this
        // send.
        m_Main->m_LastActivityTime = 0;
        const std::string query = pressAndAwait(
            [&] {
                c.send(m_Manager);
                // Checked inside the press, before the driver steps on: the layer and the stamp
                // must be there as soon as the call returns.
                EXPECT_TRUE(m_Main->isLoading());
                EXPECT_EQ(m_Main->m_LastActivityTime, CClock::now());
                return true;
            },
            settingstest::kSettingPath, c.query);
        EXPECT_EQ(query, c.query);
        EXPECT_FALSE(m_Main->isLoading());
        EXPECT_EQ(m_Main->getErrorMessageText(), "later");
        // Closed so that the next row's "later" can only come from its own reply.
        m_Main->closeErrorMessage();
    }
}

} // namespace

#include "settings/CGameSettingHelp.h"

namespace {

TEST_F(CSettingsTest, HostileTabRepliesBuildOnlyWhatTheyHold)
{
    // The rows give a tab number below the range, one at the top of a 32-bit int, a reply with no
    // texts at all, and a large address count with no address behind it.
    struct Case {
        const char* what;
        std::function<void(CNetworkManager*)> send;
        const char* payload;
    } cases[] = {
        {"tab out of range", [](CNetworkManager* n) { n->RequestSettingOption(); }, "<toptab>-9</toptab>"},
        {"tab far out", [](CNetworkManager* n) { n->RequestSettingCoupon(); }, "<toptab>2147483647</toptab>"},
        {"no texts", [](CNetworkManager* n) { n->RequestSettingUserInfo(); }, ""},
        {"urls said, none held", [](CNetworkManager* n) { n->RequestSettingHelp(); },
         "<url_count>99999999</url_count><url/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Driver.server().setReply(settingstest::kSettingPath, "mode=0", CLoopbackReply::ok(c.payload));
        // Waits until the reply has been handled, so the checks below see the finished tab and not
        // the loading state.
        ASSERT_NE(pressAndAwait(
                      [&] {
                          c.send(m_Manager);
                          return true;
                      },
                      settingstest::kSettingPath, "mode=0"),
                  "<none>");
        EXPECT_FALSE(m_Main->isLoading());
        EXPECT_FALSE(m_Main->isErrorMessageOpen());
    }
    // The last one: the help tab, with no address held.
    ASSERT_NE(m_Main->m_GameSettingHelp, nullptr);
    // The count follows the items held and not the 99999999 announced, so nothing is read or
    // reserved for addresses that never came.
    EXPECT_EQ(m_Main->m_GameSettingHelp->m_UrlCount, 0);
}

} // namespace
