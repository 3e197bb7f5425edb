#pragma once

// The tutorial as the player meets it: the module booted by the driver
// against the loopback server, which answers "/mission.php" like the game
// server (speeches by number, grants adding to its own totals, saves), and
// the main scene entered with a player record of the test's choosing. The
// attendance reply has no entry, so the tutorial resumes as soon as the
// splash has faded.

#include "support/CDriver.h"
#include "support/CFixtureWorld.h"

#include "app/CGameApp.h"
#include "platform/audio/CAudioEngine.h"
#include "main/CGameMain.h"
#include "main/CTutorial.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CMenu.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tutorialtest {

inline const char* const kMissionPath = "/mission.php";
inline const char* const kUserInfoPath = "/userinfo.php";
inline const char* const kStatusPath = "/user_ability_value_dev.php";
inline const char* const kPrefix = "lang=0&uid=1001&";
constexpr int kUid = 1001;

// One line of a speech.
struct CLine {
    int m_Character = 1;
    int m_Side = 2;
    std::string m_Text;
};

inline std::string xmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A speech reply's payload: `count` announced (the number of lines when
// negative), the lines as "speech_0", "speech_1", ... in order.
inline std::string speechPayload(int number, const std::vector<CLine>& lines, int count = -1)
{
    std::string payload = "<mission_idx>" + std::to_string(number) + "</mission_idx><speech_count>" +
                          std::to_string(count < 0 ? static_cast<int>(lines.size()) : count) + "</speech_count>";
    for (size_t i = 0; i < lines.size(); ++i) {
        payload += "<speech_" + std::to_string(i) + " char_idx=\"" + std::to_string(lines[i].m_Character) +
                   "\" position=\"" + std::to_string(lines[i].m_Side) + "\" speech=\"" +
                   xmlEscape(lines[i].m_Text) + "\"/>";
    }
    return payload;
}

// The text item N of a test record.
inline std::string textItem(int n)
{
    return "text item " + std::to_string(n);
}

// Answers "/mission.php" as the game server does. A speech the test has not
// set has two lines of one character on the right. A gold and gem grant is
// added to the server's totals, which the reply reports.
class CMissionServer {
public:
    void attach(CLoopbackServer& server)
    {
        server.setReplyProvider([this](const CLoopbackRequest& request, CLoopbackReply* reply) {
            if (request.m_Path != kMissionPath) {
                return false;
            }
            *reply = answer(request.m_Query);
            return true;
        });
    }

    void setSpeech(int number, const std::vector<CLine>& lines)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Speeches[number] = lines;
    }

    void setTotals(int64_t gold, int64_t gem)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Gold = gold;
        m_Gem = gem;
    }

    static std::vector<CLine> defaultSpeech(int number)
    {
        const std::string stem = "Speech " + std::to_string(number) + ", line ";
        return {{1, 2, stem + "1"}, {1, 2, stem + "2"}};
    }

private:
    CLoopbackReply answer(const std::string& query)
    {
        std::map<std::string, std::string> values;
        for (const auto& pair : CFixtureWorld::splitQuery(query)) {
            values[pair.first] = pair.second;
        }
        std::lock_guard<std::mutex> lock(m_Mutex);
        const std::string mode = values["mode"];
        if (mode == "0") {
            const int number = std::atoi(values["tidx"].c_str());
            auto found = m_Speeches.find(number);
            return CLoopbackReply::ok(
                speechPayload(number, found != m_Speeches.end() ? found->second : defaultSpeech(number)));
        }
        if (mode == "6") {
            m_Gold += std::atoll(values["gold"].c_str());
            m_Gem += std::atoll(values["gem"].c_str());
            return CLoopbackReply::ok("<result gold=\"" + std::to_string(m_Gold) + "\" gem=\"" +
                                      std::to_string(m_Gem) + "\"/>");
        }
        return CLoopbackReply::ok();
    }

    std::mutex m_Mutex;
    std::map<int, std::vector<CLine>> m_Speeches;
    int64_t m_Gold = 0;
    int64_t m_Gem = 0;
};

class CTutorialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Driver.boot());
        m_App = m_Driver.app();
        m_Manager = m_App->m_NetworkManager;
        ASSERT_NE(m_Manager, nullptr);
        std::snprintf(m_Manager->m_Domain, sizeof(m_Manager->m_Domain), "%s", m_Driver.server().getHost().c_str());
        m_Manager->m_Port = m_Driver.server().getPort();
        m_Manager->m_Uid = kUid;
        m_Mission.attach(m_Driver.server());
        m_Driver.server().setReply(kUserInfoPath, "mode=5",
                                   CLoopbackReply::ok("<attendance_day>1</attendance_day>"
                                                      "<attendance_count>0</attendance_count>"
                                                      "<attendance_nextday>0</attendance_nextday>"));
    }

    // A record with every text item set ("text item N").
    static CUserInfo* newRecord()
    {
        CUserInfo* info = new CUserInfo();
        info->setName("Tamer");
        info->level = 1;
        info->gold = 1000;
        info->gem = 10;
        for (int i = 0; i < CUserInfo::kTextCount; ++i) {
            info->text[i] = strdup(textItem(i).c_str());
        }
        return info;
    }

    // The main scene built around `info`, past its splash and attendance
    // reply: the tutorial has just been resumed.
    CGameMain* enter(CUserInfo* info)
    {
        CDirector::getInstance()->replaceScene(CGameMain::scene(info));
        m_Driver.step();
        m_Main = CGameMain::getInstance();
        if (!m_Main) {
            return nullptr;
        }
        m_Driver.awaitRequest(kUserInfoPath);
        m_Driver.settle();
        return m_Main;
    }

    // The "/mission.php" queries so far, without the common "lang&uid".
    std::vector<std::string> missionQueries() const
    {
        std::vector<std::string> result;
        for (std::string query : m_Driver.queries(kMissionPath)) {
            if (query.compare(0, std::strlen(kPrefix), kPrefix) == 0) {
                query.erase(0, std::strlen(kPrefix));
            }
            result.push_back(query);
        }
        return result;
    }

    std::string lastMissionQuery() const
    {
        std::vector<std::string> all = missionQueries();
        return all.empty() ? std::string() : all.back();
    }

    CNode* speechLayer() const { return m_Main ? m_Main->getChildByTag(CGameMain::kMissionSpeechTag) : nullptr; }

    CNode* speechChild(int tag) const
    {
        CNode* layer = speechLayer();
        return layer ? layer->getChildByTag(tag) : nullptr;
    }

    // The full-window item that takes the taps.
    CMenuItem* catcher() const
    {
        CNode* menu = speechChild(CGameMain::kMissionSpeechCatcherTag);
        if (!menu || menu->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<CMenuItem*>(menu->getChildren().front());
    }

    // Waits for the speech window and for its line to stand still.
    bool waitForLine()
    {
        return m_Driver.stepUntil(
            [this] { return speechLayer() && m_Main && !m_Main->m_isMissionSpeechAnimating; }, 300);
    }

    // Reads the open (or coming) speech to its end, one tap per line, and
    // waits until the window has gone and the requests it sent are answered.
    bool readSpeech()
    {
        for (int taps = 0; taps < 50; ++taps) {
            if (!waitForLine()) {
                return false;
            }
            m_Driver.tapNode(catcher());
            if (m_Main->m_MissionSpeechLine >= m_Main->m_MissionSpeechCount) {
                break;
            }
        }
        const bool closed = m_Driver.stepUntil([this] { return !speechLayer(); }, 60);
        m_Driver.settle();
        return closed;
    }

    CNode* ring() const { return m_Main ? m_Main->getChildByTag(CTutorial::kRingTag) : nullptr; }

    size_t audioCalls(const std::string& line) const
    {
        const std::vector<std::string>& calls = CAudioEngine::getInstance()->getCalls();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), line));
    }

    vctest::CDriver m_Driver;
    CMissionServer m_Mission;
    CGameApp* m_App = nullptr;
    CNetworkManager* m_Manager = nullptr;
    CGameMain* m_Main = nullptr;
};

} // namespace tutorialtest
