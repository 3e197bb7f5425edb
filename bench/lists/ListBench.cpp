// The list screens as the player meets them: the module booted by the test
// driver against the loopback server, logged in, in the main scene. Each
// list screen is opened once through the driver (its request, the server's
// reply, the frame that delivers it), then its reply handler is handed the
// same enciphered reply again and again, as the HTTP client hands it over:
// the time is the reply turned into the screen (deciphering, parsing, the
// rows built). Beside it, the frame cost of the open list with 30 and 300
// rows, headless and rendered.
//
//   build/release/bench/vc_bench_lists [--benchmark_filter=reply/battle_list]

#include "support/CAssetPackage.h"
#include "support/CDriver.h"
#include "support/CReplyBuilder.h"

#include "app/CGameApp.h"
#include "battle/CGameBossBattleRank.h"
#include "building/CGameBuilding.h"
#include "hunting/CGameQuest.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/base/CAutoreleasePool.h"
#include "platform/net/CHttpRequest.h"
#include "platform/net/CHttpResponse.h"
#include "platform/render/CRenderer.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CScrollView.h"

#include "game/monsters/CMonsterReplies.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Handler = void (CNetworkManager::*)(CHttpClient*, CHttpResponse*);

constexpr int kUid = 1001;

// --- the replies, N rows each ---

std::string userList(int rows)
{
    // The count states how many user elements follow. The battle list and the clan revenge list
    // both read this reply.
    std::string payload = "<user_count>" + std::to_string(rows) +
                          "</user_count><building_monster_count>2</building_monster_count>"
                          "<building_guild_count>3</building_guild_count><item_monster_count>5</item_monster_count>"
                          "<count_monster_normal>7</count_monster_normal><count_monster_unique>40</count_monster_unique>"
                          "<count_monster_guild>50</count_monster_guild>" +
                          vctest::CReplyBuilder::texts(97);
    for (int i = 0; i < rows; ++i) {
        // Ids run from 0 and uidx from 500, so no two rows share either. Levels cycle from 5 to 44
        // and names differ, which gives the captions varied text.
        payload += "<user id=\"" + std::to_string(i) + "\" uidx=\"" + std::to_string(500 + i) + "\" name=\"Rival " +
                   std::to_string(i) + "\" level=\"" + std::to_string(5 + i % 40) + "\" honor=\"" +
                   std::to_string(1000 + 7 * i) + "\" delegate_midx=\"1\"/>";
    }
    return payload;
}

std::string questList(int rows)
{
    std::string area = "<area index=\"0\" count=\"3\"";
    for (int i = 0; i < 3; ++i) {
        area += " area_name_" + std::to_string(i) + "=\"Area " + std::to_string(i) + "\" area_rank_" +
                std::to_string(i) + "=\"0\"";
    }
    area += "/>";
    // One quest more than asked for: 30 rows give a count of 31 and ids 0 to 30. The count and the
    // <= in the loop below belong together.
    std::string payload = "<quest_count>" + std::to_string(rows + 1) + "</quest_count>" + area +
                          vctest::CReplyBuilder::texts(CGameQuest::kTextCount) +
                          "<monster_delegate monster_idx=\"1\" grade=\"3\" attack=\"50\" defense=\"40\""
                          " image_grade=\"0\" image_index=\"44\"/>"
                          "<quest_boss title_name=\"Area boss\" boss_idx=\"0\" boss_midx=\"1\" boss_attack=\"100\""
                          " boss_hp_max=\"1000\"/>";
    for (int id = 0; id <= rows; ++id) {
        payload += "<quest id=\"" + std::to_string(id) + "\" idx=\"" + std::to_string(10 + id) +
                   "\" area_idx=\"0\" title_idx=\"" + std::to_string(id) + "\" title_name=\"Stage " +
                   std::to_string(id) + "\" request_energy=\"3\" request_level=\"1\"" +
                   " request_monster_0_idx=\"1\" request_monster_0_count=\"-1\" request_monster_0_name=\"Slime\"" +
                   " request_monster_boss_idx=\"1\" request_monster_boss_grade=\"3\" request_monster_boss_name=\"Boss\"" +
                   " request_monster_boss_comment=\"A boss.\" reward_max=\"1500\" reward_experience=\"20\"" +
                   " capture_idx=\"0\" discovery_probability=\"0\" capture_probability=\"40\" grade=\"0\"" +
                   " capture_monster_name=\"Catch\" capture_monster_price_gem=\"5\"/>";
    }
    return payload;
}

std::string raidList(int rows)
{
    // Texts 36 and 37 are replaced with formats that take a number; the others keep the builder's
    // form with the "t" prefix.
    std::string payload = "<boss_count>" + std::to_string(rows) + "</boss_count>" +
                          vctest::CReplyBuilder::texts(kBossTextCount, "t", {{36, "Live %d"}, {37, "Closed %d"}});
    for (int id = 0; id < rows; ++id) {
        // Half of them live (a countdown ticking), half closed.
        const int time = id % 2 == 0 ? 3600 + id : 0;
        // Row 2 gets time 3602 and row 3 gets 0. Damage grows by 10 a row, 2990 in the last of
        // 300, far below the maximum of 100000.
        payload += "<boss id=\"" + std::to_string(id) + "\" idx=\"" + std::to_string(100 + id) +
                   "\" boss_midx=\"1\" boss_name=\"Drake\" boss_level=\"7\" boss_grade=\"3\" user_name=\"Ann\""
                   " time=\"" + std::to_string(time) + "\" boss_damage=\"" + std::to_string(id * 10) +
                   "\" boss_hp_max=\"100000\"/>";
    }
    return payload;
}

std::string normalMonsterList(int rows)
{
    std::vector<montest::CKind> kinds;
    for (int i = 0; i < rows; ++i) {
        // Filled by position, so a change to the order of CKind's fields would shift these values
        // without an error. The second value cycles through 1 to 40, the third through 0 to 2.
        kinds.push_back(montest::CKind{i, 1 + i % 40, i % 3, 1, 1, 100 + i, 0});
    }
    return montest::normalList(1, kinds);
}

std::string uniqueMonsterList(int rows)
{
    std::vector<montest::CUnique> all;
    for (int i = 0; i < rows; ++i) {
        // The second value counts up from 9000, the number that is also passed to uniqueList
        // below, where it matches the first entry.
        montest::CUnique unique{i, 9000 + i};
        unique.attack = 1000 + i;
        all.push_back(unique);
    }
    return montest::uniqueList(rows, 2 * rows, 9000, 0, all);
}

std::string itemShopList(int rows)
{
    std::string text = "<text";
    // Builds one element with 104 attributes, item0="s0" to item103="s103", instead of going
    // through the reply builder as the other lists do.
    for (int i = 0; i < 104; ++i) {
        text += " item" + std::to_string(i) + "=\"s" + std::to_string(i) + "\"";
    }
    std::string payload = "<toptab>0</toptab><item_count>" + std::to_string(rows) +
                          "</item_count><vip_point>1234</vip_point>" + text + "/>";
    for (int i = 0; i < rows; ++i) {
        payload += "<item id=\"" + std::to_string(i) + "\" idx=\"" + std::to_string(7 + i) + "\" item_idx=\"33\"" +
                   " name=\"Item" + std::to_string(i) + "\" comment=\"About\" price_selling=\"5\"/>";
    }
    return payload;
}

std::string buildingList(int rows)
{
    // Texts 7, 24 and 25 are given as formats with placeholders; the doubled percent sign in the
    // last stands for a literal one once formatted.
    std::string payload = "<building_count>" + std::to_string(rows) +
                          "</building_count><building_type>1</building_type><gold_building>1200</gold_building>"
                          "<gold_item_bonus>15</gold_item_bonus>" +
                          vctest::CReplyBuilder::texts(CGameBuilding::kTextCount, "t", {{7, "Buy %s"}, {24, "%s/h"}, {25, "%s (%d%%)"}});
    for (int i = 0; i < rows; ++i) {
        payload += "<building id=\"" + std::to_string(i) + "\" idx=\"" + std::to_string(1 + i) + "\" name=\"B" +
                   std::to_string(i) + "\" request_level=\"1\" price=\"" + std::to_string(100 * (i + 1)) +
                   "\" attribute_type=\"1\" attribute_name=\"fx\" price_add=\"10\" max_count=\"5\" count=\"1\"/>";
    }
    return payload;
}

// --- the screens ---

struct CListScreen {
    // The middle part of the benchmark names: "battle_list" runs as "reply/battle_list/30". The
    // reporter builds the same names to look the times up.
    const char* name;
    // The page that the request goes to. open() sets the reply under it and then waits for a
    // request to it, so it must agree with what the request function asks for.
    const char* path;
    std::function<void(CNetworkManager*)> request;
    // Must be the callback that belongs to request, because benchReply calls it directly with the
    // same kind of reply.
    Handler handler;
    // Gives the XML before enciphering, for any of the row counts registered below.
    std::function<std::string(int rows)> reply;
};

// Built on first use and kept until the program ends. The registered benchmarks hold references to
// its elements, so nothing may be added or moved once registerAll has run. Its order is also the
// order of the printed tables.
const std::vector<CListScreen>& screens()
{
    static const std::vector<CListScreen> all = {
        {"battle_list", "/battle.php", [](CNetworkManager* n) { n->RequestBattleUser(0); },
         &CNetworkManager::CallbackBattleUser, userList},
        {"clan_revenge", "/battle.php", [](CNetworkManager* n) { n->RequestBattleClanRevenge(); },
         &CNetworkManager::CallbackBattleClanRevenge, userList},
        {"hunting_list", "/quest_dev.php", [](CNetworkManager* n) { n->RequestQuestGetList(0, false, false); },
         &CNetworkManager::CallbackQuestGetList, questList},
        {"boss_raid_list", "/battle.php", [](CNetworkManager* n) { n->RequestBattleBossRaid(); },
         &CNetworkManager::CallbackBattleBossRaid, raidList},
        {"normal_monsters", "/monster_dev.php", [](CNetworkManager* n) { n->RequestMonsterNormalGetList(1); },
         &CNetworkManager::CallbackMonsterNormalGetList, normalMonsterList},
        {"unique_monsters", "/monster_dev.php", [](CNetworkManager* n) { n->RequestMonsterUniqueGetList(0, false); },
         &CNetworkManager::CallbackMonsterUniqueGetList, uniqueMonsterList},
        {"item_shop", "/shop.php", [](CNetworkManager* n) { n->RequestShopItem(0, false, -1); },
         &CNetworkManager::CallbackShopItem, itemShopList},
        {"buildings", "/building.php", [](CNetworkManager* n) { n->RequestBuildingList(1); },
         &CNetworkManager::CallbackBuildingList, buildingList},
    };
    return all;
}

// --- the world: one booted module for the whole run ---

struct CWorld {
    vctest::CDriver driver;
    vctest::CAssetPackage package;
    // Belongs to the app, which the driver runs; it is merely borrowed here and stays null until
    // boot() has found it.
    CNetworkManager* manager = nullptr;
    CGameMain* main = nullptr;

    // Brings the module up to the main scene in a fixed order: files, driver, server address,
    // first reply, then the scene. A false result means that the world cannot be used for
    // measuring.
    bool boot()
    {
        // The package is created first; if that fails, the driver is not started at all.
        if (!package.create() || !driver.boot()) {
            return false;
        }
        manager = driver.app()->m_NetworkManager;
        if (!manager) {
            return false;
        }
        // Points the manager at the loopback server before anything is requested. snprintf keeps
        // within the fixed array and ends it with a NUL.
        std::snprintf(manager->m_Domain, sizeof(manager->m_Domain), "%s", driver.server().getHost().c_str());
        manager->m_Port = driver.server().getPort();
        manager->m_Uid = kUid;
        // Has to be in place before the scene change, as the main scene sends this request. The
        // attendance values are all zero.
        driver.server().setReply("/userinfo.php",
                                 CLoopbackReply::ok("<attendance_day>0</attendance_day><attendance_count>0"
                                                    "</attendance_count><attendance_nextday>0</attendance_nextday>"));
        CUserInfo* info = new CUserInfo();
        info->gold = 1000000;
        info->gem = 1000;
        info->level = 50;
        // Both gauges start full, with each value equal to its maximum.
        info->hp = info->hp_max = 100;
        info->power = info->power_max = 5;
        CDirector::getInstance()->replaceScene(CGameMain::scene(info));
        // Lets the director carry out the scene change, so that the request awaited below can go
        // out.
        driver.step();
        main = CGameMain::getInstance();
        driver.awaitRequest("/userinfo.php");
        driver.settle();
        driver.stepSeconds(3); // past the splash
        driver.settle();
        // Read again after the splash, as the instance taken earlier may no longer be the current
        // one. This is the pointer that isOpen() uses for the rest of the run.
        main = CGameMain::getInstance();
        // Keeps the town's movement out of the frames that are timed later.
        CFrameNavigator::setTownAnimation(false);
        return main != nullptr;
    }

    // Opens the screen with `rows` rows the player's way; false when it did
    // not open (no reply, an error box).
    bool open(const CListScreen& screen, int rows)
    {
        // Several screens share a path: the battle list, clan revenge and boss raid all use
        // /battle.php. Clearing first makes sure that no earlier screen's reply is left.
        driver.server().clearReplies();
        driver.server().setReply(screen.path, CLoopbackReply::ok(screen.reply(rows)));
        screen.request(manager);
        // An empty result means the request did not reach the server, so there is no reply to wait
        // for.
        if (driver.awaitRequest(screen.path).empty()) {
            return false;
        }
        // Settling takes in the reply, the two frames let the screen appear, and the second
        // settling catches what those frames set off. Then the result can be judged.
        driver.settle();
        driver.step(2);
        driver.settle();
        return isOpen();
    }

    // A screen in the content host and no error box.
    bool isOpen() const
    {
        // The order of the tests matters: main and the host are checked before they are followed.
        return main && main->m_ContentHost && !main->m_ContentHost->getContainer()->getChildren().empty() &&
               !main->isErrorMessageOpen();
    }

    // The reply as the HTTP client hands it to the handler.
    CHttpResponse* response(const std::string& body)
    {
        CHttpResponse* response = CHttpResponse::create(CHttpRequest::create());
        // Gives the caller a reference of its own, so the response outlasts a drain of the pool.
        // benchReply gives it back with release() after the handler has run.
        response->retain();
        response->setSucceed(true);
        response->setResponseCode(200);
        // Copies the body, so the one enciphered text can serve all the iterations.
        response->setResponseData(std::vector<char>(body.begin(), body.end()));
        return response;
    }
};

// Set by main once the boot has succeeded, and not owned here. The benchmark functions reach the
// world through it, so they cannot run before that.
CWorld* g_World = nullptr;

void benchReply(benchmark::State& state, const CListScreen& screen)
{
    const int rows = static_cast<int>(state.range(0));
    // Opens the screen the normal way first, so the handler meets the state that it would find
    // after a real request.
    if (!g_World->open(screen, rows)) {
        // Marks the run as failed, which makes the reporter leave it out of its figures.
        state.SkipWithError("the screen did not open");
        return;
    }
    // Enciphered once, before the loop, so the server's side of the work is not part of the time.
    // It takes the same path as a served reply: ok() wraps the rows, then the codec enciphers
    // them.
    const std::string body =
        g_World->driver.server().getCodec().wrapReply(CLoopbackReply::ok(screen.reply(rows)).m_Xml);
    for (auto _ : state) {
        // The clock is stopped around everything but the handler. Creating the response, releasing
        // it, settling and draining are left out of the result.
        state.PauseTiming();
        CHttpResponse* response = g_World->response(body);
        state.ResumeTiming();
        (g_World->manager->*screen.handler)(nullptr, response);
        state.PauseTiming();
        response->release();
        // Finishes what the handler started and frees what it left in the pool, so that the next
        // iteration starts from a settled screen and memory does not grow with the count.
        g_World->driver.settle();
        CAutoreleasePool::getInstance()->drain();
        state.ResumeTiming();
    }
    // Checked after the last iteration: a handler that ended in an error box would be quick, and
    // its time would mean nothing.
    if (!g_World->isOpen()) {
        state.SkipWithError("the reply did not open the screen");
    }
    state.counters["rows"] = rows;
}

// Measures the open list as it stands: a step alone when headless, a step and a drawing when
// rendered. The difference between the two is roughly the cost of drawing.
void benchFrame(benchmark::State& state, const CListScreen& screen, bool rendered)
{
    const int rows = static_cast<int>(state.range(0));
    if (!g_World->open(screen, rows)) {
        state.SkipWithError("the screen did not open");
        return;
    }
    CRenderer* renderer = CRenderer::getInstance();
    renderer->setEnabled(rendered);
    CDirector* director = CDirector::getInstance();
    // One untimed frame, and one untimed drawing when rendered, keep first-time work such as
    // laying out captions out of the loop.
    director->stepFrame(vctest::CDriver::kFrame);
    if (rendered) {
        renderer->renderFrame();
    }
    for (auto _ : state) {
        director->stepFrame(vctest::CDriver::kFrame);
        if (rendered) {
            benchmark::DoNotOptimize(renderer->renderFrame());
        }
    }
    // Switched off again because the next benchmark uses the same renderer and may be a headless
    // one.
    renderer->setEnabled(false);
    g_World->driver.settle();
    state.counters["rows"] = rows;
}

void registerAll()
{
    for (const CListScreen& screen : screens()) {
        // The row count is appended to the name, giving "reply/item_shop/100". The reporter looks
        // for 30, 100 and 300, so a change to these arguments has to be made there too.
        benchmark::RegisterBenchmark((std::string("reply/") + screen.name).c_str(),
                                     [&screen](benchmark::State& state) { benchReply(state, screen); })
            ->Arg(30)
            ->Arg(100)
            ->Arg(300)
            ->Unit(benchmark::kMillisecond);
    }
    // A second loop, so the reply runs come first and the frame runs after them. With eight
    // screens that makes 24 reply runs and 32 frame runs.
    for (const CListScreen& screen : screens()) {
        benchmark::RegisterBenchmark((std::string("frame_headless/") + screen.name).c_str(),
                                     [&screen](benchmark::State& state) { benchFrame(state, screen, false); })
            ->Arg(30)
            ->Arg(300)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("frame_rendered/") + screen.name).c_str(),
                                     [&screen](benchmark::State& state) { benchFrame(state, screen, true); })
            ->Arg(30)
            ->Arg(300)
            ->Unit(benchmark::kMillisecond);
    }
}

// Prints the usual table, then each figure beside its reference: a reply's
// time beside its 30-row time and its goal (100 rows under 5 ms, 300 rows
// under a 30 fps frame), a frame of 300 rows beside one of 30 (goal 1.5x).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                // Seconds per iteration, unlike the nanoseconds kept by the reporter in
                // CodecBench; the factors in the printing below rely on this.
                m_Times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Gives -1 for a benchmark that was filtered out or failed. The tests for <= 0 then skip
        // the row, which also rules out dividing by zero.
        auto time = [this](const std::string& name) {
            auto found = m_Times.find(name);
            return found != m_Times.end() ? found->second : -1.0;
        };
        std::printf("\nreply to screen (real time; x of 30 rows; x of the goal):\n");
        std::printf("  %-18s %9s %20s %20s\n", "", "30 rows", "100 rows (5 ms)", "300 rows (33.3 ms)");
        for (const CListScreen& screen : screens()) {
            const std::string base = std::string("reply/") + screen.name + "/";
            const double t30 = time(base + "30"), t100 = time(base + "100"), t300 = time(base + "300");
            if (t30 <= 0 || t100 <= 0 || t300 <= 0) {
                continue;
            }
            // With 1 ms, 3 ms and 9 ms for the three sizes the row reads 3.0x and 0.60x for 100
            // rows, then 9.0x and 0.27x for 300. A last figure above 1 misses the goal.
            std::printf("  %-18s %6.2f ms %6.2f ms %4.1fx %4.2fx %6.2f ms %4.1fx %4.2fx\n", screen.name, t30 * 1e3,
                        t100 * 1e3, t100 / t30, t100 / 5e-3, t300 * 1e3, t300 / t30, t300 / (1.0 / 30));
        }
        std::printf("\nframe with the list open (real time; 300 rows / 30 rows, goal 1.5x):\n");
        for (const char* kind : {"frame_headless/", "frame_rendered/"}) {
            for (const CListScreen& screen : screens()) {
                const std::string base = std::string(kind) + screen.name + "/";
                const double t30 = time(base + "30"), t300 = time(base + "300");
                if (t30 <= 0 || t300 <= 0) {
                    continue;
                }
                // The share is time over a thirtieth of a second, in percent: 2 ms shows as 2000.0
                // us and 6.00 %.
                std::printf("  %-32s %9.1f us %9.1f us %5.2fx  %6.2f %% of a 30 fps frame\n",
                            (std::string(kind) + screen.name).c_str(), t30 * 1e6, t300 * 1e6, t300 / t30,
                            100 * t300 * 30);
            }
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> m_Times; // seconds
};

} // namespace

int main(int argc, char** argv)
{
    // Before the boot, so a mistyped flag ends the program without starting the server and the
    // module.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    auto world = std::make_unique<CWorld>();
    if (!world->boot()) {
        std::fprintf(stderr, "the module did not boot into the main scene\n");
        return 1;
    }
    // Must precede the run, as the benchmarks go through this pointer. The world stays owned by
    // main and outlives them.
    g_World = world.get();
    registerAll();
    RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The module is stopped before the package is removed, so that it is no longer running when
    // its files go.
    world->driver.shutdown();
    world->package.remove();
    return 0;
}
