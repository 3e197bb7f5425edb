// Scouting an opponent before an attack: the question (how many scouting
// items the player owns) and the comparison of both sides' strength; and the
// attack the comparison's window can send.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"

#include <tinyxml2.h>

#include <cstdio>
#include <string>

namespace {

const char* const kBattlePath = "/battle.php";

} // namespace

void CNetworkManager::RequestBattleReconnaissanceQuestion(int tid)
{
    const std::string query = makeQuery("toptab=3&mode=0&tid=%d", tid);
    sendScreenRequest(kBattlePath, query, &CNetworkManager::CallbackBattleReconnaissanceQuestion);
}

void CNetworkManager::CallbackBattleReconnaissanceQuestion(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    tinyxml2::XMLElement* root = reply.m_Root;
    const int target = CReplyReader::intText(CReplyReader::firstChild(root, "target_idx"));
    const int items = CReplyReader::intText(CReplyReader::firstChild(root, "item_count"));
    main->setLoading(false);
    main->setWindowReconnaissanceQuestion(target, items);
}

void CNetworkManager::RequestBattleReconnaissanceResult(int tid, int retype)
{
    const std::string query = makeQuery("toptab=3&mode=1&tid=%d&retype=%d",
                  tid, retype);
    sendScreenRequest(kBattlePath, query, &CNetworkManager::CallbackBattleReconnaissanceResult);
}

void CNetworkManager::CallbackBattleReconnaissanceResult(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    tinyxml2::XMLElement* root = reply.m_Root;
    const tinyxml2::XMLElement* result = CReplyReader::firstChild(root, "result");
    if (!result) {
        // Nothing to compare: nothing opens, and the scene is usable again.
        main->setLoading(false);
        return;
    }
    // Each figure is an attribute of `result`; a server that writes it as a
    // child element's text is read as well. Absent: 0 or "".
    auto text = [result](const char* name) -> std::string {
        if (const char* attribute = result->Attribute(name)) {
            return attribute;
        }
        return CReplyReader::text(CReplyReader::firstChild(result, name));
    };
    auto value = [&text](const char* name) { return CReplyReader::toInt(text(name).c_str()); };
    const std::string attackName = text("attack_name");
    const std::string defenseName = text("defense_name");
    const int attackNormal = value("attack_normal");
    const int attackUnique = value("attack_unique");
    const int attackGuild = value("attack_guild");
    const int attackItem = value("attack_item");
    const int attackStat = value("attack_stat");
    const int defenseNormal = value("defense_normal");
    const int defenseUnique = value("defense_unique");
    const int defenseGuild = value("defense_guild");
    const int defenseItem = value("defense_item");
    const int defenseStat = value("defense_stat");
    main->setLoading(false);
    main->setWindowReconnaissanceResult(attackName.c_str(), attackNormal, attackUnique, attackGuild, attackItem,
                                        attackStat, defenseName.c_str(), defenseNormal, defenseUnique, defenseGuild,
                                        defenseItem, defenseStat);
}
