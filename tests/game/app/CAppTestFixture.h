/*
 * Runs the application object against a loopback server and a fixed clock, so that time moves only
 * when a test moves it. Set-up starts the server, launches the application and points its network
 * manager at the server before stepping the first frame. Tests then install a main scene, send the
 * application away and back, and step frames by hand to let timers fire. The helpers count what
 * happened from the request journal and the log. The director, clock, log and audio engine are
 * shared by the process, so tear-down puts them back.
 */
#pragma once

#include "CAppTestFolder.h"

#include "app/CGameApp.h"
#include "platform/audio/CAudioEngine.h"
#include "platform/base/CClock.h"
#include "platform/base/CLog.h"
#include "main/CFrameUserInfo.h"
#include "main/CGameMain.h"
#include "platform/net/CHttpClient.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CScheduler.h"
#include "support/CLoopbackServer.h"
#include "support/CTestSettings.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

// Stays below the int32_t limit of 2147483647, since the tests compare the recorded background
// time after a cast to that type.
inline const int64_t kStartTime = 1800000000;
inline const char* const kStatusPath = "/user_ability_value_dev.php";
// Timer delays become whole numbers of steps: 0.3 s is nine frames and 0.5 s is fifteen.
inline const float kFrame = 1.0f / 30;

// A status bar stand-in: one repeating timer, as the regeneration timers are.
class CFakeStatusBar : public CFrameUserInfo {
public:
    void tick(float) { ++m_Ticks; }
    int m_Ticks = 0;
};

// The application object started as the host starts it, with a loopback
// game server behind its network manager, a fixed clock, a fresh documents
// folder and a journal of the HTTP requests sent.
class CAppFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // The singletons may still hold state from an earlier test, so they are cleared before the
        // application starts and reads them.
        CDirector::getInstance()->reset();
        CDirector::getInstance()->setWindowSizeInPixels(720, 1280);
        CClock::setFixed(kStartTime);
        CLog::clear();
        vctest::applyTestSettings();
        ASSERT_TRUE(m_Server.start());
        m_Server.setReply(kStatusPath, CLoopbackReply::ok());

        m_App = std::make_unique<CGameApp>();
        ASSERT_TRUE(m_App->applicationDidFinishLaunching());
        ASSERT_NE(m_App->m_NetworkManager, nullptr);
        // The manager is there only after launching, so its address is replaced here, and snprintf
        // keeps the host within the fixed array.
        std::snprintf(m_App->m_NetworkManager->m_Domain, sizeof(m_App->m_NetworkManager->m_Domain), "%s",
                      m_Server.getHost().c_str());
        m_App->m_NetworkManager->m_Port = m_Server.getPort();
        // The callback captures the fixture, so the client must not call it after the fixture is
        // gone.
        CHttpClient::getInstance()->setJournal([this](const std::string& line) { m_Journal.push_back(line); });
        // The first frame sets up the opening scene. Audio calls made up to then are dropped, so
        // tests compare only the ones they cause.
        step();
        CAudioEngine::getInstance()->clearCalls();
    }

    void TearDown() override
    {
        // The application goes first, while the services it was started with are still in place.
        m_App.reset();
        CDirector::getInstance()->reset();
        CClock::setSystem();
        CLog::clear();
        CAudioEngine::getInstance()->clearCalls();
    }

    static void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            CDirector::getInstance()->stepFrame(kFrame);
    }

    // The main scene as the game has it once the player record is built.
    CGameMain* enterMainScene()
    {
        CScene* scene = CScene::create();
        CGameMain* main = CGameMain::create();
        scene->addChild(main);
        m_StatusBar = vcCreate<CFakeStatusBar>();
        main->addChild(m_StatusBar);
        main->m_FrameUserInfo = m_StatusBar;
        m_StatusBar->schedule(&CFakeStatusBar::tick, 1.0f);

        // HP regenerates one point a second, so a catch-up shows the time away.
        main->m_UserInfo = new CUserInfo();
        // Far above the 300 and 5000 points that tests expect after an absence, so the maximum
        // does not cut the catch-up short.
        main->m_UserInfo->hp_max = 100000;
        main->m_UserInfo->hp_add = 1;
        main->m_UserInfo->hp_add_seconds = 1;
        main->m_UserInfo->hp_add_timer = 1;
        tinyxml2::XMLDocument texts;
        // Advertisement statuses 100, 101 and 102 are expected to show items 150, 151 and 152.
        texts.Parse("<result><text item150=\"Reward HP\" item151=\"Reward energy\" item152=\"Reward power\"/></result>");
        main->m_UserInfo->readTexts(texts.RootElement());

        CDirector::getInstance()->replaceScene(scene);
        step();
        // Set after the frame, because a layer may write its own scene id while it is being set
        // up.
        m_App->m_GameScene = CGameApp::kSceneMain;
        m_MainScene = scene;
        return main;
    }

    // Away for `seconds` of the fixed clock, then back.
    void awayFor(int64_t seconds)
    {
        m_App->applicationDidEnterBackground();
        // The clock moves between leaving and returning, so the whole gap counts as time away.
        CClock::setFixed(CClock::now() + seconds);
        m_App->applicationWillEnterForeground();
    }

    size_t statusRequestsSent() const
    {
        return static_cast<size_t>(std::count_if(m_Journal.begin(), m_Journal.end(), [](const std::string& line) {
            // rfind from position 0 can match only at the start of the line, which makes it a
            // prefix test.
            return line.rfind("request ", 0) == 0 && line.find(kStatusPath) != std::string::npos;
        }));
    }

    size_t logLines(const std::string& text) const
    {
        const std::vector<std::string>& lines = CLog::getLines();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                                 [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    static bool isTimerSet(void (CGameApp::*selector)(float))
    {
        return CScheduler::getInstance()->isScheduled(CSelectorKey::make(CGameApp::getInstance(), selector));
    }

    CDocumentsFolder m_Folder;
    CLoopbackServer m_Server;
    std::unique_ptr<CGameApp> m_App;
    std::vector<std::string> m_Journal;
    // Plain pointers into the scene tree: once the scene has been released they must not be
    // followed.
    CFakeStatusBar* m_StatusBar = nullptr;
    CScene* m_MainScene = nullptr;
};

} // namespace apptest
