/*
 * Loads a layout into a touch group and changes the widgets inside it by name. The setters keep no
 * state and look the name up at the time of the call, so a null group or a failed look-up ends the
 * call quietly. setStars and setTabCaption build numbered names and hand them to setVisible and
 * setText, and the setLive that takes a name hands its widget to the one that takes a widget.
 */
#include "kit/CWidgetSetter.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTextLabel.h"

#include <cstdio>

CTouchGroup* CWidgetSetter::loadGroup(const char* file)
{
    CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(file);
    // The group is created after the layout has loaded, so a file that fails to load leaves no
    // empty group behind.
    CTouchGroup* group = layout ? CTouchGroup::create() : nullptr;
    if (group) {
        group->addWidget(layout);
    }
    return group;
}

void CWidgetSetter::setText(CTouchGroup* group, const char* name, const char* text)
{
    if (auto* label = group ? group->getWidgetByName<CTextLabel>(name) : nullptr) {
        label->setText(text ? text : "");
    }
}

void CWidgetSetter::setVisible(CTouchGroup* group, const char* name, bool shown)
{
    if (CWidget* widget = group ? group->getWidgetByName(name) : nullptr) {
        widget->setVisible(shown);
    }
}

void CWidgetSetter::setStars(CTouchGroup* group, const char* format, int count, int grade)
{
    for (int i = 1; i <= count; ++i) {
        char name[64];
        std::snprintf(name, sizeof(name), format, i);
        // With count 5 and grade 3, stars 1 and 2 show and 3 to 5 are hidden; a grade of 1 or less
        // hides them all.
        setVisible(group, name, i < grade);
    }
}

void CWidgetSetter::setImage(CTouchGroup* group, const char* name, const std::string& file)
{
    if (auto* image = group ? group->getWidgetByName<CImageView>(name) : nullptr) {
        image->loadTexture(file);
    }
}

void CWidgetSetter::setButtonImage(CTouchGroup* group, const char* name, const std::string& file)
{
    if (auto* button = group ? group->getWidgetByName<CButton>(name) : nullptr) {
        button->loadTextureNormal(file);
    }
}

void CWidgetSetter::setLive(CTouchGroup* group, const char* name, bool live)
{
    setLive(group ? group->getWidgetByName(name) : nullptr, live);
}

void CWidgetSetter::setLive(CWidget* widget, bool live)
{
    if (!widget) {
        return;
    }
    widget->setVisible(live);
    widget->setEnabled(live);
    widget->setTouchEnabled(live);
    widget->setPressedActionEnabled(live);
}

void CWidgetSetter::setTabCaption(CTouchGroup* bar, int tab, const char* caption)
{
    // A bar may lack some of these labels, because setText skips a missing one.
    for (const char* format : {"button_%d_txt", "button_%d_txt_0", "button_%d_off_txt"}) {
        char name[32];
        std::snprintf(name, sizeof(name), format, tab);
        setText(bar, name, caption);
    }
}
