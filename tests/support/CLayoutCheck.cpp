/*
 * Loads a layout file, puts its root in a touch group and looks the named widgets up through that
 * group, checking each one's class with isKind.
 */
#include "support/CLayoutCheck.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayout.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CSlider.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <gtest/gtest.h>

// The casts also accept derived classes, and a null widget fails for every kind, so a failed
// lookup needs no check of its own.
bool CLayoutCheck::isKind(CWidget* widget, EWidgetKind kind)
{
    switch (kind) {
    case EWidgetKind::Button:
        return dynamic_cast<CButton*>(widget) != nullptr;
    case EWidgetKind::Image:
        return dynamic_cast<CImageView*>(widget) != nullptr;
    case EWidgetKind::Label:
        return dynamic_cast<CTextLabel*>(widget) != nullptr;
    case EWidgetKind::Panel:
        return dynamic_cast<CLayout*>(widget) != nullptr;
    case EWidgetKind::Slider:
        return dynamic_cast<CSlider*>(widget) != nullptr;
    case EWidgetKind::Any:
        return widget != nullptr;
    }
    return false;
}

void CLayoutCheck::expectHolds(const char* file, float height, const std::vector<CNamedWidget>& widgets)
{
    CWidget* root = CLayoutReader::getInstance()->widgetFromJsonFile(file);
    // A fatal check leaves this function, so the root is not used when null.
    ASSERT_NE(root, nullptr) << file;
    CTouchGroup* group = CTouchGroup::create();
    group->addWidget(root);
    if (height >= 0) {
        EXPECT_FLOAT_EQ(root->getSize().height, height) << file;
    }
    for (const CNamedWidget& w : widgets) {
        // Not fatal: one run reports all the wrong widgets.
        EXPECT_TRUE(isKind(group->getWidgetByName(w.name), w.kind)) << file << ": " << w.name;
    }
}
