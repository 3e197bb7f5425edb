#pragma once

// The main scene as the loading scene hands it over, with its two bars,
// against the loopback server; helpers to read the bars and to follow the
// requests they send.
#include "support/CDriver.h"

#include "app/CGameApp.h"
#include "platform/base/CClock.h"
#include "activity/CActivityStandIn.h"
#include "kit/CDrawNumberFont.h"
#include "main/CFrameNavigator.h"
#include "main/CFrameUserInfo.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CScene.h"
#include "platform/ui/CTouchGroup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bars {

constexpr int kUid = 77;

// The poll's plain query, and the one of everything else the tests expect.
inline std::string withLanguage(const char* rest)
{
    return "lang=" + std::to_string(CNetworkManager::currentLanguage()) + "&uid=" + std::to_string(kUid) + rest;
}
inline std::string pollQuery()
{
    return withLanguage("&mode=0");
}

// A reply of the mailbox poll with its three counts; `extra` goes into the
// reply as it stands.
inline std::string pollPayload(int news, int achievements, int events, const std::string& extra = std::string())
{
    return "<news_count>" + std::to_string(news) + "</news_count><achievement_count>" +
           std::to_string(achievements) + "</achievement_count><event_count>" + std::to_string(events) +
           "</event_count>" + extra;
}

inline void setText(CUserInfo* info, int item, const char* text)
{
    std::free(info->text[item]);
    info->text[item] = strdup(text);
}

// A player well inside the game: HP and power regenerating, energy full,
// the tutorial done.
inline CUserInfo* makeRecord()
{
    CUserInfo* info = CUserInfo::create();
    info->setName("Tester");
    info->hp = 10;
    info->hp_max = 100;
    info->hp_add = 2;
    info->hp_add_seconds = 10;
    info->hp_add_timer = 5;
    info->energy = 50;
    info->energy_max = 50;
    info->energy_add = 1;
    info->energy_add_seconds = 30;
    info->energy_add_timer = 12;
    info->power = 90;
    info->power_max = 100;
    info->power_add = 3;
    info->power_add_seconds = 7;
    info->power_add_timer = 2;
    info->gold = 1000;
    info->gold_add = 100;
    info->gold_add_seconds = 20;
    info->gold_add_timer = 15;
    info->level = 5;
    info->experience = 150;
    info->exp_prev_level = 100;
    info->exp_next_level = 300;
    info->honor = 600;
    info->gem = 42;
    setText(info, 5, "Raise a stat point first");
    setText(info, 59, "Hunt");
    setText(info, 60, "Battle");
    setText(info, 61, "Home");
    setText(info, 62, "Monster");
    setText(info, 63, "Shop");
    setText(info, 107, "HP full");
    setText(info, 108, "Energy full");
    setText(info, 109, "Power full");
    setText(info, 110, "Come back");
    return info;
}

class CBarsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Driver.boot());
        // The virtual clock sums frames of 1/30 s in floating point, which
        // leaves it a hair short of each whole second; a millisecond's lead
        // keeps the second a timer fires in the second it reads.
        CClock::advance(0.001);
        CLoopbackServer& server = m_Driver.server();
        server.setReply("/userinfo.php", "mode=5", CLoopbackReply::ok("<attendance_count>0</attendance_count>"));
        setPollReply(CLoopbackReply::ok(pollPayload(0, 0, 0)));
    }

    void setPollReply(const CLoopbackReply& reply)
    {
        m_Driver.server().setReplyIf(
            "/news.php", [](const std::string& query) { return query == pollQuery(); }, reply);
    }
    void queuePollReply(const CLoopbackReply& reply)
    {
        m_Driver.server().queueReply("/news.php", "&mode=0", reply);
    }

    // The loading scene's hand-over: the record arrives (and with it the
    // status base time), the main scene is built and replaces the running
    // scene at once.
    void enterMainScene(CUserInfo* info = makeRecord())
    {
        CNetworkManager* network = m_Driver.app()->m_NetworkManager;
        ASSERT_NE(network, nullptr);
        std::snprintf(network->m_Domain, sizeof network->m_Domain, "%s", "127.0.0.1");
        network->m_Port = m_Driver.server().getPort();
        network->m_Uid = kUid;
        network->m_StatusLoadTime = static_cast<int32_t>(CClock::now());
        CActivityStandIn::getInstance()->clearCalls();
        m_BuildTime = CClock::now();
        CScene* scene = CGameMain::scene(info);
        ASSERT_NE(scene, nullptr);
        CDirector::getInstance()->replaceScene(scene);
        m_Main = CGameMain::getInstance();
        ASSERT_NE(m_Main, nullptr);
        ASSERT_NE(statusBar(), nullptr) << "the main scene's frame holds its status bar (m_FrameUserInfo)";
        ASSERT_NE(navigator(), nullptr) << "the main scene's frame holds its bottom bar (m_FrameNavigator)";
    }

    // Past the splash and the attendance reply, with the touches back.
    void enterMainSceneAndSettle(CUserInfo* info = makeRecord())
    {
        ASSERT_NO_FATAL_FAILURE(enterMainScene(info));
        m_Driver.stepSeconds(1);
        ASSERT_TRUE(m_Driver.settle());
    }

    CFrameUserInfo* statusBar() const
    {
        return m_Main ? m_Main->m_FrameUserInfo : nullptr;
    }
    CFrameNavigator* navigator() const
    {
        return m_Main ? m_Main->m_FrameNavigator : nullptr;
    }
    CUserInfo* record() const { return m_Main ? m_Main->m_UserInfo : nullptr; }

    // The text a number font of the status bar shows ("" when absent).
    std::string number(int tag) const
    {
        CDrawNumberFont* font = statusBar() ? statusBar()->getNumberFont(tag) : nullptr;
        return font ? font->getText() : "";
    }

    // Requests to `path` since `from` (an index into the server's record),
    // leaving out the mailbox polls.
    std::vector<CLoopbackRequest> requestsSince(size_t from)
    {
        std::vector<CLoopbackRequest> result;
        std::vector<CLoopbackRequest> all = m_Driver.server().getRequests();
        for (size_t i = from; i < all.size(); ++i) {
            if (!(all[i].m_Path == "/news.php" && all[i].m_Query == pollQuery())) {
                result.push_back(all[i]);
            }
        }
        return result;
    }
    size_t pollCount()
    {
        size_t count = 0;
        for (const CLoopbackRequest& request : m_Driver.server().getRequests()) {
            count += request.m_Path == "/news.php" && request.m_Query == pollQuery();
        }
        return count;
    }

    // The text the announcement ticker shows ("" when it does not run).
    std::string tickerText() const
    {
        CFrameUserInfo* bar = statusBar();
        auto* label = bar ? bar->getChildByTag<CLabelTTF>(CFrameUserInfo::kAnnouncementLabelTag) : nullptr;
        return label ? label->getString() : "";
    }

    vctest::CDriver m_Driver;
    CGameMain* m_Main = nullptr;
    int64_t m_BuildTime = 0;
};

} // namespace bars
