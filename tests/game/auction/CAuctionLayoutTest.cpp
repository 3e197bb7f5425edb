// Every layout of the auction loads and holds each widget the screens look
// up, of the kind they use it as.
#include <gtest/gtest.h>

#include "support/CLayoutCheck.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using EKind = EWidgetKind;

using CNamed = CNamedWidget;

// Holds a table of layouts and runs one test over it. Each row gives a layout file, a height and
// the widgets that must be found in it, every one with its kind. The two pattern expanders turn
// numbered or grouped names into lists, and the joining helper flattens those lists and the
// hand-written ones into one row. The test then hands each row to the shared layout checker. A
// widget that a screen starts to look up by name is covered only once it is added to its row here.
struct CLayoutCase {
    const char* file;
    // Handed to the checker with the file and the widget list, so a layout whose height is changed
    // on purpose needs its row changed too.
    float height;
    std::vector<CNamed> widgets;
};

// Widgets named by a pattern with one %d (or one %s) over the given parts.
std::vector<CNamed> each(const char* format, int first, int last, EKind kind)
{
    // Both ends count: "star_%d" with 1 and 5 gives star_1 to star_5, five entries. A first above
    // last gives an empty list.
    std::vector<CNamed> out;
    for (int i = first; i <= last; ++i) {
        char name[64];
        // The size passed here bounds the write: a name of 64 characters or more would be cut
        // short and still end in a null, so the row would then ask for the wrong widget.
        std::snprintf(name, sizeof(name), format, i);
        out.push_back({name, kind});
    }
    return out;
}

// The same expansion over words in place of numbers. The parts are printed with %s, so the pattern
// must hold exactly one %s; the number of arguments picks between the two overloads.
std::vector<CNamed> each(const char* format, const std::vector<const char*>& parts, EKind kind)
{
    std::vector<CNamed> out;
    for (const char* part : parts) {
        char name[64];
        std::snprintf(name, sizeof(name), format, part);
        out.push_back({name, kind});
    }
    return out;
}

// Flattens the lists in the order given and keeps duplicates. It lets one row mix literal entries,
// expanded patterns and the shared detail block, which have different lengths.
std::vector<CNamed> join(std::vector<std::vector<CNamed>> parts)
{
    std::vector<CNamed> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Builds the whole table anew on each call. The file names are string literals, so the pointers
// kept in the rows stay valid after this returns.
std::vector<CLayoutCase> cases()
{
    using E = EKind;
    // The four column names of the search header. Each pattern in that row is expanded over all
    // four, so a fifth name here would demand twelve more widgets from the layout.
    const std::vector<const char*> groups = {"time", "att", "shd", "price"};
    // The monster detail block of every auction popup.
    const std::vector<CNamed> detail = join({{{"Panel_20", E::Panel},
                                              {"name_01", E::Label},
                                              {"name_02", E::Label},
                                              {"button_wclose", E::Button},
                                              {"info_mon_mix", E::Image},
                                              {"rank_num", E::Label},
                                              {"att_num", E::Label},
                                              {"def_num", E::Label},
                                              {"skill_txt", E::Label},
                                              {"exptxt_box", E::Panel},
                                              {"ic_light", E::Image},
                                              {"ic_fire", E::Image},
                                              {"ic_dark", E::Image},
                                              {"ic_tree", E::Image},
                                              {"ic_water", E::Image}},
                                             each("star_%d", 1, 5, E::Image)});
    std::vector<CLayoutCase> all;
    // Five patterns over four tabs plus the title image make 21 widgets. The on and off forms of a
    // tab are separate buttons, and the tests press a tab by its button_<n>_off name.
    all.push_back({"uieditor/bazaarUi_titlemenu.json", 103,
                   join({{{"title_img", E::Image}},
                         each("button_%d_on", 1, 4, E::Button),
                         each("button_%d_off", 1, 4, E::Button),
                         each("button_%d_txt", 1, 4, E::Label),
                         each("button_%d_txt_0", 1, 4, E::Label),
                         each("button_%d_off_txt", 1, 4, E::Label)})});
    // Twelve patterns over the four groups give 48 names, and the three literal ones make 51. The
    // on state needs four arrow images per group, the off state only two, so there is no off_img_2
    // or off_img_22 to ask for.
    all.push_back({"uieditor/bazaarUi_search.json", 134,
                   join({{{"sche_txt", E::Label}, {"sch_txt", E::Label}, {"button_sch", E::Button}},
                         each("button_%s_on", groups, E::Button),
                         each("button_%s_off", groups, E::Button),
                         each("button_%s_on_g", groups, E::Image),
                         each("button_%s_off_g", groups, E::Image),
                         each("%s_on_txt", groups, E::Label),
                         each("%s_off_txt", groups, E::Label),
                         each("%s_on_img_1", groups, E::Image),
                         each("%s_on_img_11", groups, E::Image),
                         each("%s_on_img_2", groups, E::Image),
                         each("%s_on_img_22", groups, E::Image),
                         each("%s_off_img_1", groups, E::Image),
                         each("%s_off_img_11", groups, E::Image)})});
    // One row of the result table. Its stars are named star_k_1 to star_k_5, unlike the star_1 to
    // star_5 of the detail block, so the two sets can't share a pattern.
    all.push_back({"uieditor/bazaarUi_search_table.json", 63,
                   join({{{"button_emp", E::Button},
                          {"mon_kk", E::Image},
                          {"att_num", E::Label},
                          {"shd_num", E::Label},
                          {"skill_name", E::Label},
                          {"gold_num", E::Label}},
                         each("star_k_%d", 1, 5, E::Image)})});
    // Each of the five page places has one button and two labels for its number, num_<n>_on and
    // num_<n>_off, giving 15 names beside the four for previous and next.
    all.push_back({"uieditor/bazaarUi_search_page_button.json", 70,
                   join({{{"button_prev", E::Button},
                          {"button_next", E::Button},
                          {"prev_txt", E::Label},
                          {"next_txt", E::Label}},
                         each("button_emp_%d", 1, 5, E::Button),
                         each("num_%d_on", 1, 5, E::Label),
                         each("num_%d_off", 1, 5, E::Label)})});
    // The kinds differ within one check box: check_le_on_<n> must be a button, while
    // check_le_off_<n> and oncheck_le_<n> are images. The left column has five boxes and the right
    // one four, so their ranges must not be merged.
    all.push_back({"uieditor/bazaarUi_ww_search.json", 584,
                   join({{{"Panel_20", E::Panel},
                          {"name_1", E::Label},
                          {"name_1_0", E::Label},
                          {"sname", E::Label},
                          {"gname", E::Label},
                          {"search_txt", E::Label},
                          {"close_button", E::Button},
                          {"button_search", E::Button},
                          {"light_txt", E::Label},
                          {"fire_txt", E::Label},
                          {"dark_txt", E::Label},
                          {"tree_txt", E::Label},
                          {"water_txt", E::Label}},
                         each("check_le_on_%d", 1, 5, E::Button),
                         each("check_le_off_%d", 1, 5, E::Image),
                         each("oncheck_le_%d", 1, 5, E::Image),
                         each("check_ri_on_%d", 1, 4, E::Button),
                         each("check_ri_off_%d", 1, 4, E::Image),
                         each("oncheck_ri_%d", 1, 4, E::Image)})});
    // The detail block brings 20 widgets and this popup adds nine. The block already holds
    // button_wclose, so button_close here is a second, separate button.
    all.push_back({"uieditor/bazaarUi_ww_kkmon_buy.json", 795,
                   join({detail,
                         {{"close_txt", E::Label},
                          {"saler_txt", E::Label},
                          {"cost_txt", E::Label},
                          {"tr_expl_txt", E::Label},
                          {"buy_txt", E::Label},
                          {"saler_num", E::Label},
                          {"cost_num", E::Label},
                          {"button_close", E::Button},
                          {"button_buy", E::Button}}})});
    // The confirmation takes nothing from the detail block and therefore names its own Panel_20.
    // The spelling "cancle" is part of the widget names and has to match the layout letter for
    // letter.
    all.push_back({"uieditor/bazaarUi_ww_buy_confm.json",
                   318,
                   {{"Panel_20", E::Panel},
                    {"title_1", E::Label},
                    {"title_2", E::Label},
                    {"monbuy_txt", E::Label},
                    {"cfm_txt", E::Label},
                    {"cancle_txt", E::Label},
                    {"button_cfm", E::Button},
                    {"button_cancle", E::Button}}});
    all.push_back({"uieditor/bazaarUi_ww_kkmon_sale_cancel.json", 795,
                   join({detail,
                         {{"close_txt", E::Label},
                          {"tr_expl_txt", E::Label},
                          {"cost_txt", E::Label},
                          {"stime_txt", E::Label},
                          {"cancel_txt", E::Label},
                          {"cost_num", E::Label},
                          {"stime_num", E::Label},
                          {"button_close", E::Button},
                          {"button_cancel", E::Button}}})});
    // This popup and the two after it list no button_close: beside button_get, the only other
    // button asked for is the button_wclose of the detail block.
    all.push_back({"uieditor/bazaarUi_ww_kkmon_sale_fail.json", 779,
                   join({detail,
                         {{"fail_txt", E::Label},
                          {"cost_txt", E::Label},
                          {"get_txt", E::Label},
                          {"cost_num", E::Label},
                          {"button_get", E::Button}}})});
    all.push_back({"uieditor/bazaarUi_ww_kkmon_buy_complete.json", 769,
                   join({detail,
                         {{"cost_txt", E::Label},
                          {"time_txt", E::Label},
                          {"get_txt", E::Label},
                          {"cost_num", E::Label},
                          {"time_num", E::Label},
                          {"button_get", E::Button}}})});
    all.push_back({"uieditor/bazaarUi_ww_kkmon_sale_complete.json", 785,
                   join({detail,
                         {{"ftime_txt", E::Label},
                          {"cost_txt", E::Label},
                          {"comi_txt", E::Label},
                          {"get_txt", E::Label},
                          {"cost_num", E::Label},
                          {"comi_num", E::Label},
                          {"ftime_num", E::Label},
                          {"button_get", E::Button}}})});
    // The price place is an image here, cost_num_box, where the other popups with a detail block
    // have the label cost_num.
    all.push_back({"uieditor/bazaarUi_ww_kkmon_sale.json", 795,
                   join({detail,
                         {{"close_txt", E::Label},
                          {"saler_txt", E::Label},
                          {"cost_txt", E::Label},
                          {"tr_expl_txt", E::Label},
                          {"sale_txt", E::Label},
                          {"cost_num_box", E::Image},
                          {"button_close", E::Button},
                          {"button_sale", E::Button}}})});
    // These two headers share a height and a single label, so one loop adds both rows. If their
    // layouts come to differ, they need rows of their own.
    for (const char* header : {"uieditor/bazaarUi_saleing.json", "uieditor/bazaarUi_saleregist.json"}) {
        all.push_back({header, 79, {{"expl_txt", E::Label}}});
    }
    all.push_back({"uieditor/bazaarUi_complete.json", 80, {{"expl_txt", E::Label}}});
    all.push_back({"uieditor/bazaarUi_complete_baa.json", 54, {{"complete_txt", E::Label}}});
    return all;
}

TEST(CAuctionLayoutTest, EveryLayoutHoldsItsWidgetsOfTheirKind)
{
    // The table returned by the call lives until the loop ends, so the reference to each row stays
    // valid throughout.
    for (const CLayoutCase& c : cases()) {
        CLayoutCheck::expectHolds(c.file, c.height, c.widgets);
    }
}

} // namespace
