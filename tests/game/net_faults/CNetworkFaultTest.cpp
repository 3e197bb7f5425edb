// Network faults end to end: the player taps the battle button on the main
// scene, the loopback server answers the battle list badly, and the game
// shows the network error with code 0x8000, keeps its frames going while the
// answer is on its way, and leaves the player record as it was.
#include "game/popups/CPopupFixture.h"

#include "platform/base/CMainThreadQueue.h"
#include "platform/net/CHttpClient.h"
#include "platform/scene/CDirector.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace popuptest;

struct CFault {
    const char* name;
    CLoopbackReply reply;
    const char* detail; // what fills the network error text
    bool isSlow;        // the answer takes (or would take) longer than a frame loop notices
};

void PrintTo(const CFault& fault, std::ostream* out)
{
    *out << fault.name;
}

// A valid battle list with nine mebibytes of filler: the module would take it
// whole if nothing bounded the body.
CLoopbackReply oversizedValidReply()
{
    return CLoopbackReply::ok("<user_count>0</user_count><pad>" + std::string(9u * 1024u * 1024u, 'x') + "</pad>");
}

const CFault kFaults[] = {
    {"NoAnswer", CLoopbackReply::failure(ELoopbackFailure::NoAnswer), "request response failed.", false},
    {"AfterTheTimeLimit", CLoopbackReply::ok("<user_count>0</user_count>").withDelay(35000),
     "request response failed.", true},
    {"Trickle", CLoopbackReply::failure(ELoopbackFailure::Trickle), "request response failed.", true},
    {"ClosedMidBody", CLoopbackReply::failure(ELoopbackFailure::CloseMidBody), "request response failed.", false},
    {"Http500", CLoopbackReply::failure(ELoopbackFailure::Http500), "status codes : 500", false},
    {"Garbage", CLoopbackReply::failure(ELoopbackFailure::GarbageBody), "XML Parsing Failed.", false},
    {"NotBase64", CLoopbackReply::failure(ELoopbackFailure::NotBase64), "XML Parsing Failed.", false},
    {"WrongKey", CLoopbackReply::failure(ELoopbackFailure::WrongKey), "XML Parsing Failed.", false},
    {"OversizedValid", oversizedValidReply(), "request response failed.", false},
    {"OversizedEndless", CLoopbackReply::failure(ELoopbackFailure::Oversized), "request response failed.", false},
};

struct CRecordFields {
    int64_t gold;
    int32_t gem, hp, energy, power, level, experience;
    bool operator==(const CRecordFields&) const = default;
};

CRecordFields fieldsOf(const CUserInfo* info)
{
    return {info->gold, info->gem, info->hp, info->energy, info->power, info->level, info->experience};
}

class CNetworkFaultTest : public CPopupTest, public ::testing::WithParamInterface<CFault> {};

TEST_P(CNetworkFaultTest, ShowsTheNetworkErrorAndKeepsTheRecord)
{
    const CFault& fault = GetParam();
    CGameMain* main = enterHome();
    ASSERT_NE(main, nullptr);
    const CRecordFields before = fieldsOf(main->m_UserInfo);
    m_Driver.server().setReply(kBattlePath, fault.reply);

    ASSERT_TRUE(m_Driver.tap("battle_button"));
    // Frames run on while the answer is on its way (the transfer is the
    // worker's): the loop below is the activity's, a frame every few
    // milliseconds of wall time.
    CDirector* director = CDirector::getInstance();
    const uint64_t firstFrame = director->getTotalFrames();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (CHttpClient::getInstance()->getPendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        m_Driver.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(CHttpClient::getInstance()->getPendingCount(), 0u);
    const uint64_t framesWhileWaiting = director->getTotalFrames() - firstFrame;
    if (fault.isSlow) {
        // Thirty seconds of waiting: thousands of frames, not a frozen one.
        EXPECT_GT(framesWhileWaiting, 1000u);
    }
    m_Driver.settle();

    ASSERT_TRUE(main->isErrorMessageOpen());
    EXPECT_EQ(main->getErrorMessageText(), CNetworkManager::getNetworkErrorText(0, fault.detail));
    EXPECT_EQ(main->getErrorMessageCode(), CNetworkManager::kErrorCodeNetwork);
    EXPECT_FALSE(main->isLoading());
    EXPECT_EQ(main->m_GameBattleUser, nullptr);
    EXPECT_TRUE(fieldsOf(main->m_UserInfo) == before);
    // And the game goes on: frames still run with the box open.
    const uint64_t frames = director->getTotalFrames();
    m_Driver.step(30);
    EXPECT_EQ(director->getTotalFrames(), frames + 30);
    EXPECT_TRUE(main->isErrorMessageOpen());
}

INSTANTIATE_TEST_SUITE_P(Faults, CNetworkFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<CFault>& info) { return info.param.name; });

} // namespace
