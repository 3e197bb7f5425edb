#pragma once

#include "net/CHttpClient.h"
#include "net/CHttpRequest.h"
#include "net/CHttpResponse.h"
#include "scene/CNode.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}
class CUserInfo;

// The game's one link to its servers. The gate server answers the login (and
// the title's notices and banners); its login reply names the game server that
// answers everything else. Every game-server request goes through
// `GameServerSend`, every reply handler starts with `getReplyDocument`, the
// common reply check. Created once at start and kept by the application
// object; never put on the stage.
//
// Request operations are named Request plus the action, their reply handlers
// Callback plus the action; they are defined by area: CNetworkManager.cpp
// (envelope and reply check), CNetworkManagerLogin.cpp, CNetworkManagerStatus.cpp
// and CNetworkManagerServices.cpp (the requests the shell sends to the later
// screens' scripts).
class CNetworkManager : public CNode {
public:
    // Error-box code of every transport or decoding failure (its OK logs in
    // again).
    static constexpr int kErrorCodeNetwork = 0x8000;
    static constexpr int kGatePort = 8191;
    static constexpr int kTimeoutSeconds = 30;

    // The last monster combination result, replayed by the tutorial.
    struct CombinationResult {
        int32_t result;
        int32_t monster_new_idx;
        char monster_new_name[64];
        char monster_new_comment[1024];
        int32_t monster_new_attack;
        int32_t monster_new_defense;
        int32_t monster_new_attribute;
        int32_t monster_new_grade;
    };

    // The last reinforcement result, replayed by the tutorial.
    struct ReinforcementResult {
        int32_t monster_new_idx;
        char monster_new_name[64];
        char monster_new_comment[1024];
        char monster_new_name_add_0[64];
        char monster_new_name_add_1[64];
        int32_t monster_new_attack;
        int32_t monster_new_defense;
        int32_t monster_new_skill_type;
        int32_t monster_new_skill_grade;
        char monster_new_skill_name_short[64];
        char monster_new_skill_text[256];
        int32_t monster_new_attribute;
        int32_t monster_new_grade;
        int32_t monster_normal_attack;
        int32_t monster_normal_defense;
    };

    // The two moments the loading scene acts on (see `setLoadingHook`).
    enum class ELoadingStep { Login, UserAbilityValue };
    using LoadingHook = std::function<void(ELoadingStep step, bool failed, CUserInfo* userInfo)>;

    static CNetworkManager* create();
    bool init() override;
    void onExit() override;
    ~CNetworkManager() override;

    // ---- Envelope and reply check (CNetworkManager.cpp) ----------------

    // Sends one game-server request: "http://%s:%d%s" with the game server's
    // host, port and `path`; POST with the body "code=" + the percent-encoded
    // enciphered `query`, or GET when `query` is null; `tag` (or null) as the
    // request's tag; `handler` called on `target` (kept alive until then) on
    // the main thread. With `stamp` on the main scene, the send counts as
    // player activity.
    template <typename T>
    void GameServerSend(const char* path, const char* query, const char* tag, T* target,
                        void (T::*handler)(CHttpClient*, CHttpResponse*), bool stamp)
    {
        CHttpRequest* request = newGameServerRequest(path, query, tag, stamp);
        if (request) {
            request->setResponseCallback(target, handler);
            sendRequest(request);
        }
    }

    // Sends one gate-server request: POST "http://" + the gate host + ":" +
    // `m_GatePort` + "/index_public.php" with the enciphered `query`; no
    // activity stamp.
    template <typename T>
    void GateServerSend(const char* query, T* target, void (T::*handler)(CHttpClient*, CHttpResponse*))
    {
        CHttpRequest* request = newGateServerRequest(query);
        if (request) {
            request->setResponseCallback(target, handler);
            sendRequest(request);
        }
    }

    // Checks a response (an answer, HTTP 200, an envelope that deciphers and
    // parses) and returns the real reply document, which the caller deletes.
    // Null on the first failing check; with `show` the loading layer is hidden
    // and the network error (with the failure's detail) opens in the error
    // box with code 0x8000 first. The third switch has no effect.
    tinyxml2::XMLDocument* getXMLDocument(CHttpResponse* response, bool show, bool unused);

    // The common reply check every reply handler starts with: the document
    // from `getXMLDocument(response, true, false)`, then its root, then its
    // first `error` child, whose `code` must be 0. On success returns the
    // document (the caller reads the payload, deletes it and hides the
    // loading layer); on any failure the loading layer is hidden, the error
    // box shows what went wrong (the server's own message and code for a
    // non-zero code) and null is returned. `root` (when not null) receives
    // the document's root element.
    tinyxml2::XMLDocument* getReplyDocument(CHttpResponse* response, tinyxml2::XMLElement** root = nullptr);

    // The network-error text of `language` (0..14) filled with `detail`.
    static std::string getNetworkErrorText(int language, const char* detail);

    // ---- Login (CNetworkManagerLogin.cpp) ------------------------------

    void RequestLogin();
    void CallbackLogin(CHttpClient* client, CHttpResponse* response);
    // Where the login replies hand over to the loading scene. Until that
    // scene exists the hook (set by whoever drives the login: the host, a
    // test) is told; with step UserAbilityValue and `failed` false it takes
    // over the record, otherwise the record is freed after it returns.
    void setLoadingHook(LoadingHook hook) { m_LoadingHook = std::move(hook); }

    // ---- Player status (CNetworkManagerStatus.cpp) ---------------------

    void RequestUserAbilityValueForLogin(int language);
    void CallbackUserAbilityValueForLogin(CHttpClient* client, CHttpResponse* response);
    void RequestUserAbilityValueForGame();
    void CallbackUserAbilityValueForGame(CHttpClient* client, CHttpResponse* response);
    void RequestUserAbilityValueForGameWithoutMission();
    void CallbackUserAbilityValueForGameWithoutMission(CHttpClient* client, CHttpResponse* response);

    // ---- Daily attendance (CNetworkManagerAttendance.cpp) --------------

    // Sent once per main scene when its splash has faded: the loading layer
    // on, then "/userinfo.php" with "lang=%d&uid=%d&mode=5".
    void RequestAttendanceList();
    // The reply fills the main scene's attendance state and opens the
    // attendance window, or resumes the tutorial when there is no entry.
    void CallbackAttendanceList(CHttpClient* client, CHttpResponse* response);

    // ---- Requests of the later screens (CNetworkManagerServices.cpp) ---

    // Monsters and auction.
    void RequestMonsterNormalGetList(int grade);
    void CallbackMonsterNormalGetList(CHttpClient* client, CHttpResponse* response);
    void RequestMonsterCombinationList(bool keepScroll);
    void CallbackMonsterCombinationList(CHttpClient* client, CHttpResponse* response);
    void RequestMonsterReinforcementList(bool keepScroll);
    void CallbackMonsterReinforcementList(CHttpClient* client, CHttpResponse* response);
    void RequestAuctionSearch(int sg2, int sg3, int sg4, int sg5, int sg6, int sg7, int sa1, int sa2, int sa3,
                              int sa4, int sa5, int page, int sort);
    void CallbackAuctionSearch(CHttpClient* client, CHttpResponse* response);

    // Shops, bank, buildings, own information.
    void RequestShopItem(int page, bool refresh, int focus);
    void CallbackShopItem(CHttpClient* client, CHttpResponse* response);
    void RequestShopGem(bool refresh);
    void CallbackShopGem(CHttpClient* client, CHttpResponse* response);
    void RequestShopGemBuy(int itemdbidx, const char* signedData, const char* signature);
    void CallbackShopGemBuy(CHttpClient* client, CHttpResponse* response);
    void RequestBank();
    void CallbackBank(CHttpClient* client, CHttpResponse* response);
    void RequestBuildingList(int type);
    void CallbackBuildingList(CHttpClient* client, CHttpResponse* response);
    void RequestMyInformation(int toptab, bool keepScroll);
    void CallbackMyInformation(CHttpClient* client, CHttpResponse* response);

    // Guild, rankings, mailbox, settings.
    void RequestNewsList(int tab, int page);
    void CallbackNewsList(CHttpClient* client, CHttpResponse* response);
    void RequestSettingOption();
    void CallbackSettingOption(CHttpClient* client, CHttpResponse* response);
    void RequestNewsCheckNew();
    void CallbackNewsCheckNew(CHttpClient* client, CHttpResponse* response);
    void RequestRanking();
    void CallbackRanking(CHttpClient* client, CHttpResponse* response);
    void RequestGuildGateway();
    void CallbackGuildGateway(CHttpClient* client, CHttpResponse* response);

    // ---- State ----------------------------------------------------------

    int32_t m_Stats = -1;
    char m_Domain[256] = {};
    int32_t m_Port = 0;
    char m_Message[3072] = {};
    char m_UpdateUrl[256] = {};
    int32_t m_Uid = 0;
    bool m_isQuestFromHunt = false;
    bool m_isKeepScroll = false;
    int32_t m_ShopFocusItem = 0;
    int32_t m_AutoHuntRow = 0;
    char m_BattleTargetName[260] = {};
    int64_t m_ReinforceGold = 0;
    int32_t m_StatusLoadTime = 0;
    tinyxml2::XMLDocument* m_AttackReply = nullptr;
    CombinationResult m_CombinationResult = {};
    ReinforcementResult m_ReinforcementResult = {};
    bool m_isQuestResume = false;
    int32_t m_QuestArea = 0;
    char m_PendingNickname[50] = {};
    // The gate server's port. Fixed for the game; tests that run their own
    // gate on an ephemeral port set it (the one seam for that).
    int32_t m_GatePort = kGatePort;

    // The game language index (options word 0), sent as `lang`.
    static int currentLanguage();

private:
    // printf into a text of any length (queries carrying long device texts).
    static std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
    CHttpRequest* newGameServerRequest(const char* path, const char* query, const char* tag, bool stamp);
    CHttpRequest* newGateServerRequest(const char* query);
    static void setRequestBody(CHttpRequest* request, const char* query);
    static void sendRequest(CHttpRequest* request);

    // A handler whose screen is built by a later part of the game: the reply
    // check, then the loading layer off.
    void finishScreenReply(CHttpResponse* response);
    // The stamped game-server request of a screen: loading layer on, then
    // the send.
    void sendScreenRequest(const char* path, const char* query,
                           void (CNetworkManager::*handler)(CHttpClient*, CHttpResponse*));

    void handOverToLoading(ELoadingStep step, bool failed, CUserInfo* userInfo);
    // The status bar's redraw after a status reply (it arrives with the bar).
    void refreshStatusBar(bool withValues);
    void sendUserAbilityValue(int language, void (CNetworkManager::*handler)(CHttpClient*, CHttpResponse*));
    tinyxml2::XMLDocument* getStatusDocument(CHttpResponse* response);

    LoadingHook m_LoadingHook;
};
