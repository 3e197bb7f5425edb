#pragma once

// The base of the clan screens that list clans (join list, search results,
// ranking): the clan tab bar with the screen's own tab, the drag-scrolled
// list under it, the clan rows kept at the server's `id`, the empty-list
// label, and the row press that asks for a clan's page.

#include "main/CGameListScreen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class CTouchGroup;

// One clan as a list reply gives it.
struct CGuildRow {
    bool m_isSet = false;
    int32_t m_GuildIdx = 0;
    int32_t m_GuildRequestPoint = 0;
    int32_t m_GuildRecruitType = 0;
    int32_t m_GuildHonor = 0;
    int32_t m_GuildIcon = 0;
    std::string m_GuildName;
    std::string m_GuildComment;
    int32_t m_GuildUserCount = 0;
};

class CGameGuildList : public CGameListScreen {
public:
    static constexpr int kTextCount = 157;
    static constexpr int kPanelTag = 10000;
    static constexpr int kRowTagBase = 20000;
    static constexpr float kRowHeight = 63;
    static constexpr int kMarkCount = 54;
    static constexpr const char* kRowLayout = "uieditor/clanUi_clan_table_1.json";

    // `ownTab` (1..4) is marked on the tab bar; `from` is what a row press
    // tells the clan page (0 search, 1 join list, 2 ranking).
    CGameGuildList(int runPosition, int ownTab, int from);
    void onExit() override;

    void setDisplayFrame() override;
    // Sizes the list for a content of `contentHeight` (at least the host's
    // height - 103) with its top in view.
    void setListHeight(float contentHeight);
    // The slots for the reply's rows: `guild_count`, never negative and
    // never more than the reply's `guild` elements.
    void setRowCount(const tinyxml2::XMLElement* root);
    static int getGuildCount(const tinyxml2::XMLElement* root);
    // All the reply's rows from `top` down, 63 apart; returns the top under
    // the last one.
    float setContentsGuilds(const tinyxml2::XMLElement* root, float top);
    // One row at `top`. False when it has no place: an id outside the slots
    // or already used.
    virtual bool setContentsGuild(float top, const tinyxml2::XMLElement* guild);
    // The label of an empty list.
    void setEmptyText(float top, int item);
    // The backdrop under a panel whose lower edge is at `panelBottom`.
    void setBackdrop(float panelBottom);

    void touchEvent(CRef* sender, CTouchEventType type);

    // "uieditor/ar_clma/coat_of_arms%02d.png" of mark m (0..53); "" outside.
    static std::string getMarkFile(int mark);

    CTouchGroup* getPanel() const;
    CTouchGroup* getRow(int id) const;
    int getRowOf(CRef* sender) const;
    const CGuildRow* getGuild(int id) const;

    // The row layout of a clan (the ranking highlights the player's own).
    virtual const char* getRowLayout(int idx) const;
    // Whether `name` is a list button of this screen (drag rule).
    virtual bool isListButton(const std::string& name) const;
    // A press of a button that is neither a tab nor a row's.
    virtual void touchButton(const std::string& /*name*/) {}

    const int m_OwnTab;
    const int m_From;
    int32_t m_GuildCount = 0;
    int32_t m_SelectedIndex = 0;
    std::vector<CGuildRow> m_Guild;
};
