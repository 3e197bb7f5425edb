#pragma once

// The player's own clan (tab 2 of the clan tab bar for a member): the
// clan's header, the applicants, then the members. A member row opens the
// member card (or, for officers and the master, the admin card with its
// promote, demote and expel buttons); an applicant row the answer popup;
// the header the leave confirmation and, for the master, the clan
// settings. Built by CNetworkManager::CallbackGuildMyGuild (in
// CGameMain::m_GameGuildMyGuild) and rebuilt after every change.

#include "guild/CGuildMember.h"
#include "main/CGameListScreen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class CInputLabelTTF;
class CTouchGroup;

class CGameGuildMyGuild : public CGameListScreen {
public:
    static constexpr int kTextCount = 157;
    static constexpr int kRunPosition = 87;
    static constexpr int kMarkRunPosition = 88;
    static constexpr int kLeaveRunPosition = 89;
    static constexpr int kNewUserRunPosition = 90;
    static constexpr int kSetGradeRunPosition = 91;
    static constexpr int kSettingRunPosition = 92;
    static constexpr int kUserInfoRunPosition = 93;
    static constexpr int kUserInfoAdminRunPosition = 94;
    static constexpr int kHeaderTag = 10000;
    static constexpr int kApplicantTagBase = 20000;
    static constexpr int kMemberTagBase = 30000;
    static constexpr int kInputTag = 10;
    static constexpr int kLeaveWindowTag = 257;
    static constexpr int kSettingWindowTag = 513;
    static constexpr int kMarkWindowTag = 769;
    static constexpr int kUserInfoWindowTag = 1025;
    static constexpr int kUserInfoAdminWindowTag = 1281;
    static constexpr int kNewUserWindowTag = 1537;
    static constexpr int kSetGradeWindowTag = 1793;
    static constexpr int kPromote = 0;
    static constexpr int kDemote = 1;
    static constexpr int kExpel = 2;
    static constexpr const char* kHeaderLayout = "uieditor/clanUi_myclan_jang.json";
    static constexpr const char* kApplicantLayout = "uieditor/clanUi_member_table_newman.json";
    static constexpr const char* kBarLayout = "uieditor/bazaarUi_complete_baa.json";
    static constexpr const char* kConfirmLayout = "uieditor/bazaarUi_ww_buy_confm.json";
    static constexpr const char* kAdminLayout = "uieditor/clanUi_ww_member_admin.json";
    static constexpr const char* kSettingLayout = "uieditor/clanUi_ww_clan_admin.json";

    static CGameGuildMyGuild* create();
    CGameGuildMyGuild() : CGameListScreen(kRunPosition) {}
    void onExit() override;

    void setDisplayFrame() override;
    // The list height for `members` and `applicants`, the top shown.
    void setListHeight(int members, int applicants);
    // The header from `guild_information`.
    void setGameContents(const tinyxml2::XMLElement* information);
    // The slots, then every applicant, the bar and every member.
    void setContentsList(const tinyxml2::XMLElement* root);
    bool setContentsNewUser(float y, const tinyxml2::XMLElement* user);
    bool setContentsUser(float y, const tinyxml2::XMLElement* user);
    void setTitleBar(float y);
    // The slots a reply announces for `count` elements named `name`.
    static int getCount(const tinyxml2::XMLElement* root, const char* countName, const char* name);

    void touchEvent(CRef* sender, CTouchEventType type);

    void setWindowLeaveConfirm();
    void touchLeaveConfirm(CRef* sender, CTouchEventType type);
    void setCloseLeaveConfirm();
    void cbCloseLeaveConfirm(CNode* node, void* data);
    void setWindowNewUserConfirm();
    void touchNewUserConfirm(CRef* sender, CTouchEventType type);
    void setCloseNewUserConfirm();
    void cbCloseNewUserConfirm(CNode* node, void* data);
    void setWindowUserInfo();
    void touchUserInfo(CRef* sender, CTouchEventType type);
    void setCloseUserInfo();
    void cbCloseUserInfo(CNode* node, void* data);
    void setWindowUserInfoAdmin();
    void touchUserInfoAdmin(CRef* sender, CTouchEventType type);
    void setCloseUserInfoAdmin();
    void cbCloseUserInfoAdmin(CNode* node, void* data);
    void setWindowSetGradeConfirm(int action);
    void touchSetGradeConfirm(CRef* sender, CTouchEventType type);
    void setCloseSetGradeConfirm();
    void cbCloseSetGradeConfirm(CNode* node, void* data);

    void setWindowSetting();
    void cbOpenSetting(CNode* node, void* data);
    void touchSetting(CRef* sender, CTouchEventType type);
    void setCloseSetting();
    void cbCloseSetting(CNode* node, void* data);
    void setWindowGuildMark();
    void touchGuildMark(CRef* sender, CTouchEventType type);
    void setCloseGuildMark();
    void cbCloseGuildMark(CNode* node, void* data);
    // A settings field's text as typed ("" before the fields exist).
    std::string getSettingText(int field) const;
    CInputLabelTTF* getSettingInput(int field) const;

    // Which admin actions the player may take on member `target`.
    bool isExpelAllowed(const CGuildMember& target) const;
    bool isDemoteAllowed(const CGuildMember& target) const;
    bool isPromoteAllowed(const CGuildMember& target) const;

    CTouchGroup* getHeader() const;
    CTouchGroup* getApplicantRow(int id) const;
    CTouchGroup* getMemberRow(int id) const;
    const CGuildMember* getApplicant(int id) const;
    const CGuildMember* getMember(int id) const;

    int32_t m_ApplicantCount = 0;
    std::vector<CGuildMember> m_Applicant;
    int32_t m_MemberCount = 0;
    std::vector<CGuildMember> m_Member;
    int32_t m_SelectedIndex = 0;
    bool m_isConfirmed = false;
    int32_t m_ApplicantAnswer = 0;
    int32_t m_GradeAction = 0;
    int32_t m_SettingMark = 0;
    int32_t m_SettingRecruitType = 0;
    int32_t m_SettingRequestPoint = 0;
    int32_t m_RequestPoint = 0;
    int32_t m_RecruitType = 0;
    int32_t m_GuildHonor = 0;
    int32_t m_GuildIcon = 0;
    int32_t m_MyGrade = 0;
    std::string m_GuildName;
    std::string m_GuildComment;
};
