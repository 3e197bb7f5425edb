// The server link as the player's session drives it: the login at the gate,
// the status request at the game server, the common reply check and the
// requests of the later screens, all against loopback servers that decipher
// with their own codec.
#include "app/CGameApp.h"
#include "support/CReplyBuilder.h"
#include "app/CGameLoading.h"
#include "platform/base/CClock.h"
#include "main/CGameMain.h"
#include "platform/net/CHttpClient.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "support/CLoopbackServer.h"
#include "support/CTestSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The login reply hands out this number and the later queries must carry it back, which is why the
// expected queries contain uid=4242.
constexpr int kUid = 4242;
// The two paths belong to different servers: this one is asked at the gate, the status path at the
// game server named in the gate's reply.
const std::string kGatePath = "/index_public.php";
const std::string kStatusPath = "/user_ability_value_dev.php";

// The player status reply of a player in the middle of the tutorial.
std::string fullStatusPayload()
{
    // Several values are chosen to test the reader: gold does not fit in 32 bits, a third monster
    // has an id beyond the four slots, the first of two bosses is all zero, and the weather is 4.
    // The texts are numbered so that a shifted index would show.
    return "<entry name=\"Ilse\" hp=\"80\" hp_max=\"120\" energy=\"9\" energy_max=\"20\" power=\"3\" power_max=\"5\""
           " level=\"7\" experience=\"700\" exp_prev_level=\"600\" exp_next_level=\"900\" honor=\"510\""
           " gold=\"9876543210\" gem=\"31\" gold_add=\"50\" hp_add=\"1\" energy_add=\"1\" power_add=\"1\""
           " gold_add_seconds=\"600\" hp_add_seconds=\"60\" energy_add_seconds=\"180\" power_add_seconds=\"600\""
           " gold_add_timer=\"100\" hp_add_timer=\"59\" energy_add_timer=\"179\" power_add_timer=\"5\""
           " stat_point=\"2\" stat_hp=\"10\" stat_energy=\"11\" stat_power=\"12\" stat_attack=\"13\" stat_defense=\"14\""
           " vip_grade=\"1\" guild_idx=\"0\" mission_idx=\"3\" mission_building_idx=\"1\" mission_monsterbuy_idx=\"2\""
           " mission_battle_idx=\"0\" mission_randomball_idx=\"1\" mission_boss_idx=\"0\" mission_combination_idx=\"4\""
           " mission_bank_idx=\"1\" mission_clan_idx=\"2\" battle_lose_count=\"1\" item_remove_ad=\"0\""
           " push_damage=\"1\" push_reward=\"0\" push_clan_event=\"1\" push_boss_summon=\"0\" push_friend_support=\"1\""
           " push_dummy0=\"0\" push_dummy1=\"1\" push_dummy2=\"0\" push_dummy3=\"1\"/>"
           "<monster_unique_count>2</monster_unique_count>"
           "<monster_unique id=\"1\" idx=\"501\" midx=\"21\"/><monster_unique id=\"2\" idx=\"502\" midx=\"22\"/>"
           "<monster_unique id=\"5\" idx=\"505\" midx=\"25\"/>"
           "<boss idx=\"0\" midx=\"0\"/><boss idx=\"77\" midx=\"130\"/>" +
           vctest::CReplyBuilder::texts(CUserInfo::kTextCount, "text ") +
           "<vip_table id=\"0\" grade=\"1\" point=\"10\" bonus_hp=\"5\" bonus_energy=\"5\" bonus_power=\"1\""
           " bonus_battle_gold=\"3\" bonus_randomball_time=\"1\"/>"
           "<vip_table id=\"1\" grade=\"2\" point=\"30\" bonus_hp=\"10\" bonus_energy=\"10\" bonus_power=\"2\""
           " bonus_battle_gold=\"5\" bonus_randomball_time=\"2\"/>"
           "<game_environment theme=\"1\" weather=\"4\" wind=\"2\"/>"
           "<environment environment_quick_charge_price_hp=\"5\" environment_quick_charge_price_energy=\"6\""
           " environment_quick_charge_price_power=\"7\" environment_interstitial_timer=\"10\""
           " environment_global_show_iad=\"1\"/>";
}

// Runs the real manager against two local servers. The gate answers the login, and its reply names
// the second server, which answers everything after it. Tests either go through the loading scene
// with login, or skip the gate with loggedIn and use makeMain for the screen that receives
// replies.
class CNetworkManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDirector::getInstance()->reset();
        // Some tests stop the clock at a fixed time, so each begins and ends on the system clock.
        CClock::setSystem();
        vctest::applyTestSettings("127.0.0.1");
        ASSERT_TRUE(m_Gate.start());
        ASSERT_TRUE(m_Game.start());

        m_App = std::make_unique<CGameApp>();
        // Language 0 is the starting point for the queries and for the error texts that the checks
        // compare with.
        m_App->m_Option.language = 0;
        strcpy(m_App->m_Latitude, "0.0");
        strcpy(m_App->m_Longitude, "0.0");
        m_App->m_GameScene = CGameApp::kSceneLoading;

        m_Manager = CNetworkManager::create();
        ASSERT_NE(m_Manager, nullptr);
        m_Manager->retain();
        // Only the gate's port is given to the manager. The game server's address stays unset
        // until a login reply or loggedIn supplies it.
        m_Manager->m_GatePort = m_Gate.getPort();
        // The loading scene reaches the manager through the application
        // object, which keeps one reference of its own.
        m_Manager->retain();
        m_App->m_NetworkManager = m_Manager;
    }

    void TearDown() override
    {
        // Replies still in flight are dropped without calling back.
        CHttpClient::destroyInstance();
        if (m_Loading) {
            m_Loading->release();
            m_Loading = nullptr;
        }
        if (m_Main) {
            m_Main->release();
            m_Main = nullptr;
        }
        if (m_Manager) {
            m_Manager->release();
        }
        CDirector::getInstance()->reset();
        m_App.reset();
        m_Gate.stop();
        m_Game.stop();
        CClock::setSystem();
    }

    // Steps frames until `done` holds or five seconds of wall time pass.
    bool pump(const std::function<bool()>& done)
    {
        // The limit is measured in wall time because the servers answer in real time, and the
        // game's own clock may be fixed. A frame is stepped before each check, so replies can be
        // delivered even if the condition already holds on entry.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            CDirector::getInstance()->stepFrame(1.0f / 30);
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // A count of zero is also true when nothing was ever sent, so tests that care whether a
    // request went out look at the server's record as well.
    bool pumpUntilDelivered()
    {
        return pump([] { return CHttpClient::getInstance()->getPendingCount() == 0; });
    }

    // The main scene as the replies of the main scene find it.
    CGameMain* makeMain()
    {
        // Call this once per test at most: a second call would overwrite the pointer without
        // releasing the first layer. The reference taken here is given back in TearDown.
        m_Main = CGameMain::create();
        m_Main->retain();
        m_Main->m_UserInfo = CUserInfo::create();
        m_App->m_GameScene = CGameApp::kSceneMain;
        return m_Main;
    }

    // What the login reply leaves once the manager logged in to the loopback
    // game server.
    void loggedIn()
    {
        // Writes the three fields that a game request needs and leaves the rest of the manager as
        // created, so no request reaches the gate.
        strcpy(m_Manager->m_Domain, "127.0.0.1");
        m_Manager->m_Port = m_Game.getPort();
        m_Manager->m_Uid = kUid;
    }

    // The game server's port goes into the reply, so the server must be running before this is
    // called. The extra text is placed inside the root element, after the usual fields.
    std::string loginReply(const std::string& extra = std::string()) const
    {
        return "<result><stats>0</stats><domain>127.0.0.1</domain><port>" + std::to_string(m_Game.getPort()) +
               "</port><message>Welcome</message><userinfo idx=\"" + std::to_string(kUid) +
               "\"/><update_url>http://127.0.0.1/update</update_url>" + extra + "</result>";
    }

    // A new loading scene (off stage, so its own timers wait) sends its
    // login; the reply reaches it.
    void login(const CLoopbackReply& reply)
    {
        // The reply has to be in place first, because creating the loading scene is what sends the
        // login. A failed assertion in this helper ends only the helper; the calling test carries
        // on.
        m_Gate.setReply(kGatePath, reply);
        startLoading();
        ASSERT_TRUE(pumpUntilDelivered());
        ASSERT_FLOAT_EQ(m_Loading->getProgress(), CGameLoading::kProgressLoginAnswered);
    }
    void startLoading()
    {
        // Drops the scene of an earlier login, so a test can log in several times with the same
        // manager and see what carries over.
        if (m_Loading) {
            m_Loading->release();
        }
        m_Loading = CGameLoading::create();
        ASSERT_NE(m_Loading, nullptr);
        m_Loading->retain();
    }
    // The login failed as the loading scene shows it: the login-failed box
    // whose OK ends the application.
    bool loginFailed() const
    {
        // All three conditions count: a box with another code is not a failed login. The text is
        // compared in language 0, so tests that use this must leave the language there.
        return m_Loading->isErrorMessageOpen() && m_Loading->getErrorMessageCode() == 0x7000 &&
               m_Loading->getErrorMessageText() == CGameLoading::getLoginFailedText(0);
    }
    // The record the status reply built, as the main scene took it over.
    const CUserInfo* handedOver() const
    {
        // Goes through the singleton because here it is the loading scene that creates the main
        // scene, not the fixture; m_Main stays null in those tests. Null means that the handover
        // has not taken place.
        CGameMain* main = CGameMain::getInstance();
        return m_Loading->m_MainScene && main ? main->m_UserInfo : nullptr;
    }

    // Receives the login only. The port it was given at start is copied into the manager during
    // SetUp.
    CLoopbackServer m_Gate;
    CLoopbackServer m_Game;
    std::unique_ptr<CGameApp> m_App;
    CNetworkManager* m_Manager = nullptr;
    // Set by makeMain alone, and null in the tests that begin at the loading scene.
    CGameMain* m_Main = nullptr;
    CGameLoading* m_Loading = nullptr;
};

// ---- Login ----------------------------------------------------------------------

TEST_F(CNetworkManagerTest, LoginSendsTheExactQueryToTheGate)
{
    // Must be set before login, since the query is built when the loading scene is created.
    m_App->m_Option.language = 4;
    login(CLoopbackReply::xml(loginReply()));

    std::vector<CLoopbackRequest> requests = m_Gate.getRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].m_Method, "POST");
    EXPECT_EQ(requests[0].m_Path, kGatePath);
    EXPECT_TRUE(requests[0].m_isDecoded);
    // Without an activity the device texts are empty; the OS is always Android.
    EXPECT_EQ(requests[0].m_Query,
              "lang=4&did=&dos=Android&dmo=&dve=&ver_major=1&ver_minor=0&ver_build=3&notification_id="
              "&latitude=0.0&longitude=0.0&market=google");
    // A good login does not trigger the status request by itself here, as the scene is off stage
    // and its steps do not run.
    EXPECT_EQ(m_Game.getRequestCount(), 0u);
}

TEST_F(CNetworkManagerTest, LoginReplyFillsTheManager)
{
    login(CLoopbackReply::xml(loginReply("<ignored>1</ignored>")));
    // Status 0 lets the player in without a box, and the unknown element added to the reply
    // disturbs nothing.
    EXPECT_FALSE(m_Loading->isErrorMessageOpen());
    EXPECT_EQ(m_Manager->m_Stats, 0);
    EXPECT_STREQ(m_Manager->m_Domain, "127.0.0.1");
    EXPECT_EQ(m_Manager->m_Port, m_Game.getPort());
    EXPECT_STREQ(m_Manager->m_Message, "Welcome");
    EXPECT_EQ(m_Manager->m_Uid, kUid);
    EXPECT_STREQ(m_Manager->m_UpdateUrl, "http://127.0.0.1/update");
}

TEST_F(CNetworkManagerTest, LoginReplyEdgeCases)
{
    // A repeated element overwrites the earlier value; a status of 404 with a
    // decodable body is used like any other.
    login(CLoopbackReply::xml("<result><stats>1</stats><stats>100</stats><port>1</port><port>8080</port></result>")
              .withStatus(404));
    // The repeated elements leave 100 and 8080. Status 100 does open a box, but with code 0x9000,
    // which is not the failed login of 0x7000.
    EXPECT_FALSE(loginFailed());
    EXPECT_EQ(m_Manager->m_Stats, 100);
    EXPECT_EQ(m_Manager->m_Port, 8080);
    EXPECT_EQ(m_Loading->getErrorMessageCode(), 0x9000);

    // A reply without `stats` keeps the previous value.
    login(CLoopbackReply::xml("<result><message/></result>"));
    EXPECT_FALSE(loginFailed());
    // The manager outlives the first loading scene, so the 100 is still there. An element that is
    // present but empty does overwrite: the message becomes an empty string.
    EXPECT_EQ(m_Manager->m_Stats, 100);
    EXPECT_STREQ(m_Manager->m_Message, "");
}

TEST_F(CNetworkManagerTest, LoginTextsAreBoundToTheirFields)
{
    // 5000 characters of message keep their first 3071; an address longer
    // than its 255-byte field is not kept at all (cut, it would name
    // another host), and no game request can go to a truncated host.
    std::string longMessage(5000, 'm');
    std::string longDomain(300, 'd');
    std::string longUrl = "http://127.0.0.1/" + std::string(300, 'u');
    login(CLoopbackReply::xml("<result><stats>0</stats><domain>" + longDomain + "</domain><message>" + longMessage +
                              "</message><update_url>" + longUrl + "</update_url></result>"));
    // An address that was dropped does not make the login fail by itself, as status 0 is still
    // accepted.
    EXPECT_FALSE(m_Loading->isErrorMessageOpen());
    EXPECT_EQ(std::string(m_Manager->m_Message), std::string(3071, 'm'));
    EXPECT_STREQ(m_Manager->m_Domain, "");
    EXPECT_STREQ(m_Manager->m_UpdateUrl, "");

    // A message whose last character would straddle the end is cut before it;
    // an address of exactly 255 bytes is kept.
    std::string multibyte = std::string(3070, 'a') + "\xC3\xA9" + "tail";
    std::string domain255(255, 'h');
    login(CLoopbackReply::xml("<result><message>" + multibyte + "</message><domain>" + domain255 +
                              "</domain></result>"));
    // The two-byte letter would occupy bytes 3071 and 3072, one past the limit. It is left out
    // whole, so 3070 characters remain instead of ending in half a letter.
    EXPECT_EQ(std::string(m_Manager->m_Message), std::string(3070, 'a'));
    EXPECT_EQ(std::string(m_Manager->m_Domain), domain255);
}

TEST_F(CNetworkManagerTest, LoginFailuresReachTheLoadingSceneAsFailed)
{
    // These cover the stages a reply can fail at: no transport, a body that does not decode in
    // several ways, and an HTTP error. The player sees the same box for each.
    const CLoopbackReply failures[] = {
        CLoopbackReply::failure(ELoopbackFailure::NoAnswer),
        CLoopbackReply::failure(ELoopbackFailure::GarbageBody),
        CLoopbackReply::failure(ELoopbackFailure::NoCode),
        CLoopbackReply::failure(ELoopbackFailure::NotBase64),
        CLoopbackReply::failure(ELoopbackFailure::WrongKey),
        CLoopbackReply::failure(ELoopbackFailure::Http500),
    };
    for (const CLoopbackReply& reply : failures) {
        // Removes the previous round's reply, so each login is answered by the failure under test
        // and no other.
        m_Gate.clearReplies();
        login(reply);
        EXPECT_TRUE(loginFailed()) << static_cast<int>(reply.m_Failure);
        // A failed login resets the status to -1, while a readable reply that lacks the element
        // keeps the old one.
        EXPECT_EQ(m_Manager->m_Stats, -1);
    }
}

// ---- Player status ---------------------------------------------------------------------

TEST_F(CNetworkManagerTest, LoginThenStatusBuildsTheWholeRecord)
{
    login(CLoopbackReply::xml(loginReply()));
    ASSERT_FALSE(m_Loading->isErrorMessageOpen());

    // Changed after the login, so the lang=2 checked below shows that the query takes the language
    // at the moment of sending.
    m_App->m_Option.language = 2;
    m_Game.setReply(kStatusPath, CLoopbackReply::ok(fullStatusPayload()));
    const int64_t before = CClock::now();
    // The loading scene's step once the login is answered: option word 0.
    m_Loading->callRequestUserAbilityValue(0);
    ASSERT_TRUE(pumpUntilDelivered());

    EXPECT_EQ(m_Game.lastQuery(kStatusPath), "lang=2&uid=4242");
    ASSERT_FALSE(m_Loading->isErrorMessageOpen());
    // The loading scene gives the record to the main scene once the status is accepted. Asserting
    // here protects the dereference in the next line.
    ASSERT_NE(handedOver(), nullptr);
    const CUserInfo& info = *handedOver();
    EXPECT_STREQ(info.name, "Ilse");
    EXPECT_EQ(info.level, 7);
    EXPECT_EQ(info.gold, 9876543210LL);
    // Countdowns are stored one higher than sent: 59 becomes 60 and 5 becomes 6.
    EXPECT_EQ(info.hp_add_timer, 60);
    EXPECT_EQ(info.power_add_timer, 6);
    EXPECT_EQ(info.stat_defense, 14);
    EXPECT_EQ(info.vip_grade, 1);
    EXPECT_EQ(info.mission_idx, 3);
    EXPECT_EQ(info.mission_combination_idx, 4);
    EXPECT_EQ(info.mission_clan_idx, 2);
    EXPECT_EQ(info.mission_combination_step, 0);
    // The count comes from its own element and stays 2, though three monsters were sent. Each
    // monster goes to the slot of its id, so slots 1 and 2 are filled, 0 and 3 stay empty, and id
    // 5 has no slot.
    EXPECT_EQ(info.monster_unique_count, 2);
    EXPECT_EQ(info.monster_unique_idx[1], 501);
    EXPECT_EQ(info.monster_unique_midx[2], 22);
    EXPECT_EQ(info.monster_unique_idx[0], 0);
    EXPECT_EQ(info.monster_unique_idx[3], 0);
    // Of the two bosses sent, the one with idx 0 leaves no trace and the one with 77 is kept.
    EXPECT_EQ(info.boss_idx, 77);
    EXPECT_EQ(info.boss_midx, 130);
    for (int i = 0; i < CUserInfo::kTextCount; ++i) {
        EXPECT_EQ(std::string(info.getText(i)), "text " + std::to_string(i));
    }
    // Table rows are placed by their id, not by their grade: id 1 holds grade 2 with 30 points.
    // Row 2 was not sent and reads as 0.
    EXPECT_EQ(info.vip_table[1].point, 30);
    EXPECT_EQ(info.vip_table[1].bonus_battle_gold, 5);
    EXPECT_EQ(info.vip_table[2].point, 0);
    // Weather 4 is not accepted and becomes 0, while the wind from the same element is kept as
    // sent.
    EXPECT_EQ(info.weather, 0);
    EXPECT_EQ(info.wind, 2);
    EXPECT_EQ(info.environment_quick_charge_price_power, 7);
    EXPECT_EQ(info.environment_interstitial_timer, 10);
    EXPECT_EQ(info.environment_global_show_iad, 1);
    // The clock runs during this test, so only a lower bound is possible. The manager's load time
    // must be the very same stamp, not a second reading of the clock.
    EXPECT_GE(info.interstitial_last_time, before);
    EXPECT_EQ(m_Manager->m_StatusLoadTime, info.interstitial_last_time);
    // The notification switches go to options words 10..18, in memory.
    const int32_t expected[9] = {1, 0, 1, 0, 1, 0, 1, 0, 1};
    // The words follow the order of the push attributes in the reply: push_damage=1 goes to word
    // 10, push_reward=0 to word 11, and so on to push_dummy3 in word 18. The values alternate, so
    // a shift by one would fail at each word.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(m_App->m_Option.getWord(10 + i), expected[i]) << "word " << 10 + i;
    }
}

TEST_F(CNetworkManagerTest, LoginStatusFailures)
{
    loggedIn();
    // This check is stricter than the login's and the screens'. A later error element with a code
    // spoils the reply even after one with code 0, a 404 fails although its body decodes, and an
    // entry must have a level above 0.
    struct Case {
        const char* what;
        CLoopbackReply reply;
        bool failed;
    } cases[] = {
        {"error code 0", CLoopbackReply::ok("<entry level=\"3\"/>"), false},
        {"error code 5 with an entry", CLoopbackReply::error(5, "no", "<entry level=\"3\"/>"), true},
        {"a later error with a code", CLoopbackReply::ok("<entry level=\"3\"/><error code=\"2\"/>"), true},
        {"level 0", CLoopbackReply::ok("<entry level=\"0\"/>"), true},
        {"no entry, no error", CLoopbackReply::xml("<result/>"), true},
        {"HTTP 500", CLoopbackReply::failure(ELoopbackFailure::Http500), true},
        {"no answer", CLoopbackReply::failure(ELoopbackFailure::NoAnswer), true},
        {"wrong key", CLoopbackReply::failure(ELoopbackFailure::WrongKey), true},
        {"decodable but 404", CLoopbackReply::ok("<entry level=\"3\"/>").withStatus(404), true},
    };
    for (const Case& c : cases) {
        // A new login each time, as the loading scene's box ends the
        // application on a failure.
        login(CLoopbackReply::xml(loginReply()));
        m_Game.setReply(kStatusPath, c.reply);
        // Called on the manager directly instead of through the loading scene's step, with the
        // scene still receiving the reply.
        m_Manager->RequestUserAbilityValueForLogin(0);
        ASSERT_TRUE(pumpUntilDelivered()) << c.what;
        // The progress reaches this point for good and bad replies alike: it shows that an answer
        // came, not that it was accepted.
        EXPECT_FLOAT_EQ(m_Loading->getProgress(), CGameLoading::kProgressStatusAnswered) << c.what;
        EXPECT_EQ(loginFailed(), c.failed) << c.what;
        EXPECT_EQ(handedOver() != nullptr, !c.failed) << c.what;
        // The record of a failed login is freed with it.
        EXPECT_EQ(m_Loading->m_UserInfo, nullptr) << c.what;
    }
}

TEST_F(CNetworkManagerTest, InGameStatusRepliesIgnoreTheErrorElement)
{
    loggedIn();
    CGameMain* main = makeMain();
    CUserInfo* info = main->m_UserInfo;
    // These values differ from those in the replies below, so each field shows whether it was
    // kept, replaced or reset.
    info->setName("Keep");
    info->vip_grade = 4;
    info->mission_idx = 9;
    info->mission_step = 3;

    // The variant without tutorial counters: applied despite the error code,
    // name kept when absent, counters untouched.
    m_Game.setReply(kStatusPath, CLoopbackReply::error(5, "ignored", "<entry hp=\"44\" level=\"8\" mission_idx=\"1\""
                                                                     " gold=\"123\" power_add_timer=\"9\"/>"));
    m_Manager->RequestUserAbilityValueForGameWithoutMission();
    // Status requests run in the background and do not show the loading layer, unlike the requests
    // of the screens.
    EXPECT_FALSE(main->isLoading());
    ASSERT_TRUE(pumpUntilDelivered());
    EXPECT_EQ(m_Game.lastQuery(kStatusPath), "lang=0&uid=4242");
    EXPECT_EQ(info->hp, 44);
    EXPECT_EQ(info->level, 8);
    EXPECT_EQ(info->gold, 123);
    EXPECT_EQ(info->power_add_timer, 10);
    EXPECT_STREQ(info->name, "Keep");
    // The reply did contain mission_idx 1; this kind of request ignores it, so the player's place
    // in the tutorial is not moved.
    EXPECT_EQ(info->mission_idx, 9);
    EXPECT_EQ(info->mission_step, 3);
    EXPECT_FALSE(main->isErrorMessageOpen());

    // The full variant: counters read, steps back to 0, absent name "UNKNOWN",
    // the VIP grade is never touched after login.
    m_App->m_Option.language = 5;
    m_Game.setReply(kStatusPath, CLoopbackReply::error(5, "ignored", "<entry hp=\"45\" mission_idx=\"1\""
                                                                     " vip_grade=\"9\"/>"));
    m_Manager->RequestUserAbilityValueForGame();
    ASSERT_TRUE(pumpUntilDelivered());
    EXPECT_EQ(m_Game.lastQuery(kStatusPath), "lang=5&uid=4242");
    EXPECT_EQ(info->hp, 45);
    // The same attribute as before is now taken, and taking it sets the step from 3 back to 0.
    EXPECT_EQ(info->mission_idx, 1);
    EXPECT_EQ(info->mission_step, 0);
    EXPECT_STREQ(info->name, "UNKNOWN");
    EXPECT_EQ(info->vip_grade, 4);

    // Failures and a reply without an entry leave the record as it was, silently.
    const CLoopbackReply quiet[] = {
        CLoopbackReply::xml("<result/>"),
        CLoopbackReply::failure(ELoopbackFailure::Http500),
        CLoopbackReply::failure(ELoopbackFailure::GarbageBody),
    };
    // The loading scene would end the application on such replies. In the game they change nothing
    // and open no box, and hp stays at the 45 of the last good reply.
    for (const CLoopbackReply& reply : quiet) {
        m_Game.setReply(kStatusPath, reply);
        m_Manager->RequestUserAbilityValueForGame();
        ASSERT_TRUE(pumpUntilDelivered());
        EXPECT_EQ(info->hp, 45);
        EXPECT_FALSE(main->isErrorMessageOpen());
    }
}

// ---- The common reply check --------------------------------------------------------

TEST_F(CNetworkManagerTest, ReplyCheckFailuresOpenTheErrorBox)
{
    loggedIn();
    CGameMain* main = makeMain();
    // Expected texts are built by the function under test, so the table alone would not notice a
    // change in wording. The literal comparisons at the end of the test fix it.
    auto network = [](int language, const char* detail) {
        return CNetworkManager::getNetworkErrorText(language, detail);
    };
    // Transport, HTTP and decoding failures wrap their detail in the network error text. A reply
    // without an error element shows its sentence unwrapped, and a refusal shows the server's own
    // message and code. The %s in one message must appear as it is, which shows that the text is
    // not used as a format. Code 24578 is 0x6002 in decimal.
    struct Case {
        const char* what;
        CLoopbackReply reply;
        int language;
        std::string text;
        int code;
    } cases[] = {
        {"no answer", CLoopbackReply::failure(ELoopbackFailure::NoAnswer), 0,
         network(0, "request response failed."), 0x8000},
        {"HTTP 500", CLoopbackReply::failure(ELoopbackFailure::Http500), 0, network(0, "status codes : 500"),
         0x8000},
        {"undecodable body", CLoopbackReply::failure(ELoopbackFailure::GarbageBody), 0,
         network(0, "XML Parsing Failed."), 0x8000},
        {"no code", CLoopbackReply::failure(ELoopbackFailure::NoCode), 0, network(0, "XML Parsing Failed."),
         0x8000},
        {"not Base64", CLoopbackReply::failure(ELoopbackFailure::NotBase64), 0, network(0, "XML Parsing Failed."),
         0x8000},
        {"wrong key", CLoopbackReply::failure(ELoopbackFailure::WrongKey), 0, network(0, "XML Parsing Failed."),
         0x8000},
        {"no error element", CLoopbackReply::xml("<result><entry/></result>"), 0, "can't find XML result code.",
         0x8000},
        {"server refusal", CLoopbackReply::error(0x6001, "Name taken <%s>"), 0, "Name taken <%s>", 0x6001},
        {"refusal without message", CLoopbackReply::xml("<result><error code=\"24578\"/></result>"), 0, "",
         0x6002},
        {"Portuguese", CLoopbackReply::failure(ELoopbackFailure::Http500), 10, network(10, "status codes : 500"),
         0x8000},
    };
    for (const Case& c : cases) {
        m_Game.setReply("/bank.php", c.reply);
        m_App->m_Option.language = c.language;
        m_Manager->RequestBank();
        // The loading layer is up as soon as the call returns, before an answer can arrive, and
        // every outcome in the table must take it down.
        EXPECT_TRUE(main->isLoading()) << c.what;
        ASSERT_TRUE(pumpUntilDelivered()) << c.what;
        EXPECT_FALSE(main->isLoading()) << c.what;
        ASSERT_TRUE(main->isErrorMessageOpen()) << c.what;
        EXPECT_EQ(main->getErrorMessageText(), c.text) << c.what;
        EXPECT_EQ(main->getErrorMessageCode(), c.code) << c.what;
        // Needed before the next round: while a box is open, a new error is dropped and the old
        // text would be compared.
        main->closeErrorMessage();
    }
    EXPECT_EQ(network(0, "x"), "Network Error!!\nPlease connect to the internet and try again.\n(x)");
    EXPECT_EQ(network(10, "x"), "Erro de rede.\nReconecte-se \xC3\xA0 internet e tente novamente.\n(x)");
    // A language number without a text of its own falls back to that of language 0.
    EXPECT_EQ(network(99, "x"), network(0, "x"));
}

TEST_F(CNetworkManagerTest, ReplyCheckSuccessHidesTheLoadingLayer)
{
    loggedIn();
    CGameMain* main = makeMain();
    // Only the first `error` element counts.
    m_Game.setReply("/bank.php", CLoopbackReply::xml("<result><error code=\"0\"/><error code=\"5\" message=\"no\"/>"
                                                     "</result>"));
    // The second error element carries code 5 and is ignored here, whereas the status reply at
    // login is refused for the same thing.
    m_Manager->RequestBank();
    ASSERT_TRUE(pumpUntilDelivered());
    EXPECT_FALSE(main->isLoading());
    EXPECT_FALSE(main->isErrorMessageOpen());

    // A second failure while a box is open is dropped: the first stays.
    m_Game.setReply("/bank.php", CLoopbackReply::error(7, "first"));
    m_Manager->RequestBank();
    ASSERT_TRUE(pumpUntilDelivered());
    m_Game.setReply("/bank.php", CLoopbackReply::error(8, "second"));
    m_Manager->RequestBank();
    ASSERT_TRUE(pumpUntilDelivered());
    EXPECT_EQ(main->getErrorMessageText(), "first");
    EXPECT_EQ(main->getErrorMessageCode(), 7);
    // Dropping the second box does not skip the rest of the handling: the loading layer is still
    // taken down.
    EXPECT_FALSE(main->isLoading());
}

TEST_F(CNetworkManagerTest, ReplyWithoutRootElement)
{
    loggedIn();
    CGameMain* main = makeMain();
    // A well-formed document that holds only a comment: it has content but no root element.
    m_Game.setReply("/bank.php", CLoopbackReply::xml("<!-- nothing here -->"));
    m_Manager->RequestBank();
    ASSERT_TRUE(pumpUntilDelivered());
    ASSERT_TRUE(main->isErrorMessageOpen());
    // Either the reply decoder refuses a document without elements, or the
    // check finds no root: both end in the network error with code 0x8000.
    const std::string text = main->getErrorMessageText();
    EXPECT_TRUE(text == CNetworkManager::getNetworkErrorText(0, "can't find XML root element.") ||
                text == CNetworkManager::getNetworkErrorText(0, "XML Parsing Failed."))
        << text;
    EXPECT_EQ(main->getErrorMessageCode(), 0x8000);
}

TEST_F(CNetworkManagerTest, RepliesWithoutMainSceneDoNotCrash)
{
    // No main layer is created here, so replies find no screen to report to. The three requests
    // cover a failed reply, a good one, and a path that was given no reply.
    loggedIn();
    m_Game.setReply("/bank.php", CLoopbackReply::failure(ELoopbackFailure::Http500));
    m_Game.setReply(kStatusPath, CLoopbackReply::ok("<entry hp=\"1\"/>"));
    m_Manager->RequestBank();
    m_Manager->RequestUserAbilityValueForGame();
    m_Manager->RequestNewsCheckNew();
    EXPECT_TRUE(pumpUntilDelivered());
    // The requests do go out without a main scene; only the handling of their replies has nothing
    // to act on.
    EXPECT_EQ(m_Game.getRequestCount(), 3u);
}

// ---- Requests of the later screens ---------------------------------------------------------

TEST_F(CNetworkManagerTest, ScreenRequestsSendTheirExactQueries)
{
    loggedIn();
    CGameMain* main = makeMain();
    m_App->m_Option.language = 2;
    // With the clock stopped, the activity stamp can be compared for equality below instead of
    // within a range.
    CClock::setFixed(1700000000);

    // Each case sends through a function object, so calls with different arguments share one loop.
    // In the auction search, the twelve ones fill sg2 to sg7, sa1 to sa5 and the page, and the
    // final 0 is the sort. The flags passed to the combination, reinforcement and own information
    // requests do not appear in the queries; they are kept on the manager.
    struct Case {
        const char* what;
        std::function<void(CNetworkManager*)> send;
        std::string path;
        std::string query;
    } cases[] = {
        {"normal monsters", [](CNetworkManager* n) { n->RequestMonsterNormalGetList(1); }, "/monster_dev.php",
         "lang=2&uid=4242&toptab=0&mode=0&grade=1"},
        {"combination", [](CNetworkManager* n) { n->RequestMonsterCombinationList(true); }, "/monster_dev.php",
         "lang=2&uid=4242&toptab=2&mode=0"},
        {"reinforcement", [](CNetworkManager* n) { n->RequestMonsterReinforcementList(false); }, "/monster_dev.php",
         "lang=2&uid=4242&toptab=3&mode=0"},
        {"auction search", [](CNetworkManager* n) { n->RequestAuctionSearch(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0); },
         "/auction.php",
         "lang=2&uid=4242&toptab=0&mode=0&sg2=1&sg3=1&sg4=1&sg5=1&sg6=1&sg7=1&sa1=1&sa2=1&sa3=1&sa4=1&sa5=1"
         "&page=1&sort=0"},
        {"bank", [](CNetworkManager* n) { n->RequestBank(); }, "/bank.php", "lang=2&uid=4242&mode=0"},
        {"buildings", [](CNetworkManager* n) { n->RequestBuildingList(1); }, "/building.php",
         "lang=2&uid=4242&mode=0&type=1"},
        {"own information", [](CNetworkManager* n) { n->RequestMyInformation(0, true); }, "/userinfo.php",
         "lang=2&uid=4242&mode=0&toptab=0"},
        {"mailbox", [](CNetworkManager* n) { n->RequestNewsList(0, 1); }, "/news.php",
         "lang=2&uid=4242&mode=1&tab=0&page=1"},
        {"options", [](CNetworkManager* n) { n->RequestSettingOption(); }, "/setting.php",
         "lang=2&uid=4242&toptab=0&mode=0"},
        {"ranking", [](CNetworkManager* n) { n->RequestRanking(); }, "/ranking.php", "lang=2&uid=4242&mode=0"},
    };
    for (const Case& c : cases) {
        m_Game.setReply(c.path, CLoopbackReply::ok());
        // Several cases share a path and a server, so the record is emptied to make the single
        // request found below belong to this case.
        m_Game.clearRequests();
        // Zero differs from the fixed time, so an activity time equal to now proves that this
        // request stamped it.
        main->m_LastActivityTime = 0;
        c.send(m_Manager);
        // Loading layer on and the activity stamped before the reply.
        EXPECT_TRUE(main->isLoading()) << c.what;
        EXPECT_EQ(main->m_LastActivityTime, CClock::now()) << c.what;
        // First the request has to arrive, then frames are stepped until the loading layer goes,
        // which is the sign that the reply was handled.
        ASSERT_TRUE(m_Game.waitForRequests(1, 5000)) << c.what;
        ASSERT_TRUE(pump([main] { return !main->isLoading(); })) << c.what;
        std::vector<CLoopbackRequest> requests = m_Game.getRequests();
        ASSERT_EQ(requests.size(), 1u) << c.what;
        EXPECT_EQ(requests[0].m_Method, "POST") << c.what;
        EXPECT_EQ(requests[0].m_Path, c.path) << c.what;
        EXPECT_EQ(requests[0].m_Query, c.query) << c.what;
        EXPECT_FALSE(main->isErrorMessageOpen()) << c.what;
    }
}

TEST_F(CNetworkManagerTest, ScreenRequestsKeepTheirSideState)
{
    loggedIn();
    CGameMain* main = makeMain();
    m_Game.setReply("/shop.php", CLoopbackReply::ok());
    m_Game.setReply("/monster_dev.php", CLoopbackReply::ok());
    m_Game.setReply("/userinfo.php", CLoopbackReply::ok());

    // These fields are set by the call itself, so they are read at once without stepping a frame.
    m_Manager->RequestShopItem(1, true, 133);
    EXPECT_TRUE(main->m_isShopListRefresh);
    EXPECT_EQ(m_Manager->m_ShopFocusItem, 133);
    m_Manager->RequestShopGem(false);
    EXPECT_FALSE(main->m_isShopListRefresh);
    m_Manager->RequestMonsterCombinationList(true);
    EXPECT_TRUE(m_Manager->m_isKeepScroll);
    m_Manager->RequestMonsterReinforcementList(false);
    EXPECT_FALSE(m_Manager->m_isKeepScroll);
    // Sets the flag again after the reinforcement list cleared it: the three requests share one
    // field, and the latest call decides.
    m_Manager->RequestMyInformation(2, true);
    EXPECT_TRUE(m_Manager->m_isKeepScroll);

    // The gem purchase's reply ends the purchase's wait, whatever it says.
    m_App->m_isPurchasing = true;
    m_Game.setReply("/shop.php", CLoopbackReply::error(3, "refused"));
    // The reply refuses the purchase with code 3. The waiting flag must still be cleared, or the
    // application would go on treating a purchase as under way, and the refusal is shown as usual.
    m_Manager->RequestShopGemBuy(1, "", "");
    ASSERT_TRUE(pumpUntilDelivered());
    EXPECT_FALSE(m_App->m_isPurchasing);
    EXPECT_EQ(main->getErrorMessageCode(), 3);
}

TEST_F(CNetworkManagerTest, MailboxPollIsSilentAndUnstamped)
{
    loggedIn();
    CGameMain* main = makeMain();
    CClock::setFixed(1700000000);
    const int64_t now = CClock::now();

    // Failures are silent: no box, no loading layer.
    m_Game.setReply("/news.php", CLoopbackReply::failure(ELoopbackFailure::Http500));
    // A value other than now, so that the check after the request can see that the poll left it
    // alone. If the poll counted as activity, the player would never be found idle.
    main->m_LastActivityTime = now - 10;
    m_Manager->RequestNewsCheckNew();
    EXPECT_FALSE(main->isLoading());
    EXPECT_EQ(main->m_LastActivityTime, now - 10);
    ASSERT_TRUE(pumpUntilDelivered());
    EXPECT_EQ(m_Game.lastQuery("/news.php"), "lang=0&uid=4242&mode=0");
    EXPECT_FALSE(main->isErrorMessageOpen());

    // A recent touch: the idle message is not shown.
    m_Game.setReply("/news.php", CLoopbackReply::ok("<longtime_idle_message>Away too long</longtime_idle_message>"));
    // 100 seconds is well under the five-minute limit, so the message in the reply is ignored
    // although the server sent it.
    main->m_LastActivityTime = CClock::now() - 100;
    m_Manager->RequestNewsCheckNew();
    ASSERT_TRUE(pumpUntilDelivered());
    EXPECT_FALSE(main->isErrorMessageOpen());
    EXPECT_FALSE(main->m_isIdleLogout);

    // Away for more than five minutes: the idle logout box, code 0x8000.
    main->m_LastActivityTime = CClock::now() - 1000;
    // The same reply is still set on the server; only the 1000 seconds since the last activity
    // make the difference.
    m_Manager->RequestNewsCheckNew();
    ASSERT_TRUE(pumpUntilDelivered());
    ASSERT_TRUE(main->isErrorMessageOpen());
    EXPECT_EQ(main->getErrorMessageText(), "Away too long");
    EXPECT_EQ(main->getErrorMessageCode(), 0x8000);
    // The box has the same code as a network error, so this flag is what tells an idle logout
    // apart.
    EXPECT_TRUE(main->m_isIdleLogout);
}

TEST_F(CNetworkManagerTest, GameRequestsBeforeAnyLoginFailCleanly)
{
    // No login reply yet: no host, port 0. The request fails as any transport
    // failure does.
    CGameMain* main = makeMain();
    m_Manager->RequestRanking();
    ASSERT_TRUE(pumpUntilDelivered());
    // The loading layer must go even when no connection could be tried, or the screen would stay
    // locked.
    EXPECT_FALSE(main->isLoading());
    EXPECT_EQ(main->getErrorMessageCode(), 0x8000);
    // The game server is running but its address was not given to the manager, so nothing may
    // reach it.
    EXPECT_EQ(m_Game.getRequestCount(), 0u);
}

} // namespace
