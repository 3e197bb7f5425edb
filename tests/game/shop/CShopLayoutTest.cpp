// Every layout of the shops holds every widget the screens look up, of the
// kind they use it as, and the draw animations they play.
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CLayoutReader.h"
#include "support/CLayoutCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using EKind = EWidgetKind;

// One row of the table that cases() builds and the first test walks: a layout's path, with the
// name and kind of each widget it must hold.
struct CLayoutCase {
    // Not owned. Every entry points at a string literal, so a case can be copied into the vector
    // and the pointer stays valid.
    const char* m_File;
    std::vector<CNamedWidget> m_Widgets;
};

// Saves repeating the kind where a layout holds a run of text widgets. The order given is kept,
// and callers append widgets of other kinds to the returned vector.
std::vector<CNamedWidget> labels(std::initializer_list<const char*> names)
{
    std::vector<CNamedWidget> out;
    for (const char* name : names) {
        out.emplace_back(name, EKind::Label);
    }
    return out;
}

// Builds the whole table anew on each call. A case with its own mix of kinds is filled in a local
// first and then pushed, because push_back stores a copy that later changes to the local would not
// reach. Popups go through the lambda below, which pushes first and hands back the stored case.
std::vector<CLayoutCase> cases()
{
    using K = EKind;
    std::vector<CLayoutCase> all;
    CLayoutCase tabs{"uieditor/shopUi_titlemenu.json", {{"title_img", K::Image}}};
    // Each tab adds five widgets: i = 1 gives button_1_on, button_1_off, button_1_txt,
    // button_1_txt_0 and button_1_off_txt. With title_img the case comes to 16.
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        tabs.m_Widgets.insert(tabs.m_Widgets.end(),
                              {{"button_" + n + "_on", K::Button}, {"button_" + n + "_off", K::Button},
                               {"button_" + n + "_txt", K::Label}, {"button_" + n + "_txt_0", K::Label},
                               {"button_" + n + "_off_txt", K::Label}});
    }
    all.push_back(tabs);
    CLayoutCase header{"uieditor/shopUi_item.json", labels({"vip_txt", "vip_rank", "bonus1", "ind_txt", "item_list_txt"})};
    header.m_Widgets.emplace_back("button_ind", K::Button);
    all.push_back(header);
    CLayoutCase row{"uieditor/shopUi_item_table.json",
                    labels({"sale_txt", "sale_txt_0", "item_expl_txt", "limit_time", "have_txt", "have_num",
                            "use_time", "buy_txt", "itemname_txt", "sale_num", "price_num_pre", "price_num"})};
    // The row's buy button is spelt Button_buy here, while the popups below list button_buy; the
    // two spellings belong to different layouts.
    row.m_Widgets.insert(row.m_Widgets.end(), {{"limit", K::Panel}, {"useing", K::Panel}, {"have", K::Panel},
                                               {"price_sale", K::Panel}, {"time_ic_0", K::Image},
                                               {"item", K::Image}, {"Button_buy", K::Button}});
    all.push_back(row);
    // Adds a case for a window: the given labels, a Panel_20 that every layout passed through here
    // must have, and the given buttons. Anything of another kind is appended by the caller through
    // the returned pointer.
    auto popup = [&](const char* file, std::initializer_list<const char*> texts,
                     std::initializer_list<const char*> buttons) {
        CLayoutCase c{file, labels(texts)};
        c.m_Widgets.emplace_back("Panel_20", K::Panel);
        for (const char* b : buttons) {
            c.m_Widgets.emplace_back(b, K::Button);
        }
        all.push_back(c);
        // Points into the vector, so the next push_back or popup call may reallocate and leave it
        // dangling. Callers must finish with it before adding another case, as the uses of ten and
        // ball do.
        return &all.back();
    };
    popup("uieditor/shopUi_itme_ww_onebuy.json", {"name1", "name2", "confm_txt", "scost_txt", "buy_txt", "scost_num"},
          {"close_button", "button_buy"});
    popup("uieditor/shopUi_itme_ww_namechange.json", {"name1", "name2", "confm_txt", "scost_txt", "cfm_txt", "scost_num"},
          {"close_button", "button_cfm"})
        ->m_Widgets.emplace_back("empty_button", K::Panel);
    popup("uieditor/shopUi_itme_ww_buy_confrm.json", {"name1", "name2", "close_txt", "confm_txt", "item_name", "item_expl"},
          {"close_button", "button_close"})
        ->m_Widgets.emplace_back("item", K::Image);
    all.push_back({"uieditor/shop_randomball/NewProject_1.json", {{"ImageView_188", K::Image}}});
    CLayoutCase* ten = popup("uieditor/gacha_10_complete.json", {"name_01", "name_02", "close_txt"},
                             {"Button_close", "close_button_1_1_1"});
    // Eleven slots, numbered from 1. Each adds one button, four labels and the five star images of
    // the inner loop, so the slots account for 110 widgets beside the window's own six.
    for (int n = 1; n <= 11; ++n) {
        const std::string i = std::to_string(n);
        ten->m_Widgets.insert(ten->m_Widgets.end(),
                              {{"monster_nn_" + i, K::Button}, {"monster_name_" + i, K::Label},
                               {"nn_att_num_" + i, K::Label}, {"nn_shd_num_" + i, K::Label},
                               {"have_num_" + i, K::Label}});
        for (int j = 1; j <= 5; ++j) {
            // The slot comes first and the star second: slot 11, star 5 is star_nn_11_5.
            ten->m_Widgets.emplace_back("star_nn_" + i + "_" + std::to_string(j), K::Image);
        }
    }
    CLayoutCase* ball = popup("uieditor/monsterUi_ww_mix_success.json",
                              {"name_01", "name_02", "mix_txt", "mixexpl_txt", "att_num", "def_num", "cfm_txt", "rank_num"},
                              {"button_wclose", "button_cfm"});
    // Of the stars only star_1 and star_5 are listed, so a missing star between them would not
    // fail this case.
    ball->m_Widgets.insert(ball->m_Widgets.end(), {{"exptxt_box", K::Panel}, {"info_mon_mix", K::Panel},
                                                   {"have", K::Image}, {"ic_light", K::Image}, {"ic_water", K::Image},
                                                   {"star_1", K::Image}, {"star_5", K::Image}});
    CLayoutCase pack{"uieditor/shopUi_jewel_table.json", labels({"jw_txt", "buy_txt", "price_txt", "bonus_num"})};
    pack.m_Widgets.insert(pack.m_Widgets.end(),
                          {{"sale_bonus", K::Panel}, {"jewel", K::Image}, {"Button_buy", K::Button}});
    all.push_back(pack);
    CLayoutCase wall{"uieditor/shopUi_Offerwall_table.json", labels({"Free_jw_txt", "buy_txt"})};
    wall.m_Widgets.insert(wall.m_Widgets.end(), {{"FreeGem", K::Image}, {"Button_buy", K::Button}});
    all.push_back(wall);
    popup("uieditor/shopUi_jewel_ww_buy.json",
          {"title_1", "title_2", "jw_txt", "bonus_txt", "buy_count", "buy_cfm_txt", "buy_txt", "buy_count_num"},
          {"close_button", "button_buy"});
    popup("uieditor/shopUi_jewel_ww_buy_first.json",
          {"title_1", "title_2", "jw_txt", "bonus_txt", "first_buy1_txt", "first_buy2_txt", "buy_count", "buy_cfm_txt",
           "buy_txt", "buy_count_num"},
          {"close_button", "button_buy"});
    popup("uieditor/shopUi_jewel_ww_buy_confrm.json", {"title_1", "title_2", "jw_txt", "bonus_txt", "confm_txt", "cfm_txt"},
          {"close_button", "button_cfm"});
    popup("uieditor/shopUi_ww_vipbonus.json", {"name1", "name2"}, {"close_button"})
        ->m_Widgets.emplace_back("scroll_box", K::Panel);
    CLayoutCase vip{"uieditor/shopUi_ww_vipbonus_table.json",
                    labels({"myvip_txt", "vipexpl_txt", "grade_txt", "point_txt", "recover_txt", "health_txt",
                            "energy_txt", "gii_txt", "attbo_txt", "time_txt"})};
    // Seven columns over ten grades give 70 labels, from grade_name_1 to time_10, on top of the
    // ten headings above. Rows count from 1, so a grade's number is also its suffix.
    for (int i = 1; i <= 10; ++i) {
        for (const char* column : {"grade_name_", "point_", "health_", "energy_", "gii_", "attbo_", "time_"}) {
            vip.m_Widgets.emplace_back(column + std::to_string(i), K::Label);
        }
    }
    all.push_back(vip);
    return all;
}

TEST(CShopLayoutTest, EveryLayoutHoldsItsWidgetsOfTheirKinds)
{
    // The vector returned by cases() lives until the loop ends, so the references into it hold
    // throughout.
    for (const CLayoutCase& layout : cases()) {
        CLayoutCheck::expectHolds(layout.m_File, -1, layout.m_Widgets);
    }
}

TEST(CShopLayoutTest, DrawLayoutHasBothAnimations)
{
    // A fatal check, so a layout that fails to load ends the test here rather than adding two
    // misleading failures about its animations.
    ASSERT_NE(CLayoutReader::getInstance()->widgetFromJsonFile("uieditor/shop_randomball/NewProject_1.json"), nullptr);
    // The animations are looked up by the bare file name, whereas the load above takes the path
    // with its folders. Both names are searched for anywhere in the list, so their order and any
    // further animations do not matter.
    const std::vector<std::string> names = CLayoutAnimationManager::getInstance()->getAnimationNames("NewProject_1.json");
    EXPECT_NE(std::find(names.begin(), names.end(), "capture00"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "capture01"), names.end());
}

} // namespace
