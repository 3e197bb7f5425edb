/*
 * Builds the shops' XML replies as strings and drives the two shop screens with them, so that a
 * test states the rows it needs and reads back what the player would see. The builders put a row
 * string into a list string; openItemShop and openGemShop script that list on the loopback server,
 * trigger the request, keep its query in m_ListQuery and return the screen once the reply is
 * handled. The lookup helpers accept a null group, so they can be chained onto a screen that may
 * be gone. SetUp has to run first, because it starts the scene they act on.
 */
#pragma once

// The main scene at home with a player record fit for the shops: VIP grade
// 1 with a full VIP table, gems and gold to spend, HP below its maximum. The
// shops' replies are scripted per test; their texts are "sN" except the
// templates the screens fill.

#include "game/popups/CPopupFixture.h"

#include "main/CRunPosition.h"
#include "platform/scene/CScrollView.h"
#include "shop/CGameShopGem.h"
#include "shop/CGameShopItem.h"

#include <map>

namespace shoptest {

using popuptest::CPopupTest;

inline const char* const kShopPath = "/shop.php";
inline const char* const kMissionPath = "/mission.php";

// The shops' 104 texts: "sN", with the templates the tests look at.
inline std::string shopTexts()
{
    // The keys are text numbers. A number without a template becomes "s" plus the number, so an
    // expected "s54" in a test names text 54 directly.
    static const std::map<int, std::string> templates = {
        {7, "wait"},          {8, "buy %s"},          {9, "confirm %s"},       {16, "confirm %s x%d"},
        {20, "renamed %s"},   {21, "drew %s"},        {29, "got %s"},          {30, "got %s x%d"},
        {32, "box gave %s"},  {35, "%d gems"},        {36, "%s gems for %d"},  {39, "get %d"},
        {40, "+%d%% (%d+%d)"}, {48, "received %d"},   {65, "-%dh"},            {77, "%s with %s points"},
        {80, "gold +%d%%"},
    };
    std::string text = "<text";
    for (int i = 0; i < 104; ++i) {
        auto found = templates.find(i);
        // For i = 7 this appends item7="wait", for i = 0 it appends item0="s0".
        text += " item" + std::to_string(i) + "=\"" + (found != templates.end() ? found->second : "s" + std::to_string(i)) +
                "\"";
    }
    return text + "/>";
}

// One item row: id, idx and kind, then any further attributes.
inline std::string itemRow(int id, int idx, int kind, const std::string& extra = " price_selling=\"5\"")
{
    // `extra` follows a closing quote directly and so starts with a space. Passing it replaces the
    // default, so a row that needs a price then brings its own price_selling. Nothing is escaped
    // here.
    return "<item id=\"" + std::to_string(id) + "\" idx=\"" + std::to_string(idx) + "\" item_idx=\"" +
           std::to_string(kind) + "\" name=\"Item" + std::to_string(kind) + "\" comment=\"About\"" + extra + "/>";
}

inline std::string itemList(int tab, int count, const std::string& rows, const std::string& extra = std::string())
{
    // `count` is sent as given and is not checked against `rows`, which lets a test announce more
    // items than it sends.
    return "<toptab>" + std::to_string(tab) + "</toptab><item_count>" + std::to_string(count) +
           "</item_count><vip_point>1234</vip_point>" + shopTexts() + rows + extra;
}

// The price is a string, so that a test can send values such as "nan" or "1e300" as well as
// ordinary numbers.
inline std::string packRow(int id, int idx, int original, int bonus, const std::string& price, int rate)
{
    return "<item id=\"" + std::to_string(id) + "\" idx=\"" + std::to_string(idx) + "\" count_original=\"" +
           std::to_string(original) + "\" count_bonus=\"" + std::to_string(bonus) + "\" price=\"" + price +
           "\" bonus_rate=\"" + std::to_string(rate) + "\"/>";
}

// With `purchased` at 0 the packs carry the first purchase bonus; any test that wants plain gem
// counts passes 1.
inline std::string gemList(int count, int purchased, const std::string& rows)
{
    return "<item_count>" + std::to_string(count) + "</item_count><purchased_count>" + std::to_string(purchased) +
           "</purchased_count><vip_point>77</vip_point>" + shopTexts() + rows;
}

class CShopTest : public CPopupTest {
protected:
    void SetUp() override
    {
        CPopupTest::SetUp();
        // The replies below are scripted after home is entered, so they apply to requests made
        // from then on.
        enterHome();
        // The status reloads after purchases answer nothing new.
        m_Driver.server().setReply(popuptest::kStatusPath, CLoopbackReply::error(1, "later"));
        m_Driver.server().setReply(kMissionPath, CLoopbackReply::ok("<speech_count>0</speech_count>"));
    }

    CUserInfo* makeRecord() const override
    {
        // The base record is extended, not replaced: values that are not set here, such as the
        // name and the HP, stay those of the popup tests.
        CUserInfo* info = CPopupTest::makeRecord();
        info->gem = 500;
        info->vip_grade = 1;
        for (int row = 0; row < CUserInfo::kVipRows; ++row) {
            // Row 0 becomes {1, 100, 10, 20, 30, 5, 1} and belongs to grade 1: the shops show its
            // 5 as "gold +5%" and take its last 1 as one hour off a wait. Row 9 ends in 50 and 10.
            info->vip_table[row] = {row + 1, (row + 1) * 100, row + 10, row + 20, row + 30, (row + 1) * 5, row + 1};
        }
        return info;
    }

    // Null while the scene or the shop does not exist; tests use that to see that a screen was
    // replaced.
    CGameShopItem* item() const { return m_Main ? m_Main->m_GameShopItem : nullptr; }
    CGameShopGem* gem() const { return m_Main ? m_Main->m_GameShopGem : nullptr; }
    CUserInfo* info() const { return m_Main->m_UserInfo; }

    // The item shop opened from the bottom bar with `payload` as its reply.
    CGameShopItem* openItemShop(const std::string& payload)
    {
        // The key stops at "page=", so the same reply also serves a switch to another page.
        m_Driver.server().setReply(kShopPath, "toptab=0&page=", CLoopbackReply::ok(payload));
        EXPECT_TRUE(m_Driver.tap("shop_button"));
        m_ListQuery = await(kShopPath);
        m_Driver.settle();
        m_Driver.step();
        return item();
    }

    CGameShopGem* openGemShop(const std::string& payload)
    {
        m_Driver.server().setReply(kShopPath, "toptab=1&mode=0", CLoopbackReply::ok(payload));
        // The request is made through the manager, without a tap, so the gem shop can be opened
        // from whatever screen is up.
        m_Manager->RequestShopGem(false);
        m_ListQuery = await(kShopPath);
        m_Driver.settle();
        m_Driver.step();
        return gem();
    }

    static std::string textOf(CTouchGroup* group, const std::string& name)
    {
        auto* label = group ? group->getWidgetByName<CTextLabel>(name) : nullptr;
        return label ? label->getStringValue() : "<none>";
    }
    static bool shownIn(CTouchGroup* group, const std::string& name)
    {
        // A widget counts as shown if it and its ancestors are visible, up to the root; a visible
        // star in a hidden panel is not shown.
        for (CNode* node = group ? group->getWidgetByName(name) : nullptr; node; node = node->getParent()) {
            if (!node->isVisible()) {
                return false;
            }
        }
        // The loop does not run for a missing widget, so this last test turns that case into
        // false.
        return group && group->getWidgetByName(name);
    }
    std::string rowText(int id, const std::string& name) const
    {
        return textOf(item() ? item()->getRowLayout(id) : nullptr, name);
    }
    std::string windowText(int tag, const std::string& name) const { return textOf(window(tag), name); }

    bool tapIn(CTouchGroup* group, const std::string& name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        return widget && m_Driver.tapNode(widget);
    }
    bool tapRowBuy(int id)
    {
        CGameShopItem* shop = item();
        return shop && tapIn(shop->getRowLayout(id), "Button_buy");
    }
    bool tapPackBuy(int id)
    {
        CGameShopGem* shop = gem();
        return shop && tapIn(shop->getRowLayout(id), "Button_buy");
    }
    // A popup's button, then its closing animation run out.
    bool press(int tag, const std::string& name)
    {
        // The result is kept before time moves on, because the steps may close the window that was
        // tapped.
        const bool tapped = tapIn(window(tag), name);
        m_Driver.stepSeconds(0.3);
        return tapped;
    }

    std::string m_ListQuery;
};

} // namespace shoptest
