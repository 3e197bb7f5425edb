/*
 * Reads one clan member from a reply and writes it into a list row or a card window. read fills a
 * value object once; setRow and setCard only read it, so one member can be drawn as often as
 * needed. Both take their words by text number from the screen passed in, and both leave the
 * portrait and its stars to setDelegate. The texts of a card are numbered by the CGuildCardTexts
 * argument, so screens with other text tables can share the card.
 */
#include "guild/CGuildMember.h"

#include "guild/CGuildText.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameScreen.h"
#include "net/CReplyReader.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>

namespace {

const int kPortuguese = 10;

std::string medalFile(int honor)
{
    char file[32];
    std::snprintf(file, sizeof(file), "img/Medal/%02d.png", CUtility::getMedalIndex(honor));
    return file;
}

} // namespace

CGuildMember CGuildMember::read(const tinyxml2::XMLElement* user)
{
    using R = CReplyReader;
    CGuildMember member;
    // m_isSet tells a filled member from the empty ones a table starts with;
    // CGameGuildSearchDetail uses it to refuse an id that comes twice.
    member.m_isSet = true;
    member.uidx = R::intAttribute(user, "uidx");
    member.guild_grade = R::intAttribute(user, "guild_grade");
    member.guild_support_send = R::intAttribute(user, "guild_support_send");
    member.guild_support_recv = R::intAttribute(user, "guild_support_recv");
    member.time = R::intAttribute(user, "time");
    member.user_name = R::textAttribute(user, "user_name");
    member.user_level = R::intAttribute(user, "user_level");
    member.user_honor = R::intAttribute(user, "user_honor");
    member.delegate_midx = R::intAttribute(user, "delegate_midx");
    return member;
}

std::string CGuildMember::getNameLevel() const
{
    const char* format = CUtility::getCurrentLanguage() == kPortuguese ? "%s Nv.%d" : "%s Lv.%d";
    return CUtility::makeServerText(format, user_name, user_level);
}

const char* CGuildMember::getGradeText(const CGameScreen* screen, int grade)
{
    if (!screen || grade < 1 || grade > 3) {
        return "";
    }
    // The grades run against the text numbers: 1 gives 37, 2 gives 36 and 3 gives 35.
    return screen->getUiText(38 - grade);
}

void CGuildMember::setDelegate(CTouchGroup* group, const char* button, int kind)
{
    CWidgetSetter::setVisible(group, button, true);
    // An unknown kind keeps the pictures the layout has and shows no stars, but the button stays
    // visible.
    const bool known = CMonsterTable::isKind(kind);
    if (known) {
        CWidgetSetter::setButtonImage(group, button, CMonsterTable::getIconFile(kind));
        CWidgetSetter::setImage(group, button, CMonsterTable::getIconFile(kind));
    }
    CWidgetSetter::setStars(group, "star_k_%d", 5, known ? CMonsterTable::getKindGrade(kind) : 0);
}

void CGuildMember::setRow(CTouchGroup* row, const CGameScreen* screen, int place) const
{
    if (!row || !screen) {
        return;
    }
    CWidgetSetter::setText(row, "rank_num", std::to_string(place));
    CWidgetSetter::setText(row, "trp_num", CUtility::getCommaNumber(user_honor));
    CWidgetSetter::setImage(row, "ic_gold", medalFile(user_honor));
    CWidgetSetter::setText(row, "name_txt", getNameLevel());
    CWidgetSetter::setText(row, "give_txt", screen->getUiText(38));
    CWidgetSetter::setText(row, "get_txt", screen->getUiText(39));
    CWidgetSetter::setText(row, "give_num", CUtility::getCommaNumber(guild_support_send));
    CWidgetSetter::setText(row, "get_num", CUtility::getCommaNumber(guild_support_recv));
    // Grade 1 and unknown values hide the label in a row, while the card shows text 37 for grade
    // 1.
    if (guild_grade == 2 || guild_grade == 3) {
        CWidgetSetter::setVisible(row, "grade_txt", true);
        CWidgetSetter::setText(row, "grade_txt", screen->getUiText(guild_grade == 2 ? 36 : 35));
    } else {
        CWidgetSetter::setVisible(row, "grade_txt", false);
    }
    CWidgetSetter::setVisible(row, "cha_menn", false);
    setDelegate(row, "cha_mekk", delegate_midx);
}

void CGuildMember::setCard(CTouchGroup* window, const CGameScreen* screen, int place, const CGuildCardTexts& texts) const
{
    if (!window || !screen) {
        return;
    }
    CWidgetSetter::setText(window, "meb_info1", screen->getUiText(texts.m_Title));
    CWidgetSetter::setText(window, "meb_info2", screen->getUiText(texts.m_Title));
    // A negative m_Button leaves conf_txt as the layout has it.
    if (texts.m_Button >= 0) {
        CWidgetSetter::setText(window, "conf_txt", screen->getUiText(texts.m_Button));
    }
    CWidgetSetter::setText(window, "name_txt", user_name);
    CWidgetSetter::setText(window, "lv_num", std::to_string(user_level));
    CWidgetSetter::setText(window, "trop_num", CUtility::getCommaNumber(user_honor));
    CWidgetSetter::setImage(window, "lv_icon_0", medalFile(user_honor));
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        CWidgetSetter::setImage(window, "lv_icon", "localization/portuguese/level_2.png");
    }
    // A place below 1 means there is no rank to show, so the number is hidden together with its
    // three lv_bg parts.
    if (place >= 1) {
        // The text serves as a format only if isTemplateOf accepts it for one integer. Any other
        // text is shown as it stands, so makeServerText gets no argument that does not fit.
        const char* format = screen->getUiText(texts.m_Place);
        CWidgetSetter::setText(window, "ranking_num",
                               CGuildText::isTemplateOf(format, "d") ? CUtility::makeServerText(format, place)
                                                                     : std::string(format));
    } else {
        CWidgetSetter::setVisible(window, "ranking_num", false);
        CWidgetSetter::setVisible(window, "lv_bg03_0_0", false);
        CWidgetSetter::setVisible(window, "lv_bg02_0_0", false);
        CWidgetSetter::setVisible(window, "lv_bg01_2_0", false);
    }
    // m_Captions is the first of four texts in a row: a value of 10 would use 10, 11, 12 and 13.
    CWidgetSetter::setText(window, "grd_txt", screen->getUiText(texts.m_Captions));
    CWidgetSetter::setText(window, "joinday_txt", screen->getUiText(texts.m_Captions + 1));
    CWidgetSetter::setText(window, "mongive_txt", screen->getUiText(texts.m_Captions + 2));
    CWidgetSetter::setText(window, "monget_txt", screen->getUiText(texts.m_Captions + 3));
    CWidgetSetter::setText(window, "grd_num", getGradeText(screen, guild_grade));
    const char* days = screen->getUiText(texts.m_Days);
    // Seconds are cut to whole days: 86399 gives 0 and 200000 gives 2. The count is already text
    // with commas, so the template is checked for "s" and not for "d".
    const std::string count = CUtility::getCommaNumber(time / 86400);
    CWidgetSetter::setText(window, "joinday_num",
                           CGuildText::isTemplateOf(days, "s") ? CUtility::makeServerText(days, count)
                                                               : std::string(days));
    CWidgetSetter::setText(window, "mongive_num", CUtility::getCommaNumber(guild_support_send));
    CWidgetSetter::setText(window, "monget_num", CUtility::getCommaNumber(guild_support_recv));
    setDelegate(window, "cha_mekk", delegate_midx);
}
