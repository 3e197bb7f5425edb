// Every layout the settings tabs load holds every widget they look up, of
// the kind they use it as.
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

// Loads each layout of the settings tabs from disk and checks it against a table of the widgets
// the screens look up by name. A row pairs a layout file with a compact list of kinds and names,
// which the test splits and looks up one at a time. The check on the kind matters because a screen
// casts the widget it finds, and a renamed or retyped widget would only show up as a null at run
// time. No scene or server is needed.
struct CLayoutCase {
    const char* file;
    // Space-separated "kind:name" (B button, L label, I image, P panel).
    const char* widgets;
};

// When a screen looks up a new widget, its row must gain an entry. Neighbouring string pieces are
// joined by the compiler with nothing between them, so each piece but the last must end in a
// space; without it two entries would run together into one wrong name.
const CLayoutCase kLayouts[] = {
    {"settingUi_titlemenu.json",
     "I:title_img B:button_1_on B:button_1_off L:button_1_txt L:button_1_txt_0 "
     "L:button_1_off_txt B:button_2_on B:button_2_off L:button_2_txt L:button_2_txt_0 "
     "L:button_2_off_txt B:button_3_on B:button_3_off L:button_3_txt L:button_3_txt_0 "
     "L:button_3_off_txt B:button_4_on B:button_4_off L:button_4_txt L:button_4_txt_0 "
     "L:button_4_off_txt"},
    {"settingUi_option.json",
     "B:button_music_off B:button_music_on B:button_sfx_off B:button_sfx_on "
     "B:button_anibttl_chk_off B:button_anibttl_chk_on B:button_anitake_chk_off "
     "B:button_anitake_chk_on B:btn_att_chk_off B:btn_att_chk_on B:btn_msg_chk_off "
     "B:btn_msg_chk_on B:btn_event_chk_off B:btn_event_chk_on B:btn_full_chk_off "
     "B:btn_full_chk_on B:btn_boss_chk_off B:btn_boss_chk_on B:btn_frd_chk_off B:btn_frd_chk_on "
     "L:music_off_txt L:music_txt L:sfx_off_txt L:sfx_txt L:language_txt L:language_txt_0 "
     "L:animation_txt L:anibattle_txt L:anitake_txt L:push_txt L:psh_att_txt L:psh_msg_txt "
     "L:psh_event_txt L:psh_full_txt L:psh_boss_txt L:psh_frd_txt P:push_friends B:button_eng "
     "B:button_chi B:button_fra B:button_doc B:button_esp B:button_rus B:button_kor B:button_jap "
     "B:button_por B:button_taw B:button_tai"},
    {"settingUi_ww_language_select_global.json",
     "P:Panel_20 L:name1 L:name2 B:close_button B:button_eng B:button_chi B:button_fra "
     "B:button_doc B:button_esp B:button_rus B:button_kor B:button_jap B:button_por B:button_taw "
     "B:button_tai"},
    {"bazaarUi_ww_buy_confm.json",
     "P:Panel_20 L:title_1 L:title_2 L:monbuy_txt L:cfm_txt L:cancle_txt B:button_cfm "
     "B:button_cancle"},
    {"settingUi_info.json",
     "L:use_txt L:psinfo_txt L:help_txt L:tivra_txt L:cafe_txt L:facebook_txt B:use_button "
     "B:psinfo_button B:help_button B:cafe_button B:facebook_button B:tivra_button"},
    {"settingUi_coupone.json", "L:coupone_txt L:coupone_txt_0 L:expl_txt L:cp_txt P:input_box B:cf_button"},
    {"settingUi_tivra.json", "L:kaid_txt L:desk_txt_0 L:desk_txt_0_0 P:allim B:button_set B:button_logout "
                             "B:button_gameout"},
};

// The cast also accepts classes derived from the one asked for, so 'P' passes for anything built
// on CLayout. A null widget fails for each letter, and an unlisted letter gives false, so a typing
// error in the table fails the test.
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
    default:
        return false;
    }
}

TEST(CSettingsLayoutTest, EveryLayoutHoldsTheWidgetsTheScreensLookUp)
{
    for (const CLayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.file);
        CTouchGroup* group = CWidgetSetter::loadGroup((std::string("uieditor/") + c.file).c_str());
        // Ends the whole test, as nothing can be looked up without the group.
        ASSERT_NE(group, nullptr);
        // Held for as long as its widgets are looked at, since nothing else here keeps the loaded
        // group alive. The release after the loop gives this hold back.
        group->retain();
        std::istringstream widgets(c.widgets);
        std::string entry;
        while (widgets >> entry) {
            // Skips the letter and the colon: "B:button_cfm" gives the name "button_cfm" and the
            // kind 'B'.
            const std::string name = entry.substr(2);
            CWidget* widget = group->getWidgetByName(name);
            // An EXPECT goes on to the next entry, so one run names all the widgets missing from a
            // layout.
            EXPECT_NE(widget, nullptr) << name;
            // The null test comes first, so a missing widget is reported here as well.
            EXPECT_TRUE(widget && isKind(widget, entry[0])) << name << " is no " << entry[0];
        }
        group->release();
    }
}

} // namespace
