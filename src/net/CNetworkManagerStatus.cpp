// The player status requests and their replies, which build and refresh the
// player record.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "platform/base/CClock.h"
#include "kit/CUtility.h"
#include "main/CFrameUserInfo.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"

#include <tinyxml2.h>

#include <cstdio>
#include <vector>

namespace {

const char* const kStatusPath = "/user_ability_value_dev.php";

// The nine notification switches of the status entry, in options words 10..18.
const char* const kPushSwitches[9] = {
    "push_damage",  "push_reward",  "push_clan_event", "push_boss_summon", "push_friend_support",
    "push_dummy0",  "push_dummy1",  "push_dummy2",     "push_dummy3",
};

} // namespace

void CNetworkManager::sendUserAbilityValue(int language,
                                           void (CNetworkManager::*handler)(CHttpClient*, CHttpResponse*))
{
    const std::string query = "lang=" + std::to_string(language) + "&uid=" + std::to_string(m_Uid);
    GameServerSend(kStatusPath, query.c_str(), nullptr, this, handler, true);
}

void CNetworkManager::RequestUserAbilityValueForLogin(int language)
{
    // Sent for the current loading scene, like the login (see CallbackLogin).
    const std::string query = "lang=" + std::to_string(language) + "&uid=" + std::to_string(m_Uid);
    const std::string tag = loadingTag();
    GameServerSend(kStatusPath, query.c_str(), tag.c_str(), this, &CNetworkManager::CallbackUserAbilityValueForLogin, true);
}

void CNetworkManager::RequestUserAbilityValueForGame()
{
    sendUserAbilityValue(currentLanguage(), &CNetworkManager::CallbackUserAbilityValueForGame);
}

void CNetworkManager::RequestUserAbilityValueForGameWithoutMission()
{
    sendUserAbilityValue(currentLanguage(), &CNetworkManager::CallbackUserAbilityValueForGameWithoutMission);
}

void CNetworkManager::CallbackUserAbilityValueForLogin(CHttpClient* /*client*/, CHttpResponse* response)
{
    // The status of a loading scene that was replaced meanwhile builds
    // nothing: the new scene logs in again.
    if (!isReplyFor(response, loadingTag())) {
        return;
    }
    const CReply reply = getReply(response, CReply::EPolicy::Silent, CReply::ECheck::Root);
    if (!reply) {
        handOverToLoading(ELoadingStep::UserAbilityValue, true, nullptr);
        return;
    }
    const tinyxml2::XMLElement* root = reply.root();
    // Any `error` element with a positive code fails the login, not only the
    // first one.
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("error"); e; e = e->NextSiblingElement("error")) {
        if (CReplyReader::intAttribute(e, "code") > 0) {
            handOverToLoading(ELoadingStep::UserAbilityValue, true, nullptr);
            return;
        }
    }

    CUserInfo* info = CUserInfo::create();
    info->readLoginReply(root);

    // The server's notification switches live in the options record, in
    // memory only: the options file keeps the player's own choices.
    if (CGameApp* app = CGameApp::getInstance()) {
        const tinyxml2::XMLElement* entry = root->FirstChildElement("entry");
        for (int i = 0; i < 9; ++i) {
            app->m_Option.setWord(10 + i, CReplyReader::intAttribute(entry, kPushSwitches[i]));
        }
    }

    const int64_t now = CClock::now();
    m_StatusLoadTime = static_cast<int32_t>(now);
    info->interstitial_last_time = static_cast<int32_t>(now);
    handOverToLoading(ELoadingStep::UserAbilityValue, info->level < 1, info);
}

void CNetworkManager::CallbackUserAbilityValueForGame(CHttpClient* /*client*/, CHttpResponse* response)
{
    // Silent on every failure; the `error` element is not looked at.
    const CReply reply = getReply(response, CReply::EPolicy::Silent, CReply::ECheck::Root);
    if (!reply) {
        return;
    }
    const tinyxml2::XMLElement* entry = reply.child("entry");
    CGameMain* main = CGameMain::getInstance();
    // A reply without an entry carries no status: the record stays as it was.
    if (entry && main && main->m_UserInfo) {
        main->m_UserInfo->readStatusEntry(entry);
        m_StatusLoadTime = static_cast<int32_t>(CClock::now());
        refreshStatusBar(true);
    }
}

void CNetworkManager::CallbackUserAbilityValueForGameWithoutMission(CHttpClient* /*client*/, CHttpResponse* response)
{
    const CReply reply = getReply(response, CReply::EPolicy::Silent, CReply::ECheck::Root);
    if (!reply) {
        return;
    }
    const tinyxml2::XMLElement* entry = reply.child("entry");
    CGameMain* main = CGameMain::getInstance();
    if (entry && main && main->m_UserInfo) {
        main->m_UserInfo->readStatusEntryWithoutMission(entry);
        m_StatusLoadTime = static_cast<int32_t>(CClock::now());
        refreshStatusBar(false);
    }
}

void CNetworkManager::refreshStatusBar(bool /*withValues*/)
{
    // The record was written by the reader; the bar redraws from it and its
    // regeneration starts counting again from this reply.
    CGameApp* app = CGameApp::getInstance();
    CGameMain* main = CGameMain::getInstance();
    if (!app || app->m_GameScene != CGameApp::kSceneMain || !main) {
        return;
    }
    auto* bar = main->m_FrameUserInfo;
    if (!bar) {
        return;
    }
    bar->updateInformation();
    bar->resetRegenTicks();
}
