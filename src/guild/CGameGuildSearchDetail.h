#pragma once

// One clan's page over the list it was opened from (join list, search or
// ranking), in the overlay host: the clan's values, its members, a member's
// card and the join request. Built by CNetworkManager::CallbackGuildSearchDetail
// (in CGameMain::m_GameGuildSearchDetail).

#include "guild/CGameGuildList.h"
#include "guild/CGuildMember.h"

#include <vector>

class CGameGuildSearchDetail : public CGameListScreen {
public:
    static constexpr int kTextCount = 157;
    static constexpr int kRunPosition = 98;
    static constexpr int kJoinRunPosition = 99;
    static constexpr int kUserInfoRunPosition = 100;
    static constexpr int kPanelTag = 10000;
    static constexpr int kRowTagBase = 20000;
    static constexpr const char* kPanelLayout = "uieditor/clanUi_clanjoin_join.json";
    static constexpr const char* kJoinLayout = "uieditor/bazaarUi_ww_buy_confm.json";

    static CGameGuildSearchDetail* create();
    // The list the page belongs to is the one the client asked from.
    CGameGuildSearchDetail();
    bool init() override;
    void onExit() override;

    // The list screen of a `from` (0 search, 1 join list, 2 ranking), or null.
    static CGameGuildList* getListScreen(int from);
    // The content height of `count` members.
    static float getContentHeight(int count);

    void setDisplayFrame() override;
    void setListHeight(float contentHeight);
    // The clan's values from the list it came from, the panel, the buttons.
    void setGameContents() override;
    void setMemberCount(const tinyxml2::XMLElement* root);
    // All the reply's members from the top.
    void setContentsUsers(const tinyxml2::XMLElement* root);
    bool setContentsUser(float top, const tinyxml2::XMLElement* user);

    void touchEvent(CRef* sender, CTouchEventType type);
    void setWindowUserInfo();
    void touchUserInfo(CRef* sender, CTouchEventType type);
    void setCloseUserInfo();
    void cbCloseUserInfo(CNode* node, void* data);
    void setWindowJoinConfirm();
    void touchJoinConfirm(CRef* sender, CTouchEventType type);
    void setCloseJoinConfirm();
    void cbCloseJoinConfirm(CNode* node, void* data);
    // "button_back": the page goes with its overlay host.
    void touchBack();

    CTouchGroup* getPanel() const;
    CTouchGroup* getRow(int id) const;
    const CGuildMember* getMember(int id) const;

    int32_t m_From = 0;
    // The clan's values, copied from the list's row (empty when the list
    // is gone).
    CGuildRow m_Guild;
    int32_t m_MemberCount = 0;
    std::vector<CGuildMember> m_Member;
    int32_t m_SelectedIndex = 0;
    bool m_isJoinConfirmed = false;
};
