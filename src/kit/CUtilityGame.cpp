/*
 * Works out game values from plain numbers: an honor total becomes a medal and a run of
 * achievement unlocks, a monster's grade, skill type and value become skill points or text, and a
 * language number with an index becomes a tip. The figures and tips sit in constant tables, and
 * inputs that would index one are range-checked first. The language setting and the unlock hook
 * come from CKitEnvironment and either may be null. Separate helpers split the local time into
 * calendar fields and switch opacity or color cascading over a whole widget tree.
 */
#include "kit/CUtility.h"

#include "kit/CKitEnvironment.h"
#include "platform/base/CClock.h"
#include "platform/ui/CWidget.h"

#include <cmath>
#include <cstdint>
#include <ctime>

namespace {

// The lowest honor of medals 2..19; below the first is medal 1.
const int kMedalThresholds[] = {500,  1000, 1500, 1900, 2300, 2700, 3000, 3300, 3600,
                                4000, 4400, 4800, 5300, 5800, 6300, 6900, 7500, 8100};

// Skill factors of skill types 1..30.
const int kSkillFactors[CUtility::kSkillTypeCount] = {2, 3, 3, 3, 3,  2,  5,  7,  7,  7,  7, 5, 6, 8, 8,
                                                      8, 8, 6, 7, 10, 10, 10, 10, 7,  4,  5, 10, 10, 10, 5};

// Types whose value grows with the monster's point grade.
const int kFirstPointGradeType = 19;
// Both ends are inclusive: types 19 to 24 take the point-grade formula in getMonsterSkillPoint,
// and the remaining valid types take the linear one.
const int kLastPointGradeType = 24;

using CTipBlock = const char* const[CUtility::kTipCount];

// Tips are found by position alone, so an index must mean the same tip in each language block: an
// insertion or reordering here has to be repeated in the others. The array length is fixed by
// kTipCount. Too many entries fail to compile, but too few leave null pointers at the end, which
// getTip would hand out.
CTipBlock kTipsEnglish = {
    "The power of Monster from the same grade depends on their rank.",
    "You can change the Leader Monster in Enhanced Monster.",
    "Monsters joining battles are automatically selected in order of power.",
    "Scroll down the battle result to see the report.",
    "The building cost increases as you add more buildings.",
    "Each building has the maximum number that  you can own.",
    "Build more clan buildings to get more clan monster support.",
    "You should have enough bank deposit to recover Health.",
    "Enhance monsters with good materials to make them more powerful.",
    "Monsters joining the Boss Raid are automatically selected in order of attack power.",
    "Clan ranking rewards are distributed according to individual ranking.",
    "You can find useful items in the Shop.",
    "You can receive additional rewards when you rank within top 5 at Boss Raid.",
    "You need many monsters to fight in PvP.",
    "Combine with high-ranked monsters to get higher-ranked monsters.",
    "Press level number on the top left corner of the screen to distribute stat points.",
    "Press the Clan button in the Monster menu to request clan support.",
};

// Two tips here are split over adjacent literals that the compiler joins into one. A comma between
// the halves would turn one tip into two and shift those after it.
CTipBlock kTipsFrench = {
    "La puissance des monstres d'une même catégorie dépend de leur rang.",
    "Vous pouvez changer le monstre chef dans Monstres renforcés.",
    "Les monstres qui participent aux combats sont choisis automatiquement par ordre de puissance.",
    "Faites défiler le résultat du combat vers le bas pour voir le rapport.",
    "Le coût de construction augmente à mesure que vous ajoutez des bâtiments.",
    "Chaque bâtiment a un nombre maximum que vous pouvez posséder.",
    "Construisez plus de bâtiments de clan pour obtenir plus de soutien de monstres du clan.",
    "Vous devez avoir assez d'argent en banque pour récupérer de la santé.",
    "Renforcez vos monstres avec de bons matériaux pour les rendre plus puissants.",
    "Les monstres qui participent au raid de boss sont choisis automatiquement par ordre de puissance "
    "d'attaque.",
    "Les récompenses du classement des clans sont distribuées selon le classement individuel.",
    "Vous trouverez des objets utiles dans la boutique.",
    "Vous pouvez recevoir des récompenses supplémentaires en vous classant parmi les 5 premiers du raid "
    "de boss.",
    "Il vous faut beaucoup de monstres pour combattre en JcJ.",
    "Combinez des monstres de haut rang pour obtenir des monstres de rang supérieur.",
    "Touchez le numéro de niveau en haut à gauche de l'écran pour répartir les points de statistiques.",
    "Touchez le bouton Clan du menu Monstres pour demander le soutien du clan.",
};

CTipBlock kTipsGerman = {
    "Die Stärke von Monstern desselben Grades hängt von ihrem Rang ab.",
    "Du kannst das Anführer-Monster unter Verstärkte Monster wechseln.",
    "Monster für Kämpfe werden automatisch nach ihrer Stärke ausgewählt.",
    "Scrolle im Kampfergebnis nach unten, um den Bericht zu sehen.",
    "Die Baukosten steigen mit jedem weiteren Gebäude.",
    "Von jedem Gebäude kannst du nur eine Höchstzahl besitzen.",
    "Baue mehr Clan-Gebäude, um mehr Monster-Unterstützung vom Clan zu erhalten.",
    "Du brauchst genug Guthaben auf der Bank, um Gesundheit wiederherzustellen.",
    "Verstärke Monster mit guten Materialien, um sie stärker zu machen.",
    "Monster für den Boss-Raid werden automatisch nach ihrer Angriffskraft ausgewählt.",
    "Die Belohnungen der Clan-Rangliste werden nach der Einzelrangliste verteilt.",
    "Nützliche Gegenstände findest du im Shop.",
    "Wenn du beim Boss-Raid unter die besten 5 kommst, erhältst du zusätzliche Belohnungen.",
    "Für PvP-Kämpfe brauchst du viele Monster.",
    "Kombiniere hochrangige Monster, um Monster mit höherem Rang zu erhalten.",
    "Tippe oben links auf die Levelzahl, um Statuspunkte zu verteilen.",
    "Tippe im Monster-Menü auf die Clan-Taste, um Unterstützung vom Clan anzufordern.",
};

CTipBlock kTipsSpanish = {
    "El poder de los monstruos del mismo grado depende de su rango.",
    "Puedes cambiar el monstruo líder en Monstruos mejorados.",
    "Los monstruos que participan en las batallas se eligen automáticamente por orden de poder.",
    "Desplázate hacia abajo en el resultado de la batalla para ver el informe.",
    "El coste de construcción aumenta a medida que añades más edificios.",
    "Cada edificio tiene un número máximo que puedes poseer.",
    "Construye más edificios de clan para recibir más apoyo de monstruos del clan.",
    "Necesitas suficiente dinero en el banco para recuperar salud.",
    "Mejora tus monstruos con buenos materiales para hacerlos más poderosos.",
    "Los monstruos que participan en la incursión de jefe se eligen automáticamente por orden de poder "
    "de ataque.",
    "Las recompensas de la clasificación de clanes se reparten según la clasificación individual.",
    "Puedes encontrar objetos útiles en la tienda.",
    "Puedes recibir recompensas adicionales si quedas entre los 5 primeros en la incursión de jefe.",
    "Necesitas muchos monstruos para luchar en JcJ.",
    "Combina monstruos de rango alto para obtener monstruos de rango superior.",
    "Pulsa el número de nivel en la esquina superior izquierda de la pantalla para repartir puntos de "
    "estadística.",
    "Pulsa el botón Clan del menú Monstruos para pedir apoyo al clan.",
};

CTipBlock kTipsKorean = {
    "같은 등급의 몬스터라도 랭크에 따라 힘이 달라집니다.",
    "강화 몬스터에서 리더 몬스터를 바꿀 수 있습니다.",
    "전투에 참여하는 몬스터는 힘이 강한 순서대로 자동 선택됩니다.",
    "전투 결과를 아래로 내리면 전투 보고서를 볼 수 있습니다.",
    "건물을 많이 지을수록 건설 비용이 올라갑니다.",
    "건물마다 보유할 수 있는 최대 개수가 있습니다.",
    "클랜 건물을 많이 지으면 더 많은 클랜 몬스터 지원을 받을 수 있습니다.",
    "체력을 회복하려면 은행에 충분한 예금이 있어야 합니다.",
    "좋은 재료로 몬스터를 강화하면 더 강해집니다.",
    "보스 레이드에 참여하는 몬스터는 공격력이 높은 순서대로 자동 선택됩니다.",
    "클랜 랭킹 보상은 개인 랭킹에 따라 지급됩니다.",
    "상점에서 유용한 아이템을 찾을 수 있습니다.",
    "보스 레이드에서 5위 안에 들면 추가 보상을 받을 수 있습니다.",
    "PvP에서 싸우려면 많은 몬스터가 필요합니다.",
    "높은 랭크의 몬스터를 조합하면 더 높은 랭크의 몬스터를 얻을 수 있습니다.",
    "화면 왼쪽 위의 레벨 숫자를 누르면 스탯 포인트를 분배할 수 있습니다.",
    "몬스터 메뉴의 클랜 버튼을 누르면 클랜 지원을 요청할 수 있습니다.",
};

CTipBlock kTipsJapanese = {
    "同じグレードのモンスターでも、ランクによって強さが変わります。",
    "強化モンスターでリーダーモンスターを変更できます。",
    "バトルに参加するモンスターは、強い順に自動で選ばれます。",
    "バトル結果を下にスクロールすると、レポートを確認できます。",
    "建物を増やすほど、建設費用が高くなります。",
    "建物ごとに所有できる最大数があります。",
    "クランの建物を増やすと、クランのモンスター支援が増えます。",
    "体力を回復するには、銀行に十分な預金が必要です。",
    "良い素材でモンスターを強化すると、より強くなります。",
    "ボスレイドに参加するモンスターは、攻撃力の高い順に自動で選ばれます。",
    "クランランキングの報酬は、個人ランキングに応じて配られます。",
    "ショップで便利なアイテムが手に入ります。",
    "ボスレイドで上位5位以内に入ると、追加報酬がもらえます。",
    "PvPで戦うには、たくさんのモンスターが必要です。",
    "高ランクのモンスターを合成すると、さらに高ランクのモンスターが手に入ります。",
    "画面左上のレベル数字を押すと、ステータスポイントを振り分けられます。",
    "モンスターメニューのクランボタンを押すと、クランに支援を依頼できます。",
};

CTipBlock kTipsPortuguese = {
    "O poder dos monstros do mesmo grau depende da sua classificação.",
    "Você pode trocar o Monstro Líder em Monstros Aprimorados.",
    "Os monstros que entram nas batalhas são escolhidos automaticamente por ordem de poder.",
    "Role o resultado da batalha para baixo para ver o relatório.",
    "O custo de construção aumenta à medida que você adiciona mais edifícios.",
    "Cada edifício tem um número máximo que você pode possuir.",
    "Construa mais edifícios do clã para receber mais apoio de monstros do clã.",
    "Você precisa ter depósito suficiente no banco para recuperar a Saúde.",
    "Aprimore os monstros com bons materiais para deixá-los mais poderosos.",
    "Os monstros que entram na Invasão do Chefe são escolhidos automaticamente por ordem de poder de "
    "ataque.",
    "As recompensas do ranking de clãs são distribuídas de acordo com o ranking individual.",
    "Você encontra itens úteis na Loja.",
    "Você pode receber recompensas adicionais ao ficar entre os 5 primeiros na Invasão do Chefe.",
    "Você precisa de muitos monstros para lutar no PvP.",
    "Combine monstros de classificação alta para obter monstros de classificação maior.",
    "Toque no número do nível no canto superior esquerdo da tela para distribuir pontos de atributo.",
    "Toque no botão Clã no menu Monstros para pedir apoio do clã.",
};

// Returns a reference to the whole array, not a decayed pointer, so the length stays part of the
// type. The blocks have static storage, so the reference and the strings stay valid for the
// program's life.
CTipBlock& getTipBlock(int language)
{
    // The case numbers are the language values callers pass to getTip. A number without its own
    // block, including the 0 that getCurrentLanguage gives when there are no options, falls back
    // to English.
    switch (language) {
    case 2:
        return kTipsFrench;
    case 4:
        return kTipsGerman;
    case 5:
        return kTipsSpanish;
    case 7:
        return kTipsKorean;
    case 8:
        return kTipsJapanese;
    case 10:
        return kTipsPortuguese;
    default:
        return kTipsEnglish;
    }
}

// Selects the setter that setCascadeFlag calls, so that one tree walk serves both public
// functions.
enum class CCascadeFlag { OPACITY, COLOR };

// Recurses depth first, so a widget's descendants are set before the widget itself, and the
// starting widget is included. It dereferences its argument without a check; the public callers
// filter out null.
void setCascadeFlag(CWidget* widget, bool on, CCascadeFlag flag)
{
    // Only widget children are visited: nodes hung under a widget (labels,
    // sprites, effects) keep their own flags, and so does all below them.
    for (CWidget* child : widget->getWidgetChildren())
        setCascadeFlag(child, on, flag);
    if (flag == CCascadeFlag::OPACITY)
        widget->setCascadeOpacityEnabled(on);
    else
        widget->setCascadeColorEnabled(on);
}

} // namespace

int CUtility::getCurrentLanguage()
{
    // The options pointer is read afresh on each call, so a change of language or of the options
    // object shows at once. Null options give 0.
    const _OPTION* option = CKitEnvironment::getInstance()->m_Option;
    return option ? option->language : 0;
}

// Gives the local time twice over: the out parameters hold the calendar year and a month of 1 to
// 12, while the returned struct keeps the C convention of years since 1900 and months from 0. For
// March 2024, *year is 2024 and *month is 3, but tm_year is 124 and tm_mon is 2.
struct tm CUtility::getLocalTime(int* year, int* month, int* day, int* hour, int* minute, int* second)
{
    struct tm parts {};
    // The clock is read once, so all the fields belong to the same moment even when the call falls
    // on a minute or day boundary.
    CClock::localTime(CClock::now(), &parts);
    // Each out parameter is optional: a caller passes null for the parts it does not need.
    if (year)
        *year = parts.tm_year + 1900;
    if (month)
        *month = parts.tm_mon + 1;
    if (day)
        *day = parts.tm_mday;
    if (hour)
        *hour = parts.tm_hour;
    if (minute)
        *minute = parts.tm_min;
    if (second)
        *second = parts.tm_sec;
    return parts;
}

// Sets the flag on the widget and on all widgets below it; a null widget is ignored. Color
// cascading is left as it was.
void CUtility::setWidgetChildOpacityFlag(CWidget* widget, bool on)
{
    if (widget)
        setCascadeFlag(widget, on, CCascadeFlag::OPACITY);
}

void CUtility::setWidgetChildColorFlag(CWidget* widget, bool on)
{
    if (widget)
        setCascadeFlag(widget, on, CCascadeFlag::COLOR);
}

// Counts the thresholds that honor has reached, starting from medal 1. The table must stay in
// ascending order, because the loop stops at the first threshold not met. Honor 1200 passes 500
// and 1000 and stops at 1500, giving medal 3. A threshold itself counts as reached: 499 is medal
// 1, 500 is medal 2. From 8100 up the result stays at 19, and zero or negative honor still gives
// 1.
int CUtility::getMedalIndex(int honor)
{
    int medal = 1;
    for (int threshold : kMedalThresholds) {
        if (honor < threshold)
            break;
        ++medal;
    }
    return medal;
}

void CUtility::setAchievementHonorGameCenterAndPlayService(int honor)
{
    // Every medal reached so far is sent again each time: the platform
    // ignores achievements it already has, and one lost on the way is
    // caught up.
    void (*unlock)(int) = CKitEnvironment::getInstance()->m_UnlockAchievement;
    // The hook is optional; without one the call does nothing.
    if (unlock == nullptr)
        return;
    // getMedalIndex never returns less than 1, so honor of zero or below is caught here; otherwise
    // a player without honor would unlock the first achievement. Honor 1 to 499 unlocks
    // achievement 1, and honor 1000 unlocks 1, 2 and 3.
    const int reached = honor > 0 ? getMedalIndex(honor) : 0;
    for (int achievement = 1; achievement <= reached; ++achievement)
        unlock(achievement);
}

// Computes g(g+1)(g+2) * 5/3, which grows with the cube of the grade: grade 1 gives 10, grade 2
// gives 40, grade 3 gives 100. One of three consecutive whole numbers is divisible by 3, so the
// result is whole as long as the float product is exact.
float CUtility::getMonsterPointGrade(int grade)
{
    // The steps are taken in float from the start, so that no grade
    // overflows an int on the way.
    const float g = static_cast<float>(grade);
    return g * (g + 1.0f) * (g + 2.0f) * 5.0f / 3.0f;
}

// Guards the skill table: kSkillTypeCount is also the length of kSkillFactors, so a type accepted
// here makes type - 1 a valid index. Type 0 is rejected.
bool CUtility::isMonsterSkillType(int type)
{
    return type >= 1 && type <= kSkillTypeCount;
}

float CUtility::getMonsterSkillPoint(int grade, int type, int value)
{
    // This check has to come before the table lookup, since type 0 would read the element before
    // the first.
    if (!isMonsterSkillType(type))
        return 0.0f;
    // Server values are outside input: c is taken in 64 bits and the product
    // with the grade in double, exact for every value a monster has, so that
    // no value from a reply overflows.
    const int64_t c = static_cast<int64_t>(value) * kSkillFactors[type - 1];
    // The point-grade branch yields a whole number: type 19 has factor 7, so value 3 at grade 2
    // gives 21 * 40 = 840.
    if (type >= kFirstPointGradeType && type <= kLastPointGradeType)
        return std::trunc(static_cast<float>(c) * getMonsterPointGrade(grade));
    // This branch is linear in the grade and keeps its fraction: type 1 has factor 2, so value 10
    // at grade 3 gives 20 * 5 / 80 = 1.25. Narrowing to float comes last, after the arithmetic in
    // double.
    return static_cast<float>(static_cast<double>(c) * (static_cast<double>(grade) + 2.0) / 80.0);
}

const char* CUtility::getMonsterSkillText(const char* format, int grade, int type, int value)
{
    // An invalid type gives empty text instead of the 0 that getMonsterSkillPoint would return, so
    // no meaningless zero is shown. The format is not used in that case.
    if (!isMonsterSkillType(type))
        return formatServerText("");
    return formatServerText(format, static_cast<double>(getMonsterSkillPoint(grade, type, value)));
}

// The index counts from 0. The result is a string literal, so the caller must not free it, and it
// stays valid without being copied. An index outside the table gives an empty string, not null.
const char* CUtility::getTip(int language, int index)
{
    if (index < 0 || index >= kTipCount)
        return "";
    return getTipBlock(language)[index];
}
