// The clan's monster pool: reached from the normal screen's clan button, its
// grade bars and cells, the read-only information popup, and the request
// message with its checks and its exact (percent-encoded) query.
#include "CMonsterFixture.h"
#include "CMonsterReplies.h"

#include "kit/CInputLabelTTF.h"
#include "monsters/CGameMonsterGuild.h"
#include "monsters/CGameMonsterNormal.h"

namespace montest {
namespace {

// Builds a pool reply in the order the screen needs it: the declared count, the texts, one data
// element for the header, then an element for each kind. The data figures are fixed and do not
// follow `kinds`, so a test can tell a header that shows the reply's own numbers from one that
// adds up the cells.
std::string poolList(int count, const std::vector<CKind>& kinds)
{
    std::string payload = "<monster_count>" + std::to_string(count) + "</monster_count>" + screenTexts() +
                          "<data sum=\"26\" war_max_count=\"1234\" building_monster_count=\"2\"/>";
    for (const CKind& k : kinds) {
        payload += kindElement(k);
    }
    return payload;
}

class CPoolScreenTest : public CMonsterTest {
protected:
    void SetUp() override
    {
        CMonsterTest::SetUp();
        enterHome();
        // A plain ok for requests that no narrower rule answers. The normal screen that open()
        // passes through gets this empty list, so the pool tests need no normal kinds.
        m_Driver.server().setReply(kMonsterPath, CLoopbackReply::ok());
    }
    // Reaches the pool as a player does: the monster button opens the normal screen, whose header
    // holds the clan button. The pool's reply is set before the first tap. A failed step is
    // recorded and the result may then be null, so callers that use the pointer assert it first.
    CGameMonsterGuild* open(const std::string& payload)
    {
        m_Driver.server().setReply(kMonsterPath, "toptab=4&mode=0", CLoopbackReply::ok(payload));
        EXPECT_TRUE(m_Driver.tap("monster_button"));
        m_Driver.settle();
        CGameMonsterNormal* normal = m_Main->m_GameMonsterNormal;
        EXPECT_NE(normal, nullptr);
        CWidget* clan = normal ? normal->getHeader()->getWidgetByName("button_clan") : nullptr;
        EXPECT_TRUE(clan && m_Driver.tapNode(clan));
        m_Driver.settle();
        return m_Main->m_GameMonsterGuild;
    }
    CGameMonsterGuild* screen() const { return m_Main->m_GameMonsterGuild; }
    // Cells are children of the list container tagged 500000 plus the kind's id. An id with no
    // cell gives null, as does a closed screen.
    CTouchGroup* cell(int id) const
    {
        return screen() ? dynamic_cast<CTouchGroup*>(screen()->m_ListContainer->getChildByTag(500000 + id)) : nullptr;
    }
    // The input label is not a named widget; it hangs under its box as the node with tag 10. It is
    // looked up on each call, so no pointer is kept across a change of screen.
    CInputLabelTTF* field() const
    {
        CWidget* box = screen() ? screen()->getHeader()->getWidgetByName("txt_empbox") : nullptr;
        return box ? dynamic_cast<CInputLabelTTF*>(box->getNodeByTag(10)) : nullptr;
    }
    // A null group or an unknown name returns false without a tap. The 0.3 seconds let a popup
    // finish opening or closing before the caller looks at it.
    bool tapIn(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        const bool tapped = widget && m_Driver.tapNode(widget);
        m_Driver.stepSeconds(0.3);
        return tapped;
    }
};

// Grades 1 and 3 alternate in the list on purpose: ids 0, 1 and 3 are grade 1, ids 2 and 4 grade
// 3. A grid laid out in reply order would put them in the wrong places. The kind with count -1
// still takes a cell, which is why grade 1 counts three.
const std::vector<CKind> kPool = {
    {0, 1, 14, 1}, {1, 2, 6, 1}, {2, 31, 2, 3, 20, 0, 20}, {3, 3, -1, 1}, {4, 32, 1, 3, 22, 6000},
};

TEST_F(CPoolScreenTest, ClanButtonOpensThePoolByGradeWithTabOneLit)
{
    CGameMonsterGuild* s = open(poolList(5, kPool));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(m_Driver.queries(kMonsterPath).back(), "lang=0&uid=1001&toptab=4&mode=0");
    EXPECT_EQ(m_Main->getRunPosition(), 47);
    EXPECT_EQ(m_Main->m_SectionTab, 3);
    auto* bar = dynamic_cast<CTouchGroup*>(s->getChildByTag(10000));
    EXPECT_TRUE(shownIn(bar, "button_1_on"));
    CTouchGroup* header = s->getHeader();
    // The reply's sum, not a total of the cells: the counts in kPool that are not negative add up
    // to 14 + 6 + 2 + 1 = 23.
    EXPECT_EQ(labelIn(header, "qmon_num_1"), "26");
    EXPECT_EQ(labelIn(header, "qmonbtt_num"), "1234"); // no separators
    EXPECT_EQ(labelIn(header, "qmon_num_3"), "2");
    EXPECT_EQ(labelIn(header, "req_txt"), "t77");
    ASSERT_NE(field(), nullptr);
    EXPECT_STREQ(field()->getString(), "t79");
    EXPECT_EQ(s->m_GradeCount[0], 3);
    EXPECT_EQ(s->m_GradeCount[2], 2);
    // 305 + 2 x (198 + 51) = 803, under 960 - 139.
    EXPECT_FLOAT_EQ(s->m_ListContainer->getContentSize().height, 821 + 46);
    // Grade 1's bar at the top, its cells under it, then grade 3's.
    const float g = 867 - 275;
    EXPECT_FLOAT_EQ(cell(0)->getPosition().y, g - 51 - 192);
    // The column follows the place within the grade, not the id. Kind 3 is the third of grade 1,
    // so it stands two steps of 128 from the left margin of 4.
    EXPECT_FLOAT_EQ(cell(3)->getPosition().x, 4 + 256);
    // Below the grade 1 group, which takes 51 for its bar and 198 for its single line of cells,
    // come grade 3's own bar and its first line: 592 - 51 - 198 - 51 - 192 = 100.
    EXPECT_FLOAT_EQ(cell(2)->getPosition().y, g - 51 - 198 - 51 - 192);
    EXPECT_FLOAT_EQ(cell(4)->getPosition().x, 4 + 128);
    EXPECT_EQ(labelIn(cell(0), "have_num"), "x14");
}

TEST_F(CPoolScreenTest, HeightsOfTheGradeGroups)
{
    std::array<int, 7> counts{};
    EXPECT_FLOAT_EQ(CGameMonsterGuild::getListHeight(counts, 960), 821);
    // Five kinds still fit one line, so two groups need 305 + 2 x 249 = 803. A view of 960 raises
    // that to its minimum of 821, while a view of 700 has a minimum of 561 and leaves 803 as it
    // is.
    counts = {5, 0, 5, 0, 0, 0, 0};
    EXPECT_FLOAT_EQ(CGameMonsterGuild::getListHeight(counts, 960), 821);
    EXPECT_FLOAT_EQ(CGameMonsterGuild::getListHeight(counts, 700), 803);
    // Part lines count as whole ones: 6 kinds take two lines, 1 takes one and 11 take three.
    // Grades with no kinds add neither a line nor a bar.
    counts = {6, 1, 0, 0, 0, 0, 11};
    EXPECT_FLOAT_EQ(CGameMonsterGuild::getListHeight(counts, 960), 305 + (396 + 51) + (198 + 51) + (594 + 51));
    // Grades outside 1..7 are in no group.
    std::vector<CNormalMonsterEntry> entries(3);
    entries[0].grade = 0;
    entries[1].grade = 8;
    entries[2].grade = 7;
    EXPECT_EQ(CGameMonsterGuild::countGrades(entries), (std::array<int, 7>{0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(CPoolScreenTest, InfoPopupShowsPriceGradeAndCountAndTheBackKeyCloses)
{
    CGameMonsterGuild* s = open(poolList(5, kPool));
    ASSERT_NE(s, nullptr);
    // The grade 3 group lies under the view: the player drags it up.
    CWidget* first = cell(0)->getWidgetByName("monster_nn");
    const CPoint at = first->convertToWorldSpace(CPoint(first->getSize().width / 2, first->getSize().height / 2));
    m_Driver.drag(at, CPoint(at.x, at.y + 171), 10);
    m_Driver.stepSeconds(0.5);
    // Offset 0 is the end of the list, so the last group is now in view and its cells can be
    // tapped.
    EXPECT_FLOAT_EQ(s->m_ListView->getContentOffset().y, 0);
    ASSERT_TRUE(tapIn(cell(2), "monster_nn")); // 20 gems (and no gold)
    CTouchGroup* info = window(257);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 48);
    // An icon that must show is checked together with a sibling that must not, so a popup that
    // left all its icons on would fail.
    EXPECT_TRUE(shownIn(info, "jw_ic"));
    EXPECT_FALSE(shownIn(info, "gold_ic"));
    EXPECT_EQ(labelIn(info, "cost_num"), "20");
    EXPECT_EQ(labelIn(info, "have"), "have 2");
    EXPECT_TRUE(shownIn(info, "gr_rare"));
    EXPECT_FALSE(shownIn(info, "gr_common"));
    EXPECT_TRUE(shownIn(info, "star_mix_2"));
    EXPECT_FALSE(shownIn(info, "star_mix_3"));
    EXPECT_EQ(labelIn(info, "close_txt"), "t78");
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(257), nullptr);
    EXPECT_TRUE(m_Main->isTouchEnabled());

    // This tap also depends on the back key having given touches back to the screen behind the
    // popup.
    ASSERT_TRUE(tapIn(cell(4), "monster_nn")); // gold 6000
    EXPECT_TRUE(shownIn(window(257), "gold_ic"));
    // The price gets a thousands separator, unlike the war count in the header.
    EXPECT_EQ(labelIn(window(257), "cost_num"), "6,000");
}

TEST_F(CPoolScreenTest, RequestsAreCleanedCheckedAndSentEncoded)
{
    struct Case {
        const char* typed;
        const char* sent;    // null: refused
        const char* message; // the one-time message
    };
    // Angle brackets and quotes are dropped and outer blanks trimmed, so the first text becomes
    // "share 3 please" with its spaces sent as %20. If nothing is left, the request is refused
    // just like an empty one. The limit is 30 characters, not bytes: ten two-byte letters and
    // twenty plain ones make 40 bytes and pass, while 31 plain letters are refused.
    const Case cases[] = {
        {"  share <3 'please' ", "share%203%20please", "t80"},
        {"   <>\"'  ", nullptr, "t81"},
        {"", nullptr, "t81"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "abcdefghijklmnopqrst",
         "%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9%c3%a9abcdefghijklmnopqrst", "t80"},
        {"abcdefghijklmnopqrstuvwxyz12345", nullptr, "t82"},
    };
    open(poolList(5, kPool));
    m_Driver.server().setReply(kMonsterPath, "toptab=4&mode=1", CLoopbackReply::ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_NE(field(), nullptr);
        field()->setString(c.typed);
        // Counted before the tap, so that a refusal can be shown to send nothing and an accepted
        // text exactly one request.
        const size_t sent = m_Driver.queries(kMonsterPath).size();
        ASSERT_TRUE(tapIn(screen()->getHeader(), "button_req"));
        m_Driver.settle();
        if (c.sent) {
            ASSERT_EQ(m_Driver.queries(kMonsterPath).size(), sent + 1);
            EXPECT_EQ(m_Driver.queries(kMonsterPath).back(),
                      std::string("lang=0&uid=1001&toptab=4&mode=1&chat_msg=") + c.sent);
        } else {
            EXPECT_EQ(m_Driver.queries(kMonsterPath).size(), sent);
        }
        EXPECT_TRUE(hasMessage(c.message));
        // The field keeps what was typed.
        EXPECT_STREQ(field()->getString(), c.typed);
        // Sent or refused, the case must end with no loading state, since the next one uses the
        // same screen.
        EXPECT_FALSE(m_Main->isLoading());
    }
}

TEST_F(CPoolScreenTest, BackReturnsToTheNormalScreen)
{
    open(poolList(5, kPool));
    // Set only now, because open() relied on the default reply for this same query.
    m_Driver.server().setReply(kMonsterPath, "toptab=0&mode=0", CLoopbackReply::ok(normalList(1, {{0, 1, 2}})));
    ASSERT_TRUE(tapIn(screen()->getHeader(), "button_back"));
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kMonsterPath).back(), "lang=0&uid=1001&toptab=0&mode=0&grade=1");
    EXPECT_NE(m_Main->m_GameMonsterNormal, nullptr);
    // The pool screen is gone once the normal one stands, so a pointer returned by open() must not
    // be used past this point.
    EXPECT_EQ(m_Main->m_GameMonsterGuild, nullptr);
}

} // namespace
} // namespace montest
