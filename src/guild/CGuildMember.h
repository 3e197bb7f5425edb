#pragma once

// One clan member as the clan replies give them, with the two ways every
// clan screen shows one: the member row of a member list and the member
// card popup.

#include <cstdint>
#include <string>

namespace tinyxml2 {
class XMLElement;
}
class CGameScreen;
class CTouchGroup;

// The screen texts a member card reads: its title, the first of its four
// captions, the place and day templates, and its button (-1: none).
struct CGuildCardTexts {
    int m_Title = 42;
    int m_Captions = 43;
    int m_Place = 47;
    int m_Days = 48;
    int m_Button = 49;
};

class CGuildMember {
public:
    static constexpr const char* kRowLayout = "uieditor/clanUi_member_table_1.json";
    static constexpr const char* kOwnRowLayout = "uieditor/clanUi_member_table_2.json";
    static constexpr const char* kCardLayout = "uieditor/clanUi_ww_member_info.json";
    static constexpr float kRowHeight = 86;
    static constexpr float kCardHeight = 509;

    // The member of a `user` element (a missing value reads 0 or "").
    static CGuildMember read(const tinyxml2::XMLElement* user);

    // "%s Lv.%d" of the name and level ("%s Nv.%d" in language 10).
    std::string getNameLevel() const;
    // A member row: place `place` (1 up), the screen's texts 35, 36, 38, 39.
    void setRow(CTouchGroup* row, const CGameScreen* screen, int place) const;
    // The member card; `place` below 1 hides "ranking_num" (the chat's card).
    void setCard(CTouchGroup* window, const CGameScreen* screen, int place,
                 const CGuildCardTexts& texts = CGuildCardTexts()) const;
    // The clan grade's name, screen text 38 - grade, for grades 1..3 only.
    static const char* getGradeText(const CGameScreen* screen, int grade);
    // The representative monster's icon and stars on `group`.
    static void setDelegate(CTouchGroup* group, const char* button, int kind);

    bool m_isSet = false;
    int32_t uidx = 0;
    int32_t guild_grade = 0;
    int32_t guild_support_send = 0;
    int32_t guild_support_recv = 0;
    int32_t time = 0;
    std::string user_name;
    int32_t user_level = 0;
    int32_t user_honor = 0;
    int32_t delegate_midx = 0;
};
