#pragma once

// The main scene at home, as the player stands in it when a screen (or the
// town) opens one of the main scene's own popups: the module booted by the
// driver against the loopback server (which is the gate and the game server),
// logged in as player 1001, past the splash and an attendance reply without
// entries, every touch enabled.

#include "support/CDriver.h"

#include "app/CGameApp.h"
#include "platform/audio/CAudioEngine.h"
#include "activity/CActivityStandIn.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CScene.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace popuptest {

inline const char* const kShopPath = "/shop.php";
inline const char* const kStatusPath = "/user_ability_value_dev.php";
inline const char* const kUserInfoPath = "/userinfo.php";
inline const char* const kGatePath = "/index_public.php";
inline const char* const kRecoverPath = "/recover.php";
inline const char* const kBattlePath = "/battle.php";
inline const char* const kButtonSound = "playEffect sounds/EFF/button.mp3 once";
inline const char* const kErrorSound = "playEffect sounds/EFF/error.mp3 once";
constexpr int kUid = 1001;

// The global server text item `n` as the record holds it in these tests.
inline std::string globalText(int n)
{
    return "text " + std::to_string(n);
}

// A layer that stands for the caller of a question: it counts the calls of
// its member function and notes whether the loading layer was up then.
class CQuestionCaller : public CLayer {
public:
    void cbAnswered()
    {
        ++m_Calls;
        CGameMain* main = CGameMain::getInstance();
        m_wasLoading = main && main->isLoading();
    }
    int m_Calls = 0;
    bool m_wasLoading = false;
};

class CPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Driver.boot());
        m_App = m_Driver.app();
        m_Manager = m_App->m_NetworkManager;
        ASSERT_NE(m_Manager, nullptr);
        // What the login reply leaves: the game server is the loopback one.
        std::snprintf(m_Manager->m_Domain, sizeof(m_Manager->m_Domain), "%s", m_Driver.server().getHost().c_str());
        m_Manager->m_Port = m_Driver.server().getPort();
        m_Manager->m_Uid = kUid;
        m_Activity = CActivityStandIn::getInstance();
        ASSERT_TRUE(m_Activity->isReady());
    }

    // The record the main scene is handed: texts "text N" for every item,
    // the refill prices, and HP, energy and power below their maxima.
    virtual CUserInfo* makeRecord() const
    {
        CUserInfo* info = new CUserInfo();
        info->setName("Tamer");
        for (int i = 0; i < CUserInfo::kTextCount; ++i) {
            info->text[i] = strdup(globalText(i).c_str());
        }
        info->hp = 10;
        info->hp_max = 100;
        info->energy = 3;
        info->energy_max = 30;
        info->power = 1;
        info->power_max = 10;
        info->gold = 5000;
        info->gem = 20;
        info->environment_quick_charge_price_hp = 5;
        info->environment_quick_charge_price_energy = 7;
        info->environment_quick_charge_price_power = 9;
        return info;
    }

    // Home: the main scene past its splash and the attendance reply, with
    // the opening of anything it started run out.
    CGameMain* enterHome()
    {
        m_Driver.server().setReply(kUserInfoPath, "mode=5",
                                   CLoopbackReply::ok("<attendance_day>1</attendance_day>"
                                                      "<attendance_count>0</attendance_count>"));
        CScene* scene = CGameMain::scene(makeRecord());
        CDirector::getInstance()->replaceScene(scene);
        m_Driver.step();
        m_Main = CGameMain::getInstance();
        EXPECT_NE(m_Main, nullptr);
        EXPECT_EQ(m_Driver.awaitRequest(kUserInfoPath), "lang=0&uid=1001&mode=5");
        m_Driver.settle();
        m_Driver.stepSeconds(0.5);
        m_Activity->clearCalls();
        CAudioEngine::getInstance()->clearCalls();
        return m_Main;
    }

    CTouchGroup* window(int tag) const
    {
        return m_Main ? dynamic_cast<CTouchGroup*>(m_Main->getChildByTag(tag)) : nullptr;
    }

    std::string labelText(const std::string& name) const
    {
        auto* label = m_Driver.find<CTextLabel>(name);
        return label ? label->getStringValue() : "<none>";
    }

    size_t audioCalls(const std::string& line) const
    {
        const std::vector<std::string>& calls = CAudioEngine::getInstance()->getCalls();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), line));
    }

    // The activity's calls since the last look that begin with `prefix`.
    std::vector<std::string> activityCalls(const std::string& prefix)
    {
        std::vector<std::string> kept;
        for (const std::string& call : m_Activity->takeCalls()) {
            if (call.rfind(prefix, 0) == 0) {
                kept.push_back(call);
            }
        }
        return kept;
    }

    // The one-time messages on screen, oldest first.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> shown;
        for (int slot = 0; m_Main && slot < m_Main->getOneTimeMessageCount(); ++slot) {
            shown.push_back(m_Main->getOneTimeMessage(slot));
        }
        return shown;
    }

    bool hasMessage(const std::string& text) const
    {
        const std::vector<std::string> shown = messages();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }

    // Waits for a request to `path` and its handled reply.
    std::string await(const char* path) { return m_Driver.awaitRequest(path); }

    vctest::CDriver m_Driver;
    CGameApp* m_App = nullptr;
    CNetworkManager* m_Manager = nullptr;
    CActivityStandIn* m_Activity = nullptr;
    CGameMain* m_Main = nullptr;
};

} // namespace popuptest
