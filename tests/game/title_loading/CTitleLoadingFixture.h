#pragma once

// The title and loading scenes as the player meets them: the module booted
// by the driver against the loopback server, frames on the virtual clock,
// taps through the real touch dispatch.

#include "support/CDriver.h"

#include "app/CGameApp.h"
#include "app/CGameLoading.h"
#include "app/CGameTitle.h"
#include "platform/base/CClock.h"
#include "activity/CActivityStandIn.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CNode.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace titletest {

inline const std::string kGatePath = "/index_public.php";
inline const std::string kStatusPath = "/user_ability_value_dev.php";
inline const std::string kNoticeFilter = "mode=10";
constexpr int kUid = 1001;

// The bytes of a picture of the sample world.
inline std::string worldPicture(const std::string& name)
{
    std::ifstream file(std::string(VC_TEST_FIXTURES) + "/world/img/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class CTitleLoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Driver.boot());
        m_App = m_Driver.app();
        ASSERT_NE(m_App, nullptr);
        m_Network = m_App->m_NetworkManager;
        ASSERT_NE(m_Network, nullptr);
    }

    void TearDown() override
    {
        if (m_KeptLoading) {
            m_KeptLoading->release();
            m_KeptLoading = nullptr;
        }
        m_Driver.shutdown();
    }

    CLoopbackServer& server() { return m_Driver.server(); }

    // ---- scripted replies ----

    std::string loginReply(const std::string& stats, const std::string& message = "Welcome",
                           const std::string& extra = std::string())
    {
        std::string reply = "<result>";
        if (!stats.empty()) {
            reply += "<stats>" + stats + "</stats>";
        }
        reply += "<domain>" + server().getHost() + "</domain><port>" + std::to_string(server().getPort()) +
                 "</port><message>" + message + "</message><userinfo idx=\"" + std::to_string(kUid) + "\"/>" + extra +
                 "</result>";
        return reply;
    }
    // The standing login answer (every gate request but the notices).
    void scriptLogin(const std::string& stats, const std::string& message = "Welcome",
                     const std::string& extra = std::string())
    {
        server().setReply(kGatePath, CLoopbackReply::xml(loginReply(stats, message, extra)));
    }
    void scriptNotices(const std::string& payload)
    {
        server().setReply(kGatePath, kNoticeFilter, CLoopbackReply::ok(payload));
    }
    void scriptNoNotices() { scriptNotices("<notice_count>0</notice_count>"); }
    // A picture the notices point at.
    std::string scriptPicture(const std::string& path, const std::string& file = "notice_0.png")
    {
        server().setReply(path, CLoopbackReply::raw(worldPicture(file), "image/png"));
        return server().getUrl(path);
    }
    static std::string statusPayload(int level = 3)
    {
        return "<entry name=\"Ilse\" level=\"" + std::to_string(level) +
               "\" hp=\"10\" hp_max=\"10\" energy=\"5\" energy_max=\"5\" power=\"2\" power_max=\"2\""
               " gold=\"1000\" gem=\"5\"/><text item0=\"zero\"/>";
    }
    void scriptStatus(int level = 3) { server().setReply(kStatusPath, CLoopbackReply::ok(statusPayload(level))); }

    // ---- the title ----

    CGameTitle* title() const { return CGameTitle::getInstance(); }

    // The title is ready: the touch-to-start text blinks and it is unlocked.
    bool isTitleReady() const
    {
        CGameTitle* layer = title();
        CNode* label = layer ? layer->getChildByTag(CGameTitle::kPressLabelWhiteTag) : nullptr;
        return label && label->getNumberOfRunningActions() > 0 && !layer->isLoading() &&
               m_App->m_GameScene == CGameApp::kSceneTitle;
    }
    bool untilTitleReady() { return m_Driver.stepUntil([this] { return isTitleReady(); }, 600); }

    // A notice window that has finished opening (and is not closing).
    bool isNoticeOpen() const
    {
        CGameTitle* layer = title();
        auto* window = layer ? dynamic_cast<CLayer*>(layer->getNoticeWindow()) : nullptr;
        auto* close = window ? m_Driver.find<CButton>("close_button") : nullptr;
        return close && window->isTouchEnabled() && close->isTouchEnabled() && close->hasTouchEventListener() &&
               layer->getRunPosition() == CGameTitle::kRunPositionNotice;
    }
    bool untilNoticeOpen() { return m_Driver.stepUntil([this] { return isNoticeOpen(); }, 600); }

    // The picture the open notice shows.
    std::string noticePicture() const
    {
        auto* view = m_Driver.find<CImageView>("event_img");
        return view ? view->getTextureFile() : std::string();
    }

    void tapTitle() { m_Driver.tapAt(CPoint(320, 480)); }

    // From the boot to the loading scene: no notices, a tap on the title.
    CGameLoading* toLoading()
    {
        EXPECT_TRUE(untilTitleReady());
        tapTitle();
        CGameLoading* loading = CGameLoading::getInstance();
        EXPECT_NE(loading, nullptr);
        keep(loading);
        return loading;
    }
    // Keeps a loading layer readable after its scene is gone.
    void keep(CGameLoading* loading)
    {
        if (loading) {
            loading->retain();
        }
        if (m_KeptLoading) {
            m_KeptLoading->release();
        }
        m_KeptLoading = loading;
    }

    // ---- the loading scene's error box ----

    static CNode* errorBoxItem(CGameLoading* loading, int code)
    {
        CNode* menu = loading && loading->m_ErrorBox ? loading->m_ErrorBox->getChildByTag(CGameLoading::kErrorBoxMenuTag)
                                                     : nullptr;
        return menu ? menu->getChildByTag(code) : nullptr;
    }
    // Waits for the box's opening, taps its OK and lets the closing run.
    bool tapErrorOk(CGameLoading* loading, int code)
    {
        // Touches wait for the end of the cross-fade.
        m_Driver.stepUntil([] { return !CDirector::getInstance()->isTransitioning(); }, 30);
        m_Driver.step(6);
        CNode* item = errorBoxItem(loading, code);
        if (!item || !m_Driver.tapNode(item)) {
            return false;
        }
        m_Driver.step(6);
        return true;
    }

    // ---- records ----

    std::vector<std::string> activityCalls(const std::string& method)
    {
        std::vector<std::string> calls = CActivityStandIn::getInstance()->takeCalls();
        std::vector<std::string> matching;
        for (const std::string& call : calls) {
            if (call.rfind(method, 0) == 0) {
                matching.push_back(call);
            }
        }
        return matching;
    }
    // The plain queries of the gate's login requests (the notices excluded).
    std::vector<std::string> loginQueries() const
    {
        std::vector<std::string> logins;
        for (const std::string& query : m_Driver.queries(kGatePath)) {
            if (query.find("mode=10") == std::string::npos) {
                logins.push_back(query);
            }
        }
        return logins;
    }
    size_t getCount(const std::string& path)
    {
        size_t count = 0;
        for (const CLoopbackRequest& request : m_Driver.server().getRequests()) {
            count += request.m_Method == "GET" && request.m_Path == path ? 1 : 0;
        }
        return count;
    }
    std::string documentPath(const std::string& name) const { return m_Driver.documents() + name; }
    bool fileExists(const std::string& name) const { return std::ifstream(documentPath(name)).good(); }

    vctest::CDriver m_Driver;
    CGameApp* m_App = nullptr;
    CNetworkManager* m_Network = nullptr;
    CGameLoading* m_KeptLoading = nullptr;
};

} // namespace titletest
