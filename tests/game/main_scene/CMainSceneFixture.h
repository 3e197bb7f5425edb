#pragma once

// The main scene as the player meets it: the module booted by the driver
// against the loopback server (which answers as the game server too), logged
// in as player 1001, and the main scene handed the player record as the
// loading scene hands it over.

#include "support/CDriver.h"

#include "app/CGameApp.h"
#include "platform/audio/CAudioEngine.h"
#include "platform/base/CClock.h"
#include "kit/CFileOperation.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CMenu.h"
#include "platform/scene/CScene.h"
#include "platform/ui/CTouchGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace maintest {

inline const char* const kUserInfoPath = "/userinfo.php";
inline const char* const kAttendanceQuery = "lang=0&uid=1001&mode=5";
constexpr int kUid = 1001;

// An attendance reply: `count` entries, today `day`, `next` seconds to the
// next bonus, day i's rewards gold 100 x i and gems i (gems only from day 2).
inline CLoopbackReply attendanceReply(int count, int day, int next, const std::string& extra = std::string())
{
    std::string payload = "<attendance_day>" + std::to_string(day) + "</attendance_day><attendance_count>" +
                          std::to_string(count) + "</attendance_count><attendance_nextday>" + std::to_string(next) +
                          "</attendance_nextday>";
    if (count > 0) {
        for (int id = 0; id < 30; ++id) {
            payload += "<attendance id=\"" + std::to_string(id) + "\" gold=\"" + std::to_string(100 * (id + 1)) +
                       "\" gem=\"" + std::to_string(id) + "\"/>";
        }
        payload += "<attendance_uitext window_title=\"Daily bonus\" comment00=\"Days attended\""
                   " comment01=\"Next bonus in\"/>";
    }
    return CLoopbackReply::ok(payload + extra);
}

class CMainSceneTest : public ::testing::Test {
protected:
    void SetUp() override { bootWith(options()); }

    // A fresh module (the one before is shut down).
    void bootWith(const vctest::CDriverOptions& options)
    {
        m_Main = nullptr;
        ASSERT_TRUE(m_Driver.boot(options));
        m_App = m_Driver.app();
        m_Manager = m_App->m_NetworkManager;
        ASSERT_NE(m_Manager, nullptr);
        // What the login reply leaves: the game server is the loopback one.
        std::snprintf(m_Manager->m_Domain, sizeof(m_Manager->m_Domain), "%s", m_Driver.server().getHost().c_str());
        m_Manager->m_Port = m_Driver.server().getPort();
        m_Manager->m_Uid = kUid;
    }

    virtual vctest::CDriverOptions options() const { return vctest::CDriverOptions(); }
    static vctest::CDriverOptions windowOptions(int width, int height)
    {
        vctest::CDriverOptions options;
        options.m_WindowWidth = width;
        options.m_WindowHeight = height;
        return options;
    }

    // The main scene replaces the running one as the loading scene has it
    // do; the attendance request (answered with `attendance`) follows the
    // splash. Returns once the scene runs (the splash still up).
    CGameMain* enterMainScene(const CLoopbackReply& attendance = attendanceReply(0, 0, 0))
    {
        m_Driver.server().setReply(kUserInfoPath, attendance);
        CUserInfo* info = new CUserInfo();
        info->gold = 1000;
        info->gem = 10;
        CScene* scene = CGameMain::scene(info);
        CDirector::getInstance()->replaceScene(scene);
        m_Driver.step();
        m_Main = CGameMain::getInstance();
        return m_Main;
    }

    // The main scene past its splash with the attendance reply handled.
    CGameMain* enterPastSplash(const CLoopbackReply& attendance = attendanceReply(0, 0, 0))
    {
        CGameMain* main = enterMainScene(attendance);
        m_AttendanceQuery = m_Driver.awaitRequest(kUserInfoPath);
        return main;
    }

    // With nothing pending, the tutorial's resumption reports an interrupted
    // gem purchase and deletes its mark ("ia.tmp"): a test that must see
    // whether the tutorial has resumed places the mark first.
    static std::string purchaseMark() { return FileOperationGetDocumentPath("ia.tmp"); }
    static void placePurchaseMark()
    {
        const int32_t stamp = 1234;
        ASSERT_EQ(FileOperationSave(purchaseMark().c_str(), &stamp, sizeof(stamp)), 4);
    }
    static bool hasTutorialResumed() { return FileOperationCheck(purchaseMark().c_str()) == 0; }
    // Whether the tutorial has resumed since the mark was placed; its report
    // is then closed with OK as the player would, so that the test goes on
    // from where the resumption alone leaves the scene.
    bool takeTutorialResumption()
    {
        if (!hasTutorialResumed() || !m_Main || !m_Main->isErrorMessageOpen() ||
            m_Main->getErrorMessageCode() != CGameMain::MessageCodeOk) {
            return false;
        }
        tapOk();
        return !m_Main->isErrorMessageOpen();
    }

    // The nickname questions sent ("mode=4" of the mission service).
    size_t nicknameQuestions()
    {
        const std::vector<std::string> sent = m_Driver.queries("/mission.php");
        return static_cast<size_t>(std::count(sent.begin(), sent.end(), "lang=0&uid=1001&mode=4"));
    }

    // The open error box's OK item (a menu item in the box's menu).
    CNode* errorBoxOk() const
    {
        CNode* menu = m_Main && m_Main->m_ErrorBox ? m_Main->m_ErrorBox->getChildByTag(CGameMain::kErrorBoxMenuTag)
                                                   : nullptr;
        return menu && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr;
    }

    // Presses the open error box's OK.
    void tapOk()
    {
        CNode* ok = errorBoxOk();
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(m_Driver.tapNode(ok));
        m_Driver.stepSeconds(0.2);
    }

    CTouchGroup* window(int tag) const
    {
        return m_Main ? dynamic_cast<CTouchGroup*>(m_Main->getChildByTag(tag)) : nullptr;
    }

    size_t audioCalls(const std::string& line) const
    {
        const std::vector<std::string>& calls = CAudioEngine::getInstance()->getCalls();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), line));
    }

    vctest::CDriver m_Driver;
    CGameApp* m_App = nullptr;
    CNetworkManager* m_Manager = nullptr;
    CGameMain* m_Main = nullptr;
    std::string m_AttendanceQuery;
};

} // namespace maintest
