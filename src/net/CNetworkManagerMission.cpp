// The tutorial's requests to "/mission.php" (modes 0 to 16) and their
// replies: the speech, the nine track saves, the roulette and nickname of
// the main track, and the grants that closing speeches give.
#include "net/CNetworkManager.h"

#include "app/CGameApp.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "main/CTutorial.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Sends each tutorial step to the server and moves the tutorial on when the answer arrives.
// Requests pass through sendMissionRequest, which pairs a mode number with the handler for its
// reply; the handlers check the reply with getReply, then ask currentMain for the scene and give
// up if either is missing. Saves and grants end in CTutorial::run, while speech, roulette and
// nickname replies open windows. A speech reply leaves m_MissionSpeechIndex behind for the grant
// handlers, so a speech has to come before its grant. Accepting a roulette monster or a nickname
// chains straight into a save of the main track.
const char* const kMissionPath = "/mission.php";

// The main scene a tutorial reply acts on: the one that is current.
CGameMain* currentMain()
{
    CGameApp* app = CGameApp::getInstance();
    CGameMain* main = CGameMain::getInstance();
    // A missing app object does not count as the wrong scene; a missing main scene or user info
    // does. Callers dereference m_UserInfo without testing it and depend on this check.
    if (!main || !main->m_UserInfo || (app && app->m_GameScene != CGameApp::kSceneMain)) {
        return nullptr;
    }
    return main;
}

// One line of a speech as read from the reply (the document goes before the
// window copies them).
struct CSpeechLine {
    std::string m_Text;
    int m_Character = 0;
    int m_Side = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// Envelope of the tutorial requests

void CNetworkManager::sendMissionRequest(int mode, const std::string& rest,
                                         void (CNetworkManager::*handler)(CHttpClient*, CHttpResponse*))
{
    // The rest is appended after the formatting, so percent escapes in an encoded nickname are
    // never taken for format specifiers. It must be empty or start with "&".
    const std::string query = makeQuery("mode=%d", mode) + rest;
    sendScreenRequest(kMissionPath, query.c_str(), handler);
}

// ---------------------------------------------------------------------------
// Speech (mode 0)

void CNetworkManager::RequestMissionSetSpeech(int speech)
{
    sendMissionRequest(0, formatText("&tidx=%d", speech), &CNetworkManager::CallbackMissionSetSpeech);
}

// Works in two passes: the lines are first collected as owned strings, then laid out as the
// parallel arrays the window call takes.
void CNetworkManager::CallbackMissionSetSpeech(CHttpClient* /*client*/, CHttpResponse* response)
{
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    tinyxml2::XMLElement* root = reply.m_Root;
    CGameMain* main = currentMain();
    if (!main) {
        return;
    }
    // Stored before any line is read, so a speech without lines changes the index too.
    main->m_MissionSpeechIndex = CReplyReader::intText(CReplyReader::firstChild(root, "mission_idx"));
    const int count = CReplyReader::intText(CReplyReader::firstChild(root, "speech_count"));

    // The lines are the children "speech_0", "speech_1", ... in document
    // order: a child counts only when it bears the next number, and no more
    // lines are read than the count announces or the reply holds.
    std::vector<CSpeechLine> lines;
    // Large enough for any index: "speech_" takes 7 characters, a positive int at most 10 digits,
    // and the terminator 1, so 18 in all.
    char name[32];
    // A count of zero or less ends the loop before the first child.
    for (const tinyxml2::XMLElement* child = root->FirstChildElement();
         child && static_cast<int>(lines.size()) < count; child = child->NextSiblingElement()) {
        // The expected number is the number of lines accepted so far, so a skipped child does not
        // advance it. With a count of 3 and the children speech_0, speech_2, speech_1, the first
        // is taken, speech_2 is passed over while speech_1 is awaited, then speech_1 is taken: two
        // lines result.
        std::snprintf(name, sizeof(name), "speech_%d", static_cast<int>(lines.size()));
        if (std::strcmp(child->Name(), name) != 0) {
            continue;
        }
        CSpeechLine line;
        line.m_Character = CReplyReader::intAttribute(child, "char_idx");
        line.m_Side = CReplyReader::intAttribute(child, "position");
        line.m_Text = CReplyReader::textAttribute(child, "speech");
        lines.push_back(std::move(line));
    }
    // Done before the test for an empty speech, so that both outcomes release the scene.
    main->setLoading(false);

    // A speech without a line opens no window: the tutorial stays where it
    // is, with the touches back.
    if (lines.empty()) {
        return;
    }
    // Entry i of each of the three arrays describes the same line.
    std::vector<const char*> texts;
    std::vector<int> characters;
    std::vector<int> sides;
    for (const CSpeechLine& line : lines) {
        // These pointers lead into the strings held by lines. They are gathered only once that
        // vector is complete, since growing it could move the strings and leave the pointers
        // dangling.
        texts.push_back(line.m_Text.c_str());
        characters.push_back(line.m_Character);
        sides.push_back(line.m_Side);
    }
    main->setWindowMissionSpeech(static_cast<int>(lines.size()), texts.data(), characters.data(), sides.data());
}

// ---------------------------------------------------------------------------
// The nine saves

void CNetworkManager::handleMissionSave(CHttpResponse* response, int track)
{
    // Only the success of the reply matters here; nothing in its body is read. On failure no
    // tutorial step runs.
    if (!getReply(response)) {
        return;
    }
    CGameMain* main = currentMain();
    if (!main) {
        return;
    }
    // The counter is taken from the user info when the reply arrives, not from the reply or from
    // the tidx that was sent. Whoever requests a save must therefore have the track's counter up
    // to date by then.
    CTutorial::run(main, CTutorial::getSaveReply(track, CTutorial::getCounter(*main->m_UserInfo, track)));
}

void CNetworkManager::RequestMissionSave(int tidx)
{
    // The handler alone decides which track moves on, because no track is read from the reply.
    // Each save's mode and callback must therefore stay paired: mode 8 with this callback would
    // continue the main track after a combination save.
    sendMissionRequest(1, formatText("&tidx=%d", tidx), &CNetworkManager::CallbackMissionSave);
}

void CNetworkManager::CallbackMissionSave(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleMissionSave(response, CTutorial::TrackMain);
}

void CNetworkManager::RequestMissionCombinationSave(int tidx)
{
    sendMissionRequest(8, formatText("&tidx=%d", tidx), &CNetworkManager::CallbackMissionCombinationSave);
}

void CNetworkManager::CallbackMissionCombinationSave(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleMissionSave(response, CTutorial::TrackCombination);
}

void CNetworkManager::RequestMissionClanSave(int tidx)
{
    sendMissionRequest(9, formatText("&tidx=%d", tidx), &CNetworkManager::CallbackMissionClanSave);
}

void CNetworkManager::CallbackMissionClanSave(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleMissionSave(response, CTutorial::TrackClan);
}

void CNetworkManager::RequestMissionBossSave(int tidx)
{
    // The save modes are not consecutive: 10 lies between the clan and boss saves and belongs to
    // the item grant.
    sendMissionRequest(11, formatText("&tidx=%d", tidx), &CNetworkManager::CallbackMissionBossSave);
}

void CNetworkManager::CallbackMissionBossSave(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleMissionSave(response, CTutorial::TrackBoss);
}

void CNetworkManager::RequestMissionBuildSave(int tidx)
{
    sendMissionRequest(12, formatText("&tidx=%d", tidx), &CNetworkManager::CallbackMissionBuildSave);
}

void CNetworkManager::CallbackMissionBuildSave(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleMissionSave(response, CTutorial::TrackBuilding);
}

void CNetworkManager::RequestMissionMonsterBuySave(int tidx)
{
    sendMissionRequest(13, formatText("&tidx=%d", tidx), &CNetworkManager::CallbackMissionMonsterBuySave);
}

void CNetworkManager::CallbackMissionMonsterBuySave(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleMissionSave(response, CTutorial::TrackMonsterBuy);
}

void CNetworkManager::RequestMissionBattleSave(int tidx)
{
    sendMissionRequest(14, formatText("&tidx=%d", tidx), &CNetworkManager::CallbackMissionBattleSave);
}

void CNetworkManager::CallbackMissionBattleSave(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleMissionSave(response, CTutorial::TrackBattle);
}

void CNetworkManager::RequestMissionRandomBallSave(int tidx)
{
    sendMissionRequest(15, formatText("&tidx=%d", tidx), &CNetworkManager::CallbackMissionRandomBallSave);
}

void CNetworkManager::CallbackMissionRandomBallSave(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleMissionSave(response, CTutorial::TrackRandomBall);
}

void CNetworkManager::RequestMissionBankSave(int tidx)
{
    sendMissionRequest(16, formatText("&tidx=%d", tidx), &CNetworkManager::CallbackMissionBankSave);
}

void CNetworkManager::CallbackMissionBankSave(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleMissionSave(response, CTutorial::TrackBank);
}

// ---------------------------------------------------------------------------
// Roulette (modes 2 and 3)

void CNetworkManager::RequestMissionGetUniqueRoulette()
{
    sendMissionRequest(2, std::string(), &CNetworkManager::CallbackMissionGetUniqueRoulette);
}

void CNetworkManager::CallbackMissionGetUniqueRoulette(CHttpClient* /*client*/, CHttpResponse* response)
{
    // Kept in a named variable, unlike in the saves, so that the document outlives the window call
    // that uses its texts.
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    tinyxml2::XMLElement* root = reply.m_Root;
    CGameMain* main = currentMain();
    if (!main) {
        return;
    }
    CServerTexts texts;
    texts.read(root, 10);
    // Lifted before looking for the monster, so a reply that offers none still leaves the scene
    // usable.
    main->setLoading(false);
    // Without an offered monster no window opens.
    const tinyxml2::XMLElement* unique = CReplyReader::firstChild(root, "unique_monster");
    if (unique) {
        // The arguments are matched by position and neighbours often share a type, so swapping
        // two, such as attack and defense, would still compile.
        main->setWindowMissionUniqueRoulette(
            texts, CReplyReader::intAttribute(unique, "db_idx"), CReplyReader::intAttribute(unique, "midx"),
            CReplyReader::textAttribute(unique, "name"), CReplyReader::textAttribute(unique, "comment"),
            CReplyReader::textAttribute(unique, "name_add_0"), CReplyReader::textAttribute(unique, "name_add_1"),
            CReplyReader::intAttribute(unique, "attack"), CReplyReader::intAttribute(unique, "defense"),
            CReplyReader::intAttribute(unique, "skill_0"), CReplyReader::intAttribute(unique, "skill_1"),
            CReplyReader::textAttribute(unique, "skill_name_short"),
            CReplyReader::textAttribute(unique, "skill_name_long"));
    }
}

void CNetworkManager::RequestMissionSaveUnique(int didx)
{
    sendMissionRequest(3, formatText("&didx=%d", didx), &CNetworkManager::CallbackMissionSaveUnique);
}

void CNetworkManager::CallbackMissionSaveUnique(CHttpClient* /*client*/, CHttpResponse* response)
{
    if (!getReply(response)) {
        return;
    }
    CGameMain* main = currentMain();
    if (!main) {
        return;
    }
    // The counter is set before the save goes out because handleMissionSave reads it again to
    // choose the next step. The save's reply, not this one, continues the tutorial.
    main->m_UserInfo->mission_idx = 3;
    RequestMissionSave(3);
}

// ---------------------------------------------------------------------------
// Nickname (modes 4 and 5)

void CNetworkManager::RequestMissionNickname()
{
    sendMissionRequest(4, std::string(), &CNetworkManager::CallbackMissionNickname);
}

void CNetworkManager::CallbackMissionNickname(CHttpClient* /*client*/, CHttpResponse* response)
{
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    tinyxml2::XMLElement* root = reply.m_Root;
    CGameMain* main = currentMain();
    if (!main) {
        return;
    }
    CServerTexts texts;
    texts.read(root, 10);
    main->setLoading(false);
    // Opens for every reply that passes the check; no particular element is required, in contrast
    // to the roulette.
    main->setWindowMissionSetNick(texts);
}

void CNetworkManager::RequestMissionSaveNickname(const char* nickname)
{
    // The name is kept because the callback shows it from here, not from the reply. Clearing the
    // buffer first leaves no tail of a longer earlier name.
    std::memset(m_PendingNickname, 0, sizeof(m_PendingNickname));
    CReplyReader::copyText(m_PendingNickname, sizeof(m_PendingNickname), nickname);
    // Encodes the buffer rather than the argument, so the server gets the same name that is shown
    // later, even if it had to be cut to fit.
    char* encoded = CUtility::URLEncoder(m_PendingNickname);
    // Copies the encoded text before it is freed. If encoding yields null, an empty nick is sent,
    // and freeing null does nothing.
    const std::string rest = std::string("&nick=") + (encoded ? encoded : "");
    free(encoded);
    sendMissionRequest(5, rest, &CNetworkManager::CallbackMissionSaveNickname);
}

void CNetworkManager::CallbackMissionSaveNickname(CHttpClient* /*client*/, CHttpResponse* response)
{
    // A refused name comes back with code 0x6001: the error box's OK asks
    // for the nickname window again.
    if (!getReply(response)) {
        return;
    }
    CGameMain* main = currentMain();
    if (!main) {
        return;
    }
    CUserInfo* info = main->m_UserInfo;
    std::memset(info->name, 0, sizeof(info->name));
    // The pending buffer must still hold the name that was sent with this request.
    info->setName(m_PendingNickname);
    main->updateFrameUserInfo();
    // As with the roulette, the counter moves first and the save follows, here with step 4.
    info->mission_idx = 4;
    RequestMissionSave(4);
}

// ---------------------------------------------------------------------------
// Grants (modes 6, 7 and 10)

void CNetworkManager::RequestMissionSaveGoldGem(long long gold, long long gem)
{
    sendMissionRequest(6, formatText("&gold=%lld&gem=%lld", gold, gem), &CNetworkManager::CallbackMissionSaveGoldGem);
}

void CNetworkManager::CallbackMissionSaveGoldGem(CHttpClient* /*client*/, CHttpResponse* response)
{
    CReply reply = getReply(response);
    if (!reply) {
        return;
    }
    tinyxml2::XMLElement* root = reply.m_Root;
    CGameMain* main = currentMain();
    if (!main) {
        return;
    }
    // The server's new totals; a value the reply leaves out stays as it was.
    CUserInfo* info = main->m_UserInfo;
    const tinyxml2::XMLElement* result = CReplyReader::firstChild(root, "result");
    // Testing for the attribute separates a real zero from a missing value. A result with
    // gold="1500" and no gem sets gold to 1500 and leaves gem alone.
    if (result && result->Attribute("gold")) {
        info->gold = CReplyReader::int64Attribute(result, "gold");
    }
    if (result && result->Attribute("gem")) {
        info->gem = CReplyReader::intAttribute(result, "gem");
    }
    main->updateFrameUserInfo();
    // The next step depends on the kind of grant and the last speech, not on the amounts granted.
    CTutorial::run(main, CTutorial::getGrantReply(CTutorial::EGrant::GoldGem, main->m_MissionSpeechIndex));
}

void CNetworkManager::RequestMissionSaveMonster(int midx, int mcnt)
{
    sendMissionRequest(7, formatText("&midx=%d&mcnt=%d", midx, mcnt), &CNetworkManager::CallbackMissionSaveMonster);
}

void CNetworkManager::CallbackMissionSaveMonster(CHttpClient* /*client*/, CHttpResponse* response)
{
    // The reply serves only as a confirmation: no monster data is read from it and the user info
    // is not changed here.
    if (!getReply(response)) {
        return;
    }
    if (CGameMain* main = currentMain()) {
        CTutorial::run(main, CTutorial::getGrantReply(CTutorial::EGrant::Monster, main->m_MissionSpeechIndex));
    }
}

void CNetworkManager::RequestMissionSaveItem(int iidx, int icnt)
{
    sendMissionRequest(10, formatText("&iidx=%d&icnt=%d", iidx, icnt), &CNetworkManager::CallbackMissionSaveItem);
}

void CNetworkManager::CallbackMissionSaveItem(CHttpClient* /*client*/, CHttpResponse* response)
{
    if (!getReply(response)) {
        return;
    }
    if (CGameMain* main = currentMain()) {
        // Follows the same path as the monster grant; only the grant kind passed to CTutorial
        // differs.
        CTutorial::run(main, CTutorial::getGrantReply(CTutorial::EGrant::Item, main->m_MissionSpeechIndex));
    }
}
