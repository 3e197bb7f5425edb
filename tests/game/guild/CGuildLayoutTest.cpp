// Every clan layout holds the widgets the clan screens look up, of the kind
// they use.

#include "game/guild/CGuildFixture.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayout.h"

namespace {

using namespace guildtest;

enum class EKind { Button, Label, Image, Panel };

struct CLayoutCase {
    const char* m_File;
    std::vector<std::pair<std::string, EKind>> m_Widgets;
};

std::vector<std::pair<std::string, EKind>> numbered(const char* format, int first, int last, EKind kind)
{
    std::vector<std::pair<std::string, EKind>> widgets;
    for (int i = first; i <= last; ++i) {
        char name[64];
        std::snprintf(name, sizeof(name), format, i);
        widgets.push_back({name, kind});
    }
    return widgets;
}

std::vector<std::pair<std::string, EKind>> join(std::vector<std::vector<std::pair<std::string, EKind>>> parts)
{
    std::vector<std::pair<std::string, EKind>> all;
    for (auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

using CGuildLayoutTest = CGuildTest;

TEST_F(CGuildLayoutTest, EveryClanLayoutHoldsItsWidgets)
{
    const auto B = EKind::Button;
    const auto L = EKind::Label;
    const auto I = EKind::Image;
    const auto P = EKind::Panel;
    const auto row = [&](std::vector<std::pair<std::string, EKind>> extra) {
        return join({{{"cha_kk", B}, {"name_txt", L}, {"time_num", L}}, numbered("star_k_%d", 1, 5, I), extra});
    };
    const auto clanRow = [&](bool ranking) {
        std::vector<std::pair<std::string, EKind>> widgets = {{"clanname_txt", L}, {"mem_num", L}, {"trp_num", L},
                                                              {"clan_mark", I},    {"ic_trop", I}, {"button_emp", B}};
        if (ranking) {
            widgets.insert(widgets.end(), {{"lank_num", L}, {"ic_upup", I}, {"ic_up", I}, {"up_num", L},
                                           {"ic_dw", I}, {"dw_num", L}, {"rank_same", I}});
        }
        return widgets;
    };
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
        {"uieditor/clanUi_clansearch.json", {{"sch_txt", L}, {"find_txt", L}, {"button_empty", P}, {"button_sch", B}}},
    };
    for (const CLayoutCase& c : cases) {
        SCOPED_TRACE(c.m_File);
        CTouchGroup* group = CWidgetSetter::loadGroup(c.m_File);
        ASSERT_NE(group, nullptr);
        for (const auto& widget : c.m_Widgets) {
            SCOPED_TRACE(widget.first);
            CWidget* found = group->getWidgetByName(widget.first.c_str());
            ASSERT_NE(found, nullptr);
            switch (widget.second) {
            case EKind::Button:
                EXPECT_NE(dynamic_cast<CButton*>(found), nullptr);
                break;
            case EKind::Label:
                EXPECT_NE(dynamic_cast<CTextLabel*>(found), nullptr);
                break;
            case EKind::Image:
                EXPECT_NE(dynamic_cast<CImageView*>(found), nullptr);
                break;
            case EKind::Panel:
                EXPECT_NE(dynamic_cast<CLayout*>(found), nullptr);
                break;
            }
        }
    }
}

} // namespace
