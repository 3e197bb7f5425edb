// Every layout the mailbox and the ranking load holds every widget they
// look up, of the kind they use it as.
#include "kit/CWidgetSetter.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayout.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Checks a table of layout files against the widgets looked up in them. One test walks the table,
// loads each file through CWidgetSetter, splits the row's widget string at spaces, and tests that
// the named widget exists and has the class its letter stands for. Rows do not depend on one
// another. A layout that does not load ends the whole test, while a missing or wrong widget is
// reported and the walk goes on.
struct CLayoutCase {
    const char* file;
    // Space-separated "kind:name" (B button, L label, I image, P panel).
    const char* widgets;
};

// Long rows are adjacent string literals that the compiler joins without a separator, so a piece
// that is continued must end in a space. Without it, "L:title_txt" and "L:wboss_txt" would merge
// into one name that no layout holds.
const CLayoutCase kLayouts[] = {
    {"newsUi_titlemenu.json",
     "I:title_img B:button_1_on B:button_1_off B:button_2_on B:button_2_off B:button_3_on B:button_3_off "
     "B:button_4_on B:button_4_off L:button_1_txt L:button_1_txt_0 L:Label_16573 L:button_2_txt "
     "L:button_2_txt_0 "
     "L:Label_16575 L:button_3_txt L:button_3_txt_0 L:Label_16577 L:button_4_txt L:button_4_txt_0 "
     "L:Label_16579"},
    {"newsUi_bonus_expl.json", "L:expl_txt"},
    {"bazaarUi_search_page_button.json",
     "B:button_prev B:button_next L:prev_txt L:next_txt B:button_emp_1 B:button_emp_2 B:button_emp_3 "
     "B:button_emp_4 B:button_emp_5 L:num_1_off L:num_1_on L:num_2_off L:num_2_on L:num_3_off L:num_3_on "
     "L:num_4_off L:num_4_on L:num_5_off L:num_5_on"},
    {"newsUi_gmallim.json", "L:time_num L:name_txt L:gm_txt"},
    {"newsUi_gmbonus.json", "L:time_num L:name_txt L:gm_txt L:gget_txt B:button_gget"},
    {"newsUi_defence.json",
     "L:time_num B:cha_kk I:star_k_1 I:star_k_2 I:star_k_3 I:star_k_4 I:star_k_5 L:name_win_txt "
     "L:name_fail_txt L:heart_dam L:tro_dam L:gold_dam L:att_txt B:button_att"},
    {"newsUi_gradeup.json", "L:time_num L:name_txt L:name_txt_down L:bonus_txt L:gold_num"},
    {"newsUi_boss_up.json", "L:time_num B:boss_kk I:bostar_n1 I:bostar_n2 I:bostar_n3 I:bostar_n4 "
                            "I:bostar_n5 L:name_txt L:title_txt "
                            "L:wboss_txt B:button_wboss"},
    {"newsUi_bossbonus.json",
     "L:time_num B:boss_kk I:bostar_n1 I:bostar_n5 L:name_txt L:title_txt L:bbonus_txt P:mon_bns P:item_bns "
     "P:jewel_bns P:gold_bns I:mon I:star_bn1 I:star_bn2 I:star_bn3 I:star_bn4 I:star_bn5 L:mon_name I:item "
     "L:item_name L:jw_num L:gold_num L:bonus_txt B:button_bonus"},
    {"newsUi_clan_comeon.json",
     "L:time_num I:clan_mark L:name_txt L:clanname_txt L:tro_num I:tro_ic L:visit_txt B:button_visit"},
    {"newsUi_clan_comeon_accept.json", "L:time_num B:cha_kk I:star_k_1 I:star_k_5 L:name_txt L:acc_txt "
                                       "L:bonus_txt L:bonus_num B:button_comebonus"},
    {"newsUi_cheer.json",
     "L:time_num B:cha_kk I:star_k_1 I:star_k_5 L:name_txt L:energy_num L:get_txt B:button_chget"},
    {"newsUi_clan_comeon_ok.json",
     "L:time_num I:clan_mark L:name_txt L:name_txt_no L:clanname_txt L:tro_num I:tro_ic L:visit_txt "
     "B:button_visit"},
    {"newsUi_lanking_bonus.json",
     "L:time_num I:clan_mark L:lank_txt L:clanrank_txt L:pcrank_txt L:clanrank_num L:pcrank_num L:bonus_num "
     "L:lget_txt B:button_lget"},
    {"newsUi_ranking_bonus_id.json",
     "L:time_num L:lank_txt L:pcrank_txt L:pcrank_num L:bonus_num L:lget_txt B:button_lget"},
    {"RankingUi_titlemenu.json", "I:title_img"},
    {"RankingUI_rankinfo_nonreward.json",
     "I:ic_upup I:ic_up I:ic_dw I:rank_same L:up_num L:dw_num L:myrankid_txt L:bonus_expl_txt L:top100_txt "
     "L:top100_txt_0 L:new_txt"},
    {"RankingUI_rankinfo_table_2.json",
     "L:lank_num L:clanname_txt L:trp_num I:ic_trop I:ranking I:ranking_star_1 I:ranking_star_2 "
     "I:ranking_star_3 I:ranking_star_4 I:ranking_star_5 L:new_txt I:ic_upup I:ic_up I:ic_dw I:rank_same "
     "L:up_num L:dw_num"},
    {"RankingUI_rankinfo_table_3.json",
     "L:lank_num L:clanname_txt L:trp_num I:ic_trop I:ranking I:ranking_star_1 I:ranking_star_5 L:new_txt "
     "I:ic_upup I:ic_up I:ic_dw I:rank_same L:up_num L:dw_num"},
};

// Decides by run-time class, so a subclass of the wanted kind passes too. A null widget gives
// false for each letter, because dynamic_cast of null is null.
bool isKind(CWidget* widget, char kind)
{
    switch (kind) {
    case 'B':
        return dynamic_cast<CButton*>(widget) != nullptr;
    case 'L':
        return dynamic_cast<CTextLabel*>(widget) != nullptr;
    case 'I':
        return dynamic_cast<CImageView*>(widget) != nullptr;
    case 'P':
        return dynamic_cast<CLayout*>(widget) != nullptr;
    // A letter outside the four fails the row, so a typing error in the table shows up and does
    // not pass unnoticed.
    default:
        return false;
    }
}

TEST(CCommunityLayoutTest, EveryLayoutHoldsTheWidgetsTheScreensLookUp)
{
    for (const CLayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.file);
        // The table holds bare file names and the folder is added here. The temporary string lives
        // until the end of this statement, long enough for the call to read its characters.
        CTouchGroup* group = CWidgetSetter::loadGroup((std::string("uieditor/") + c.file).c_str());
        ASSERT_NE(group, nullptr);
        // Holds a reference for the time of the lookups, paired with the release at the end of the
        // pass. The checks in between are EXPECT, which do not leave the function, so a failing
        // widget does not skip that release.
        group->retain();
        std::istringstream widgets(c.widgets);
        std::string entry;
        while (widgets >> entry) {
            // Drops the kind letter and the colon: "B:button_prev" becomes "button_prev". An entry
            // of a single character would make substr throw.
            const std::string name = entry.substr(2);
            CWidget* widget = group->getWidgetByName(name);
            EXPECT_NE(widget, nullptr) << name;
            // The null test comes first so that a missing widget is reported here as well; such an
            // entry gives two failures, a wrong kind just this one.
            EXPECT_TRUE(widget && isKind(widget, entry[0])) << name << " is no " << entry[0];
        }
        group->release();
    }
}

} // namespace
