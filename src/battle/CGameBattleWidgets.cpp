/*
 * Loads a layout file into a touch group and changes its widgets by name. The setters accept a
 * null group, so the result of a failed load can be passed straight on.
 */
#include "battle/CGameBattleWidgets.h"

#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTextLabel.h"

CTouchGroup* CGameBattleWidgets::loadGroup(const char* file)
{
    CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(file);
    // The group is created only once the layout has loaded, so a failed read leaves no empty
    // group.
    CTouchGroup* group = layout ? CTouchGroup::create() : nullptr;
    if (group) {
        group->addWidget(layout);
    }
    return group;
}

void CGameBattleWidgets::setText(CTouchGroup* group, const char* name, const char* text)
{
    if (auto* label = group ? group->getWidgetByName<CTextLabel>(name) : nullptr) {
        label->setText(text ? text : "");
    }
}

void CGameBattleWidgets::setShown(CTouchGroup* group, const char* name, bool shown)
{
    if (CWidget* widget = group ? group->getWidgetByName(name) : nullptr) {
        widget->setVisible(shown);
        widget->setEnabled(shown);
    }
}
