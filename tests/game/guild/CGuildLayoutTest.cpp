// Every clan layout holds the widgets the clan screens look up, of the kind
// they use.

#include "game/guild/CGuildFixture.h"

#include "support/CLayoutCheck.h"

namespace {

using namespace guildtest;

using EKind = EWidgetKind;

// Pairs one layout file with the widgets it must hold. A screen finds its widgets by name and
// kind, so a renamed or retyped widget in the file would otherwise show up only when that screen
// is used.
struct CLayoutCase {
    const char* m_File;
    // May be empty, as for clanUi_ww_ranking_bonus_table_3.json, in which case no widget is
    // demanded of the file.
    std::vector<CNamedWidget> m_Widgets;
};

// Names a run of widgets that differ only in their number, with both ends included: "star_k_%d"
// from 1 to 5 gives star_k_1 up to star_k_5. The format must hold exactly one int conversion. If
// first is greater than last, the result is empty.
std::vector<CNamedWidget> numbered(const char* format, int first, int last, EKind kind)
{
    std::vector<CNamedWidget> widgets;
    for (int i = first; i <= last; ++i) {
        char name[64];
        // A padded format matters for the marks: "coat_of_arms%02d" gives coat_of_arms01, where a
        // plain %d would ask for coat_of_arms1. Names longer than 63 characters would be cut.
        std::snprintf(name, sizeof(name), format, i);
        widgets.push_back({name, kind});
    }
    return widgets;
}

// Flattens several lists into one, so that a table entry can mix widgets written by hand with
// numbered runs. The order of the parts is kept and duplicates are not removed.
std::vector<CNamedWidget> join(std::vector<std::vector<CNamedWidget>> parts)
{
    std::vector<CNamedWidget> all;
    for (auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

using CGuildLayoutTest = CGuildTest;

// Goes through one table, so a new clan layout needs only a new entry. The test stands on the full
// clan fixture, which means that the town is opened before any layout is checked.
TEST_F(CGuildLayoutTest, EveryClanLayoutHoldsItsWidgets)
{
    // Short names keep the table readable. The kind is what counts, not the widget's name:
    // button_empty is listed as a panel, and button_out_lock as an image.
    const auto B = EKind::Button;
    const auto L = EKind::Label;
    const auto I = EKind::Image;
    const auto P = EKind::Panel;
    // The part shared by the five chat row layouts: a button, two labels and five stars, followed
    // by what the one row adds. The plain chat row adds just content_txt and so has nine widgets.
    // A widget added here is demanded of all five files.
    const auto row = [&](std::vector<CNamedWidget> extra) {
        // The outer braces make the list of parts and the next pair the first part, so a widget
        // added by hand belongs inside the inner pair.
        return join({{{"cha_kk", B}, {"name_txt", L}, {"time_num", L}}, numbered("star_k_%d", 1, 5, I), extra});
    };
    // Clan rows share six widgets. The two ranking layouts, tables 2 and 3, add seven more for the
    // place and its change, which makes 13; table 1 is checked without them.
    const auto clanRow = [&](bool ranking) {
        std::vector<CNamedWidget> widgets = {{"clanname_txt", L}, {"mem_num", L}, {"trp_num", L},
                                             {"clan_mark", I},    {"ic_trop", I}, {"button_emp", B}};
        if (ranking) {
            // Both directions and the unchanged mark are demanded together, since one layout has
            // to serve a clan that rises, falls or stays.
            widgets.insert(widgets.end(), {{"lank_num", L}, {"ic_upup", I}, {"ic_up", I}, {"up_num", L},
                                           {"ic_dw", I}, {"dw_num", L}, {"rank_same", I}});
        }
        return widgets;
    };
    // A plain value and not a lambda, because the two member tables hold the same 17 widgets: 12
    // written out and five stars.
    const auto memberRow = join({{{"rank_num", L}, {"trp_num", L}, {"ic_gold", I}, {"name_txt", L}, {"give_txt", L},
                                  {"get_txt", L}, {"give_num", L}, {"get_num", L}, {"grade_txt", L},
                                  {"cha_menn", I}, {"cha_mekk", I}, {"button_emp", B}},
                                 numbered("star_k_%d", 1, 5, I)});
    // Each entry stands alone, so their order doesn't matter. An entry calls join only when it has
    // a numbered run: the title menu is one image and five runs of four, 21 widgets in all. The
    // entries for clanUi_clanmake, clanUi_ww_clanmark_select and bazaarUi_ww_buy_confm include the
    // names that CGuildCreateTest taps and reads, so a widget renamed in one of these layouts has
    // to be changed here, in that test and in the screen's code together. Listing 54 marks matches
    // icons 0 to 53.
    const CLayoutCase cases[] = {
        {"uieditor/clanUi_titlemenu.json",
         join({{{"title_img", I}}, numbered("button_%d_on", 1, 4, B), numbered("button_%d_off", 1, 4, B),
               numbered("button_%d_txt", 1, 4, L), numbered("button_%d_txt_0", 1, 4, L),
               numbered("button_%d_off_txt", 1, 4, L)})},
        {"uieditor/clanUi_clannews.json", {{"write", L}, {"news_txt", L}, {"button_empty", P}, {"button_write", B}}},
        {"uieditor/clanUi_news_chatting.json", row({{"content_txt", L}})},
        {"uieditor/clanUi_news_bosssummon.json",
         row({{"content_txt", L}, {"content_txt_0", L}, {"boss_txt", L}, {"button_boss", B}})},
        {"uieditor/clanUi_news_revenge.json",
         row({{"content_txt", L}, {"tro_num", L}, {"revenge_txt", L}, {"button_revenge", B}})},
        {"uieditor/clanUi_news_support.json",
         row({{"content_txt", L}, {"support_txt", L}, {"spp_txt", L}, {"button_support", B}})},
        {"uieditor/clanUi_news_kongzi.json",
         row({{"content_txt", L}, {"content_txt_0", L}, {"content_txt_1", L}, {"content_txt_2", L},
              {"content_txt_3", L}})},
        {"uieditor/clanUi_clan_table_1.json", clanRow(false)},
        {"uieditor/clanUi_clan_table_2.json", clanRow(true)},
        {"uieditor/clanUi_clan_table_3.json", clanRow(true)},
        {"uieditor/clanUi_clanjoin.json", {{"expl_txt", L}}},
        {"uieditor/clanUi_clanjoin_join.json",
         {{"clanname_txt", L}, {"trop_num", L}, {"member_num", L}, {"type_num", L}, {"clandd_txt", L},
          {"jointes_num", L}, {"trop_txt", L}, {"type_txt", L}, {"member_txt", L}, {"jointes_txt", L},
          {"back_txt", L}, {"joinb_txt", L}, {"clmembers_txt", L}, {"clmembers_txt_0", L}, {"tropic", I},
          {"tropic_0", I}, {"clan_mark", I}, {"button_back", B}, {"button_join", B}}},
        {"uieditor/clanUi_member_table_1.json", memberRow},
        {"uieditor/clanUi_member_table_2.json", memberRow},
        {"uieditor/clanUi_ww_member_info.json",
         join({{{"Panel_20", P}, {"meb_info1", L}, {"meb_info2", L}, {"conf_txt", L}, {"name_txt", L},
                {"lv_num", L}, {"trop_num", L}, {"lv_icon", I}, {"lv_icon_0", I}, {"ranking_num", L},
                {"grd_txt", L}, {"joinday_txt", L}, {"mongive_txt", L}, {"monget_txt", L}, {"grd_num", L},
                {"joinday_num", L}, {"mongive_num", L}, {"monget_num", L}, {"cha_mekk", I}, {"lv_bg03_0_0", I},
                {"lv_bg02_0_0", I}, {"lv_bg01_2_0", I}, {"close_button", B}, {"button_conf", B}},
               numbered("star_k_%d", 1, 5, I)})},
        {"uieditor/clanUi_clanrank.json",
         {{"cl_rank_txt", L}, {"rankid_txt", L}, {"time_txt", L}, {"myrankid_txt", L}, {"ind_txt", L},
          {"top100_txt", L}, {"top100_txt_0", L}, {"bonus_expl_txt", L}, {"time_num", L}, {"rank1_num", L},
          {"myrankid_num", L}, {"button_ind", B}}},
        {"uieditor/clanUi_ww_ranking_bonus.json",
         {{"Panel_20", P}, {"name1", L}, {"name2", L}, {"scroll_box", P}, {"close_button", B}}},
        {"uieditor/clanUi_ww_ranking_bonus_table_1.json",
         {{"bonus_expl_txt", L}, {"list_clrank_txt", L}, {"list_clbonus_txt", L}, {"list_pcrank_txt", L},
          {"list_pcbonus_txt", L}}},
        {"uieditor/clanUi_ww_ranking_bonus_table_2.json",
         {{"rank1_num", L}, {"jw1_num", L}, {"jw1_1_num", L}, {"jw1_2_num", L}, {"jw1_3_num", L}}},
        {"uieditor/clanUi_ww_ranking_bonus_table_3.json", {}},
        {"uieditor/clanUi_clanmake.json",
         {{"clname_txt", L}, {"expl_txt", L}, {"clmark_txt", L}, {"joinkk_txt", L}, {"join_txt", L},
          {"cost_txt", L}, {"joinkknn_txt", L}, {"cost_num", L}, {"make_txt", L}, {"joinkk_num", L},
          {"ImageView_41997", I}, {"clmark_img", I}, {"empty_txtbox_1", P}, {"empty_txtbox_2", P},
          {"button_mark", B}, {"button_pre_1", B}, {"button_next_1", B}, {"button_pre_2", B},
          {"button_next_2", B}, {"button_make", B}}},
        {"uieditor/clanUi_ww_clanmark_select.json",
         join({{{"Panel_20", P}, {"name_k1", L}, {"name_k2", L}, {"close_button", B}},
               numbered("coat_of_arms%02d", 1, 54, B)})},
        {"uieditor/clanUi_myclan_jang.json",
         {{"trop_txt", L}, {"type_txt", L}, {"member_txt", L}, {"jointes_txt", L}, {"out_txt", L}, {"set_txt", L},
          {"clanname_txt", L}, {"trop_num", L}, {"type_num", L}, {"member_num", L}, {"jointes_num", L},
          {"clandd_txt", L}, {"tropic", I}, {"tropic_0", I}, {"clan_mark", I}, {"joinwait_txt", L},
          {"joinwait_txt_0", L}, {"joinwait_num", L}, {"button_out", B}, {"button_set", B}}},
        {"uieditor/clanUi_member_table_newman.json",
         join({{{"time_txt", L}, {"name_txt", L}, {"trp_num", L}, {"ic_gold", I}, {"time_num", L},
                {"cha_mekk", I}, {"button_emp", B}},
               numbered("star_k_%d", 1, 5, I)})},
        {"uieditor/bazaarUi_complete_baa.json", {{"complete_txt", L}}},
        {"uieditor/clanUi_ww_member_admin.json",
         join({{{"Panel_20", P}, {"meb_info1", L}, {"meb_info2", L}, {"close_button", B}, {"name_txt", L},
                {"lv_num", L}, {"trop_num", L}, {"lv_icon", I}, {"lv_icon_0", I}, {"ranking_num", L},
                {"grd_txt", L}, {"joinday_txt", L}, {"mongive_txt", L}, {"monget_txt", L}, {"grd_num", L},
                {"joinday_num", L}, {"mongive_num", L}, {"monget_num", L}, {"cha_mekk", I}, {"out_txt", L},
                {"outlock_txt", L}, {"down_txt", L}, {"downlock_txt", L}, {"up_txt", L}, {"uplock_txt", L},
                {"button_out", B}, {"button_down", B}, {"button_up", B}, {"button_out_lock", I},
                {"button_down_lock", I}, {"button_up_lock", I}},
               numbered("star_k_%d", 1, 5, I)})},
        {"uieditor/clanUi_ww_clan_admin.json",
         {{"Panel_20", P}, {"name_k1", L}, {"name_k2", L}, {"clmark_txt", L}, {"clname_txt", L}, {"expl_txt", L},
          {"joinkk_txt", L}, {"join_txt", L}, {"change_txt", L}, {"cancel_txt", L}, {"clmark_img", I},
          {"joinkknn_txt", L}, {"joinkk_num", L}, {"empty_txtbox_1", P}, {"empty_txtbox_2", P},
          {"button_mark", B}, {"button_pre_1", B}, {"button_next_1", B}, {"button_pre_2", B},
          {"button_next_2", B}, {"button_change", B}, {"button_cancel", B}, {"close_button", B}}},
        {"uieditor/clanUi_ww_mon_support.json",
         {{"Panel_20", P}, {"name_01", L}, {"name_02", L}, {"supp_txt", L}, {"support_txt", L}, {"supp_num", L},
          {"close_button", B}, {"button_support", B}, {"scroll_box_Ly_7", P}}},
        {"uieditor/clanUi_ww_mon_support_monster.json",
         join({{{"Panel_20", P}, {"mon_nn", B}, {"mjoin_num", L}, {"spp_num", L}}, numbered("star_nn_%d", 1, 5, I)})},
        {"uieditor/bazaarUi_ww_buy_confm.json",
         {{"Panel_20", P}, {"title_1", L}, {"title_2", L}, {"monbuy_txt", L}, {"cfm_txt", L}, {"cancle_txt", L},
          {"button_cfm", B}, {"button_cancle", B}, {"button_close", B}}},
        {"uieditor/clanUi_clansearch.json", {{"sch_txt", L}, {"find_txt", L}, {"button_empty", P}, {"button_sch", B}}},
    };
    for (const CLayoutCase& c : cases) {
        // The lists name what must be present and needn't name everything in a layout: a widget
        // that no screen looks up can be left out of the table.
        CLayoutCheck::expectHolds(c.m_File, -1, c.m_Widgets);
    }
}

} // namespace
