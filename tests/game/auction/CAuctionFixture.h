#pragma once

// The main scene at home with the town, logged in as player 1001 against
// the loopback server: where the player stands before tapping the town's
// market. Replies of the four auction tabs are built here from a few facts.

#include "game/monsters/CMonsterFixture.h"

#include "auction/CGameAuctionCompleted.h"
#include "auction/CGameAuctionMyMonster.h"
#include "auction/CGameAuctionSearch.h"
#include "auction/CGameAuctionSelling.h"
#include "kit/CDrawNumberFont.h"
#include "main/CFrameNavigator.h"
#include "main/CFrameUserInfo.h"
#include "main/CGameMainBackground.h"
#include "platform/scene/CLabelTTF.h"

#include <string>

namespace auctiontest {

inline const char* const kAuctionPath = "/auction.php";
inline const char* const kFirstSearch = "lang=0&uid=1001&toptab=0&mode=0&sg2=1&sg3=1&sg4=1&sg5=1&sg6=1&sg7=1&"
                                        "sa1=1&sa2=1&sa3=1&sa4=1&sa5=1&page=1&sort=0";

// Screen text n of every auction reply: "a<n>", with the templates the
// screens fill.
inline std::string screenText(int n)
{
    switch (n) {
    case 28:
        return "Buy %s?";
    case 38:
        return "List %s?";
    case 49:
        return "Withdraw %s?";
    case 86:
        return "Full: %d of %d";
    default:
        return "a" + std::to_string(n);
    }
}

inline std::string texts()
{
    std::string text = "<text";
    for (int i = 0; i < CAuctionFrame::kTextCount; ++i) {
        text += " item" + std::to_string(i) + "=\"" + screenText(i) + "\"";
    }
    return text + "/>";
}

// One search listing.
inline std::string listing(int id, int idx, int seller, long long price, int grade = 3, int skill = 27)
{
    return "<monster id=\"" + std::to_string(id) + "\" idx=\"" + std::to_string(idx) +
           "\" midx=\"42\" name=\"Wyrm" + std::to_string(id) +
           "\" comment=\"Old.\" name_add_0=\"Dread\" name_add_1=\"Ancient\" grade_attack=\"1234567\""
           " grade_defense=\"2500\" type_skill=\"" +
           std::to_string(skill) +
           "\" grade_skill=\"8\" skill_name_short=\"Burn\" skill_name_long=\"%.1f for %d\" price=\"" +
           std::to_string(price) + "\" time=\"5\" seller_uidx=\"" + std::to_string(seller) +
           "\" seller_name=\"Seller" + std::to_string(seller) + "\" normal_grade=\"" + std::to_string(grade) +
           "\" normal_attribute=\"2\"/>";
}

inline std::string searchOptions(int page, int perPage, int sort, const std::string& filters = "")
{
    std::string f = filters.empty() ? "grade_2=\"1\" grade_3=\"1\" grade_4=\"1\" grade_5=\"1\" grade_6=\"1\" "
                                      "grade_7=\"1\" attribute_1=\"1\" attribute_2=\"1\" attribute_3=\"1\" "
                                      "attribute_4=\"1\" attribute_5=\"1\""
                                    : filters;
    return "<search_options " + f + " page=\"" + std::to_string(page) + "\" sort=\"" + std::to_string(sort) +
           "\" page_entry_count=\"" + std::to_string(perPage) + "\"/>";
}

inline std::string searchReply(int rows, int total, const std::string& options, const std::string& listings)
{
    return "<monster_page_count>" + std::to_string(rows) + "</monster_page_count><monster_total_count>" +
           std::to_string(total) + "</monster_total_count>" + texts() + options + listings;
}

// One owned unique monster of the other tabs, as element `tag`.
inline std::string owned(const char* tag, int id, int idx, int midx, const std::string& extra = "")
{
    return std::string("<") + tag + " id=\"" + std::to_string(id) + "\" idx=\"" + std::to_string(idx) +
           "\" midx=\"" + std::to_string(midx) + "\" name=\"Mon" + std::to_string(id) +
           "\" comment=\"Kind.\" name_add_0=\"Brave\" name_add_1=\"Swift\" request_level=\"4\" grade=\"4\""
           " attack=\"900\" defense=\"800\" image_grade=\"1\" image_index=\"2\" skill_0=\"0\" skill_1=\"0\""
           " normal_attack=\"1\" normal_defense=\"2\" skill_name_short=\"None\" skill_name_long=\"\" "
           "attrubute=\"3\""
           " price=\"500\" " +
           extra + "/>";
}

class CAuctionTest : public montest::CMonsterTest {
  protected:
    void SetUp() override
    {
        montest::CMonsterTest::SetUp();
        ASSERT_NE(enterHome(), nullptr);
        m_Driver.settle();
    }

    CGameMainBackground* town() const
    {
        return m_Main ? dynamic_cast<CGameMainBackground*>(m_Main->m_GameMainBackground) : nullptr;
    }

    // The town's market, answered with `payload` (once the town has made
    // way for a screen, the same first search is sent as the tabs send it).
    CGameAuctionSearch* openSearchFromTown(const std::string& payload)
    {
        m_Driver.server().setReply(kAuctionPath, "toptab=0&mode=0", CLoopbackReply::ok(payload));
        return openSearchByTap();
    }

    // The same with whatever the server has to answer.
    CGameAuctionSearch* openSearchByTap()
    {
        CGameMainBackground* board = town();
        CWidget* market =
            board && board->getLayout() ? board->getLayout()->getWidgetByName("monster") : nullptr;
        const size_t before = sent();
        if (market) {
            EXPECT_TRUE(m_Driver.tapNode(market));
        } else {
            CAuctionFrame::requestFirstSearch();
        }
        m_Driver.stepUntil([&] { return sent() > before; });
        m_Query = sent() > before ? m_Driver.queries(kAuctionPath).back() : "";
        m_Driver.settle();
        m_Driver.stepSeconds(0.1);
        return m_Main->m_GameAuctionSearch;
    }

    // A tab's "off" button pressed on the shown screen, answered with
    // `payload`; the request's query lands in m_Query.
    void pressTab(int tab, const std::string& filter, const std::string& payload)
    {
        m_Driver.server().setReply(kAuctionPath, filter, CLoopbackReply::ok(payload));
        const size_t before = m_Driver.queries(kAuctionPath).size();
        ASSERT_TRUE(m_Driver.tap("button_" + std::to_string(tab) + "_off"));
        m_Driver.stepUntil([&] { return m_Driver.queries(kAuctionPath).size() > before; });
        m_Query = m_Driver.queries(kAuctionPath).back();
        m_Driver.settle();
        m_Driver.stepSeconds(0.1);
    }

    // A widget of a CGameMain popup window pressed; the popup animations
    // then run out.
    bool tapIn(int windowTag, const char* name)
    {
        CTouchGroup* group = window(windowTag);
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        if (!widget) {
            return false;
        }
        const bool tapped = m_Driver.tapNode(widget);
        m_Driver.stepSeconds(0.5);
        return tapped;
    }

    // The next request to the auction after `before` of them, or "".
    std::string nextQuery(size_t before)
    {
        m_Driver.stepUntil([&] { return m_Driver.queries(kAuctionPath).size() > before; }, 120);
        const std::vector<std::string> all = m_Driver.queries(kAuctionPath);
        return all.size() > before ? all.back() : "";
    }

    size_t sent() const { return m_Driver.queries(kAuctionPath).size(); }

    int menuTab() const
    {
        auto* navigator = m_Main ? dynamic_cast<CFrameNavigator*>(m_Main->m_FrameNavigator) : nullptr;
        return navigator ? navigator->getMenuTab() : -2;
    }

    // The gold the status bar shows.
    std::string shownGold() const
    {
        auto* bar = m_Main ? dynamic_cast<CFrameUserInfo*>(m_Main->m_FrameUserInfo) : nullptr;
        CDrawNumberFont* font = bar ? bar->getNumberFont(CFrameUserInfo::kGoldTag) : nullptr;
        return font ? font->getText() : "<none>";
    }

    // A node of the screen's list by tag, as a touch group.
    static CTouchGroup* listChild(CGameListScreen* screen, int tag)
    {
        CNode* container = screen ? screen->getListContainer() : nullptr;
        return container ? dynamic_cast<CTouchGroup*>(container->getChildByTag(tag)) : nullptr;
    }

    // A text label of the list (the empty texts) shows `text`.
    static bool hasListText(CGameListScreen* screen, const std::string& text)
    {
        CNode* container = screen ? screen->getListContainer() : nullptr;
        if (!container) {
            return false;
        }
        for (CNode* child : container->getChildren()) {
            auto* label = dynamic_cast<CLabelTTF*>(child);
            if (label && label->getString() == text) {
                return true;
            }
        }
        return false;
    }

    std::string m_Query;
};

} // namespace auctiontest
