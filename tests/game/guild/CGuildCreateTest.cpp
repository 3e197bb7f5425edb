// Clan creation as the player meets it: the form and its cycles, the mark
// chooser, the checks, the confirmation and the founding reply.

#include "game/guild/CGuildFixture.h"

#include "guild/CGameGuildCreate.h"
#include "kit/CUtility.h"
#include "platform/ui/CImageView.h"

#include <climits>

namespace {

using namespace guildtest;

// Adds to the clan fixture one way to reach the founding form and two readers for image paths.
// Each test starts from openForm, so the form is opened by taps rather than built directly.
class CGuildCreateTest : public CGuildTest {
protected:
    // The join list of a player without a clan, then its tab 2.
    CGameGuildCreate* openForm()
    {
        // Index 0 makes tapClan register the payload under "toptab=4", the join list, instead of
        // the chat.
        tapClan(0, guildReply(0, {}));
        CGameGuildJoin* join = m_Main->m_GameGuildJoin;
        // A missing join list or a child of another type leaves bar null, which tapIn accepts, so
        // no check is needed here.
        auto* bar = join ? dynamic_cast<CTouchGroup*>(join->getChildByTag(CGuildTabBar::kTag)) : nullptr;
        // The reply must stand before the tap, since tapIn also settles. Text 15 carries the price
        // that the form later shows in cost_num.
        m_Driver.server().setReply(kGuildPath, "toptab=5&mode=0", CLoopbackReply::ok(texts({{15, "100,000"}})));
        // Drops the gateway and join list queries, so the exact comparison below sees just what
        // the tab sends.
        m_Driver.server().clearRequests();
        if (!tapIn(bar, "button_2_off")) {
            return nullptr;
        }
        EXPECT_EQ(guildQueries(), std::vector<std::string>{"lang=0&uid=1001&toptab=5&mode=0"});
        return m_Main->m_GameGuildCreate;
    }

    // Builds the path from the code's own honor-to-index mapping, padded to two digits, so the
    // test checks which honor the picture stands for and not the mapping itself.
    static std::string medal(int honor)
    {
        char file[32];
        std::snprintf(file, sizeof(file), "img/Medal/%02d.png", CUtility::getMedalIndex(honor));
        return file;
    }

    static std::string image(CTouchGroup* group, const char* name)
    {
        auto* view = group ? group->getWidgetByName<CImageView>(name) : nullptr;
        return view ? view->getTextureFile() : "<none>";
    }
};

TEST_F(CGuildCreateTest, TheFormCyclesItsRecruitTypeAndTrophiesAndChoosesAMark)
{
    CGameGuildCreate* form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildCreate::kRunPosition);
    CTouchGroup* panel = form->getForm();
    EXPECT_EQ(label(panel, "cost_num"), "100,000");
    EXPECT_EQ(label(panel, "clname_txt"), "s6");
    EXPECT_EQ(label(panel, "joinkknn_txt"), "s12");
    EXPECT_EQ(label(panel, "joinkk_num"), "0");
    ASSERT_NE(form->getInput(1), nullptr);
    ASSERT_NE(form->getInput(2), nullptr);

    // The recruit label is text 12 plus the type: type 0 shows s12, and one step back wraps to
    // type 2 and s14. The step forward then wraps from 2 to 0.
    ASSERT_TRUE(tapIn(panel, "button_pre_1"));
    EXPECT_EQ(label(panel, "joinkknn_txt"), "s14") << "type 0 goes round to 2";
    ASSERT_TRUE(tapIn(panel, "button_next_1"));
    EXPECT_EQ(form->m_RecruitType, 0);
    // Trophies wrap the same way: back from 0 gives 5,000, forward returns to 0, and one more step
    // forward gives 500. The medal picture has to follow the number.
    ASSERT_TRUE(tapIn(panel, "button_pre_2"));
    EXPECT_EQ(label(panel, "joinkk_num"), "5,000");
    EXPECT_EQ(image(panel, "ImageView_41997"), medal(5000));
    ASSERT_TRUE(tapIn(panel, "button_next_2"));
    EXPECT_EQ(label(panel, "joinkk_num"), "0");
    ASSERT_TRUE(tapIn(panel, "button_next_2"));
    EXPECT_EQ(form->m_RequestPoint, 500);

    // The chooser: the last mark is 53, drawn as 54; the back key closes it.
    ASSERT_TRUE(tapIn(panel, "button_mark"));
    CTouchGroup* chooser = window(257);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildCreate::kMarkRunPosition);
    EXPECT_EQ(label(chooser, "name_k1"), "s8");
    m_Driver.stepSeconds(0.5);
    // Widget names count from 1 but m_GuildIcon counts from 0, so coat_of_arms54 stores 53 and
    // coat_of_arms01 stores 0. Both ends of the range are tried.
    ASSERT_TRUE(tapIn(chooser, "coat_of_arms54"));
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(257), nullptr);
    EXPECT_EQ(form->m_GuildIcon, 53);
    EXPECT_EQ(image(panel, "clmark_img"), "uieditor/ar_clma/coat_of_arms54.png");
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildCreate::kRunPosition);
    ASSERT_TRUE(tapIn(panel, "button_mark"));
    m_Driver.stepSeconds(0.5);
    ASSERT_TRUE(tapIn(window(257), "coat_of_arms01"));
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(form->m_GuildIcon, 0);
    ASSERT_TRUE(tapIn(panel, "button_mark"));
    m_Driver.stepSeconds(0.5);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(257), nullptr);
    EXPECT_EQ(form->m_GuildIcon, 0);
    EXPECT_TRUE(panel->isTouchEnabled()) << "touches are back";
}

TEST_F(CGuildCreateTest, TheChecksRefuseOrOpenTheConfirmation)
{
    // Each turn adds one three-byte UTF-8 character, so the string holds 10 characters in 30
    // bytes. It is accepted as a name, while one more letter is refused with s71.
    std::string ten;
    for (int i = 0; i < 10; ++i) {
        ten += "\xE5\xBF\x83";
    }
    // The longest comment accepted here: 70 characters pass and 71 bring s73.
    std::string seventy(70, 'c');
    struct CCase {
        std::string m_Name;
        std::string m_Comment;
        // The text expected on refusal; null means that the confirmation must open instead.
        const char* m_Message;
    };
    // Each refused row breaks one rule only, so its message can't come from another check. The
    // last row shows that a name of one space and an empty comment still reach the confirmation.
    const CCase cases[] = {
        {"", "x", "s72"},
        {ten + "a", "x", "s71"},
        {"Owls", seventy + "c", "s73"},
        {ten, seventy, nullptr},
        {" ", "", nullptr},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CGameGuildCreate* form = openForm();
        ASSERT_NE(form, nullptr);
        form->getInput(1)->setString(c.m_Name.c_str());
        form->getInput(2)->setString(c.m_Comment.c_str());
        ASSERT_TRUE(tapIn(form->getForm(), "button_make"));
        if (c.m_Message) {
            EXPECT_EQ(lastMessage(), c.m_Message);
            EXPECT_EQ(window(513), nullptr);
        } else {
            EXPECT_NE(window(513), nullptr);
            EXPECT_EQ(m_Main->getRunPosition(), CGameGuildCreate::kConfirmRunPosition);
            EXPECT_EQ(label(window(513), "monbuy_txt"), "s68");
            m_Driver.stepSeconds(0.5);
            // Cancelling also clears the window before the next case goes home and opens a new
            // form.
            m_Driver.back();
            m_Driver.stepSeconds(0.5);
            EXPECT_EQ(window(513), nullptr) << "the back key cancels";
            EXPECT_EQ(m_Main->getRunPosition(), CGameGuildCreate::kRunPosition);
        }
    }
}

TEST_F(CGuildCreateTest, TheFoundingSendsTheCleanedFormAndPaysThePrice)
{
    struct CCase {
        const char* m_Name;
        std::string m_Reply;
        int m_GuildIdx;
        int64_t m_Gold;
    };
    // The gold in the reply is the price and not the new balance: 500000 less 100000 leaves
    // 400000. Without the element nothing is paid and the clan index is 0.
    const CCase cases[] = {
        {"founded", "<guild_information gidx=\"31\" gold=\"100000\"/>", 31, 400000},
        {"no element", "", 0, 500000},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CGameGuildCreate* form = openForm();
        ASSERT_NE(form, nullptr);
        // Set anew for each case, because the first one spends part of it on the same user record.
        m_Main->m_UserInfo->gold = 500000;
        // These two taps give the recruit_type=2 and request_point=500 expected in the query; the
        // mark is set directly, without the chooser.
        ASSERT_TRUE(tapIn(form->getForm(), "button_pre_1"));
        ASSERT_TRUE(tapIn(form->getForm(), "button_next_2"));
        form->m_GuildIcon = 53;
        // The name loses its outer spaces, angle brackets and apostrophe and is sent as Owls. In
        // the comment the double quotes go, while the ampersand stays and is sent as %26.
        form->getInput(1)->setString(" <Owl's> ");
        form->getInput(2)->setString("We hunt & \"raid\"");
        ASSERT_TRUE(tapIn(form->getForm(), "button_make"));
        m_Driver.stepSeconds(0.5);
        // Both replies are registered before the confirming tap, because the chat request follows
        // the founding without another tap.
        m_Driver.server().setReply(kGuildPath, "toptab=5&mode=1", CLoopbackReply::ok(c.m_Reply));
        m_Driver.server().setReply(kGuildPath, "toptab=0&mode=0", CLoopbackReply::ok(chatReply(0, {})));
        m_Driver.server().clearRequests();
        ASSERT_TRUE(tapIn(window(513), "button_cfm"));
        m_Driver.stepSeconds(0.5);
        m_Driver.settle();
        // Fatal on purpose: the two indexed reads below need at least two queries.
        ASSERT_GE(guildQueries().size(), 2u);
        EXPECT_EQ(guildQueries()[0],
                  "lang=0&uid=1001&toptab=5&mode=1&request_point=500&recruit_type=2&guild_icon=53"
                  "&guild_name=Owls&guild_comment=We%20hunt%20%26%20raid");
        // Holds for both cases, so the chat is requested even after a reply without the element.
        EXPECT_EQ(guildQueries()[1], kChatQuery) << "the new clan's chat";
        EXPECT_EQ(m_Main->m_UserInfo->guild_idx, c.m_GuildIdx);
        EXPECT_EQ(m_Main->m_UserInfo->gold, c.m_Gold);
        EXPECT_NE(m_Main->m_GameGuildChat, nullptr);
    }
}

TEST_F(CGuildCreateTest, ThePriceNeverOverflowsTheGold)
{
    struct CCase {
        int64_t m_Gold;
        int64_t m_Price;
        int64_t m_Left;
    };
    const int64_t cap = 999999999999999999LL;
    // 100 - 250 stays -150, so debt is allowed. INT64_MIN + 5 - 100 would pass the lower end and
    // stops at INT64_MIN; 100 - INT64_MIN would pass the upper end and gives cap, not INT64_MAX.
    // Gold already above cap is kept but doesn't grow: cap + 5 less -10 remains cap + 5.
    const CCase cases[] = {
        {1000, 250, 750},
        {100, 250, -150},
        {INT64_MIN + 5, 100, INT64_MIN},
        {100, INT64_MIN, cap},
        {cap + 5, -10, cap + 5},
        {INT64_MAX, INT64_MAX, 0},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(CGameGuildCreate::getGoldAfter(c.m_Gold, c.m_Price), c.m_Left) << c.m_Gold << " - " << c.m_Price;
    }
}

} // namespace
