// Every layout of the combination and reinforcement screens loads and holds
// each widget the screens look up, of the kind they use it as, and the
// result overlay holds its two named animations.
#include <gtest/gtest.h>

#include "support/CLayoutCheck.h"

#include "platform/ui/CLayoutAnimationManager.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using EKind = EWidgetKind;

using CNamed = CNamedWidget;

// Builds a table of layout files, each with a height and the widget names and kinds expected in
// it, then runs the table through one shared check. Names are written in short form, expanded by
// named() and glued together by join(), so cases() returns plain lists with no pattern left in
// them. The test walks those lists first and then asks the animation manager, a single shared
// object, for two animations by name.
struct CLayoutCase {
    const char* file;
    float height;
    std::vector<CNamed> widgets;
};

// Names of a kind: plain ones, and "%d" patterns 1..5 ("%s" for both sides).
std::vector<CNamed> named(EKind kind, std::initializer_list<const char*> names)
{
    // Names keep the order they were given in, and a repeated name would be listed twice, since
    // nothing here removes duplicates.
    std::vector<CNamed> out;
    for (const char* name : names) {
        const std::string text = name;
        std::vector<std::string> expanded;
        // The side is filled in before the number, because the text later serves as a snprintf
        // format with one int argument. A "%s" still standing there would make snprintf read an
        // argument that was not passed.
        if (text.find("%s") != std::string::npos) {
            for (const char* side : {"le", "ri"}) {
                std::string one = text;
                // Replaces the first "%s" alone, two characters for two, so a name may carry one
                // side mark. "mon_n_%s" becomes "mon_n_le" and "mon_n_ri".
                one.replace(one.find("%s"), 2, side);
                expanded.push_back(one);
            }
        } else {
            expanded.push_back(text);
        }
        for (const std::string& one : expanded) {
            if (one.find("%d") != std::string::npos) {
                // The two patterns multiply: "star_nn_%s_%d" gives two sides times five numbers,
                // ten names from star_nn_le_1 to star_nn_ri_5.
                for (int k = 1; k <= 5; ++k) {
                    char buffer[64];
                    // The name itself is the format, so apart from "%d" it must hold no percent
                    // sign. A result longer than 63 characters would be cut to fit the buffer and
                    // then looked up under the shortened name.
                    std::snprintf(buffer, sizeof(buffer), one.c_str(), k);
                    out.push_back({buffer, kind});
                }
            } else {
                out.push_back({one, kind});
            }
        }
    }
    return out;
}

std::vector<CNamed> join(std::initializer_list<std::vector<CNamed>> parts)
{
    std::vector<CNamed> all;
    for (const auto& part : parts) {
        // Appends the parts in order, so one layout can mix kinds although named() gives a single
        // kind per call.
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// To cover another widget, add its name under the kind the screen uses it as; a new layout needs
// its own entry with path and height.
std::vector<CLayoutCase> cases()
{
    using E = EKind;
    // Kept apart because both success layouts, the one for mixing and the one for reinforcing,
    // hold the same five element icons.
    const std::vector<CNamed> elements = named(E::Image, {"ic_light", "ic_fire", "ic_dark", "ic_tree", "ic_water"});
    return {
        {"uieditor/monsterUi_mix.json", 138,
         join({named(E::Button, {"mon_nn_le", "mon_nn_ri", "btt_mix_on", "btt_mix_off"}),
               named(E::Image, {"star_nn_le_%d", "star_nn_ri_%d", "button_mix_off", "button_mix_on"}),
               named(E::Label, {"mix_on_txt", "mix_off_txt"})})},
        {"uieditor/monsterUi_inch_grade_bar.json", 55,
         named(E::Image, {"uncommon", "rare", "legend", "epic", "demigod", "god"})},
        {"uieditor/monsterUi_inch_table_nn.json", 224,
         join({named(E::Panel, {"Panel_20"}), named(E::Button, {"monster_nn"}), named(E::Image, {"star_nn_%d"}),
               named(E::Label, {"have", "nn_mon_name", "nn_att_num", "nn_shd_num", "have_num"})})},
        {"uieditor/monsterUi_ww_mix.json", 614,
         join({named(E::Panel, {"Panel_20"}),
               named(E::Button, {"close_button_mix", "Button_mixnomal", "Button_mixspcial"}),
               named(E::Image, {"mon_n_%s", "star_nn_%s_%d"}),
               named(E::Label, {"nn_mon_name_%s", "att_num_%s", "shd_num_%s", "name_mix_1", "name_mix_2",
                                "mixsuc_percent_1", "mix_cost_nom", "mixsuc_percent_2", "mix_cost_spc",
                                "mixnomal_txt", "mixspcial_txt", "mixsuc_percent_1_num", "mix_cost_num",
                                "mixsuc_percent_2_num", "mix_cost_numjewel"})})},
        {"uieditor/monsterUi_ww_mix_success.json", 707,
         join({named(E::Panel, {"Panel_20", "exptxt_box", "info_mon_mix"}),
               named(E::Button, {"button_wclose", "button_cfm"}), named(E::Image, {"have", "star_%d"}), elements,
               named(E::Label, {"name_01", "name_02", "mix_txt", "mixexpl_txt", "att_num", "def_num", "cfm_txt",
                                "rank_num"})})},
        {"uieditor/monster_combination/NewProject_1.json", 407,
         named(E::Image, {"ImageView_34", "ImageView_35", "ImageView_39", "ImageView_33", "ImageView_108_0",
                          "ImageView_108", "ImageView_108_0_0"})},
        {"uieditor/monsterUi_inchant.json", 138,
         join({named(E::Button, {"mon_nn_le", "mon_nn_ri", "mon_kk_le", "mon_kk_ri", "btt_item_kk", "btt_inch_on",
                                 "btt_inch_off"}),
               named(E::Image, {"mon_kk_le_g", "mon_kk_ri_g", "star_nn_le_%d", "star_nn_ri_%d", "star_k_%d",
                                "star_kk_ri_%d", "button_inch_off", "button_inch_on"}),
               named(E::Label, {"inch_on_txt", "inch_off_txt", "resource_txt", "use_num"})})},
        {"uieditor/monsterUi_ww_inchant.json", 610,
         join({named(E::Panel, {"Panel_20", "nn_mon_%s_g", "kk_mon_%s_g"}),
               named(E::Button, {"close_button_1_1_2_0", "Button_kknomal"}),
               named(E::Image, {"mon_n_%s", "mon_k_%s", "star_nn_%s_%d", "star_kk_%s_%d"}),
               named(E::Label, {"nn_mon_name_%s", "kk_mon_name_%s", "kk_skill_name_%s", "att_num_%s", "shd_num_%s",
                                "name_inchan_1", "name_inchan_2", "kkitem_name", "inchan_range", "inchan_cost_txt",
                                "kk_txt", "resource_txt", "cost_num", "att_range_num", "shd_range_num",
                                "item_numbg"})})},
        {"uieditor/monsterUi_ww_inchant_success.json", 669,
         join({named(E::Panel, {"Panel_20", "exptxt_box", "info_mon_mix"}),
               named(E::Button, {"button_wclose", "button_close"}), named(E::Image, {"star_%d"}), elements,
               named(E::Label, {"close_txt", "att_num", "def_num", "name_01", "name_02", "skill_txt", "rank_num"})})},
    };
}

TEST(CCombineLayoutTest, EveryLayoutHoldsItsWidgetsOfTheirKind)
{
    // A layout's file, height and names travel together, so the check needs nothing from the other
    // entries.
    for (const CLayoutCase& c : cases()) {
        CLayoutCheck::expectHolds(c.file, c.height, c.widgets);
    }
    // The manager is asked by bare file name, without the "uieditor/monster_combination/"
    // directory that the table uses for the same layout. The screen tests ask for "capture00"
    // under that same short name while the overlay plays.
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    EXPECT_TRUE(animations->hasAnimation("NewProject_1.json", "capture00"));
    EXPECT_TRUE(animations->hasAnimation("NewProject_1.json", "capture00_Copy0"));
}

} // namespace
