#pragma once

#include "net/CReply.h"
#include "platform/base/CSettings.h"
#include "platform/net/CHttpClient.h"
#include "platform/net/CHttpRequest.h"
#include "platform/net/CHttpResponse.h"
#include "platform/scene/CNode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}
class CGameMain;
class CUserInfo;
class CGameBattleUserResult;

// The game's one link to its servers. The gate server answers the login (and
// the title's notices and banners); its login reply names the game server that
// answers everything else. Every game-server request goes through
// `GameServerSend`, every reply handler starts with `getReplyDocument`, the
// common reply check. Created once at start and kept by the application
// object; never put on the stage.
//
// Request operations are named Request plus the action, their reply handlers
// Callback plus the action.
class CNetworkManager : public CNode {
public:
    // Error-box code of every transport or decoding failure (its OK logs in
    // again).
    static constexpr int kErrorCodeNetwork = 0x8000;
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

    // The two moments the loading scene acts on.
    enum class ELoadingStep { Login, UserAbilityValue };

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
    // parses) and returns the real reply document. Null on the first failing
    // check; with `show` the loading layer is hidden and the network error
    // (with the failure's detail) opens in the error box with code 0x8000
    // first. The third switch has no effect.
    std::unique_ptr<tinyxml2::XMLDocument> getXMLDocument(CHttpResponse* response, bool show, bool unused);

    // The common reply check every reply handler starts with (see CReply):
    // the document, its root, its first `error` child with `code` 0. A
    // failure does what `policy` says.
    CReply getReply(CHttpResponse* response, CReply::EPolicy policy = CReply::EPolicy::ShowError,
                    CReply::ECheck check = CReply::ECheck::ResultCode);

    // A query of this player: "lang=%d&uid=%d", then "&" and `format`
    // filled, when `format` is not empty.
    std::string makeQuery(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The network-error text of `language` (0..14) filled with `detail`.
    static std::string getNetworkErrorText(int language, const char* detail);

    // ---- Login (CNetworkManagerLogin.cpp) ------------------------------

    // The login at the gate, sent for the current loading scene: the
    // request carries that scene's ticket, and a reply whose ticket is no
    // longer the current loading scene's (it was replaced meanwhile) is
    // dropped unread. The login status request below does the same.
    void RequestLogin();
    void CallbackLogin(CHttpClient* client, CHttpResponse* response);

    // ---- Title notices (CNetworkManagerNotice.cpp) ---------------------

    // The title's loading layer on, then the gate request "mode=10" for
    // the current title scene (tagged with its ticket like the login).
    void RequestNotice();
    // Silent on every failure: fills the title's notices (a `notice` whose
    // `id` lies outside 0 .. `notice_count` - 1 is ignored) and lets it go
    // on with the first one.
    void CallbackNotice(CHttpClient* client, CHttpResponse* response);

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

    // ---- Tutorial (CNetworkManagerMission.cpp) ---------------------------

    // Every request goes to "/mission.php" with the loading layer on and the
    // activity stamp; every reply starts with the common reply check.
    // mode 0: the lines of speech `speech`; the reply opens the speech window.
    void RequestMissionSetSpeech(int speech);
    void CallbackMissionSetSpeech(CHttpClient* client, CHttpResponse* response);
    // The nine saves: each sends its track's new counter as `tidx`; each
    // reply moves that track on by its counter as the client holds it then.
    void RequestMissionSave(int tidx);            // mode 1, main track
    void CallbackMissionSave(CHttpClient* client, CHttpResponse* response);
    void RequestMissionCombinationSave(int tidx); // mode 8
    void CallbackMissionCombinationSave(CHttpClient* client, CHttpResponse* response);
    void RequestMissionClanSave(int tidx);        // mode 9
    void CallbackMissionClanSave(CHttpClient* client, CHttpResponse* response);
    void RequestMissionBossSave(int tidx);        // mode 11
    void CallbackMissionBossSave(CHttpClient* client, CHttpResponse* response);
    void RequestMissionBuildSave(int tidx);       // mode 12
    void CallbackMissionBuildSave(CHttpClient* client, CHttpResponse* response);
    void RequestMissionMonsterBuySave(int tidx);  // mode 13
    void CallbackMissionMonsterBuySave(CHttpClient* client, CHttpResponse* response);
    void RequestMissionBattleSave(int tidx);      // mode 14
    void CallbackMissionBattleSave(CHttpClient* client, CHttpResponse* response);
    void RequestMissionRandomBallSave(int tidx);  // mode 15
    void CallbackMissionRandomBallSave(CHttpClient* client, CHttpResponse* response);
    void RequestMissionBankSave(int tidx);        // mode 16
    void CallbackMissionBankSave(CHttpClient* client, CHttpResponse* response);
    // mode 2: a unique monster offered by the roulette; mode 3: the one taken.
    void RequestMissionGetUniqueRoulette();
    void CallbackMissionGetUniqueRoulette(CHttpClient* client, CHttpResponse* response);
    void RequestMissionSaveUnique(int didx);
    void CallbackMissionSaveUnique(CHttpClient* client, CHttpResponse* response);
    // mode 4: the nickname window's texts; mode 5: the chosen name
    // (kept in m_PendingNickname until the server accepts it).
    void RequestMissionNickname();
    void CallbackMissionNickname(CHttpClient* client, CHttpResponse* response);
    void RequestMissionSaveNickname(const char* nickname);
    void CallbackMissionSaveNickname(CHttpClient* client, CHttpResponse* response);
    // The grants of the closing speeches: mode 6 gold and gems, mode 7
    // monsters, mode 10 items. Each reply advances the track of the speech
    // just closed (CGameMain::m_MissionSpeechIndex).
    void RequestMissionSaveGoldGem(long long gold, long long gem);
    void CallbackMissionSaveGoldGem(CHttpClient* client, CHttpResponse* response);
    void RequestMissionSaveMonster(int midx, int mcnt);
    void CallbackMissionSaveMonster(CHttpClient* client, CHttpResponse* response);
    void RequestMissionSaveItem(int iidx, int icnt);
    void CallbackMissionSaveItem(CHttpClient* client, CHttpResponse* response);

    // ---- Quick and free charges (CNetworkManagerCharge.cpp) -------------

    // Each turns the loading layer on and posts to "/shop.php" with the
    // activity stamp. The refills' argument becomes m_ShopFocusItem and is
    // sent nowhere. Gems pay the quick charges (toptab 2), a rewarded
    // advertisement the free ones (toptab 3); the check asks whether a free
    // charge is allowed now. Every reply acts only while the main scene is
    // the current scene.
    void RequestShopQuickChargeHP(int focus);
    void CallbackShopQuickChargeHP(CHttpClient* client, CHttpResponse* response);
    void RequestShopQuickChargeEnergy(int focus);
    void CallbackShopQuickChargeEnergy(CHttpClient* client, CHttpResponse* response);
    void RequestShopQuickChargePower(int focus);
    void CallbackShopQuickChargePower(CHttpClient* client, CHttpResponse* response);
    void RequestShopFreeChargeHP(int focus);
    void CallbackShopFreeChargeHP(CHttpClient* client, CHttpResponse* response);
    void RequestShopFreeChargeEnergy(int focus);
    void CallbackShopFreeChargeEnergy(CHttpClient* client, CHttpResponse* response);
    void RequestShopFreeChargePower(int focus);
    void CallbackShopFreeChargePower(CHttpClient* client, CHttpResponse* response);
    void RequestShopFreeChargeCheck();
    void CallbackShopFreeChargeCheck(CHttpClient* client, CHttpResponse* response);

    // ---- HP recovery (CNetworkManagerRecover.cpp) -----------------------

    // "/recover.php" mode 0: the price; its reply opens the recovery window
    // (a refusal other than 0x8000 floats in as a one-time message).
    void RequestRecover();
    void CallbackRecover(CHttpClient* client, CHttpResponse* response);
    // mode 1: the recovery itself; HP becomes its maximum.
    void RequestRecoverDoIt();
    void CallbackRecoverDoIt(CHttpClient* client, CHttpResponse* response);

    // ---- Event banners (CNetworkManagerBanner.cpp) ----------------------

    // The gate request "mode=11"; its reply fills the main scene's banner
    // lists and opens the event window.
    void RequestEventNotice();
    void CallbackEventNotice(CHttpClient* client, CHttpResponse* response);

    // ---- Reconnaissance (CNetworkManagerRecon.cpp) ----------------------

    // "/battle.php" toptab 3: mode 0 the scouting question about player
    // `tid`, mode 1 the comparison of kind `retype` (0 or 1).
    void RequestBattleReconnaissanceQuestion(int tid);
    void CallbackBattleReconnaissanceQuestion(CHttpClient* client, CHttpResponse* response);
    void RequestBattleReconnaissanceResult(int tid, int retype);
    void CallbackBattleReconnaissanceResult(CHttpClient* client, CHttpResponse* response);

    // ---- Player battles (battle/CNetworkManagerBattle.cpp) ---------------

    // "/battle.php" toptab 0, each with the loading layer on and the
    // activity stamp. mode 0: the opponents' list (`istu` 1 from the battle
    // tutorial's entry); the reply builds CGameBattleUser.
    void RequestBattleUser(int istu);
    void CallbackBattleUser(CHttpClient* client, CHttpResponse* response);
    // mode 1: the attack on player `tid`; the reply is kept in m_AttackReply
    // and the battle show plays it, then setBattleUserResult builds the
    // result screen from it.
    void RequestBattleUserAttack(int tid, int reattack, int clanrevenge);
    void CallbackBattleUserAttack(CHttpClient* client, CHttpResponse* response);
    // The battle show's finish notification (the show is the sender): the
    // result screen opened from the kept reply.
    void setBattleUserResult(CRef* sender);
    void fillBattleUserResult(CGameMain* main, CGameBattleUserResult* screen, const tinyxml2::XMLElement* root);
    // After the opening gave the touches back: the tutorial's lock, the
    // level-up, the status bar.
    void setBattleUserResultEnd(CGameMain* main, CGameBattleUserResult* screen,
                                const tinyxml2::XMLElement* result);
    // mode 2: the target of the last battle marked for clan revenge.
    void RequestBattleUserSetClanRevenge(int tid);
    void CallbackBattleUserSetClanRevenge(CHttpClient* client, CHttpResponse* response);
    // The battle screens' neighbours the list and the result screen open:
    // toptab 1 mode 0, the clan revenge list, and "/userinfo.php" mode 3,
    // another player's profile. Their replies run the common reply check
    // and hide the loading layer until those screens are built.
    void RequestBattleClanRevenge();
    void CallbackBattleClanRevenge(CHttpClient* client, CHttpResponse* response);
    // The bounty hub (CGameBattleBountyHunting), asked for with the clan
    // revenge list's request; only its own tab sends it.
    void RequestBattleBountyHunting();
    void CallbackBattleBountyHunting(CHttpClient* client, CHttpResponse* response);
    void RequestUserInformation(int tid, int pid);
    void CallbackUserInformation(CHttpClient* client, CHttpResponse* response);

    // ---- Hunting (hunting/CNetworkManagerQuest.cpp) ---------------------

    // "/quest_dev.php", each with the loading layer on and the activity
    // stamp. mode 0: an area's list (-1: the saved list position); the reply
    // builds the hunting screen.
    void RequestQuestGetList(int area, bool fromHunt, bool keepScroll);
    void CallbackQuestGetList(CHttpClient* client, CHttpResponse* response);
    // mode 1: the fights of a stage (fight `fidx`); mode 3 with `tidx` and
    // `thp` (both >= 0): the lost fight again (revival).
    void RequestQuestDoGetInfo(int area, int title, int fidx, int tidx, int thp);
    void CallbackQuestDoGetInfo(CHttpClient* client, CHttpResponse* response);
    // mode 2: leaving a hunt with the player's HP.
    void RequestQuestExitSaveHP(int uhp);
    void CallbackQuestExitSaveHP(CHttpClient* client, CHttpResponse* response);
    // mode 4: the hunt's completion with the capture choice and the monsters
    // obtained.
    void RequestQuestDoIt(int area, int title, int isdm, int issm, int midx0, int mcnt0, int midx1, int mcnt1,
                          int midx2, int mcnt2, int midx3, int mcnt3);
    void CallbackQuestDoIt(CHttpClient* client, CHttpResponse* response);
    // mode 5: the area boss summoned.
    void RequestQuestCallBoss(int area);
    void CallbackQuestCallBoss(CHttpClient* client, CHttpResponse* response);
    // mode 6: an item box between two fights.
    void RequestQuestSaveItemBox(int area, int title);
    void CallbackQuestSaveItemBox(CHttpClient* client, CHttpResponse* response);

    // ---- Boss raids (battle/CNetworkManagerBoss.cpp) --------------------

    // "/battle.php" toptab 2, each with the loading layer on and the
    // activity stamp. mode 0: the raid list; mode 1: the fight on raid
    // `bid`; mode 2: one attack of kind `att` (0 normal, 1 heavy, 2 special)
    // with the player's fighters `um0`..`um2` (0 for an empty slot); mode 3:
    // a defeated raid's victory screen; mode 4: an expired raid's screen.
    void RequestBattleBossRaid();
    void CallbackBattleBossRaid(CHttpClient* client, CHttpResponse* response);
    void RequestBattleBossBattle(int bid);
    void CallbackBattleBossBattle(CHttpClient* client, CHttpResponse* response);
    void RequestBattleBossBattleAttack(int bid, int att, int um0, int um1, int um2);
    void CallbackBattleBossBattleAttack(CHttpClient* client, CHttpResponse* response);
    void RequestBattleBossBattleWin(int bid);
    void CallbackBattleBossBattleWin(CHttpClient* client, CHttpResponse* response);
    void RequestBattleBossBattleLose(int bid);
    void CallbackBattleBossBattleLose(CHttpClient* client, CHttpResponse* response);

    // ---- Combination and reinforcement (monsters/CNetworkManagerCombination.cpp)

    // "/monster_dev.php", each with the loading layer on and the activity
    // stamp. toptab 2: mode 0 the combination list (`keepScroll` keeps the
    // shown list's offset), mode 2 the price of mixing kinds `midx1` and
    // `midx2` of grade `mgrade`, mode 1 the mix itself (`cbt` 0 gold, 1
    // gems; `midx` the kind the price named), kept in m_CombinationResult.
    void RequestMonsterCombinationList(bool keepScroll);
    void CallbackMonsterCombinationList(CHttpClient* client, CHttpResponse* response);
    void RequestMonsterCombinationPrice(int midx1, int midx2, int mgrade);
    void CallbackMonsterCombinationPrice(CHttpClient* client, CHttpResponse* response);
    void RequestMonsterCombinationResult(int cbt, int midx1, int midx2, int mgrade, int midx);
    void CallbackMonsterCombinationResult(CHttpClient* client, CHttpResponse* response);
    // toptab 3: mode 0 the reinforcement list, mode 2 the price of the
    // normal kinds `midx1`/`midx2` or unique monsters `umidx1`/`umidx2` (0
    // for the other kind) with `itemcount` items, mode 1 the reinforcement,
    // kept in m_ReinforcementResult and m_ReinforceGold.
    void RequestMonsterReinforcementList(bool keepScroll);
    void CallbackMonsterReinforcementList(CHttpClient* client, CHttpResponse* response);
    void RequestMonsterReinforcementPrice(int midx1, int midx2, int umidx1, int umidx2, int itemcount);
    void CallbackMonsterReinforcementPrice(CHttpClient* client, CHttpResponse* response);
    void RequestMonsterReinforcementResult(int rit, int midx1, int midx2, int umidx1, int umidx2, int itemcount);
    void CallbackMonsterReinforcementResult(CHttpClient* client, CHttpResponse* response);
    // The kept results played again on the screen shown (the tutorial's
    // saves), and reinforcement items added to that screen's owned count.
    void replayCombinationResult();
    void replayReinforcementResult();
    void addReinforcementItems(int count);

    // ---- Monsters (monsters/CNetworkManagerMonster.cpp) ------------------

    // "/monster_dev.php", each with the loading layer on and the activity
    // stamp. toptab 0 mode 0: the normal monsters of a grade; the reply
    // builds CGameMonsterNormal.
    void RequestMonsterNormalGetList(int grade);
    void CallbackMonsterNormalGetList(CHttpClient* client, CHttpResponse* response);
    // toptab 0 mode 1: buy (`mcnt` > 0) or sell (< 0) of kind `midx`; the
    // signed count is kept on the normal screen for its reply.
    void RequestMonsterNormalTransaction(int midx, int mcnt);
    void CallbackMonsterNormalTransaction(CHttpClient* client, CHttpResponse* response);
    // toptab 1 mode 0: the unique monsters in order `sort` (0 attack, 1
    // defence, 2 grade); `keepScroll` keeps the shown list's offset.
    void RequestMonsterUniqueGetList(int sort, bool keepScroll);
    void CallbackMonsterUniqueGetList(CHttpClient* client, CHttpResponse* response);
    // toptab 1 mode 1: the sale of unique monster `midx` (its idx's low 32
    // bits); mode 2: that monster made the leader.
    void RequestMonsterUniqueSelling(int midx);
    void CallbackMonsterUniqueSelling(CHttpClient* client, CHttpResponse* response);
    void RequestMonsterUniqueSetDelegate(int umidx);
    void CallbackMonsterUniqueSetDelegate(CHttpClient* client, CHttpResponse* response);
    // toptab 4 mode 0: the clan's monster pool; mode 1: a request message
    // to the clan (sent URL-encoded).
    void RequestMonsterGuildGetList();
    void CallbackMonsterGuildGetList(CHttpClient* client, CHttpResponse* response);
    void RequestMonsterGuildRequestMonster(const char* chatMessage);
    void CallbackMonsterGuildRequestMonster(CHttpClient* client, CHttpResponse* response);

    // ---- Auction (auction/CNetworkManagerAuction.cpp) -------------------

    // "/auction.php", each with the loading layer on and the activity
    // stamp. toptab 0 mode 0: one page of listings matching the grade (sg)
    // and element (sa) filters in order `sort`; the reply builds
    // CGameAuctionSearch. Mode 1: listing `mdbidx` bought; its reply writes
    // the gold and searches page 1 again.
    void RequestAuctionSearch(int sg2, int sg3, int sg4, int sg5, int sg6, int sg7, int sa1, int sa2, int sa3,
                              int sa4, int sa5, int page, int sort);
    void CallbackAuctionSearch(CHttpClient* client, CHttpResponse* response);
    void RequestAuctionSearchBuy(int mdbidx);
    void CallbackAuctionSearchBuy(CHttpClient* client, CHttpResponse* response);
    // toptab 1 mode 0: the register tab (CGameAuctionSelling); mode 1: unique
    // monster `mdbidx` put up at `price` gold.
    void RequestAuctionSelling();
    void CallbackAuctionSelling(CHttpClient* client, CHttpResponse* response);
    void RequestAuctionSellingUploadMonster(int mdbidx, int64_t price);
    void CallbackAuctionSellingUploadMonster(CHttpClient* client, CHttpResponse* response);
    // toptab 2 mode 0: my listings (CGameAuctionMyMonster); mode 1: a
    // listing withdrawn; mode 2: an ended listing's monster taken back.
    void RequestAuctionMyMonster();
    void CallbackAuctionMyMonster(CHttpClient* client, CHttpResponse* response);
    void RequestAuctionMyMonsterCancel(int mdbidx);
    void CallbackAuctionMyMonsterCancel(CHttpClient* client, CHttpResponse* response);
    void RequestAuctionMyMonsterTimeOutGetMonster(int mdbidx);
    void CallbackAuctionMyMonsterTimeOutGetMonster(CHttpClient* client, CHttpResponse* response);
    // toptab 3 mode 0: the completed trades (CGameAuctionCompleted); mode 1:
    // a bought monster collected; mode 2: a sold monster's gold collected.
    void RequestAuctionCompleted();
    void CallbackAuctionCompleted(CHttpClient* client, CHttpResponse* response);
    void RequestAuctionCompletedPurchasedGetMonster(int mdbidx);
    void CallbackAuctionCompletedPurchasedGetMonster(CHttpClient* client, CHttpResponse* response);
    void RequestAuctionCompletedSoldGetMoney(int mdbidx);
    void CallbackAuctionCompletedSoldGetMoney(CHttpClient* client, CHttpResponse* response);

    // ---- Item and gem shops (shop/CNetworkManagerShop.cpp) ---------------

    // "/shop.php", each with the loading layer on and the activity stamp.
    // toptab 0 mode 0: the item shop's page `page`, kept at the shown list's
    // offset (`refresh`) or scrolled to the row whose idx is `focus`.
    void RequestShopItem(int page, bool refresh, int focus);
    void CallbackShopItem(CHttpClient* client, CHttpResponse* response);
    // mode 1: an item bought; mode 2: the nickname bought; modes 3 and 4: one
    // and ten monster balls drawn.
    void RequestShopItemBuy(int itemdbidx, int itemshopidx, int itemcount);
    void CallbackShopItemBuy(CHttpClient* client, CHttpResponse* response);
    void RequestShopItemBuyNickName(const char* nick);
    void CallbackShopItemBuyNickName(CHttpClient* client, CHttpResponse* response);
    void RequestShopItemBuyRandomMonster(int itemdbidx);
    void CallbackShopItemBuyRandomMonster(CHttpClient* client, CHttpResponse* response);
    void RequestShopItemBuyRandomMonster_10(int itemdbidx);
    void CallbackShopItemBuyRandomMonster_10(CHttpClient* client, CHttpResponse* response);
    // toptab 1 mode 0: the gem shop; mode 1: the store's purchase reported
    // with its signed data (both percent-encoded), credited by the server.
    void RequestShopGem(bool refresh);
    void CallbackShopGem(CHttpClient* client, CHttpResponse* response);
    void RequestShopGemBuy(int itemdbidx, const char* signedData, const char* signature);
    void CallbackShopGemBuy(CHttpClient* client, CHttpResponse* response);

    // ---- Clan (guild/CNetworkManagerGuild.cpp) -------------------------

    // "/guild.php", each with the loading layer on and the activity stamp
    // unless said. toptab 10: the gateway; its reply sends the join list
    // (no clan) or the chat, keeping the loading layer on for that reply.
    void RequestGuildGateway();
    void CallbackGuildGateway(CHttpClient* client, CHttpResponse* response);
    // toptab 0: the chat (mode 0), a line posted (mode 1, the text
    // URL-encoded), and the chat's poll: the list again without the loading
    // layer and without the activity stamp, so that polling never keeps an
    // idle player logged in.
    void RequestGuildChat();
    void CallbackGuildChat(CHttpClient* client, CHttpResponse* response);
    void RequestGuildChatInput(const char* text);
    void CallbackGuildChatInput(CHttpClient* client, CHttpResponse* response);
    void RequestGuildChatRefresh();
    void CallbackGuildChatRefresh(CHttpClient* client, CHttpResponse* response);
    // toptab 0 mode 2: the support monsters a chat entry `cidx` can be sent.
    void RequestGuildSupportMonster(int64_t cidx);
    void CallbackGuildSupportMonster(CHttpClient* client, CHttpResponse* response);
    // mode 3: monsters sent to member `tid` for entry `cidx`, up to five
    // kinds `smm` with their counts `smc` (0 for an unused pair).
    void RequestGuildSupportMonsterSend(int tid, int64_t cidx, int smm0, int smm1, int smm2, int smm3, int smm4,
                                        int smc0, int smc1, int smc2, int smc3, int smc4);
    void CallbackGuildSupportMonsterSend(CHttpClient* client, CHttpResponse* response);
    // toptab 4: the clans recommended to a player without one; toptab 3
    // mode 0: the clans matching `keyword` (null: none, URL-encoded).
    void RequestGuildJoin();
    void CallbackGuildJoin(CHttpClient* client, CHttpResponse* response);
    void RequestGuildSearch(const char* keyword, int search_gidx);
    void CallbackGuildSearch(CHttpClient* client, CHttpResponse* response);
    // toptab 3 mode 1: one clan's page, from list `from_idx` (0 search,
    // 1 join list, 2 ranking).
    void RequestGuildSearchDetail(int search_gidx, int from_idx);
    void CallbackGuildSearchDetail(CHttpClient* client, CHttpResponse* response);
    // mode 2: the player asks to join that clan.
    void RequestGuildSearchDetailJoin(int search_gidx, int from_idx);
    void CallbackGuildSearchDetailJoin(CHttpClient* client, CHttpResponse* response);
    // The other clan tabs: creation (toptab 5), my clan (toptab 1), the
    // ranking (toptab 2).
    void RequestGuildCreate();
    void CallbackGuildCreate(CHttpClient* client, CHttpResponse* response);
    // mode 1: the clan founded (name and description URL-encoded); the
    // reply takes the price from the player's gold and opens its chat.
    void RequestGuildCreateResult(int request_point, int recruit_type, int guild_icon, const char* name,
                                  const char* comment);
    void CallbackGuildCreateResult(CHttpClient* client, CHttpResponse* response);
    void RequestGuildMyGuild();
    void CallbackGuildMyGuild(CHttpClient* client, CHttpResponse* response);
    // toptab 1: leaving the clan (mode 1; the join list follows), the
    // settings saved (mode 3), an applicant answered (mode 4), a member
    // expelled (mode 5), promoted or demoted (mode 6); each other reply
    // rebuilds the player's clan.
    void RequestGuildMyGuildLeave();
    void CallbackGuildMyGuildLeave(CHttpClient* client, CHttpResponse* response);
    void RequestGuildMyGuildSettingSave(int request_point, int recruit_type, int guild_icon, const char* guild_name,
                                        const char* guild_comment);
    void CallbackGuildMyGuildSettingSave(CHttpClient* client, CHttpResponse* response);
    void RequestGuildMyGuildNewUserConfirm(int tid, int cflg);
    void CallbackGuildMyGuildNewUserConfirm(CHttpClient* client, CHttpResponse* response);
    void RequestGuildMyGuildKickOut(int tid);
    void CallbackGuildMyGuildKickOut(CHttpClient* client, CHttpResponse* response);
    void RequestGuildMyGuildSetGrade(int tid, int cflg);
    void CallbackGuildMyGuildSetGrade(CHttpClient* client, CHttpResponse* response);
    void RequestGuildRanking();
    void CallbackGuildRanking(CHttpClient* client, CHttpResponse* response);

    // ---- Own information (profile/CNetworkManagerMyInformation.cpp) -----

    // "/userinfo.php": the screen's tab (keepScroll: the new screen keeps
    // the shown one's offset), the stat points added, one item sold back,
    // an achievement's reward collected.
    void RequestMyInformation(int toptab, bool keepScroll);
    void CallbackMyInformation(CHttpClient* client, CHttpResponse* response);
    void RequestMyInformationSetStatPoint(int sh, int se, int sp, int sa, int sd);
    void CallbackMyInformationSetStatPoint(CHttpClient* client, CHttpResponse* response);
    void RequestMyInformationItemSale(int iidx, int icnt);
    void CallbackMyInformationItemSale(CHttpClient* client, CHttpResponse* response);
    void RequestMyInformationIAchievementGetReward(int aidx);
    void CallbackMyInformationAchievementGetReward(CHttpClient* client, CHttpResponse* response);

    // ---- Bank (bank/CNetworkManagerBank.cpp) ---------------------------

    // "/bank.php": the screen, a deposit (the fee comes on top) and a
    // withdrawal of `gold`; both changes reload the screen.
    void RequestBank();
    void CallbackBank(CHttpClient* client, CHttpResponse* response);
    void RequestBankSave(long long gold);
    void CallbackBankSave(CHttpClient* client, CHttpResponse* response);
    void RequestBankDebit(long long gold);
    void CallbackBankDebit(CHttpClient* client, CHttpResponse* response);

    // ---- Buildings (building/CNetworkManagerBuilding.cpp) ----------------

    // "/building.php": a tab's list (1 or 3), the purchase and the sale of
    // `bcnt` buildings of kind `bidx`.
    void RequestBuildingList(int type);
    void CallbackBuildingList(CHttpClient* client, CHttpResponse* response);
    void RequestBuildingBuy(int bidx, int bcnt);
    void CallbackBuildingBuy(CHttpClient* client, CHttpResponse* response);
    void RequestBuildingSale(int bidx, int bcnt);
    void CallbackBuildingSale(CHttpClient* client, CHttpResponse* response);

    // ---- Mailbox (community/CNetworkManagerMailbox.cpp; the poll in
    // CNetworkManagerNews.cpp) ----------------------------------------------

    // "/news.php", each with the loading layer on and the activity stamp.
    // mode 1: page `page` (1-based) of tab `tab`; the reply builds CGameNews.
    void RequestNewsList(int tab, int page);
    void CallbackNewsList(CHttpClient* client, CHttpResponse* response);
    // mode 2: the gift of entry `nidx` claimed; the reply patches the record
    // and reloads the tab and page it names.
    void RequestNewsGetGift(int tab, int page, int64_t nidx);
    void CallbackNewsGetGift(CHttpClient* client, CHttpResponse* response);
    // mode 0: the mailbox poll, without the loading layer or the stamp.
    void RequestNewsCheckNew();
    void CallbackNewsCheckNew(CHttpClient* client, CHttpResponse* response);

    // ---- Player ranking (community/CNetworkManagerRanking.cpp) ---------

    // "/ranking.php" mode 0; the reply builds CGameRanking.
    void RequestRanking();
    void CallbackRanking(CHttpClient* client, CHttpResponse* response);

    // ---- Settings (settings/CNetworkManagerSetting.cpp) ----------------

    // "/setting.php" mode 0 of the four tabs (toptab 0 options, 1 help,
    // 2 coupon, 3 account); each reply builds its tab's screen.
    void RequestSettingOption();
    void CallbackSettingOption(CHttpClient* client, CHttpResponse* response);
    void RequestSettingHelp();
    void CallbackSettingHelp(CHttpClient* client, CHttpResponse* response);
    void RequestSettingCoupon();
    void CallbackSettingCoupon(CHttpClient* client, CHttpResponse* response);
    void RequestSettingUserInfo();
    void CallbackSettingUserInfo(CHttpClient* client, CHttpResponse* response);
    // toptab 0 mode 10: a server notification switch (`type` 0..4) saved.
    void RequestSettingSave(int type, int value);
    void CallbackSettingSave(CHttpClient* client, CHttpResponse* response);
    // toptab 2 mode 1: a coupon code (sent percent-encoded); the outcome
    // reaches the player through the error box.
    void RequestSettingCouponCheck(const char* code);
    void CallbackSettingCouponCheck(CHttpClient* client, CHttpResponse* response);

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
    // The attack reply the battle show plays, kept for the result screen.
    std::unique_ptr<tinyxml2::XMLDocument> m_AttackReply;
    CombinationResult m_CombinationResult = {};
    ReinforcementResult m_ReinforcementResult = {};
    bool m_isQuestResume = false;
    int32_t m_QuestArea = 0;
    char m_PendingNickname[50] = {};
    // The clan list (0 search, 1 join list, 2 ranking) the last clan page
    // request came from: its reply and the join's read that list, whatever
    // the server says.
    int32_t m_GuildSearchFrom = 0;
    // The gate server's port: the deployment setting (the game's 8191 unless
    // set), taken when the manager is made.
    int32_t m_GatePort = CSettings::kDefaultGatePort;

    // The game language index (options word 0), sent as `lang`.
    static int currentLanguage();

private:
    // The document of a response, or null with what failed in `detail`.
    static std::unique_ptr<tinyxml2::XMLDocument> readDocument(CHttpResponse* response, std::string* detail,
                                                               bool anyStatus = false);
    // printf into a text of any length (queries carrying long device texts).
    static std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
    CHttpRequest* newGameServerRequest(const char* path, const char* query, const char* tag, bool stamp);
    CHttpRequest* newGateServerRequest(const char* query);
    static void setRequestBody(CHttpRequest* request, const char* query);
    static void sendRequest(CHttpRequest* request);

    // A new[] copy of a reply text (null stays null).
    static char* copyText(const char* text);
    // The main scene while it is the current scene; null otherwise (a reply
    // arriving after it went acts on nothing).
    static CGameMain* currentMainScene();
    // The loading layer of the main scene (when there is one) on or off.
    static void setMainLoading(bool on);
    // An action's reply: nothing without the main scene or when the reply
    // failed (its error shown); else `read` sees the reply, the reply is let
    // go, the loading layer goes off, and `act` follows on the main scene.
    template <typename Read, typename Act> void finishActionReply(CHttpResponse* response, Read read, Act act)
    {
        CGameMain* main = currentMainScene();
        if (!main) {
            return;
        }
        CReply reply = getReply(response);
        if (!reply) {
            return;
        }
        read(main, reply);
        releaseReply(main, reply);
        act(main);
    }
    template <typename Act> void finishActionReply(CHttpResponse* response, Act act)
    {
        finishActionReply(response, [](CGameMain*, const CReply&) {}, act);
    }
    // The reply let go, then the main scene's loading layer off.
    static void releaseReply(CGameMain* main, CReply& reply);
    // The stamped game-server request of a screen: loading layer on, then
    // the send.
    void sendScreenRequest(const char* path, const char* query,
                           void (CNetworkManager::*handler)(CHttpClient*, CHttpResponse*));
    void sendScreenRequest(const char* path, const std::string& query,
                           void (CNetworkManager::*handler)(CHttpClient*, CHttpResponse*))
    {
        sendScreenRequest(path, query.c_str(), handler);
    }

    // The tutorial's requests: the loading layer on, then the stamped send
    // of "lang=%d&uid=%d&mode=%d" followed by `rest`.
    void sendMissionRequest(int mode, const std::string& rest,
                            void (CNetworkManager::*handler)(CHttpClient*, CHttpResponse*));
    // A clan membership reply: its one-time message, then the player's clan
    // again (or, after leaving, the join list).
    void finishGuildMembership(CHttpResponse* response, bool left);
    // A purchase's or a sale's reply up to the tutorial: the gold, the row
    // and header, the message; false when the reply was refused.
    bool handleBuildingTrade(CHttpResponse* response, bool bought);
    // A deposit's or a withdrawal's reply: the bank's message `messageText`,
    // then the screen again.
    void handleBankChange(CHttpResponse* response, int messageText);
    // A save reply of `track` (a CTutorial track).
    void handleMissionSave(CHttpResponse* response, int track);

    // Hands a login or status reply to the loading scene's callbackLogin /
    // callbackUserAbilityValue: the record goes to the scene, or is freed
    // when there is none.
    void handOverToLoading(ELoadingStep step, bool failed, CUserInfo* userInfo);
    // The tags of the requests sent for the current loading and title
    // scenes, and whether a reply answers the one sent for the current one.
    static std::string loadingTag();
    static std::string titleTag();
    static bool isReplyFor(CHttpResponse* response, const std::string& tag);
    // The status bar's redraw after a status reply (it arrives with the bar).
    void refreshStatusBar(bool withValues);
    void sendUserAbilityValue(int language, void (CNetworkManager::*handler)(CHttpClient*, CHttpResponse*));
};
