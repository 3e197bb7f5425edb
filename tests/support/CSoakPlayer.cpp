/*
 * Plays the game through the driver, round after round, against scripted server replies, and
 * compares the process's resident memory after a warm-up with that at the end. The run boots,
 * attaches the sample world, scripts the replies and logs in; warm-up rounds and one language
 * change precede the first reading, and further rounds then run until the virtual time is up. The
 * steps share one figures record, which gathers the counts and the text of a failure. A round
 * succeeds only when it ends on the main scene, and the first failed one ends the run.
 */
#include "support/CSoakPlayer.h"

#include "app/CGameApp.h"
#include "app/CGameLoading.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "settings/CGameSettingOption.h"
#include "activity/CActivityStandIn.h"
#include "platform/audio/CAudioEngine.h"
#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/base/CLog.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScene.h"
#include "platform/ui/CTouchGroup.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace vctest {

namespace {

const char* const kBattlePath = "/battle.php";
const char* const kQuestPath = "/quest_dev.php";
const char* const kNewsPath = "/news.php";

// Gives the same element as CReplyBuilder::texts with its default prefix: a count of 2 makes
// `<text item0="t0" item1="t1"/>`.
std::string texts(int count)
{
    std::string text = "<text";
    for (int i = 0; i < count; ++i) {
        text += " item" + std::to_string(i) + "=\"t" + std::to_string(i) + "\"";
    }
    return text + "/>";
}

// The filters are plain substrings, so "mode=1" also matches a query with "mode=10". Among
// filtered replies for a path the latest set wins, so a narrower filter has to be set after the
// wider one.
void scriptReplies(CLoopbackServer& server)
{
    server.setReply(kBattlePath, "mode=0",
                    CLoopbackReply::ok("<user_count>2</user_count>" + texts(40) +
                                       "<user id=\"0\" uidx=\"5\" name=\"Ann\" level=\"3\" honor=\"10\""
                                       " delegate_midx=\"1\"/><user id=\"1\" uidx=\"6\" name=\"Bob\" level=\"4\""
                                       " honor=\"12\" delegate_midx=\"2\"/>"));
    // Target 5 is Ann's uidx from the list above and the number that round() attacks; monster 11
    // is likewise named both in the result and in its own element.
    server.setReply(kBattlePath, "mode=1",
                    CLoopbackReply::ok(texts(40) +
                                       "<battle_result user_is_win=\"1\" client_target_idx=\"5\""
                                       " db_target_name=\"Ann\" gold_user_add=\"100\" user_exp_add=\"5\""
                                       " db_user_monster_unique_count=\"1\" user_att_monster_type_count=\"1\""
                                       " u_s_idx_0=\"11\" u_s_midx_0=\"1\" userinfo_user_gold=\"1100\"/>"
                                       "<monster_unique_user id=\"0\" idx=\"11\" midx=\"1\" attack_grade=\"2\"/>"
                                       "<monster_normal_user midx=\"3\" count=\"4\" grade=\"1\"/>"));
    server.setReply(kQuestPath, "mode=0",
                    CLoopbackReply::ok("<quest_count>2</quest_count><area index=\"0\" count=\"1\""
                                       " area_name_0=\"Area 0\" area_rank_0=\"0\"/>" + texts(60) +
                                       "<quest id=\"0\" idx=\"10\" area_idx=\"0\" title_idx=\"0\""
                                       " title_name=\"Stage 0\" request_energy=\"3\" request_level=\"1\"/>"
                                       "<quest id=\"1\" idx=\"11\" area_idx=\"0\" title_idx=\"1\""
                                       " title_name=\"Stage 1\"/>"));
    // The news poll carries the idle message; it logs out only a player away
    // for more than five minutes.
    server.setReply(kNewsPath, "mode=0",
                    CLoopbackReply::ok("<news_count>0</news_count>"
                                       "<longtime_idle_message>You were away too long</longtime_idle_message>"));
}

// The test for a usable main scene, also handed to stepUntil as its condition. An instance with
// m_isLeaving set does not count, so a wait is not met by a scene on its way out.
bool isMain()
{
    CGameApp* app = CGameApp::getInstance();
    return app && app->m_GameScene == CGameApp::kSceneMain && CGameMain::getInstance() &&
           !CGameMain::getInstance()->m_isLeaving;
}

} // namespace

long CSoakPlayer::residentKb()
{
    // Freed memory handed back first, so that the figure is what is held.
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    // The first two fields of statm are the total and the resident size, in pages; the first is
    // read only to get past it. If the file cannot be read, the result is 0.
    statm >> pages >> resident;
    // Pages to kilobytes: with 4096-byte pages, 5000 pages are 5000 * 4 = 20000.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool CSoakPlayer::login()
{
    CDirector::getInstance()->replaceScene(CGameLoading::scene());
    if (!m_Driver.stepUntil(isMain, 3000)) {
        return false;
    }
    // Past the splash and the attendance reply.
    m_Driver.stepSeconds(3);
    m_Driver.settle();
    // Asked again, because the replies handled since the first check may have moved the game off
    // the main scene.
    return isMain();
}

// A name that cannot be tapped is passed over without an error; only the lower m_Taps shows it.
void CSoakPlayer::tapIfShown(const char* name, double seconds, CSoakFigures* figures)
{
    if (m_Driver.tap(name)) {
        ++figures->m_Taps;
        m_Driver.settle();
        m_Driver.stepSeconds(seconds);
    }
}

// Numbers run on from the warm-up into the measured rounds, as the idle logout is chosen by them.
// False when there is no main scene at the start or the round does not end on one.
bool CSoakPlayer::round(int number, int idleEvery, CSoakFigures* figures)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return false;
    }
    // The harness's own records would grow with the run: they go, so that
    // what is measured is the module's.
    m_Driver.clearRecords();
    CLog::clear();
    CAudioEngine::getInstance()->clearCalls();
    if (CActivityStandIn* activity = CActivityStandIn::getInstance(); activity->isReady()) {
        activity->clearCalls();
    }
    // The bars and their screens.
    tapIfShown("battle_button", 1, figures);
    tapIfShown("quest_button", 1, figures);
    tapIfShown("monster_button", 1, figures);
    tapIfShown("home_button", 1, figures);
    // The status bar's popups, closed with the back key.
    for (const char* popup : {"bt_jewel", "bt_lv", "bt_tropy", "bt_health", "bt_energy", "bt_stamina"}) {
        // The back key is pressed only after a successful tap; without a popup to close it would
        // go to the screen beneath.
        if (m_Driver.tap(popup)) {
            ++figures->m_Taps;
            m_Driver.settle();
            m_Driver.stepSeconds(1);
            m_Driver.back();
            m_Driver.stepSeconds(0.5);
        }
    }
    // A player battle: the list, the attack, the show and the result.
    tapIfShown("battle_button", 1, figures);
    if (CNetworkManager* network = m_Driver.app()->m_NetworkManager) {
        // Asked of the network manager directly rather than by touching the list; 5 is the
        // scripted target.
        network->RequestBattleUserAttack(5, 0, 0);
        m_Driver.settle();
        m_Driver.stepSeconds(20);
        m_Driver.settle();
        // Only a fight whose result object exists by now is counted. A missing one does not fail
        // the round, so m_Fights can fall behind m_Rounds.
        if (main->m_GameBattleUserResult) {
            ++figures->m_Fights;
        }
    }
    tapIfShown("home_button", 1, figures);
    // Away and back.
    m_Driver.background();
    m_Driver.foreground(5);
    m_Driver.stepSeconds(2);
    m_Driver.settle();
    ++figures->m_Rounds;

    // Picks the last round of each group: with idleEvery 3, rounds 2, 5 and 8. Zero or less means
    // no idle logouts.
    if (idleEvery > 0 && number % idleEvery == idleEvery - 1) {
        return idleLogoutAndBack(figures);
    }
    return isMain();
}

// Waits for the idle box, presses its OK and follows the game through loading back to the main
// scene. The main pointer is not used after that press, since a new login follows; isMain fetches
// the instance afresh.
bool CSoakPlayer::idleLogoutAndBack(CSoakFigures* figures)
{
    CGameMain* main = CGameMain::getInstance();
    // More than five minutes without a touch: a news poll brings the logout.
    if (!m_Driver.stepUntil([main] { return main->m_isIdleLogout && main->isErrorMessageOpen(); }, 30 * 60 * 12)) {
        figures->m_Error = "no idle logout";
        return false;
    }
    // The first child of the box's menu is taken as its OK. A missing box, menu or button ends in
    // the same error.
    CNode* menu = main->m_ErrorBox ? main->m_ErrorBox->getChildByTag(CGameMain::kErrorBoxMenuTag) : nullptr;
    if (!menu || menu->getChildren().empty() || !m_Driver.tapNode(menu->getChildren().front())) {
        figures->m_Error = "no OK in the idle box";
        return false;
    }
    // Its OK goes to the loading scene, which logs in again.
    if (!m_Driver.stepUntil([] { return CGameLoading::getInstance() != nullptr; }, 600) ||
        !m_Driver.stepUntil(isMain, 3000)) {
        figures->m_Error = "no re-login";
        return false;
    }
    m_Driver.stepSeconds(3);
    m_Driver.settle();
    ++figures->m_Relogins;
    return isMain();
}

// Works through the settings screen, the window of languages and the confirmation, and then waits
// for the new login. Each stage has its own error text, so a failed run tells how far it got.
bool CSoakPlayer::changeLanguageAndBack(CSoakFigures* figures)
{
    CGameMain* main = CGameMain::getInstance();
    // The daily bonus of the last login may still be open: the back key
    // closes it.
    if (main && main->getRunPosition() != CRunPosition::kHome) {
        m_Driver.back();
        m_Driver.stepSeconds(1);
    }
    if (!main || !m_Driver.tap("button_setting")) {
        figures->m_Error = "no settings button";
        return false;
    }
    m_Driver.settle();
    m_Driver.stepSeconds(1);
    // The current language's button opens the window of languages; French,
    // then its confirmation.
    if (!m_Driver.tap("button_eng")) {
        figures->m_Error = std::string("no language button; settings screen ") +
                           (main->m_GameSettingOption ? "shown" : "not shown") + ", requests " +
                           std::to_string(m_Driver.queries("/setting.php").size());
        return false;
    }
    m_Driver.stepSeconds(0.5);
    // A cast of null gives null, so an absent window and a child of another type both end in the
    // error below.
    CTouchGroup* languages = dynamic_cast<CTouchGroup*>(main->getChildByTag(CGameSettingOption::kLanguageWindowTag));
    CWidget* french = languages ? languages->getWidgetByName("button_fra") : nullptr;
    if (!french || !m_Driver.tapNode(french)) {
        figures->m_Error = "no language window";
        return false;
    }
    m_Driver.stepSeconds(0.5);
    CTouchGroup* confirm = dynamic_cast<CTouchGroup*>(main->getChildByTag(CGameSettingOption::kConfirmWindowTag));
    CWidget* yes = confirm ? confirm->getWidgetByName("button_cfm") : nullptr;
    if (!yes || !m_Driver.tapNode(yes)) {
        figures->m_Error = "no language confirmation";
        return false;
    }
    // The loading scene must be seen before the main one is awaited: the old main scene could
    // still satisfy isMain right after the tap and end the wait too early.
    if (!m_Driver.stepUntil([] { return CGameLoading::getInstance() != nullptr; }, 600) ||
        !m_Driver.stepUntil(isMain, 3000)) {
        figures->m_Error = "no login after the language change";
        return false;
    }
    m_Driver.stepSeconds(3);
    m_Driver.settle();
    ++figures->m_LanguageChanges;
    return isMain();
}

bool CSoakPlayer::play(double minutes, int idleEvery, CSoakFigures* figures)
{
    *figures = CSoakFigures();
    CDriverOptions options;
    options.m_isJvm = true;
    if (!m_Driver.boot(options)) {
        figures->m_Error = "no boot";
        return false;
    }
    if (!m_World.init(std::string(VC_TEST_FIXTURES) + "/world")) {
        figures->m_Error = "no sample world";
        return false;
    }
    m_World.attach(&m_Driver.server());
    // Scripted after the world is attached, so that these replies win over any filtered standing
    // ones set earlier for the same path, and before the login, so that they are ready for its
    // requests.
    scriptReplies(m_Driver.server());
    // Taken before the login, so the login, the warm-up and the language change all use up part of
    // the requested minutes.
    const int64_t start = CClock::now();
    if (!login()) {
        figures->m_Error = "no login";
        return false;
    }

    // The warm-up: the rounds up to the first idle logout and re-login (or
    // one round without them), so that every cache (layouts, fonts, the
    // loading scene's pictures) has been filled once.
    const int warmRounds = idleEvery > 0 ? idleEvery : 1;
    // With idleEvery 3 these are rounds 0 to 2, and round 2 brings the idle logout.
    for (int number = 0; number < warmRounds; ++number) {
        if (!round(number, idleEvery, figures)) {
            figures->m_Error = "warm-up round " + std::to_string(number);
            return false;
        }
    }
    // Done before the first reading, so that memory kept by the language change counts as warm-up
    // and not as growth.
    if (!changeLanguageAndBack(figures)) {
        return false;
    }
    // Drained before both readings, so that objects merely awaiting release do not blur the
    // comparison.
    CAutoreleasePool::getInstance()->drain();
    figures->m_WarmRssKb = residentKb();

    // The time is checked between rounds only, so one under way is finished: 0.5 minutes gives a
    // limit of 30, which the last round may overrun. When the warm-up has used up the time, no
    // measured round runs.
    for (int number = warmRounds; CClock::now() - start < static_cast<int64_t>(minutes * 60); ++number) {
        if (!round(number, idleEvery, figures)) {
            // A failed idle logout has already put its own text here, which says more than the
            // round's number.
            if (figures->m_Error.empty()) {
                figures->m_Error = "round " + std::to_string(number) + " left the main scene";
            }
            return false;
        }
    }
    CAutoreleasePool::getInstance()->drain();
    figures->m_EndRssKb = residentKb();
    figures->m_VirtualSeconds = static_cast<double>(CClock::now() - start);
    m_Driver.shutdown();
    return true;
}

} // namespace vctest
