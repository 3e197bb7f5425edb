// Every layout of the monster screens loads and holds each widget the
// screens look up, of the kind they use it as.
#include <gtest/gtest.h>

#include "support/CLayoutCheck.h"

#include <string>
#include <vector>

namespace {

using EKind = EWidgetKind;

using CNamed = CNamedWidget;

// One layout to check: its file, the height handed to the checker with it, and the widgets it has
// to hold.
struct CLayoutCase {
    const char* file;
    float height;
    std::vector<CNamed> widgets;
};

// Expands a numbered family of widgets, both ends included: "star_k_%d" with 1 and 5 gives
// star_k_1 to star_k_5. The format must hold exactly one integer placeholder, and a first above
// last gives an empty list.
std::vector<CNamed> numbered(const char* format, int first, int last, EKind kind)
{
    std::vector<CNamed> out;
    for (int i = first; i <= last; ++i) {
        // The buffer lives for one pass only, so the entry relies on CNamedWidget keeping the
        // characters and not the pointer. Names beyond 63 characters would be cut.
        char name[64];
        std::snprintf(name, sizeof(name), format, i);
        out.push_back({name, kind});
    }
    return out;
}

// The first list is taken by value, so the caller's own list changes only when the result is
// assigned back, as the tab list does below. Order is kept and duplicates are not removed.
std::vector<CNamed> join(std::vector<CNamed> a, const std::vector<CNamed>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Shared by the panel list and the help popup, so a renamed icon has to change in all the layouts
// that use them.
const std::vector<CNamed> kElements = {{"ic_light", EKind::Image}, {"ic_fire", EKind::Image},
                                       {"ic_dark", EKind::Image},  {"ic_tree", EKind::Image},
                                       {"ic_water", EKind::Image}};

// Names are written exactly as the layouts spell them, case included: the information popup has
// Button_buy while the buy popup has button_buy. Tidying a name here makes the lookup ask for a
// different widget.
std::vector<CLayoutCase> cases()
{
    using E = EKind;
    std::vector<CLayoutCase> all;
    // Eight named widgets and five stars make thirteen entries.
    all.push_back({"uieditor/monsterUi_inch_table_kk.json", 230,
                   join({{"monster_kk", E::Button}, {"kk_monster_name", E::Label}, {"kk_att_num", E::Label},
                         {"kk_shd_num", E::Label}, {"kk_skill_txt", E::Label}, {"lead_icon", E::Image},
                         {"batt_icon", E::Image}, {"def_icon", E::Image}},
                        numbered("star_k_%d", 1, 5, E::Image))});
    // The cell of the normal list; the screen tests tap its monster_nn and read the owned count
    // from have_num.
    all.push_back({"uieditor/monsterUi_mon_table_nn.json", 192,
                   join({{"monster_nn", E::Button}, {"have_num", E::Label}, {"nn_att_num", E::Label},
                         {"nn_shd_num", E::Label}, {"nn_mon_name", E::Label}},
                        numbered("star_nn_%d", 1, 5, E::Image))});
    std::vector<CNamed> tabs = {{"title_img", E::Image}, {"warning_allim_1", E::Image}, {"warning_allim_2", E::Image},
                                {"Label_16573", E::Label}, {"Label_16575", E::Label}, {"Label_16577", E::Label},
                                {"Label_16579", E::Label}};
    // Every tab brings four widgets: an on button, an off button and two labels. With the seven
    // above, the bar's list holds 7 + 4 * 4 = 23 entries.
    tabs = join(tabs, numbered("button_%d_on", 1, 4, E::Button));
    tabs = join(tabs, numbered("button_%d_off", 1, 4, E::Button));
    tabs = join(tabs, numbered("button_%d_txt", 1, 4, E::Label));
    tabs = join(tabs, numbered("button_%d_txt_0", 1, 4, E::Label));
    all.push_back({"uieditor/mon_titlemenu.json", 103, tabs});
    std::vector<CNamed> header = {{"all_have_txt", E::Label}, {"all_battle_in_txt", E::Label},
                                  {"all_have_num", E::Label}, {"all_battle_in_num", E::Label},
                                  {"button_clan", E::Button}, {"clan_img", E::Image}};
    // Unlike the tab bar, where both states are buttons, a grade's on state is an image and only
    // its off state is a button. Six such pairs and the six header widgets make eighteen.
    all.push_back({"uieditor/monsterUi_nomal_monster.json", 199,
                   join(header, {{"button_com_on", E::Image}, {"button_com_off", E::Button},
                                 {"button_unc_on", E::Image}, {"button_unc_off", E::Button},
                                 {"button_rar_on", E::Image}, {"button_rar_off", E::Button},
                                 {"button_leg_on", E::Image}, {"button_leg_off", E::Button},
                                 {"button_epi_on", E::Image}, {"button_epi_off", E::Button},
                                 {"button_dem_on", E::Image}, {"button_dem_off", E::Button}})});
    // The button is spelled with a capital here and its label gobuy_txt without one.
    all.push_back({"uieditor/monsterUi_nomal_monster_table2.json", 160,
                   {{"Button_gobuy", E::Button}, {"monball_buy_title", E::Label}, {"monball_buy_title_0", E::Label},
                    {"monball_buy_txt", E::Label}, {"gobuy_txt", E::Label}}});
    // The part common to the two information popups, for normal and unique monsters: eight
    // widgets, five element icons and five stars, eighteen in all. An entry added here is demanded
    // of both layouts.
    const std::vector<CNamed> panel = join({{"Panel_20", E::Panel}, {"name_01", E::Label}, {"name_02", E::Label},
                                            {"att_num", E::Label}, {"def_num", E::Label}, {"rank_num", E::Label},
                                            {"exptxt_box", E::Panel}, {"info_mon_mix", E::Image}},
                                           join(kElements, numbered("star_%d", 1, 5, E::Image)));
    // Adds six widgets to the common eighteen. Buying and selling start from this popup, through
    // Button_buy and button_sale.
    all.push_back({"uieditor/monsterUi_ww_nn_monster_info.json", 655,
                   join(panel, {{"button_wclose", E::Button}, {"Button_buy", E::Button}, {"button_sale", E::Button},
                                {"have", E::Label}, {"buy_txt", E::Label}, {"sale_txt", E::Label}})});
    // The one layout here with a slider; the plus and minus buttons stand beside it. The plain and
    // the locked buy button are separate widgets, and both have to exist.
    all.push_back({"uieditor/monsterUi_ww_nn_monster_info_buy.json", 447,
                   {{"Panel_20", E::Panel}, {"slider", E::Slider}, {"sbutton_pl", E::Button}, {"sbutton_mi", E::Button},
                    {"buy_count", E::Label}, {"scost_num", E::Label}, {"scost_gold_icon", E::Image},
                    {"scost_jewel_icon", E::Image}, {"confm_txt", E::Label}, {"button_buy", E::Button},
                    {"button_buy_lock", E::Button}, {"close_button", E::Button}, {"name1", E::Label},
                    {"name2", E::Label}, {"buy_txt", E::Label}, {"buy_lock_txt", E::Label}}});
    // The header of the unique screen. Its button_info opens the legend and its button_arrayl
    // changes the sort, for which three separate images are expected.
    all.push_back({"uieditor/monsterUi_kk_monster.json", 175,
                   {{"att_po_txt", E::Label}, {"battle_po_txt", E::Label}, {"att_po_num_1", E::Label},
                    {"battle_po_num_1", E::Label}, {"attl_txt", E::Label}, {"attl_txt_0", E::Label},
                    {"defl_txt", E::Label}, {"defl_txt_0", E::Label}, {"gradel_txt", E::Label},
                    {"gradel_txt_0", E::Label}, {"arrayl_txt", E::Label}, {"array_att", E::Image},
                    {"array_defl", E::Image}, {"array_grade", E::Image}, {"button_arrayl", E::Button},
                    {"button_info", E::Button}}});
    all.push_back({"uieditor/monsterUi_kk_monster_wwinfo.json", 412,
                   {{"Panel_20", E::Panel}, {"name1", E::Label}, {"name2", E::Label}, {"expl_txt", E::Label},
                    {"leatic_txt", E::Label}, {"battic_txt", E::Label}, {"deffic_txt", E::Label},
                    {"close_button", E::Button}}});
    // Shares the common panel with the normal popup but has a leader and a bazaar button where
    // that one has Button_buy.
    all.push_back({"uieditor/monsterUi_ww_kkmon_info.json", 669,
                   join(panel, {{"skill_txt", E::Label}, {"button_wclose", E::Button}, {"button_leader", E::Button},
                                {"button_bazzar", E::Button}, {"button_sale", E::Button}, {"leader_txt", E::Label},
                                {"bazz_txt", E::Label}, {"sale_txt", E::Label}})});
    // The close button has a name of its own here, w_button_close_rr, so the close_button of other
    // popups would not be found.
    all.push_back({"uieditor/monsterUi_ww_kkmon_saleshop.json", 413,
                   {{"Panel_20", E::Panel}, {"w_button_close_rr", E::Button}, {"button_sale", E::Button},
                    {"title_1", E::Label}, {"title_2", E::Label}, {"monsale_txt", E::Label}, {"price_txt", E::Label},
                    {"price_num", E::Label}, {"sale_txt", E::Label}}});
    // The family goes from qmon_num_1 to qmon_num_3 with no 2 between them, so the names are
    // listed singly and not built with numbered().
    all.push_back({"uieditor/monsterUi_nomal_monster_clan.json", 278,
                   {{"txt_empbox", E::Panel}, {"qmon_txt", E::Label}, {"qmon_btt_txt", E::Label},
                    {"clanrequest_txt", E::Label}, {"back_txt", E::Label}, {"req_txt", E::Label},
                    {"qmon_num_1", E::Label}, {"qmon_num_3", E::Label}, {"qmonbtt_num", E::Label},
                    {"button_back", E::Button}, {"button_req", E::Button}}});
    // The first two images carry no _img suffix while the other five do.
    all.push_back({"uieditor/monsterUi_nomal_monster_clan_baa.json", 51,
                   {{"common", E::Image}, {"uncommon", E::Image}, {"rar_img", E::Image}, {"leg_img", E::Image},
                    {"epi_img", E::Image}, {"dem_img", E::Image}, {"god_img", E::Image}, {"mon_num", E::Label}}});
    // Looks like the common panel but cannot reuse it: the stars are named star_mix_ and there is
    // no rank_num or exptxt_box. Twenty widgets, five icons and five stars make thirty.
    all.push_back({"uieditor/monsterUi_ww_help_monster_info.json", 597,
                   join(join({{"Panel_20", E::Panel}, {"close_button_1_1_1", E::Button}, {"Button_close", E::Button},
                              {"close_txt", E::Label}, {"name_01", E::Label}, {"name_02", E::Label},
                              {"att_num", E::Label}, {"def_num", E::Label}, {"jw_ic", E::Image}, {"gold_ic", E::Image},
                              {"cost_num", E::Label}, {"have", E::Label}, {"info_mon_mix", E::Image},
                              {"gr_common", E::Image}, {"gr_uncommon", E::Image}, {"gr_rare", E::Image},
                              {"gr_legend", E::Image}, {"gr_epic", E::Image}, {"gr_demigod", E::Image},
                              {"gr_god", E::Image}},
                             kElements),
                        numbered("star_mix_%d", 1, 5, E::Image))});
    // The spelling "cancle" is part of the widget names and has to stay.
    all.push_back({"uieditor/bazaarUi_ww_buy_confm.json", 318,
                   {{"Panel_20", E::Panel}, {"title_1", E::Label}, {"title_2", E::Label}, {"monbuy_txt", E::Label},
                    {"cfm_txt", E::Label}, {"cancle_txt", E::Label}, {"button_cfm", E::Button},
                    {"button_cancle", E::Button}}});
    return all;
}

// Adds no set-up of its own; the test works through CLayoutCheck alone.
class CMonsterLayoutTest : public ::testing::Test {};

TEST_F(CMonsterLayoutTest, EveryLayoutHoldsItsWidgetsOfTheirKind)
{
    // The loop has no early exit, so a failed check in one layout still lets the following ones be
    // checked. The list returned by cases() lives until the loop ends.
    for (const CLayoutCase& c : cases()) {
        CLayoutCheck::expectHolds(c.file, c.height, c.widgets);
    }
}

} // namespace
