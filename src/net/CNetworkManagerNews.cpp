// The mailbox poll: every 5 s while the main scene runs the game server is
// asked whether there is news. The answer drives the status bar's mailbox
// badge and achievement mark, the announcement ticker, the town's weather
// and event decoration, the server's stop of the game and the idle logout.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "platform/base/CClock.h"
#include "kit/CFileOperation.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "main/CFrameUserInfo.h"
#include "main/CGameMain.h"
#include "main/CGameMainBackground.h"
#include "net/CReplyReader.h"

#include <tinyxml2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kNewsPath = "/news.php";
const char* const kAnnouncementFile = "announcement.sav";
// The mailbox poll's idle rule: no activity for longer than this logs the
// player out.
const int64_t kIdleSeconds = 300;
// A game announcement goes on the ticker at most once in this many seconds.
const int64_t kAnnouncementSeconds = 60;

// `game_status` of the poll: the game runs, or the server stops it.
const int kGameStatusRunning = 0;
const int kGameStatusStopped = 1;

// A count element's text; -1 when the element is absent, so that the badge
// it drives stays as it is.
int readCount(const tinyxml2::XMLElement* root, const char* name)
{
    const tinyxml2::XMLElement* element = CReplyReader::firstChild(root, name);
    return element ? CReplyReader::intText(element) : -1;
}

// Whether a game announcement may go on the ticker now: the time of the last
// one is kept in "announcement.sav" (4 bytes); a file of any other size is
// deleted and does not hold the announcement back.
bool isAnnouncementDue(const std::string& path, int64_t now)
{
    if (!FileOperationCheck(path.c_str())) {
        return true;
    }
    int size = 0;
    unsigned char* bytes = FileOperationRead(path.c_str(), &size);
    bool isDue = true;
    if (bytes && size == 4) {
        const int64_t shown = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) |
                                                   static_cast<uint32_t>(bytes[1]) << 8 |
                                                   static_cast<uint32_t>(bytes[2]) << 16 |
                                                   static_cast<uint32_t>(bytes[3]) << 24);
        isDue = now > shown + kAnnouncementSeconds;
    } else {
        FileOperationDelete(path.c_str());
    }
    std::free(bytes);
    return isDue;
}

void saveAnnouncementTime(const std::string& path, int64_t now)
{
    const uint32_t time = static_cast<uint32_t>(static_cast<int32_t>(now));
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(time),
        static_cast<unsigned char>(time >> 8),
        static_cast<unsigned char>(time >> 16),
        static_cast<unsigned char>(time >> 24),
    };
    FileOperationDelete(path.c_str());
    FileOperationSave(path.c_str(), bytes, sizeof bytes);
}

} // namespace

void CNetworkManager::RequestNewsCheckNew()
{
    // No loading layer, and no stamp, so that polling does not count as the
    // player's activity.
    GameServerSend(kNewsPath, makeQuery("mode=0").c_str(), nullptr, this, &CNetworkManager::CallbackNewsCheckNew, false);
}

void CNetworkManager::CallbackNewsCheckNew(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameApp* app = CGameApp::getInstance();
    CGameMain* main = app && app->m_GameScene == CGameApp::kSceneMain ? CGameMain::getInstance() : nullptr;
    CFrameUserInfo* bar = main ? main->m_FrameUserInfo : nullptr;
    // Silent on every failure. In the main scene the badges stay as they
    // are and the next poll follows all the same: one lost reply must not
    // end the badges, the idle logout and the server's stop for the rest of
    // the game.
    const CReply reply = getReply(response, CReply::EPolicy::Silent, CReply::ECheck::Root);
    if (!reply) {
        if (bar) {
            bar->setNewsCount(-1, -1);
        }
        return;
    }
    const tinyxml2::XMLElement* root = reply.root();
    CGameMainBackground* town = main ? main->m_GameMainBackground : nullptr;

    const int newsCount = readCount(root, "news_count");
    const int achievementCount = readCount(root, "achievement_count");
    const int eventCount = readCount(root, "event_count");

    // Other players' deeds: the server's template filled with the player's
    // name, the monster's stars and the monster's name, in that order.
    bool isQueued = false;
    if (bar) {
        for (const tinyxml2::XMLElement* e = root->FirstChildElement("anouncement"); e;
             e = e->NextSiblingElement("anouncement")) {
            const int kind = CReplyReader::intAttribute(e, "monster_idx");
            const char* stars = CMonsterTable::getGradeStarText(CMonsterTable::getKindGrade(kind));
            const std::string text = CUtility::makeServerText(CReplyReader::textAttribute(e, "message"),
                                                               CReplyReader::textAttribute(e, "user_name"), stars,
                                                               CReplyReader::textAttribute(e, "monster_name"));
            bar->setNewAnnouncement(text.c_str());
            isQueued = true;
        }
    }

    int gameStatus = kGameStatusRunning;
    std::string announcement;
    if (const tinyxml2::XMLElement* environment = CReplyReader::firstChild(root, "game_environment")) {
        if (town) {
            town->setWeather(CReplyReader::intAttribute(environment, "theme"),
                             CReplyReader::intAttribute(environment, "weather"),
                             CReplyReader::intAttribute(environment, "wind"));
        }
        gameStatus = CReplyReader::intAttribute(environment, "game_status");
        announcement = CReplyReader::textAttribute(environment, "announcement");
    }

    if (main) {
        // Idle logout: a player away from the controls for more than five
        // minutes is sent back to the login.
        const char* idleText = CReplyReader::text(CReplyReader::firstChild(root, "longtime_idle_message"));
        if (idleText[0] != '\0' && main->m_LastActivityTime < CClock::now() - kIdleSeconds) {
            main->setErrorMessage(idleText, CGameMain::MessageCodeRelogin, nullptr);
            main->m_isIdleLogout = true;
        }

        if (!announcement.empty()) {
            if (gameStatus == kGameStatusRunning) {
                const std::string path = FileOperationGetDocumentPath(kAnnouncementFile);
                const int64_t now = CClock::now();
                if (bar && isAnnouncementDue(path, now)) {
                    saveAnnouncementTime(path, now);
                    bar->setNewAnnouncement(announcement.c_str());
                    isQueued = true;
                }
            } else if (gameStatus == kGameStatusStopped) {
                main->setErrorMessageSystemPopup(announcement.c_str(), CGameMain::MessageCodeQuit);
            }
        }
    }
    if (bar && isQueued) {
        bar->setAnnouncement();
    }

    // The next poll follows from the badges' update; a stopped game polls no
    // more.
    if (main && gameStatus == kGameStatusRunning) {
        if (bar) {
            bar->setNewsCount(newsCount, achievementCount);
        }
        if (town) {
            town->setEventVisual(eventCount);
        }
    }
}
