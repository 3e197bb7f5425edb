// Every request of the settings tabs: its exact query, the loading layer on
// until its reply, and the send counted as the player's activity.
#include "CSettingsFixture.h"

#include <functional>

namespace {

using settingstest::CSettingsTest;

TEST_F(CSettingsTest, EveryRequestShowsTheLoadingLayerAndIsStamped)
{
    struct Case {
        const char* what;
        std::function<void(CNetworkManager*)> send;
        const char* query;
    } cases[] = {
        {"options", [](CNetworkManager* n) { n->RequestSettingOption(); }, "lang=0&uid=1001&toptab=0&mode=0"},
        {"help", [](CNetworkManager* n) { n->RequestSettingHelp(); }, "lang=0&uid=1001&toptab=1&mode=0"},
        {"coupon", [](CNetworkManager* n) { n->RequestSettingCoupon(); }, "lang=0&uid=1001&toptab=2&mode=0"},
        {"account", [](CNetworkManager* n) { n->RequestSettingUserInfo(); }, "lang=0&uid=1001&toptab=3&mode=0"},
        {"save", [](CNetworkManager* n) { n->RequestSettingSave(4, 1); },
         "lang=0&uid=1001&toptab=0&mode=10&type=4&value=1"},
        {"coupon check", [](CNetworkManager* n) { n->RequestSettingCouponCheck("a=b&c"); },
         "lang=0&uid=1001&toptab=2&mode=1&coupon=a%3db%26c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Driver.server().setReply(settingstest::kSettingPath, "mode=", CLoopbackReply::error(0x6002, "later"));
        m_Main->m_LastActivityTime = 0;
        const std::string query = pressAndAwait(
            [&] {
                c.send(m_Manager);
                EXPECT_TRUE(m_Main->isLoading());
                EXPECT_EQ(m_Main->m_LastActivityTime, CClock::now());
                return true;
            },
            settingstest::kSettingPath, c.query);
        EXPECT_EQ(query, c.query);
        EXPECT_FALSE(m_Main->isLoading());
        EXPECT_EQ(m_Main->getErrorMessageText(), "later");
        m_Main->closeErrorMessage();
    }
}

} // namespace
