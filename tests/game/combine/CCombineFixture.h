/*
 * Builds the XML replies that the loopback server gives for the two lists, and drives the screens
 * that ask for them. Both list builders start from screenTexts() and share normalRow(), which
 * differs between them only in the element name and the attribute that carries the kind.
 * CCombineTest registers just the reply of the normal screen, so a test sets the list reply of its
 * tab first, then calls openTab(), taps with tapIn() and checks what was sent with lastQuery().
 */
#pragma once

// The combination and reinforcement screens as the player reaches them: the
// home scene of the monster fixture, the bottom bar's monster button, then
// the tab of the screen. Reply builders for the two lists.

#include "game/monsters/CMonsterFixture.h"

#include "monsters/CGameMonsterCombination.h"
#include "monsters/CGameMonsterReinforcement.h"
#include "platform/ui/CButton.h"

#include <string>
#include <vector>

namespace combinetest {

using namespace montest;

// One listed normal monster: its id, kind, owned count and grade.
struct CRow {
    int id;
    int kind;
    int count;
    int grade;
};

// One unique monster of the reinforcement list.
struct CUnique {
    int id;
    int idx;
    // Written as midx, the attribute that also carries the kind of a normal row in this list; idx
    // tells the unique monsters apart.
    int kind;
    int grade;
};

inline std::string screenText(int n)
{
    return "screen " + std::to_string(n);
}

inline std::string screenTexts()
{
    std::string text = "<text";
    for (int i = 0; i < 107; ++i) {
        // Item 98 is a format taking two integers; the others name their own number, so item 5
        // reads "screen 5" and a test can tell which text is shown.
        text += " item" + std::to_string(i) + "=\"" + (i == 98 ? std::string("held %d of %d") : screenText(i)) + "\"";
    }
    return text + "/>";
}

// The figures follow from the kind, so a shown value can be traced to its row: kind 15 gives the
// name "Kind 15", attack 1500 and defense 150.
inline std::string normalRow(const char* element, const char* kindName, const CRow& row)
{
    const std::string n = std::to_string(row.kind);
    return std::string("<") + element + " id=\"" + std::to_string(row.id) + "\" " + kindName + "=\"" + n +
           "\" name=\"Kind " + n + "\" count=\"" + std::to_string(row.count) + "\" request_level=\"1\" grade=\"" +
           std::to_string(row.grade) + "\" attack=\"" + std::to_string(row.kind * 100) + "\" defense=\"" +
           std::to_string(row.kind * 10) + "\" image_grade=\"" + std::to_string(row.grade) + "\" image_index=\"" +
           std::to_string(row.kind) + "\"/>";
}

inline std::string combinationList(const std::vector<CRow>& rows)
{
    std::string payload = screenTexts();
    for (const CRow& row : rows) {
        payload += normalRow("monster", "idx", row);
    }
    return payload;
}

inline std::string reinforcementList(const std::vector<CRow>& rows, const std::vector<CUnique>& uniques, int items,
                                     int buildings)
{
    std::string payload = screenTexts();
    for (const CRow& row : rows) {
        payload += normalRow("monster_normal", "midx", row);
    }
    for (const CUnique& u : uniques) {
        payload += "<monster_unique id=\"" + std::to_string(u.id) + "\" idx=\"" + std::to_string(u.idx) +
                   "\" midx=\"" + std::to_string(u.kind) + "\" name=\"Unique " + std::to_string(u.idx) +
                   "\" request_level=\"1\" grade=\"" + std::to_string(u.grade) +
                   "\" attack=\"5000\" defense=\"4000\" image_grade=\"" + std::to_string(u.grade) +
                   "\" image_index=\"1\" skill_0=\"0\" skill_1=\"0\" normal_attack=\"1\" normal_defense=\"1\" "
                   "skill_name_short=\"Short\"/>";
    }
    // Both counts are written even when they are 0, and after the rows, which keep the order of
    // their vectors.
    payload += "<reinforcement_item count=\"" + std::to_string(items) + "\"/>";
    payload += "<building_count>" + std::to_string(buildings) + "</building_count>";
    return payload;
}

class CCombineTest : public CMonsterTest {
protected:
    void SetUp() override
    {
        CMonsterTest::SetUp();
        m_Driver.server().setReply(kMonsterPath, "toptab=0&mode=0",
                                   CLoopbackReply::ok("<monster_count>0</monster_count>" + screenTexts()));
    }

    // Home, the monster button, then tab `tab` of the normal screen.
    void openTab(int tab)
    {
        // A failed ASSERT leaves only this helper and the calling test runs on, so the test should
        // check its screen pointer before using it.
        ASSERT_NE(enterHome(), nullptr);
        ASSERT_TRUE(m_Driver.tap("monster_button"));
        m_Driver.settle();
        ASSERT_NE(m_Main->m_GameMonsterNormal, nullptr);
        // The number is that of the button, not of the query: button_3_off opens the combination
        // list, which is requested with toptab=2.
        ASSERT_TRUE(m_Driver.tap("button_" + std::to_string(tab) + "_off"));
        m_Driver.settle();
        m_Driver.stepSeconds(0.1);
    }

    bool tapIn(CTouchGroup* group, const char* name)
    {
        // A null group or an unknown name gives false instead of a crash, and the time below
        // passes all the same.
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        const bool tapped = widget && m_Driver.tapNode(widget);
        m_Driver.stepSeconds(0.3);
        return tapped;
    }

    std::string lastQuery(const char* path = kMonsterPath) const
    {
        const std::vector<std::string> all = m_Driver.queries(path);
        // An empty string means that nothing was sent to this path yet.
        return all.empty() ? std::string() : all.back();
    }

    static bool isGrey(CTouchGroup* row)
    {
        CWidget* panel = row ? row->getWidgetByName("Panel_20") : nullptr;
        if (!panel && row) {
            // The cell panel goes by one of two names, so the second is tried when the first is
            // absent.
            panel = row->getWidgetByName("kk_cell");
        }
        // Only the red channel is compared. A missing row or panel also gives false, so false
        // alone does not prove that a row is shown in full colour.
        return panel && panel->getColor().r == 102;
    }
};

} // namespace combinetest
