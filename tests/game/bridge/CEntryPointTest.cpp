// The activity's results reach the module through its exported entry points.
#include "CBridgeJvm.h"

#include "app/CGateBridge.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// Statuses outside the lists the callbacks act on: they only arrive.
constexpr int kUnlistedPurchaseStatus = 7;
constexpr int kUnlistedAdvertisementStatus = 5;

TEST_F(CBridgeTest, PurchaseResultReachesTheCallbackWithItsTexts)
{
    const int before = g_GateCallbackCount;
    const std::string data = "{\"orderId\":\"GPA.3301-0000\",\"productId\":\"gem_pack_\xED\x95\x9C\"}";
    const std::string signature(600, 'S');
    ASSERT_TRUE(m_StandIn->fireIAB(kUnlistedPurchaseStatus, data.c_str(), signature.c_str()));
    EXPECT_EQ(g_GateCallbackCount, before + 1);
    EXPECT_EQ(g_GateLastIABStatus, kUnlistedPurchaseStatus);
    EXPECT_EQ(g_GateLastIABSignedData, data);
    EXPECT_EQ(g_GateLastIABSignature, signature);
}

TEST_F(CBridgeTest, PurchaseResultWithoutTextsArrivesAsEmptyTexts)
{
    g_GateLastIABSignedData = "stale";
    g_GateLastIABSignature = "stale";
    ASSERT_TRUE(m_StandIn->fireIAB(kUnlistedPurchaseStatus + 1, nullptr, nullptr));
    EXPECT_EQ(g_GateLastIABStatus, kUnlistedPurchaseStatus + 1);
    EXPECT_EQ(g_GateLastIABSignedData, "");
    EXPECT_EQ(g_GateLastIABSignature, "");
}

TEST_F(CBridgeTest, AdvertisementResultReachesTheCallback)
{
    for (const int status : {kUnlistedAdvertisementStatus, INT_MIN, 99999}) {
        const int before = g_GateCallbackCount;
        ASSERT_TRUE(m_StandIn->fireAD(status));
        EXPECT_EQ(g_GateCallbackCount, before + 1);
        EXPECT_EQ(g_GateLastADStatus, status);
    }
}

TEST_F(CBridgeTest, ResultsArriveOnTheCallingThreadAtOnce)
{
    // The activity calls back on the engine's thread, so a result fired from
    // the main thread has been handled when the fire returns; a Gate call
    // right after still works (no exception left by the round trip).
    ASSERT_TRUE(m_StandIn->fireAD(kUnlistedAdvertisementStatus + 1));
    EXPECT_EQ(g_GateLastADStatus, kUnlistedAdvertisementStatus + 1);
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
