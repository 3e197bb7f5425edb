// The register tab: the tiles (the first four fill the town's places), the
// listing popup with its price field, the bounds refusals, the confirmation
// and the upload.
#include "CAuctionFixture.h"

#include "kit/CInputLabelTTF.h"

namespace auctiontest {
namespace {

using Screen = CGameAuctionSelling;

// The count and the monster entries are passed separately, so a caller must keep them in step. The
// commission of 10 is fixed here and is what the first test expects in m_Commission.
std::string sellingReply(int count, const std::string& monsters)
{
    return "<monster_count>" + std::to_string(count) + "</monster_count>" + texts() +
           "<environment_auction_commission>10</environment_auction_commission>" + monsters;
}

// Monster i gets the unique idx 300 + i and the midx 10 + i. The tests rely on these: monster 3 is
// 303 in the town's places, and monster 1 is uploaded as 301.
std::string monsters(int n)
{
    std::string all;
    for (int i = 0; i < n; ++i) {
        all += owned("monster", i, 300 + i, 10 + i);
    }
    return all;
}

class CAuctionSellingTest : public CAuctionTest {
  protected:
    // The register tab is reached the way a player does it, through an empty search and then the
    // second tab. The screen pointer is read after the press, and callers have to check it for
    // null.
    Screen* openSelling(const std::string& payload)
    {
        openSearchFromTown(searchReply(0, 0, searchOptions(1, 10, 0), ""));
        pressTab(2, "toptab=1&mode=0", payload);
        return m_Main->m_GameAuctionSelling;
    }

    // Returns the popup right after the tap, without stepping the driver. The price field isn't
    // there yet at that point, so callers step half a second before using field().
    CTouchGroup* openTile(Screen* screen, int id)
    {
        CTouchGroup* cell = listChild(screen, CUniqueMonsterEntry::kCellTagBase + id);
        EXPECT_NE(cell, nullptr);
        EXPECT_TRUE(cell && m_Driver.tapNode(cell->getWidgetByName("monster_kk")));
        return window(Screen::kSellingPopup.m_WindowTag);
    }

    // Gives null both when the popup is closed and while it is open but has no field yet. It looks
    // the field up on each call, so no pointer outlives a popup that was closed and opened again.
    CInputLabelTTF* field() const
    {
        CTouchGroup* popup = window(Screen::kSellingPopup.m_WindowTag);
        return popup ? dynamic_cast<CInputLabelTTF*>(popup->getChildByTag(Screen::kFieldTag)) : nullptr;
    }
};

TEST_F(CAuctionSellingTest, TheTabShowsTheTilesAndFillsTheTown)
{
    Screen* screen = openSelling(sellingReply(6, monsters(6)));
    EXPECT_EQ(m_Query, "lang=0&uid=1001&toptab=1&mode=0");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), Screen::kRunPosition);
    EXPECT_EQ(menuTab(), 0);
    EXPECT_EQ(screen->m_Commission, 10);
    // Six monsters: two grid lines, L = 152 + 460.
    EXPECT_FLOAT_EQ(screen->getListContainer()->getContentSize().height,
                    std::max(612.0f, m_Main->getContentHostHeight() - 103) + 46);
    CTouchGroup* first = listChild(screen, CUniqueMonsterEntry::kCellTagBase);
    CTouchGroup* sixth = listChild(screen, CUniqueMonsterEntry::kCellTagBase + 5);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(sixth, nullptr);
    EXPECT_FLOAT_EQ(sixth->getPositionX(), first->getPositionX());
    EXPECT_FLOAT_EQ(first->getPositionY() - sixth->getPositionY(), 230);
    EXPECT_EQ(labelIn(first, "kk_att_num"), "900");
    EXPECT_EQ(record()->monster_unique_idx[3], 303);
    EXPECT_EQ(record()->monster_unique_midx[0], 10);

    // None: the empty text and the town places cleared.
    pressTab(1, "toptab=0&mode=0", searchReply(0, 0, searchOptions(1, 10, 0), ""));
    screen = openSelling(sellingReply(0, ""));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(hasListText(screen, "a78"));
    // The first half of the test left 300 in this place, so a 0 shows that an empty reply clears
    // it rather than leaving it alone.
    EXPECT_EQ(record()->monster_unique_idx[0], 0);
}

TEST_F(CAuctionSellingTest, ThePriceIsCheckedAgainstItsBounds)
{
    Screen* screen = openSelling(sellingReply(2, monsters(2)));
    ASSERT_NE(screen, nullptr);
    const int kPopup = Screen::kSellingPopup.m_WindowTag;
    ASSERT_NE(openTile(screen, 1), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 113);
    EXPECT_EQ(labelIn(window(kPopup), "rank_num"), "Rank 11");
    EXPECT_FALSE(shownIn(window(kPopup), "cost_num_box"));
    // The buttons are live before the field is there: an empty price.
    EXPECT_EQ(field(), nullptr);
    // Tapped before the driver steps, while field() is still null. The press has to be handled as
    // an empty price and not reach for the field.
    m_Driver.tapNode(window(kPopup)->getWidgetByName("button_sale"));
    EXPECT_TRUE(hasMessage("a84"));
    m_Driver.stepSeconds(0.5);
    ASSERT_NE(field(), nullptr);

    struct Case {
        const char* typed;
        const char* message; // null: the confirmation opens
    };
    // The lower limit is 10,000: 9999 is refused and 10000 passes. Twelve 9s still pass. Commas
    // are skipped and not taken as the end of the number, or "1,000,000" would count as 1 and be
    // refused. "x12y" is refused either way, since its digits make only 12.
    const Case cases[] = {
        {"", "a84"},
        {"9999", "a84"},
        {"10000", nullptr},
        {"999999999999", nullptr},
        {"1,000,000", nullptr},
        {"x12y", "a84"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        field()->setString(c.typed);
        // Cleared in each round, so that the single error sound counted below belongs to this
        // price and not to an earlier one.
        CAudioEngine::getInstance()->clearCalls();
        ASSERT_TRUE(tapIn(kPopup, "button_sale"));
        if (c.message) {
            EXPECT_TRUE(hasMessage(c.message));
            EXPECT_EQ(audioCalls(montest::kErrorSound), 1u);
            EXPECT_EQ(window(Screen::kSellingConfirmPopup.m_WindowTag), nullptr);
        } else {
            ASSERT_NE(window(Screen::kSellingConfirmPopup.m_WindowTag), nullptr);
            // The confirmation is cancelled so that the next case starts from the listing popup,
            // whose field and button the loop uses again.
            ASSERT_TRUE(tapIn(Screen::kSellingConfirmPopup.m_WindowTag, "button_cancle"));
            EXPECT_NE(window(kPopup), nullptr) << "back to the listing popup";
        }
    }
    // Thirteen digits become twelve 9s, which are too many only by one.
    field()->setString("1234567890123");
    // The handler is called directly with the field as its argument. It replaces the whole text
    // and doesn't just cut the last digit, which would leave "123456789012".
    screen->cbMonsterSellingInputTextChanged(field(), nullptr);
    EXPECT_STREQ(field()->getString(), "999999999999");
}

TEST_F(CAuctionSellingTest, AConfirmedPriceUploadsTheMonsterAndRebuildsTheTab)
{
    Screen* screen = openSelling(sellingReply(2, monsters(2)));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(openTile(screen, 1), nullptr);
    m_Driver.stepSeconds(0.5);
    field()->setString("250000");
    ASSERT_TRUE(tapIn(Screen::kSellingPopup.m_WindowTag, "button_sale"));
    CTouchGroup* confirm = window(Screen::kSellingConfirmPopup.m_WindowTag);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 114);
    EXPECT_EQ(labelIn(confirm, "monbuy_txt"), "List Brave Mon1?");

    // Cancel, then close: nothing is sent and touches come back.
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    size_t before = sent();
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(Screen::kSellingPopup.m_WindowTag), nullptr);
    EXPECT_EQ(sent(), before);
    EXPECT_EQ(m_Main->getRunPosition(), Screen::kRunPosition);

    ASSERT_NE(openTile(screen, 1), nullptr);
    m_Driver.stepSeconds(0.5);
    field()->setString("250000");
    ASSERT_TRUE(tapIn(Screen::kSellingPopup.m_WindowTag, "button_sale"));
    // The upload has mode 1 and the reload of the tab mode 0. The reload's answer must be ready
    // too, because it is requested without another press.
    m_Driver.server().setReply(kAuctionPath, "toptab=1&mode=1", CLoopbackReply::ok());
    m_Driver.server().setReply(kAuctionPath, "toptab=1&mode=0",
                               CLoopbackReply::ok(sellingReply(1, monsters(1))));
    before = sent();
    ASSERT_TRUE(tapIn(Screen::kSellingConfirmPopup.m_WindowTag, "button_cfm"));
    m_Driver.stepSeconds(0.5);
    // One request past the upload: this waits for the reload, so that both entries can be read
    // from the list below.
    nextQuery(before + 1);
    const std::vector<std::string> all = m_Driver.queries(kAuctionPath);
    ASSERT_GE(all.size(), before + 2);
    // Tile 1 is monster 300 + 1 = 301, so the query carries its unique idx and not its place in
    // the grid. The price goes out as plain digits.
    EXPECT_EQ(all[before], "lang=0&uid=1001&toptab=1&mode=1&mdbidx=301&price=250000");
    EXPECT_EQ(all[before + 1], "lang=0&uid=1001&toptab=1&mode=0");
    m_Driver.settle();
    EXPECT_TRUE(hasMessage("a41"));
    // The tab opened with two monsters and the reload answers with one, so a count of 1 shows that
    // the new reply was used.
    EXPECT_EQ(m_Main->m_GameAuctionSelling->m_MonsterCount, 1);
}

} // namespace
} // namespace auctiontest
