// The gem shop and the store purchase end to end: the packs, the buy popup,
// "ngc.tmp", the purchase flow launched in the stand-in activity through
// JNI, its answer through the activity's entry point, the report with the
// signed data, the credit, "ia.tmp", the settling with the store and the
// result popup; the store's failures in the foreground and the background.
#include "CShopFixture.h"

#include "kit/CFileOperation.h"

#include <cstring>
#include <fstream>
#include <iterator>

using namespace shoptest;

namespace {

// The quotes, braces, comma, space and ampersand are there on purpose: the report has to carry
// them through a query string unharmed.
const char* const kSignedData = "{\"orderId\":\"GPA.1\",\"token\":\"a b&c\"}";
const char* const kSignature = "sig+/=";

class CShopGemTest : public CShopTest {
protected:
    std::string documentFile(const char* name) const { return FileOperationGetDocumentPath(name); }
    // The list at its lower end, where the second pack row is in reach.
    void scrollToEnd() { gem()->m_ListView->setContentOffset(CPoint(0, 0), false); }
    bool hasFile(const char* name) const { return FileOperationCheck(documentFile(name).c_str()) == 1; }
    std::string fileBytes(const char* name) const
    {
        // Binary mode keeps the zero bytes of the purchase file as they are. A file that cannot be
        // opened reads as an empty string.
        std::ifstream in(documentFile(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The gem shop with two packs (ids 0 and 1) and no purchase yet.
    CGameShopGem* openTwoPacks(int purchased = 0)
    {
        // Pack 0 has idx 31, 100 + 20 gems and a rate of 20; pack 1 has idx 32, 50 gems and no
        // bonus. The differing idx values show in the report which pack was bought.
        return openGemShop(gemList(2, purchased, packRow(0, 31, 100, 20, "1100.5", 20) + packRow(1, 32, 50, 0, "550", 0)));
    }

    // Confirms pack `id` in its buy popup; the store's flow is then under way.
    void confirmPack(int id)
    {
        if (id == 1) {
            scrollToEnd();
        }
        // A failed ASSERT leaves this helper but not the test that called it, so the tests check
        // the outcome again afterwards.
        ASSERT_TRUE(tapPackBuy(id));
        ASSERT_NE(window(CGameShopGem::kBuyGem.m_WindowTag), nullptr);
        ASSERT_TRUE(press(CGameShopGem::kBuyGem.m_WindowTag, "button_buy"));
    }

    std::string m_Report;
};

TEST_F(CShopGemTest, PacksAndOfferWallRowsWithTheFirstPurchaseBonus)
{
    CGameShopGem* shop = openTwoPacks();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(m_ListQuery, "lang=0&uid=1001&toptab=1&mode=0&currency=1");
    EXPECT_EQ(m_Main->getRunPosition(), CGameShopGem::kRunPosition);
    EXPECT_EQ(m_Main->m_SectionTab, 4);
    // Nothing was purchased yet, so the first purchase bonus triples the pack: (100 + 20) * 3 =
    // 360, shown next to the plain 120.
    EXPECT_EQ(textOf(shop->getRowLayout(0), "jw_txt"), "360 gems for 120");
    // The price 1100.5 comes out in whole units with a thousands separator.
    EXPECT_EQ(textOf(shop->getRowLayout(0), "price_txt"), "\xEF\xBF\xA6 1,100");
    EXPECT_EQ(textOf(shop->getRowLayout(0), "bonus_num"), "20%");
    EXPECT_TRUE(shownIn(shop->getRowLayout(0), "sale_bonus"));
    EXPECT_FALSE(shownIn(shop->getRowLayout(1), "sale_bonus"));
    // Rows 100 and 101 are not in the reply. They are the offer wall rows that the shop adds
    // behind the packs.
    EXPECT_EQ(textOf(shop->getRowLayout(100), "Free_jw_txt"), "s99");
    EXPECT_EQ(textOf(shop->getRowLayout(101), "buy_txt"), "s103");
    auto* header = dynamic_cast<CTouchGroup*>(shop->m_ListContainer->getChildByTag(CGameMain::kScreenLayoutTag));
    EXPECT_EQ(textOf(header, "item_list_txt"), "s82");

    // The second offer wall opens with the loading layer left to the bridge.
    ASSERT_TRUE(tapPackBuy(101));
    EXPECT_TRUE(m_Main->isLoading());
    EXPECT_EQ(activityCalls("showTapjoy"), std::vector<std::string>({"showTapjoyGoldRewardOfferwallAD 1001 0"}));
}

TEST_F(CShopGemTest, HostilePackRowsAreSkipped)
{
    // The reply announces 200 packs and sends four rows. Ids 100 and 300 lie outside the pack
    // table, and 100 would also collide with the first offer wall row. A purchased count of 1
    // keeps the tripling out of the numbers below.
    CGameShopGem* shop =
        openGemShop(gemList(200, 1, packRow(100, 5, 1, 1, "1", 0) + packRow(0, 6, 1, 1, "nan", 0) +
                                        packRow(300, 7, 1, 1, "1", 0) + packRow(1, 8, 2147483647, 2147483647, "1e300", 0)));
    ASSERT_NE(shop, nullptr);
    // The count is cut to the rows received, including the two whose ids are refused.
    EXPECT_EQ(shop->m_ItemCount, 4);
    EXPECT_EQ(shop->getPack(100), nullptr);
    // The offer wall row kept its own text, so the row sent with id 100 did not overwrite it.
    EXPECT_EQ(textOf(shop->getRowLayout(100), "Free_jw_txt"), "s99");
    // A price that is not a number is shown as 0.
    EXPECT_EQ(textOf(shop->getRowLayout(0), "price_txt"), "\xEF\xBF\xA6 0");
    // 2147483647 + 2147483647 = 4294967294 does not fit a signed 32-bit integer, so this text
    // shows that the sum is made in a wider type.
    EXPECT_EQ(textOf(shop->getRowLayout(1), "jw_txt"), "4294967294 gems");
    // 1e300 is beyond a 64-bit integer; the price is held at eighteen nines before it is
    // formatted.
    EXPECT_EQ(textOf(shop->getRowLayout(1), "price_txt"), "\xEF\xBF\xA6 999,999,999,999,999,999");
}

TEST_F(CShopGemTest, StorePurchaseGoesThroughTheActivityAndIsCredited)
{
    // Nine below 999999, the highest balance, so that the credit of 360 has to hit the cap.
    info()->gem = 999990;
    ASSERT_NE(openTwoPacks(), nullptr);
    // The answer is scripted before the popup is confirmed, with code 0 for success, but stays
    // back until answerPurchase.
    ASSERT_TRUE(m_Activity->scriptPurchase(0, kSignedData, kSignature));
    ASSERT_TRUE(tapPackBuy(0));
    CTouchGroup* buy = window(CGameShopGem::kBuyGem.m_WindowTag);
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 60);
    EXPECT_EQ(textOf(buy, "jw_txt"), "get 360");
    // The template takes the rate, then the original and the bonus count: 20, 100 and 20. The
    // tripled 360 appears in the line above alone.
    EXPECT_EQ(textOf(buy, "bonus_txt"), "+20% (100+20)");
    EXPECT_EQ(textOf(buy, "buy_count_num"), "\xEF\xBF\xA6 1,100");
    EXPECT_NE(buy->getWidgetByName("first_buy1_txt"), nullptr);
    ASSERT_TRUE(press(CGameShopGem::kBuyGem.m_WindowTag, "button_buy"));

    // Confirmed: "ngc.tmp" holds the row, the store's flow is launched.
    EXPECT_EQ(fileBytes(CGameShopGem::kPurchaseFile), std::string("\0\0\0\0", 4));
    EXPECT_TRUE(m_App->m_isPurchasing);
    EXPECT_TRUE(m_Main->isLoading());
    // The store is given the pack's idx, 31, not its row id.
    EXPECT_EQ(activityCalls("IABlaunchPurchaseFlow"), std::vector<std::string>({"IABlaunchPurchaseFlow 31"}));

    // The reply is in place before the store answers, because that answer sends the report at
    // once.
    m_Driver.server().setReply(kShopPath, "mode=1",
                               CLoopbackReply::ok("<result gem_count=\"360\" vip_grade_new=\"1\" vip_point=\"500\"/>"));
    ASSERT_TRUE(m_Activity->answerPurchase());
    // The encoding uses lower-case hex and leaves ':' and '/' as they are. '&' becomes %26, or the
    // token would break off into a parameter of its own; '+' becomes %2b, as a bare plus in a
    // query can be read as a space.
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=1&mode=1&itemdbidx=31&os=2&currency=1"
                                "&android_signed_data=%7b%22orderId%22:%22GPA.1%22%2c%22token%22:%22a%20b%26c%22%7d"
                                "&android_signature=sig%2b/%3d");
    m_Driver.settle();
    EXPECT_FALSE(m_App->m_isPurchasing);
    // 999990 + 360 would be 1000350; the balance stops at 999999.
    EXPECT_EQ(info()->gem, 999999);
    EXPECT_EQ(fileBytes(CGameShopGem::kCreditFile).size(), 4u);
    EXPECT_EQ(activityCalls("AlreadyPurchaseItems"), std::vector<std::string>({"AlreadyPurchaseItems"}));
    // Settling consumed the purchase, so the store has nothing left to hand out again.
    EXPECT_EQ(m_Activity->getUnconsumedPurchases(), 0);
    EXPECT_FALSE(m_Main->isLoading());
    CTouchGroup* result = window(CGameShopGem::kBuyGemResult.m_WindowTag);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 61);
    EXPECT_EQ(textOf(result, "jw_txt"), "received 360");
    EXPECT_EQ(textOf(result, "confm_txt"), "s51");
    // The rows now count the purchase.
    EXPECT_EQ(textOf(gem()->getRowLayout(0), "jw_txt"), "120 gems");

    // The back key presses its "close_button": "ia.tmp" goes.
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    // The credit file lives from the credit until the result popup is closed, so its absence here
    // marks the purchase as finished.
    EXPECT_FALSE(hasFile(CGameShopGem::kCreditFile));
    EXPECT_EQ(window(CGameShopGem::kBuyGemResult.m_WindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameShopGem::kRunPosition);
}

TEST_F(CShopGemTest, ClosingTheBuyPopupStartsNothing)
{
    // A purchase file left by another test would make the hasFile check below meaningless.
    FileOperationDelete(documentFile(CGameShopGem::kPurchaseFile).c_str());
    ASSERT_NE(openTwoPacks(1), nullptr);
    scrollToEnd();
    ASSERT_TRUE(tapPackBuy(1));
    ASSERT_NE(window(CGameShopGem::kBuyGem.m_WindowTag), nullptr);
    // Pack 1 has no bonus, so a fixed text takes the place of the "+20% (100+20)" form.
    EXPECT_EQ(textOf(window(CGameShopGem::kBuyGem.m_WindowTag), "bonus_txt"), "s41");
    // The first purchase note is missing from the popup, since one purchase is already counted.
    EXPECT_EQ(window(CGameShopGem::kBuyGem.m_WindowTag)->getWidgetByName("first_buy1_txt"), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 60);
    // The back key presses its "close_button".
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(CGameShopGem::kBuyGem.m_WindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameShopGem::kRunPosition);
    EXPECT_FALSE(hasFile(CGameShopGem::kPurchaseFile));
    EXPECT_FALSE(m_App->m_isPurchasing);
    EXPECT_TRUE(activityCalls("IABlaunchPurchaseFlow").empty());
    EXPECT_FALSE(m_Main->isLoading());
}

TEST_F(CShopGemTest, StoreFailuresShowTheGemShopTexts)
{
    // Codes 10 and 20 share one text; 30 and 40 have their own.
    const std::pair<int, const char*> failures[] = {{10, "s89"}, {20, "s89"}, {30, "s90"}, {40, "s91"}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.first);
        // The shop is opened anew in every round, so a failure has to leave the screen and the
        // purchase state fit for another attempt.
        ASSERT_NE(openTwoPacks(), nullptr);
        ASSERT_TRUE(m_Activity->scriptPurchase(failure.first, nullptr, nullptr));
        confirmPack(0);
        ASSERT_TRUE(m_Activity->answerPurchase());
        ASSERT_TRUE(m_Main->isErrorMessageOpen());
        EXPECT_EQ(m_Main->getErrorMessageText(), failure.second);
        // The store's failures carry this code, whatever the store's own number was; a refusal by
        // the server keeps the server's code.
        EXPECT_EQ(m_Main->getErrorMessageCode(), 0x6000);
        EXPECT_FALSE(m_Main->isLoading());
        m_Main->closeErrorMessage();
        EXPECT_FALSE(m_App->m_isPurchasing);
    }
    // Four rounds gave four list requests, so a failed purchase sent no report.
    EXPECT_EQ(m_Driver.queries(kShopPath).size(), 4u);
}

TEST_F(CShopGemTest, FailureInTheBackgroundWaitsForTheReturnEvenWithoutTheShop)
{
    ASSERT_NE(openTwoPacks(), nullptr);
    ASSERT_TRUE(m_Activity->scriptPurchase(30, nullptr, nullptr));
    confirmPack(0);
    // Another screen replaces the shop while the store is open.
    m_Driver.server().setReply(kShopPath, "toptab=0&page=", CLoopbackReply::ok(itemList(0, 0, "")));
    // Requesting the item shop removes the gem shop while the purchase is pending, so the answer
    // finds no screen to report to.
    m_Manager->RequestShopItem(0, false, -1);
    await(kShopPath);
    m_Driver.settle();
    EXPECT_EQ(gem(), nullptr);
    m_Driver.background();
    ASSERT_TRUE(m_Activity->answerPurchase());
    // The answer has arrived but is held back while the game is in the background.
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
    m_Driver.foreground(20);
    // The kept failure is shown a moment after the return, so time has to pass before the check.
    m_Driver.stepSeconds(0.4);
    ASSERT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "s90");
    EXPECT_EQ(m_Main->getErrorMessageCode(), 0x6000);
}

TEST_F(CShopGemTest, ReportOutlivesTheShopThatLaunchedIt)
{
    info()->gem = 10;
    ASSERT_NE(openTwoPacks(), nullptr);
    ASSERT_TRUE(m_Activity->scriptPurchase(0, "data", "sign"));
    // Pack 1 is bought, so the report has to name idx 32 although the screen that knew the row is
    // gone by then.
    confirmPack(1);
    m_Driver.server().setReply(kShopPath, "toptab=0&page=", CLoopbackReply::ok(itemList(0, 0, "")));
    m_Manager->RequestShopItem(0, false, -1);
    await(kShopPath);
    m_Driver.settle();
    m_Driver.server().setReply(kShopPath, "mode=1", CLoopbackReply::ok("<result gem_count=\"50\"/>"));
    ASSERT_TRUE(m_Activity->answerPurchase());
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=1&mode=1&itemdbidx=32&os=2&currency=1"
                                "&android_signed_data=data&android_signature=sign");
    m_Driver.settle();
    // 10 + 50 = 60: the credit goes to the player's record and does not need the shop.
    EXPECT_EQ(info()->gem, 60);
    EXPECT_TRUE(hasFile(CGameShopGem::kCreditFile));
    EXPECT_EQ(m_Activity->getUnconsumedPurchases(), 0);
    // Without the shop there is no result popup, and it is closing that popup that removes the
    // credit file. The test therefore deletes the file itself at the end.
    EXPECT_EQ(window(CGameShopGem::kBuyGemResult.m_WindowTag), nullptr);
    EXPECT_FALSE(m_Main->isLoading());
    FileOperationDelete(documentFile(CGameShopGem::kCreditFile).c_str());
}

TEST_F(CShopGemTest, ReportWithoutResultCreditsAndSettlesNothing)
{
    FileOperationDelete(documentFile(CGameShopGem::kCreditFile).c_str());
    ASSERT_NE(openTwoPacks(), nullptr);
    ASSERT_TRUE(m_Activity->scriptPurchase(0, "data", "sign"));
    confirmPack(0);
    // The reply is a success with an empty body. Success alone is not enough for a credit; the
    // `result` element has to be there.
    m_Driver.server().setReply(kShopPath, "mode=1", CLoopbackReply::ok(""));
    ASSERT_TRUE(m_Activity->answerPurchase());
    await(kShopPath);
    m_Driver.settle();
    ASSERT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "s89");
    EXPECT_EQ(m_Main->getErrorMessageCode(), 0x6000);
    EXPECT_EQ(info()->gem, 500);
    EXPECT_FALSE(hasFile(CGameShopGem::kCreditFile));
    EXPECT_TRUE(activityCalls("AlreadyPurchaseItems").empty());
    // The purchase stays unconsumed in the store, because settling comes after a credit.
    EXPECT_EQ(m_Activity->getUnconsumedPurchases(), 1);
    EXPECT_EQ(window(CGameShopGem::kBuyGemResult.m_WindowTag), nullptr);
    EXPECT_FALSE(m_App->m_isPurchasing);
}

TEST_F(CShopGemTest, ServerRefusalOfTheReportCreditsNothing)
{
    FileOperationDelete(documentFile(CGameShopGem::kCreditFile).c_str());
    ASSERT_NE(openTwoPacks(), nullptr);
    ASSERT_TRUE(m_Activity->scriptPurchase(0, "data", "sign"));
    confirmPack(0);
    // Unlike a store failure, a refusal shows the server's own text and code.
    m_Driver.server().setReply(kShopPath, "mode=1", CLoopbackReply::error(77, "bad receipt"));
    ASSERT_TRUE(m_Activity->answerPurchase());
    await(kShopPath);
    m_Driver.settle();
    EXPECT_EQ(m_Main->getErrorMessageText(), "bad receipt");
    EXPECT_EQ(m_Main->getErrorMessageCode(), 77);
    EXPECT_EQ(info()->gem, 500);
    EXPECT_FALSE(hasFile(CGameShopGem::kCreditFile));
    EXPECT_FALSE(m_App->m_isPurchasing);
}

TEST_F(CShopGemTest, VipRiseReloadsTheGemShopAfterTheResult)
{
    ASSERT_NE(openTwoPacks(1), nullptr);
    ASSERT_TRUE(m_Activity->scriptPurchase(0, "d", "s"));
    confirmPack(1);
    // The grade rises from 1 to 3. That changes the popup's text from s51 to s52 and makes its
    // close reload the gem shop.
    m_Driver.server().setReply(kShopPath, "mode=1",
                               CLoopbackReply::ok("<result gem_count=\"50\" vip_grade_new=\"3\" vip_point=\"900\"/>"));
    ASSERT_TRUE(m_Activity->answerPurchase());
    await(kShopPath);
    m_Driver.settle();
    EXPECT_EQ(info()->vip_grade, 3);
    EXPECT_EQ(gem()->m_VipPoint, 900);
    EXPECT_EQ(windowText(CGameShopGem::kBuyGemResult.m_WindowTag, "confm_txt"), "s52");
    ASSERT_TRUE(press(CGameShopGem::kBuyGemResult.m_WindowTag, "button_cfm"));
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=1&mode=0&currency=1");
    // The reload kept the scroll; the VIP table of the gem shop has its own
    // run position.
    m_Driver.settle();
    // Confirming pack 1 had scrolled the list to offset 0, its lower end; the reload left it
    // there.
    EXPECT_FLOAT_EQ(gem()->m_ListView->getContentOffset().y, 0);
    CScrollView* list = gem()->m_ListView;
    // View height minus content height is the offset of the upper end, which brings the header's
    // button back into reach for the tap.
    list->setContentOffset(CPoint(0, list->getViewSize().height - list->getContentSize().height), false);
    auto* header = dynamic_cast<CTouchGroup*>(gem()->m_ListContainer->getChildByTag(CGameMain::kScreenLayoutTag));
    ASSERT_TRUE(tapIn(header, "button_ind"));
    EXPECT_EQ(m_Main->getRunPosition(), 62);
}

} // namespace
