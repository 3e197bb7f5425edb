// The player's own clan as the player meets it: the page, the applicant
// answer, the member and admin cards with their permissions, the grade
// changes, leaving, and the clan settings with the mark chooser.

#include "game/guild/CGuildFixture.h"

#include "guild/CGameGuildMyGuild.h"
#include "platform/ui/CImageView.h"

namespace {

using namespace guildtest;

// Applicants and members share these attributes and differ in the element's name. `id` is the slot
// in the list, while `uidx` is the player's number that later goes out as tid.
std::string clanUser(const char* element, int id, int uidx, int grade, const std::string& name)
{
    // The parameter `element` hides the function of the same name, so the call needs its
    // namespace. The time of 172800 seconds is exactly two days, which the row shows as "2d 0h
    // ago".
    return guildtest::element(element, {{"id", std::to_string(id)},
                                        {"uidx", std::to_string(uidx)},
                                        {"guild_grade", std::to_string(grade)},
                                        {"guild_support_send", "3"},
                                        {"guild_support_recv", "4"},
                                        {"time", "172800"},
                                        {"user_name", name},
                                        {"user_level", "20"},
                                        {"user_honor", "1500"},
                                        {"delegate_midx", "42"}});
}

// Members: 0 the master (uid 2001), 1 an officer (2002), 2 a member (2003);
// the player is `me` with grade `myGrade` as member 3.
std::string clanReply(int myGrade, int applicants = 1)
{
    // The texts are picked by number: a recruit type adds to 12, so type 1 reads "Approval", and a
    // grade is taken from 38, so 3 gives text 35, "Master". The player's grade goes in twice, here
    // and in his member row, and both must agree.
    std::string payload = "<newuser_count>" + std::to_string(applicants) + "</newuser_count><user_count>4</user_count>" +
                          texts({{12, "Open"}, {13, "Approval"}, {14, "Closed"}, {35, "Master"}, {36, "Officer"},
                                 {37, "Member"}}) +
                          element("guild_information", {{"idx", "7"},
                                                        {"request_point", "1000"},
                                                        {"recruit_type", "1"},
                                                        {"honor", "41200"},
                                                        {"icon", "9"},
                                                        {"name", "Owls"},
                                                        {"comment", "Night raiders"},
                                                        {"user_guild_grade", std::to_string(myGrade)}});
    // Each applicant gets a slot from 0 and a player number from 4001, so a query with tid=4001
    // can't be mistaken for one that sends the slot.
    for (int i = 0; i < applicants; ++i) {
        payload += clanUser("newuser", i, 4001 + i, 1, "Newbie");
    }
    payload += clanUser("user", 0, 2001, 3, "Aster") + clanUser("user", 1, 2002, 2, "Brin") +
               clanUser("user", 2, 2003, 1, "Cato") + clanUser("user", 3, 1001, myGrade, "Tamer");
    return payload;
}

// openClan brings up the page from a prepared reply and pressIn works the popups over it. Both
// leave the timing of requests to the caller's order: set the reply, clear the old requests, then
// press.
class CGuildMyClanTest : public CGuildTest {
protected:
    // The clan page is reached from the chat's second tab. Its reply stays set for
    // toptab=1&mode=0, so the reload that follows an accepted change is answered with the same
    // clan.
    CGameGuildMyGuild* openClan(const std::string& payload)
    {
        tapClan(7, chatReply(0, {}));
        CGameGuildChat* chat = m_Main->m_GameGuildChat;
        auto* bar = chat ? dynamic_cast<CTouchGroup*>(chat->getChildByTag(CGuildTabBar::kTag)) : nullptr;
        m_Driver.server().setReply(kGuildPath, "toptab=1&mode=0", CLoopbackReply::ok(payload));
        m_Driver.server().clearRequests();
        if (!tapIn(bar, "button_2_off")) {
            return nullptr;
        }
        EXPECT_EQ(guildQueries(), std::vector<std::string>{"lang=0&uid=1001&toptab=1&mode=0"});
        return m_Main->m_GameGuildMyGuild;
    }

    // Taps `button` of a popup after its opening, and lets it close.
    bool pressIn(int tag, const char* button)
    {
        // The first half second lets the popup finish opening, the second lets it close. The tap's
        // result is kept before that second wait, so the return value tells whether the button was
        // tapped and not whether the popup has gone.
        m_Driver.stepSeconds(0.5);
        const bool tapped = tapIn(window(tag), button);
        m_Driver.stepSeconds(0.5);
        m_Driver.settle();
        return tapped;
    }
};

TEST_F(CGuildMyClanTest, ThePageShowsTheHeaderTheApplicantsAndTheMembers)
{
    CGameGuildMyGuild* clan = openClan(clanReply(3));
    ASSERT_NE(clan, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildMyGuild::kRunPosition);
    CTouchGroup* header = clan->getHeader();
    EXPECT_EQ(label(header, "clanname_txt"), "Owls");
    EXPECT_EQ(label(header, "type_num"), "Approval");
    EXPECT_EQ(label(header, "member_num"), "4/50");
    EXPECT_EQ(label(header, "jointes_num"), "1,000");
    EXPECT_EQ(label(header, "joinwait_txt"), "s65");
    EXPECT_FALSE(shown(header, "joinwait_num"));
    EXPECT_TRUE(shown(header, "button_set")) << "the master's settings";
    const float height = clan->m_ListContainer->getContentSize().height;
    // Rows are placed downward from this line by subtracting from the container's height. It is
    // taken from the live height because the number of rows can change it.
    const float top = height - 314 - 46;
    ASSERT_NE(clan->getApplicantRow(0), nullptr);
    EXPECT_FLOAT_EQ(clan->getApplicantRow(0)->getPosition().y, top - 86);
    EXPECT_EQ(label(clan->getApplicantRow(0), "time_num"), "2d 0h ago");
    ASSERT_NE(clan->getMemberRow(0), nullptr);
    // One 86 is the applicant's row, 60 the bar that comes with applicants, and the last 86 the
    // member's own row. Without applicants the first two fall away, as the second half of the test
    // shows.
    EXPECT_FLOAT_EQ(clan->getMemberRow(0)->getPosition().y, top - 86 - 60 - 86);
    EXPECT_EQ(label(clan->getMemberRow(0), "grade_txt"), "Master");
    // Cato has grade 1. An ordinary member's row hides the grade label, even though the reply has
    // a text for that grade.
    EXPECT_FALSE(shown(clan->getMemberRow(2), "grade_txt"));
    // The place is the slot plus one, so slot 3 is shown as 4.
    EXPECT_EQ(label(clan->getMemberRow(3), "rank_num"), "4");

    // An officer has no settings button; no applicant, no bar.
    clan = openClan(clanReply(2, 0));
    ASSERT_NE(clan, nullptr);
    EXPECT_FALSE(shown(clan->getHeader(), "button_set"));
    EXPECT_EQ(label(clan->getHeader(), "joinwait_txt"), "s64");
    EXPECT_FLOAT_EQ(clan->getMemberRow(0)->getPosition().y,
                    clan->m_ListContainer->getContentSize().height - 314 - 46 - 86);
}

TEST_F(CGuildMyClanTest, AnApplicantIsAcceptedRejectedOrLeftAlone)
{
    struct CCase {
        const char* m_Button;
        std::string m_Query;
    };
    // cflg is 1 to accept and 0 to reject, and tid is the applicant's player number, not his row
    // 0. An empty query marks the close button, which must send nothing.
    const CCase cases[] = {
        {"button_cfm", "lang=0&uid=1001&toptab=1&mode=4&tid=4001&cflg=1"},
        {"button_cancle", "lang=0&uid=1001&toptab=1&mode=4&tid=4001&cflg=0"},
        {"button_close", ""},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Button);
        CGameGuildMyGuild* clan = openClan(clanReply(3));
        ASSERT_NE(clan, nullptr);
        ASSERT_TRUE(tapIn(clan->getApplicantRow(0), "button_emp"));
        ASSERT_NE(window(CGameGuildMyGuild::kNewUserWindowTag), nullptr);
        EXPECT_EQ(m_Main->getRunPosition(), CGameGuildMyGuild::kNewUserRunPosition);
        m_Driver.server().setReply(kGuildPath, "toptab=1&mode=4",
                                   CLoopbackReply::ok("<message msg=\"Newbie joined\"/>"));
        m_Driver.server().clearRequests();
        ASSERT_TRUE(pressIn(CGameGuildMyGuild::kNewUserWindowTag, c.m_Button));
        EXPECT_EQ(window(CGameGuildMyGuild::kNewUserWindowTag), nullptr);
        if (c.m_Query.empty()) {
            EXPECT_TRUE(guildQueries().empty());
            // The popup takes the page's touches while it is open. Closing without an answer
            // causes no reload, so the page itself must get its touches and run position back.
            EXPECT_TRUE(clan->getHeader()->isTouchEnabled()) << "touches are back";
            EXPECT_EQ(m_Main->getRunPosition(), CGameGuildMyGuild::kRunPosition);
        } else {
            // An answer is followed by a fresh request for the page. `clan` was taken before that
            // reload, so this branch reads just the queries and the message.
            EXPECT_EQ(guildQueries(), (std::vector<std::string>{c.m_Query, "lang=0&uid=1001&toptab=1&mode=0"}));
            EXPECT_EQ(lastMessage(), "Newbie joined");
        }
    }
}

TEST_F(CGuildMyClanTest, TheCardsAndTheAdminPermissions)
{
    // m_isAdmin tells which of the two cards should open. The three flags after it are compared
    // for the admin card alone and have no effect in the first case.
    struct CCase {
        int m_MyGrade;
        int m_Target;
        bool m_isAdmin;
        bool m_Expel, m_Demote, m_Promote;
    };
    // Grade 2 is enough for the admin card, but its buttons depend on both grades. Expelling needs
    // a target of lower grade, so 2 on 1 works and 2 on 2 does not. Grade changes belong to grade
    // 3, and a member of grade 1 can't be lowered further.
    const CCase cases[] = {
        {1, 0, false, false, false, false},
        {2, 0, true, false, false, false},  // an officer on the master
        {2, 1, true, false, false, false},  // on another officer
        {2, 2, true, true, false, false},   // on a member
        {3, 1, true, true, true, true},     // the master on an officer
        {3, 2, true, true, false, true},    // on a member
        {3, 3, true, false, false, false},  // on himself
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_MyGrade) + " on " + std::to_string(c.m_Target));
        CGameGuildMyGuild* clan = openClan(clanReply(c.m_MyGrade, 0));
        ASSERT_NE(clan, nullptr);
        // The list's end in view, so that the last row takes the finger.
        clan->m_ListView->setContentOffset(CPoint(0, 0), false);
        ASSERT_TRUE(tapIn(clan->getMemberRow(c.m_Target), "button_emp"));
        const int tag = c.m_isAdmin ? CGameGuildMyGuild::kUserInfoAdminWindowTag : CGameGuildMyGuild::kUserInfoWindowTag;
        CTouchGroup* card = window(tag);
        ASSERT_NE(card, nullptr);
        // clanReply gives no wording of its own for texts 47 and 93, so the label shows the bare
        // number of the text. That is enough to tell which card was opened.
        EXPECT_EQ(label(card, "ranking_num"), c.m_isAdmin ? "s93" : "s47");
        if (c.m_isAdmin) {
            // The expel button and its locked twin exclude each other: exactly one of them is to
            // be visible. The promote pair below follows the same rule.
            EXPECT_EQ(shown(card, "button_out"), c.m_Expel);
            EXPECT_EQ(shown(card, "button_out_lock"), !c.m_Expel);
            EXPECT_EQ(shown(card, "button_down"), c.m_Demote);
            EXPECT_EQ(shown(card, "button_up"), c.m_Promote);
            EXPECT_EQ(shown(card, "button_up_lock"), !c.m_Promote);
        }
        // The back key is pressed after the opening time, and the card is looked for again once
        // the closing time has run, since it does not vanish at once.
        m_Driver.stepSeconds(0.5);
        m_Driver.back();
        m_Driver.stepSeconds(0.5);
        EXPECT_EQ(window(tag), nullptr);
        EXPECT_EQ(m_Main->getRunPosition(), CGameGuildMyGuild::kRunPosition);
    }
}

TEST_F(CGuildMyClanTest, GradeChangesAreConfirmedThenSentAndCancelledBackToTheCard)
{
    struct CCase {
        int m_Target;
        const char* m_Button;
        const char* m_Text;
        std::string m_Query;
    };
    // Promoting an officer has its own question, s112, apart from the one for a member, s111. Both
    // directions use mode 6 with cflg 1 for up and 0 for down; expelling is mode 5 and has no
    // cflg. Slot 1 becomes tid 2002 and slot 2 becomes 2003.
    const CCase cases[] = {
        {1, "button_up", "s112", "lang=0&uid=1001&toptab=1&mode=6&tid=2002&cflg=1"},
        {2, "button_up", "s111", "lang=0&uid=1001&toptab=1&mode=6&tid=2003&cflg=1"},
        {1, "button_down", "s113", "lang=0&uid=1001&toptab=1&mode=6&tid=2002&cflg=0"},
        {2, "button_out", "s114", "lang=0&uid=1001&toptab=1&mode=5&tid=2003"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Query);
        CGameGuildMyGuild* clan = openClan(clanReply(3, 0));
        ASSERT_NE(clan, nullptr);
        ASSERT_TRUE(tapIn(clan->getMemberRow(c.m_Target), "button_emp"));
        m_Driver.stepSeconds(0.5);
        ASSERT_TRUE(tapIn(window(CGameGuildMyGuild::kUserInfoAdminWindowTag), c.m_Button));
        // The question opens over the card and does not replace it, so there are two windows at
        // this point, each found by its own tag.
        CTouchGroup* confirm = window(CGameGuildMyGuild::kSetGradeWindowTag);
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(label(confirm, "monbuy_txt"), c.m_Text);
        EXPECT_EQ(m_Main->getRunPosition(), CGameGuildMyGuild::kSetGradeRunPosition);
        // Cancelled: back on the card, which takes touches again.
        ASSERT_TRUE(pressIn(CGameGuildMyGuild::kSetGradeWindowTag, "button_cancle"));
        // Cancelling goes back one level, to the card's run position and not the page's. A wrong
        // position here would leave the back key acting on the wrong window.
        EXPECT_EQ(m_Main->getRunPosition(), CGameGuildMyGuild::kUserInfoAdminRunPosition);
        CTouchGroup* card = window(CGameGuildMyGuild::kUserInfoAdminWindowTag);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isTouchEnabled());
        // The same button is tapped a second time, which also proves that a cancelled question can
        // be opened again.
        ASSERT_TRUE(tapIn(card, c.m_Button));
        // A case uses one of the two modes, so both get a reply. The requests are cleared after
        // this and before the press, so the list holds just the change and the reload.
        m_Driver.server().setReply(kGuildPath, "toptab=1&mode=5", CLoopbackReply::ok());
        m_Driver.server().setReply(kGuildPath, "toptab=1&mode=6", CLoopbackReply::ok());
        m_Driver.server().clearRequests();
        ASSERT_TRUE(pressIn(CGameGuildMyGuild::kSetGradeWindowTag, "button_cfm"));
        // pressIn has waited for the question to close; another half second passes before the card
        // beneath it is expected to be gone too.
        m_Driver.stepSeconds(0.5);
        m_Driver.settle();
        EXPECT_EQ(guildQueries(), (std::vector<std::string>{c.m_Query, "lang=0&uid=1001&toptab=1&mode=0"}));
        EXPECT_EQ(window(CGameGuildMyGuild::kUserInfoAdminWindowTag), nullptr);
        EXPECT_FALSE(m_Main->isLoading());
    }
}

TEST_F(CGuildMyClanTest, LeavingTheClanOpensTheJoinListWithoutAClan)
{
    CGameGuildMyGuild* clan = openClan(clanReply(1, 0));
    ASSERT_NE(clan, nullptr);
    ASSERT_TRUE(tapIn(clan->getHeader(), "button_out"));
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildMyGuild::kLeaveRunPosition);
    EXPECT_EQ(label(window(CGameGuildMyGuild::kLeaveWindowTag), "monbuy_txt"), "s75");
    m_Driver.server().setReply(kGuildPath, "toptab=1&mode=1", CLoopbackReply::ok("<message msg=\"Bye\"/>"));
    // Leaving asks for the join list by itself, so this reply must be set before the confirm
    // button is pressed.
    m_Driver.server().setReply(kGuildPath, "toptab=4", CLoopbackReply::ok(guildReply(0, {})));
    m_Driver.server().clearRequests();
    ASSERT_TRUE(pressIn(CGameGuildMyGuild::kLeaveWindowTag, "button_cfm"));
    // The join list follows the leave request directly, with no gateway query in between. The
    // player's clan index must therefore be set to 0 on the client, which the next check reads.
    EXPECT_EQ(guildQueries(), (std::vector<std::string>{"lang=0&uid=1001&toptab=1&mode=1", kJoinQuery}));
    EXPECT_EQ(m_Main->m_UserInfo->guild_idx, 0);
    ASSERT_NE(m_Main->m_GameGuildJoin, nullptr);
    // The bar belongs to the new page and is looked up there. Its first two tabs must carry the
    // texts for a player without a clan, s4 and s5.
    auto* bar = dynamic_cast<CTouchGroup*>(m_Main->m_GameGuildJoin->getChildByTag(CGuildTabBar::kTag));
    EXPECT_EQ(label(bar, "button_1_txt"), "s4");
    EXPECT_EQ(label(bar, "button_2_off_txt"), "s5");
}

TEST_F(CGuildMyClanTest, TheSettingsPopupChecksCyclesChoosesAMarkAndSaves)
{
    CGameGuildMyGuild* clan = openClan(clanReply(3, 0));
    ASSERT_NE(clan, nullptr);
    ASSERT_TRUE(tapIn(clan->getHeader(), "button_set"));
    CTouchGroup* setting = window(CGameGuildMyGuild::kSettingWindowTag);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildMyGuild::kSettingRunPosition);
    // Before its fields exist the change reads an empty name.
    EXPECT_EQ(clan->getSettingInput(1), nullptr);
    // The handler is called directly, without a hit test, while the popup is still opening. With
    // no input fields yet it must read the name as empty, show s72 and keep the popup open.
    clan->touchSetting(setting->getWidgetByName("button_change"), CTouchEventType::ENDED);
    EXPECT_EQ(lastMessage(), "s72");
    EXPECT_NE(window(CGameGuildMyGuild::kSettingWindowTag), nullptr);
    m_Driver.stepSeconds(0.5);
    // The fields appear once the opening time has run and are filled from the clan's reply: input
    // 1 is the name, input 2 the comment.
    ASSERT_NE(clan->getSettingInput(1), nullptr);
    EXPECT_STREQ(clan->getSettingInput(1)->getString(), "Owls");
    EXPECT_STREQ(clan->getSettingInput(2)->getString(), "Night raiders");
    EXPECT_EQ(label(setting, "joinkknn_txt"), "Approval");
    EXPECT_EQ(label(setting, "joinkk_num"), "1,000");

    ASSERT_TRUE(tapIn(setting, "button_next_1"));
    ASSERT_TRUE(tapIn(setting, "button_next_1"));
    EXPECT_EQ(label(setting, "joinkknn_txt"), "Open") << "2 goes round to 0";
    // The points go down in steps of 500 and wrap from 0 to 5000. The label has a thousands comma,
    // but the save further down sends the plain 4500.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(tapIn(setting, "button_pre_2"));
    }
    EXPECT_EQ(label(setting, "joinkk_num"), "4,500") << "1000, 500, 0, 5000, then 4500";

    // The mark chooser over the settings.
    ASSERT_TRUE(tapIn(setting, "button_mark"));
    ASSERT_NE(window(CGameGuildMyGuild::kMarkWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildMyGuild::kMarkRunPosition);
    // The chooser's widgets count from 1 and the stored mark from 0, so coat_of_arms54 gives 53.
    // The image adds the one again for its file name, and the save sends 53.
    ASSERT_TRUE(pressIn(CGameGuildMyGuild::kMarkWindowTag, "coat_of_arms54"));
    EXPECT_EQ(window(CGameGuildMyGuild::kMarkWindowTag), nullptr);
    EXPECT_EQ(clan->m_SettingMark, 53);
    EXPECT_EQ(setting->getWidgetByName<CImageView>("clmark_img")->getTextureFile(),
              "uieditor/ar_clma/coat_of_arms54.png");
    EXPECT_TRUE(setting->isTouchEnabled()) << "the settings take touches again";
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildMyGuild::kSettingRunPosition);

    // Length checks on the text as typed, then the save with the cleaned text.
    clan->getSettingInput(1)->setString("Night Owls!");
    ASSERT_TRUE(tapIn(setting, "button_change"));
    EXPECT_EQ(lastMessage(), "s71");
    // This name has eight characters as typed and passes, so the next press gets as far as the
    // comment. Its 71 characters are refused with s73. The brackets and outer spaces are dropped
    // when the name is sent.
    clan->getSettingInput(1)->setString(" <Owls> ");
    clan->getSettingInput(2)->setString(std::string(71, 'd').c_str());
    ASSERT_TRUE(tapIn(setting, "button_change"));
    EXPECT_EQ(lastMessage(), "s73");
    clan->getSettingInput(2)->setString("We raid");
    m_Driver.server().setReply(kGuildPath, "toptab=1&mode=3", CLoopbackReply::ok());
    m_Driver.server().clearRequests();
    ASSERT_TRUE(tapIn(setting, "button_change"));
    m_Driver.stepSeconds(0.5);
    m_Driver.settle();
    // The first two literals join into one string, so two queries are expected: the save and the
    // page's reload. The save collects each earlier step: 4500 points, type 0 after the wrap, mark
    // 53, the cleaned name and the escaped comment.
    EXPECT_EQ(guildQueries(),
              (std::vector<std::string>{"lang=0&uid=1001&toptab=1&mode=3&request_point=4500&recruit_type=0"
                                        "&guild_icon=53&guild_name=Owls&guild_comment=We%20raid",
                                        "lang=0&uid=1001&toptab=1&mode=0"}));
    EXPECT_EQ(window(CGameGuildMyGuild::kSettingWindowTag), nullptr);
}

} // namespace
