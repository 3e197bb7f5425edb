// The activity's results reach the module through its exported entry points.
#include "CBridgeJvm.h"

#include "app/CGameApp.h"
#include "app/CGateBridge.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// An application object in the background keeps the results that arrive, to
// act on them after the return: what it kept is what reached the callbacks.
class CEntryPointTest : public CBridgeTest {
protected:
    void SetUp() override
    {
        CBridgeTest::SetUp();
        m_App = std::make_unique<CGameApp>();
        m_App->m_isBackground = true;
    }
    void TearDown() override
    {
        m_App.reset();
        CBridgeTest::TearDown();
    }

    std::unique_ptr<CGameApp> m_App;
};

TEST_F(CEntryPointTest, PurchaseResultsReachTheCallback)
{
    // The four failures are kept; any other status only arrives. Long texts
    // with multi-byte characters, and no texts at all, cross alike.
    const std::string data = "{\"orderId\":\"GPA.3301-0000\",\"productId\":\"gem_pack_\xED\x95\x9C\"}";
    const std::string signature(600, 'S');
    const struct {
        int status;
        const char* data;
        const char* signature;
        int kept;
    } cases[] = {
        {10, data.c_str(), signature.c_str(), 10},
        {20, nullptr, nullptr, 20},
        {30, "", "", 30},
        {40, data.c_str(), nullptr, 40},
        {7, data.c_str(), signature.c_str(), 0},
        {INT_MIN, nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        m_App->m_AndroidIABStatus = 0;
        ASSERT_TRUE(m_StandIn->fireIAB(c.status, c.data, c.signature)) << c.status;
        EXPECT_EQ(m_App->m_AndroidIABStatus, c.kept) << c.status;
        EXPECT_FALSE(isExceptionPending());
    }
}

TEST_F(CEntryPointTest, AdvertisementResultsReachTheCallback)
{
    const struct {
        int status;
        int kept;
    } cases[] = {{0, 0}, {2, 2}, {101, 101}, {1000, 1000}, {5, -1}, {INT_MIN, -1}, {99999, -1}};
    for (const auto& c : cases) {
        m_App->m_AndroidADStatus = -1;
        ASSERT_TRUE(m_StandIn->fireAD(c.status)) << c.status;
        EXPECT_EQ(m_App->m_AndroidADStatus, c.kept) << c.status;
    }
}

TEST_F(CEntryPointTest, ResultsArriveOnTheCallingThreadAtOnce)
{
    // The activity calls back on the engine's thread, so a result fired from
    // the main thread has been handled when the fire returns; a Gate call
    // right after still works (no exception left by the round trip).
    ASSERT_TRUE(m_StandIn->fireAD(100));
    EXPECT_EQ(m_App->m_AndroidADStatus, 100);
    ASSERT_TRUE(m_StandIn->configure(CActivityStandIn::kDeviceModel, "after"));
    EXPECT_STREQ(GateGetDeviceModel(), "after");
    EXPECT_FALSE(isExceptionPending());
}

TEST(CJavaVMHostTest, LoadsTheModuleItIsPartOf)
{
    ASSERT_TRUE(startBridgeJvm());
    // The activity loaded this very file, so its entry points are the ones
    // linked into this program.
    char* host = realpath(CJavaVMHost::getModulePath().c_str(), nullptr);
    char* built = realpath(VC_MODULE_FILE, nullptr);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(built, nullptr);
    EXPECT_STREQ(host, built);
    free(host);
    free(built);
}

TEST(CJavaVMHostTest, StartsOnceAndKeepsItsVM)
{
    ASSERT_TRUE(startBridgeJvm());
    CJavaVMHost* host = CJavaVMHost::getInstance();
    JavaVM* vm = host->getJavaVM();
    ASSERT_NE(vm, nullptr);
    EXPECT_TRUE(host->start());
    EXPECT_EQ(host->getJavaVM(), vm);
    EXPECT_EQ(CJniHelper::getInstance()->getJavaVM(), vm);
}

} // namespace
