#pragma once

// The town as the player meets it: the module booted by the driver against
// the loopback server, logged in as player 1001, the main scene built around
// a player record the test fills, at a local hour the test fixes.

#include "support/CDriver.h"

#include "app/CGameApp.h"
#include "platform/audio/CAudioEngine.h"
#include "platform/base/CClock.h"
#include "main/CGameMain.h"
#include "main/CGameMainBackground.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScene.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CTouchGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace towntest {

constexpr int kUid = 1001;
inline const char* const kUserInfoPath = "/userinfo.php";
inline const char* const kLayoutKey = CGameMainBackground::kLayoutKey;

// The town's looks, by name.
inline const std::vector<std::string>& lookAnimations()
{
    static const std::vector<std::string> names = {
        "midday",  "night",         "midday_snow",  "night_snow",
        "destroy", "destroy_night", "destroy_snow", "destroy_night_snow"};
    return names;
}

// A seed for srand48 whose first lrand48() satisfies `wanted`, so that a
// test can choose the town's next random draw.
inline long seedWhoseFirstDraw(const std::function<bool(long)>& wanted)
{
    for (long seed = 1; seed < 100000; ++seed) {
        srand48(seed);
        if (wanted(lrand48())) {
            return seed;
        }
    }
    return 0;
}

// The draws that follow srand48(seed), in order.
inline std::vector<long> drawsAfter(long seed, int count)
{
    srand48(seed);
    std::vector<long> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(lrand48());
    }
    return draws;
}

class CTownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Driver.boot());
        m_App = m_Driver.app();
        m_Manager = m_App->m_NetworkManager;
        ASSERT_NE(m_Manager, nullptr);
        std::snprintf(m_Manager->m_Domain, sizeof(m_Manager->m_Domain), "%s",
                      m_Driver.server().getHost().c_str());
        m_Manager->m_Port = m_Driver.server().getPort();
        m_Manager->m_Uid = kUid;
        m_Driver.server().setReply(kUserInfoPath,
                                   CLoopbackReply::ok("<attendance_count>0</attendance_count>"));
    }

    void TearDown() override { CClock::setFixedLocalHour(-1); }

    // A grown-up player with every tutorial track done, full values, and
    // each text item i reading "T<i>".
    static CUserInfo* newRecord()
    {
        CUserInfo* info = new CUserInfo();
        info->level = 20;
        info->hp = info->hp_max = 100;
        info->energy = info->energy_max = 50;
        info->power = info->power_max = 30;
        info->gold = 500000;
        info->gold_add = 1234;
        info->gold_add_seconds = 600;
        info->gold_add_timer = 125;
        info->hp_add = info->energy_add = info->power_add = 1;
        info->hp_add_seconds = info->energy_add_seconds = info->power_add_seconds = 300;
        info->hp_add_timer = info->energy_add_timer = info->power_add_timer = 300;
        info->guild_idx = 7;
        info->item_remove_ad = 1;
        for (int i = 0; i < CUserInfo::kTextCount; ++i) {
            info->text[i] = strdup(("T" + std::to_string(i)).c_str());
        }
        return info;
    }

    static void setText(CUserInfo* info, int item, const char* text)
    {
        free(info->text[item]);
        info->text[item] = strdup(text);
    }

    // The main scene around `info` (ownership passes) at the local `hour`,
    // as the loading scene hands it over; returns its town.
    CGameMainBackground* enterTown(CUserInfo* info, int hour = 12)
    {
        CClock::setFixedLocalHour(hour);
        CAudioEngine::getInstance()->clearCalls();
        // The status reply's arrival, which the status bar counts from.
        m_Manager->m_StatusLoadTime = static_cast<int32_t>(CClock::now());
        CScene* scene = CGameMain::scene(info);
        CDirector::getInstance()->replaceScene(scene);
        m_Driver.step();
        m_Main = CGameMain::getInstance();
        m_Town = m_Main ? m_Main->m_GameMainBackground : nullptr;
        return m_Town;
    }

    // The same, past the splash and the attendance reply, with the touches
    // given back by the tutorial's resumption.
    CGameMainBackground* enterTownPastSplash(CUserInfo* info, int hour = 12)
    {
        CGameMainBackground* town = enterTown(info, hour);
        m_Driver.awaitRequest(kUserInfoPath);
        m_Driver.settle();
        return town;
    }

    CUserInfo* record() const { return m_Main ? m_Main->m_UserInfo : nullptr; }

    CWidget* widget(const char* name) const
    {
        return m_Town && m_Town->m_Layout ? m_Town->m_Layout->getWidgetByName(name) : nullptr;
    }

    template <typename T> T* widget(const char* name) const { return dynamic_cast<T*>(widget(name)); }

    static std::vector<std::string> playingLooks()
    {
        std::vector<std::string> playing;
        for (const std::string& name : lookAnimations()) {
            if (CLayoutAnimationManager::getInstance()->isAnimationPlaying(kLayoutKey, name)) {
                playing.push_back(name);
            }
        }
        return playing;
    }

    static size_t audioCalls(const std::string& line)
    {
        const std::vector<std::string>& calls = CAudioEngine::getInstance()->getCalls();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), line));
    }

    vctest::CDriver m_Driver;
    CGameApp* m_App = nullptr;
    CNetworkManager* m_Manager = nullptr;
    CGameMain* m_Main = nullptr;
    CGameMainBackground* m_Town = nullptr;
};

} // namespace towntest
