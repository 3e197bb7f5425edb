/*
 * Boots the app against the loopback server and walks it to a settled home scene, so a derived
 * test starts with an empty audio log and a known player record. SetUp must come first, because
 * enterHome needs the server and the manager's address that it prepares; replies for later screens
 * can be registered any time before the tap that requests them. m_Main is null until enterHome has
 * run, and the reading helpers accept that by giving null or an empty list.
 */
#pragma once

// The main scene at home, logged in as player 1001 against the loopback
// server (the gate and the game server), past the splash and an attendance
// reply without entries: where the player stands before tapping the bottom
// bar's monster button.

#include "support/CDriver.h"

#include "activity/CActivityStandIn.h"
#include "app/CGameApp.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/audio/CAudioEngine.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScene.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace montest {

inline const char* const kMonsterPath = "/monster_dev.php";
inline const char* const kStatusPath = "/user_ability_value_dev.php";
inline const char* const kUserInfoPath = "/userinfo.php";
inline const char* const kMissionPath = "/mission.php";
inline const char* const kButtonSound = "playEffect sounds/EFF/button.mp3 once";
inline const char* const kErrorSound = "playEffect sounds/EFF/error.mp3 once";

// The global text item `n` as the record holds it here.
inline std::string globalText(int n)
{
    return "text " + std::to_string(n);
}

class CMonsterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Driver.boot());
        m_App = m_Driver.app();
        m_Manager = m_App->m_NetworkManager;
        ASSERT_NE(m_Manager, nullptr);
        // The host is copied into a fixed buffer, cut to its size and still terminated. Address
        // and uid have to be set before the home scene sends its first request.
        std::snprintf(m_Manager->m_Domain, sizeof(m_Manager->m_Domain), "%s", m_Driver.server().getHost().c_str());
        m_Manager->m_Port = m_Driver.server().getPort();
        m_Manager->m_Uid = 1001;
        // The status reloads the monster screens send answer with nothing.
        m_Driver.server().setReply(kStatusPath, CLoopbackReply::ok());
    }

    // Runs last in makeRecord, so an override replaces the defaults: setting level to 3 here wins
    // over the 8.
    virtual void fillRecord(CUserInfo* info) const { (void)info; }

    CUserInfo* makeRecord() const
    {
        CUserInfo* info = new CUserInfo();
        info->setName("Tamer");
        for (int i = 0; i < CUserInfo::kTextCount; ++i) {
            // Each text needs its own heap copy, as the temporary string is gone at the end of
            // this statement. Slot 13 holds "text 13".
            info->text[i] = strdup(globalText(i).c_str());
        }
        info->level = 8;
        info->hp = 10;
        info->hp_max = 100;
        info->gold = 5000;
        info->gem = 20;
        fillRecord(info);
        return info;
    }

    CGameMain* enterHome()
    {
        // Registered before the scene is entered, since home sends this mode=5 query by itself on
        // the way in.
        m_Driver.server().setReply(kUserInfoPath, "mode=5",
                                   CLoopbackReply::ok("<attendance_day>1</attendance_day>"
                                                      "<attendance_count>0</attendance_count>"));
        CDirector::getInstance()->replaceScene(CGameMain::scene(makeRecord()));
        m_Driver.step();
        // The instance is read only after a step has let the director carry out the scene change.
        m_Main = CGameMain::getInstance();
        EXPECT_NE(m_Main, nullptr);
        EXPECT_EQ(m_Driver.awaitRequest(kUserInfoPath), "lang=0&uid=1001&mode=5");
        m_Driver.settle();
        m_Driver.stepSeconds(0.5);
        // Drops the sounds of entering, so audioCalls counts only what the test itself causes.
        CAudioEngine::getInstance()->clearCalls();
        return m_Main;
    }

    CUserInfo* record() const { return m_Main ? m_Main->m_UserInfo : nullptr; }

    CTouchGroup* window(int tag) const
    {
        // Null covers both a missing child and a child that is not a touch group.
        return m_Main ? dynamic_cast<CTouchGroup*>(m_Main->getChildByTag(tag)) : nullptr;
    }

    static std::string labelIn(CTouchGroup* group, const char* name)
    {
        auto* label = group ? group->getWidgetByName<CTextLabel>(name) : nullptr;
        // The marker keeps a missing label apart from one whose text is empty.
        return label ? label->getStringValue() : "<none>";
    }

    static bool shownIn(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        return widget && widget->isVisible();
    }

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

    size_t audioCalls(const std::string& line) const
    {
        const std::vector<std::string>& calls = CAudioEngine::getInstance()->getCalls();
        // Compares the whole logged line, including the trailing "once" of the sound constants.
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), line));
    }

    vctest::CDriver m_Driver;
    CGameApp* m_App = nullptr;
    CNetworkManager* m_Manager = nullptr;
    CGameMain* m_Main = nullptr;
};

} // namespace montest
